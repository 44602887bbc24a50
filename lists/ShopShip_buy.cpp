// The shop's purchases: final price, money check with its reservation, the
// dialog answers and the requests they queue.
#include "lists/ShopShip.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "widgets/Message.h"

#include <algorithm>
#include <climits>

namespace {

// Dialog buttons.
enum : int { kButtonBuy = 1, kButtonOk = 113 };

// Turns a confirmed card into a purchase: CallBack_M picks it by Message::state and the button's
// tag, and the purchase reads its offer at Lib::jsonIndex, works out the price and checks the
// money. Couriers and items then queue a request, while a building is handed to the map for a
// plot. A passed check leaves the price reserved in Lib, beside the ids of the choice. A shortage
// ends the purchase in a dialog whose OK opens another tab over this one.
const Json::Value& offer(const char* array, int index) {
    return Lib::jsonElement(Lib::jsonMember(Lib::jsonShop, array), index);
}

int finalPrice(const Json::Value& o, const char* priceKey) {
    return ShopShip::jugePrice(Lib::jsonInt(o, priceKey), Lib::jsonInt(o, "vip"),
                               Lib::jsonInt(o, "discount"));
}

} // namespace

int ShopShip::jugePrice(int price, int vip, int discount) {
    // In 64 bits: offers come from the server; a factor can only lower an
    // int price, except a VIP factor above 10, which is held to the int range.
    long long final = price;
    // The VIP factor wins even where the discount is lower: with vip 9 and discount 5, a price of
    // 100 costs a VIP player 90 and others 50. A factor of 0 counts and makes the offer free; a
    // negative one means there is none.
    if (Lib::vip >= 1 && vip >= 0)
        final = static_cast<long long>(price) * vip / 10;
    else if (discount >= 1 && discount <= 9)
        final = static_cast<long long>(price) * discount / 10;
    return static_cast<int>(std::clamp<long long>(final, INT_MIN, INT_MAX));
}

// A balance equal to the price passes. Nothing is deducted here, and a refusal leaves the earlier
// reservation as it was, so callers must compare the result with "ok" before going on.
std::string ShopShip::isCanBuy(int moneyType, int price) {
    if (moneyType == 0) {
        if (Lib::goldAmount() < price) return msgText[2][Lib::langue];
        Lib::dGold = price;
        return "ok";
    }
    if (Lib::Sliver < price) return msgText[110][Lib::langue];
    Lib::dSliver = price;
    return "ok";
}

std::string ShopShip::withNumbers(const char* format, std::initializer_list<int> numbers) {
    std::string text = format;
    std::string::size_type from = 0;
    for (int n : numbers) {
        const std::string::size_type at = text.find("%d", from);
        if (at == std::string::npos) break;
        const std::string digits = std::to_string(n);
        text.replace(at, 2, digits);
        // The search resumes behind the inserted digits: "%d of %d" with 3 and 12 becomes "3 of
        // 12". Surplus numbers are ignored, and surplus places stay as they are.
        from = at + digits.size();
    }
    return text;
}

// The dialog kind carries the money type on to CallBack_M, where OK opens tab 165 for gold and 199
// for the rest.
void ShopShip::showShortage(int moneyType, const std::string& text) {
    Lib::addMessage(text, this,
                    moneyType == 0 ? ShopShip::kDialogGoldShortage
                                   : ShopShip::kDialogSilverShortage);
}

void ShopShip::openTab(int kind) {
    // Must come first, as the constructor builds the tab of this mode.
    Loading::shopState = kind;
    // The new shop stacks on this one; closing it shows this one again.
    auto* shop = new ShopShip();
    addChild(shop, 0, kind);
    // The parent holds the new shop now, so the reference from new is given up.
    shop->release();
}

