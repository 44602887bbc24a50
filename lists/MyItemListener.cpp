// Card taps of the shop's lists: level and VIP checks, the pending purchase
// and the confirmation dialog, or the real-money purchase of a gold pack.
#include "lists/MyItemListener.h"

#include "core/HostBridge.h"
#include "core/Lib.h"
#include "core/TextTables.h"
#include "lists/ShopShip.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"

#include <algorithm>
#include <climits>

namespace {

// Routes a tap on a shop card by the row's kind to the checks for that kind of goods. A refused
// tap opens a message dialog and ends there. An accepted one usually leaves the pending purchase
// in Lib's shared fields and opens a confirmation dialog, while a gold pack goes straight to
// payment. Lib::select0 changes meaning on the way: an amount for packs, a row index for items and
// expansions.
std::string text(int row) { return msgText[row][Lib::langue]; }

// An amount and its bonus as the server sends them, held to the int range.
int total(const Json::Value& o, const char* amount, const char* bonus) {
    // Added as long long because two large ints could overflow before the clamp.
    const long long sum = static_cast<long long>(Lib::jsonInt(o, amount)) + Lib::jsonInt(o, bonus);
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// The level check of buildings, items and expansions: true when refused.
bool refusedByLevel(const Json::Value& o, myCCLayer* owner) {
    const int lv = Lib::jsonInt(o, "lv");
    // Reaching the required level exactly is enough. The refusal dialog is opened here, so callers
    // only have to stop.
    if (lv <= Lib::Lv) return false;
    Lib::addMessage(ShopShip::withNumbers(msgText[64][Lib::langue], {lv}), owner,
                    ShopShip::kDialogRefused);
    return true;
}

int finalPrice(const Json::Value& o, const char* priceKey) {
    return ShopShip::jugePrice(Lib::jsonInt(o, priceKey), Lib::jsonInt(o, "vip"),
                               Lib::jsonInt(o, "discount"));
}

void tapCourier(const Json::Value& o, myCCLayer* owner) {
    const int vip = Lib::jsonInt(o, "vip");
    bool confirm = false;
    // The vip field selects the condition: -1 asks for the player's level, -2 for VIP 2 or higher,
    // and any other value is refused with its own text.
    if (vip == -1) {
        const int lv = Lib::jsonInt(o, "lv");
        if (lv > Lib::Lv)
            Lib::addMessage(ShopShip::withNumbers(msgText[64][Lib::langue], {lv}), owner,
                            ShopShip::kDialogRefused);
        else
            confirm = true;
    } else if (vip == -2) {
        if (Lib::vip >= 2)
            confirm = true;
        else
            Lib::addMessage(text(130), owner, ShopShip::kDialogRefused);
    } else {
        Lib::addMessage(text(131), owner, ShopShip::kDialogRefused);
    }
    if (!confirm) return;
    // The picture's name is set before the dialog opens; an objId of 3 gives "ship3_0.png".
    Lib::str_png = "ship" + Lib::jsonText(o, "objId") + "_0" + ".png";
    Lib::addMessage(Lib::jsonText(o, "description"), owner, ShopShip::kDialogCourier);
}

void tapPack(const Json::Value& o, myCCLayer* owner, bool food) {
    // Food is paid in silver, silver packs in gold.
    const int price = finalPrice(o, food ? "sliver" : "gold");
    // The first argument is the currency, numbered as in tapExpansion: 0 for gold, 1 for silver.
    // Any answer but "ok" is itself the text to show.
    const std::string check = ShopShip::isCanBuy(food ? 1 : 0, price);
    if (check != "ok") {
        Lib::addMessage(check, owner,
                        food ? ShopShip::kDialogSilverShortage : ShopShip::kDialogGoldShortage);
        return;
    }
    // Written only once the price is affordable. An amount of 100 with a bonus of 20 is stored,
    // and shown after the price, as 120.
    Lib::select0 = food ? total(o, "oil", "dOil") : total(o, "sliver", "dSliver");
    Lib::select2 = price;
    Lib::select1 = Lib::jsonInt(o, "id");
    Lib::addMessage(
        ShopShip::withNumbers(msgText[food ? 53 : 65][Lib::langue], {price, Lib::select0}), owner,
        food ? ShopShip::kDialogFood : ShopShip::kDialogSilver);
}

void tapExpansion(const Json::Value& o, int index, myCCLayer* owner) {
    if (refusedByLevel(o, owner)) return;
    Lib::select0 = index;
    Lib::objIndex = Lib::jsonInt(o, "objId");
    Lib::select1 = Lib::jsonInt(o, "id");
    const int price = finalPrice(o, "price");
    Lib::select2 = price;
    Lib::moneyType = Lib::jsonInt(o, "moneyType");
    // Currency 0 is gold; every other value takes the silver texts and the silver shortage dialog.
    const bool gold = Lib::moneyType == 0;
    const std::string check = ShopShip::isCanBuy(Lib::moneyType, price);
    if (check != "ok") {
        Lib::addMessage(check, owner,
                        gold ? ShopShip::kDialogGoldShortage : ShopShip::kDialogSilverShortage);
        return;
    }
    Lib::addMessage(Lib::jsonText(o, "description") + "\n" +
                        ShopShip::withNumbers(msgText[gold ? 54 : 55][Lib::langue], {price}),
                    owner, ShopShip::kDialogExpansion);
}

// Paid through the operator's text messages; the host reports the result.
void buyGoldPack(const Json::Value& o, int index) {
    // No level check, price check or dialog comes first: the tap itself starts the payment, with
    // the bonus already counted in the gold.
    Lib::smsSelect = index;
    Lib::select0 = total(o, "gold", "dGlod");
    Lib::select1 = Lib::jsonInt(o, "id");
    HostBridge::startSmsPayment(Lib::smsSelect, Lib::select0);
}

} // namespace

void MyItemListener::onClick(int, wexItem* row, int, myCCLayer* owner) {
    if (MyMap::isAntouch || !row) return;
    // Cleared on each accepted tap, before any branch runs, so no values from an earlier purchase
    // carry over.
    Lib::dGold = 0;
    Lib::dSliver = 0;
    Lib::dBuildExp = 0;
    Lib::jsonIndex = row->index;
    // A copy: the dialogs opened below must not see it change.
    const Json::Value o = Lib::jsonElement(wexItem::arrayOfKind(row->kind), row->index);
    // The kind decides both the array the entry is read from and the flow it takes. A kind not
    // listed here does nothing further.
    switch (row->kind) {
    case 139: tapCourier(o, owner); break;
    case 140:
        if (refusedByLevel(o, owner)) break;
        Lib::str_png = "build" + Lib::jsonText(o, "objId") + ".png";
        Lib::addMessage(Lib::jsonText(o, "description"), owner, ShopShip::kDialogBuilding);
        break;
    case 210:
        if (refusedByLevel(o, owner)) break;
        // Items are remembered by their place in the array, and only after the level check has
        // passed.
        Lib::select0 = row->index;
        Lib::str_png = "item" + Lib::jsonText(o, "objId") + ".png";
        Lib::addMessage(Lib::jsonText(o, "description"), owner, ShopShip::kDialogItem);
        break;
    case 198: tapPack(o, owner, true); break;
    case 199: tapPack(o, owner, false); break;
    case 211: tapExpansion(o, row->index, owner); break;
    case 165: buyGoldPack(o, row->index); break;
    default: break;
    }
}
