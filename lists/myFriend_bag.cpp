// The friends panel's bag view: an entry's dialog, each way of using an item
// (a building for a free plot, the VIP card, the courier upgrade card, the
// timed items) and the sale.
#include "lists/myFriend.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "widgets/Message.h"

#include <climits>

namespace {

constexpr int kOk = 113;
constexpr int kUse = 117;
constexpr int kSell = 118;
constexpr int kDialogItem = 84;
constexpr int kDialogSell = 88;
constexpr int kDialogNotice = 86;

constexpr int kTextSellFor = 47;
constexpr int kTextSilver = 48;
constexpr int kTextNoFreePlot = 95;

constexpr int kStuffBuilding = 4;
constexpr int kVipCard = -100;
constexpr int kUpgradeCard = -99;

std::string text(int index) { return msgText[index][Lib::langue]; }

} // namespace

void myFriend::bagRowTapped(const Json::Value& entry, int index) {
    Lib::select0 = index;
    Lib::addMessage(Lib::jsonText(entry, "description"), this, kDialogItem);
    Lib::select1 = Lib::jsonInt(entry, "id");
}

void myFriend::bagDialogAnswer(int dialog, int tag) {
    if (dialog == kDialogSell) {
        if (tag == kOk) MyMap::addUrl(path_sellstuff, 222, 1);
        return;
    }
    if (dialog != kDialogItem) return;
    const Json::Value& entry = Lib::jsonElement(Lib::jsonBig, Lib::select0);
    Lib::bigType = Lib::jsonInt(entry, "stuffType");
    if (tag == kUse) useItem(entry);
    if (tag == kSell)
        Lib::addMessage(text(kTextSellFor) + Lib::getStr(Lib::sliver_saleItem) + text(kTextSilver),
                        this, kDialogSell);
}

void myFriend::useItem(const Json::Value& entry) {
    const int objId = Lib::jsonInt(entry, "objId");
    const int id = Lib::jsonInt(entry, "id");
    MyMap* map = MyMap::instance;
    if (Lib::jsonInt(entry, "stuffType") == kStuffBuilding) {
        if (!map || !map->isHaveDiJi()) {
            Lib::addMessage(text(kTextNoFreePlot), this, kDialogNotice);
            return;
        }
        Lib::typeIndex = 4;
        Lib::objIndex = objId;
        Lib::moneyType = 1;
        Lib::money = 0;
        // The shop's row of the building says what it will be; the last
        // matching row wins.
        for (const Json::Value& shop : Lib::jsonMember(Lib::jsonShop, "buildshops")) {
            if (Lib::jsonInt(shop, "objId") != Lib::objIndex) continue;
            Lib::dBuildExp = Lib::jsonInt(shop, "buidExp");
            Lib::typeIndex = Lib::jsonInt(shop, "shopType");
            Lib::objIndex = Lib::jsonInt(shop, "objId");
            Lib::maxTimes = Lib::jsonInt(shop, "times");
            Lib::income = Lib::jsonInt(shop, "sliver");
            Lib::getExp = Lib::jsonInt(shop, "exp");
        }
        map->isBuyBuild = true;
        map->addJiantou();
        Lib::select0 = id;
        // The next tap on a free plot places it; the bag is in the way.
        close();
        MyMap::addUrl(path_usestuff, 221, 0);
        return;
    }
    if (objId == kVipCard) {
        Lib::select1 = Lib::vip < INT_MAX ? Lib::vip + 1 : INT_MAX;
        Lib::objIndex = kVipCard;
        Lib::select0 = id;
        MyMap::addUrl(path_usestuff, 221, 1);
        return;
    }
    if (objId == kUpgradeCard) {
        // The courier picked there takes the card and sends the use itself.
        Loading::shopState = kTagCourierPick;
        Lib::objIndex = kUpgradeCard;
        auto* couriers = new myShip();
        addChild(couriers, 0, kTagCourierPick);
        couriers->release(); // the bag holds it
        Lib::select0 = id;
        return;
    }
    Lib::objIndex = objId;
    Lib::select0 = id;
    MyMap::addUrl(path_usestuff, 221, 1);
}