// The button and the dialog kind must match: Buy counts only for the courier, building and item
// dialogs, OK only for the kinds listed under it. Other pairs do nothing beyond clearing Lib::txt.
void ShopShip::CallBack_M(engine::Ref* item) {
    Lib::txt = "";
    const int tag = static_cast<engine::Node*>(item)->getTag();
    const int kind = Message::state;
    if (tag == kButtonOk) {
        switch (kind) {
        case ShopShip::kDialogGoldShortage: openTab(165); break;
        case ShopShip::kDialogSilverShortage: openTab(199); break;
        case ShopShip::kDialogExpansion: MyMap::addUrl("/unLockScence/", 218, 1); break;
        case ShopShip::kDialogNoPlot:
            // Here this panel is rebuilt in place, whereas a shortage stacks a second shop on it.
            Loading::shopState = 211;
            removeAllChildrenWithCleanup(true);
            addItem();
            break;
        case ShopShip::kDialogFood: MyMap::addUrl("/buyoil/", 216, 1); break;
        case ShopShip::kDialogSilver: MyMap::addUrl("/buysliver/", 217, 1); break;
        default: break;
        }
        return;
    }
    if (tag != kButtonBuy) return;
    switch (kind) {
    case ShopShip::kDialogCourier: buyCourier(); break;
    case ShopShip::kDialogBuilding: buyBuilding(); break;
    case ShopShip::kDialogItem: buyItem(); break;
    default: break;
    }
}

void ShopShip::buyCourier() {
    const Json::Value& o = offer("shipshops", Lib::jsonIndex);
    const int moneyType = Lib::jsonInt(o, "moneyType");
    const std::string check = isCanBuy(moneyType, finalPrice(o, "price"));
    if (check != "ok") {
        showShortage(moneyType, check);
        return;
    }
    // Written after the check, so a refused purchase leaves the earlier values alone.
    Lib::to_jsonbuyShip["shopType"] = Lib::jsonInt(o, "shopType");
    Lib::to_jsonbuyShip["objId"] = Lib::jsonInt(o, "objId");
    MyMap::addUrl("/buy/", 162, 1);
}

void ShopShip::buyBuilding() {
    const Json::Value& o = offer("buildshops", Lib::jsonIndex);
    MyMap* map = MyMap::instance;
    // Set before the money check: the map waits for a plot from here on.
    if (map) map->isBuyBuild = true;
    const int moneyType = Lib::jsonInt(o, "moneyType");
    const std::string check = isCanBuy(moneyType, finalPrice(o, "price"));
    if (check != "ok") {
        showShortage(moneyType, check);
        return;
    }
    // No request is queued in this method: the offer's values wait in Lib while the map takes
    // over. They are set before the plot test, so they are there even when no plot is found.
    Lib::dBuildExp = Lib::jsonInt(o, "buidExp");
    Lib::typeIndex = Lib::jsonInt(o, "shopType");
    Lib::objIndex = Lib::jsonInt(o, "objId");
    Lib::maxTimes = Lib::jsonInt(o, "times");
    Lib::income = Lib::jsonInt(o, "sliver");
    Lib::getExp = Lib::jsonInt(o, "exp");
    if (!map || !map->isHaveDiJi()) {
        Lib::addMessage(msgText[95][Lib::langue], this, ShopShip::kDialogNoPlot);
        return;
    }
    engine::RefPtr<ShopShip> self(this);
    // Unlike the close button, removeAll leaves isBuyBuild set, which the wait for the player's
    // plot relies on.
    removeAll();
    const MySprite* plot = map->selItem;
    if (plot && plot->type == MySprite::TYPE_GROUND && plot->state == -1) {
        // Opened from a free plot: the building goes there at once.
        map->isBuyBuild = false;
        map->addBuyBuild();
    } else {
        // Opened from elsewhere (a parking space may still be selected): the
        // player picks the plot.
        map->addJiantou();
    }
}

void ShopShip::buyItem() {
    const Json::Value& o = offer("stuffs", Lib::jsonIndex);
    // Stored before the money check, unlike a courier's ids, so after a refusal Lib still names
    // this item.
    Lib::objIndex = Lib::jsonInt(o, "objId");
    Lib::select1 = Lib::jsonInt(o, "id");
    const int moneyType = Lib::jsonInt(o, "moneyType");
    const std::string check = isCanBuy(moneyType, finalPrice(o, "price"));
    if (check != "ok") {
        showShortage(moneyType, check);
        return;
    }
    MyMap::addUrl("/buystuff/", 213, 1);
}
