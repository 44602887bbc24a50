// Row taps of the paint and city-area chooser: the price check and the
// confirmation of a paint, the switch to another city area.
#include "lists/MyItemListener4.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "lists/ShipTu.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"

namespace {

std::string text(int row) { return msgText[row][Lib::langue]; }

constexpr int kBlocking = 1;
constexpr int kKindCityLoad = 142;

// The confirmation of a paint, or the shortage when the gold does not cover
// its price.
void offerPaint(int price, int shownPrice, int questionEnd, myCCLayer* owner) {
    const std::string check = ShipTu::isCanBuy(0, price);
    if (check != "ok") {
        Lib::addMessage(check, owner, ShipTu::kDialogRefused);
        return;
    }
    if (Loading::shopState == ShipTu::kModeDockPaints)
        Lib::ping = "ping" + std::to_string(Lib::select1) + ".png";
    const std::string question =
        shownPrice == 0 ? text(41) : text(18) + std::to_string(shownPrice) + text(questionEnd);
    Lib::addMessage(question, owner, ShipTu::kDialogConfirm);
}

void chooseArea(int index, ShipTu* chooser) {
    const Json::Value& locked = Lib::jsonMember(Lib::jsonElement(Lib::jsonScence, index), "isLock");
    if (locked.isBool() && locked.asBool()) {
        if (!Lib::isFriend) Lib::addMessage(text(63), chooser, ShipTu::kDialogLockedArea);
        return;
    }
    MyMap* map = MyMap::instance;
    if (!map) return;
    // The area to fall back to if the load fails.
    Lib::scenceIdQiehuan = Lib::scenceId;
    Lib::scenceId = index;
    map->loginSome();
    if (Lib::isFriend)
        map->lookFriend(Lib::uid, kBlocking);
    else
        MyMap::addUrl("", kKindCityLoad, kBlocking);
    Lib::isLoadMap = true;
    chooser->close();
}

} // namespace

void MyItemListener4::onClick(int, wexItem* row, int, myCCLayer* owner) {
    auto* chooser = dynamic_cast<ShipTu*>(owner);
    if (MyMap::isAntouch || !row || !chooser) return;
    Lib::dGold = row->gold;
    switch (Loading::shopState) {
    case ShipTu::kModeCourierPaints:
        Lib::select0 = row->courierId;
        Lib::select1 = row->drawId;
        // The price the check uses may differ from the one shown.
        offerPaint(Lib::jsonInt(Lib::jsonElement(Lib::jsonDraws, row->index), "price"), row->gold,
                   19, owner);
        break;
    case ShipTu::kModeDockPaints:
        Lib::select0 = row->spaceId;
        Lib::select1 = row->dockDrawId;
        offerPaint(Lib::jsonInt(Lib::jsonElement(Lib::jsonDockDraws, row->index), "gold"),
                   row->gold, 42, owner);
        break;
    case ShipTu::kModeAreas: chooseArea(row->index, chooser); break;
    default: break;
    }
}
