// Answers of the courier, shop and bag requests: purchases, paint, courier
// upgrades and sales, item use and sale, and the unlock of a city area.
#include "net/Loading.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/AnswerSteps.h"

using answers::notice;

namespace {

// Numbers handed to notice, one for each outcome the player is told about.
const int kTextCourierBought = 13;
const int kTextPaintChanged = 20;
const int kTextPaintFailed = 21;
const int kTextSpeedUpFailed = 27;
const int kTextItemInBag = 30;
const int kTextCourierUpgraded = 34;
const int kTextSaleFailed = 35;
const int kTextItemUsed = 45;
const int kTextUseFailed = 46;
const int kTextSold = 49;
const int kTextItemSaleFailed = 50;
const int kTextBought = 56;
const int kTextPurchaseFailed = 57;
const int kTextNetworkFailure = 61;
const int kTextAreaOpened = 62;

// Request kinds passed to MyMap::addUrl for the two follow-up requests these answers queue.
const int kKindUpdateRoute = 158;
const int kKindBackgroundUpgrade = 207;
const int kPanelRouteInfo = 128;
const int kViewBag = 219;
const int kBagBuildingCard = 4;

// Item type codes of the bag.
const int kItemVipCard = -100;
const int kItemLevelCard = -99;
const int kItemExperience = -98;
const int kItemSpeed = -97;
const int kItemIncome = -96;

int now() { return static_cast<int>(Lib::diffTime()); }

// Digits, with at most a line break after them: the id of a new bag item.
bool isItemId(const std::string& answer) {
    // At least one digit must lead: "12" and "12\r\n" pass, while "", "12a" and "-5" fail, so an
    // error text is not mistaken for a purchase.
    std::size_t digits = 0;
    while (digits < answer.size() && answer[digits] >= '0' && answer[digits] <= '9') ++digits;
    if (digits == 0) return false;
    const std::string rest = answer.substr(digits);
    return rest.empty() || rest == "\n" || rest == "\r\n";
}

// A courier record whose "id" reads as an integer, a digit string included.
bool isCourierRecord(const Json::Value& record) {
    // Callers pass whatever the answer parsed to, so the shape is settled before the id is read.
    if (!record.isObject()) return false;
    const Json::Value& id = Lib::jsonMember(record, "id");
    if (id.isIntegral()) return true;
    return id.isString() && Loading::isServerId(id.asString());
}

// The gold cost of experience points as the upgrade requests name it.
long long experiencePrice(int points) { return static_cast<long long>(points * 0.1); }

// One less of bag item x: its row goes when it held the last one.
void takeFromBag(int itemId) {
    // The bag is rebuilt instead of edited in place, so no row is removed from an array that is
    // being walked. A count of 3 becomes 2, and a count of 1 leaves no row.
    Json::Value kept(Json::arrayValue);
    if (Lib::jsonBig.isArray()) {
        for (const Json::Value& row : Lib::jsonBig) {
            if (Lib::jsonInt(row, "id") != itemId) {
                kept.append(row);
                continue;
            }
            const int count = Lib::jsonInt(row, "count");
            if (count <= 1 || !row.isObject()) continue;
            Json::Value lowered = row;
            lowered["count"] = count - 1;
            kept.append(lowered);
        }
    }
    // Lib::jsonBig is an array from here on, an empty one if it was no array before.
    Lib::jsonBig = kept;
}

// Lib::select0 is the courier's id and Lib::select1 the new drawId. Both are read when the answer
// arrives, so they must still hold the values of the request.
void paintCourierRow() {
    if (Json::Value* row = answers::firstWhere(Lib::jsonIship, "id", Lib::select0))
        (*row)["drawId"] = Lib::select1;
}

// The path ends in routeId/lv/drawId, for example 12/3/5. Call it after the sprite has its new
// drawId, or the old one goes out.
void queueRouteUpdate(const MySprite* space) {
    MyMap::addUrl(std::string(path_updateroute) + Lib::getStr(space->routeId) + "/" +
                      Lib::getStr(space->lv) + "/" + Lib::getStr(space->drawId),
                  kKindUpdateRoute, 0);
}

// Lib::vip must hold its new value before this call, because the label is filled from it.
void showVip() {
    myDb::setDb();
    myDb::setVipTime(now());
    answers::showCounter(&MyMap::vipLabel, Lib::vip);
}

void copyMember(Json::Value& to, const Json::Value& from, const char* key) {
    to[key] = Lib::jsonMember(from, key);
}

} // namespace

void Loading::answerBuyCourier(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    // buyShip appends its record unchecked, so this test has to come first. A refused record
    // leaves the courier list, gold and silver as they were.
    if (!isCourierRecord(answers::parse(answer))) {
        notice(kTextPurchaseFailed);
        return;
    }
    buyShip(answer);
    answers::commitGold();
    answers::commitSliver();
    notice(kTextCourierBought);
}

// Adds the bought courier to the list and completes it from the shop row of the same objId, since
// name, price, capacity and the like are taken from the shop and not from the answer.
void Loading::buyShip(const std::string& answer) {
    const Json::Value record = answers::parse(answer);
    Json::Value& couriers = answers::asArray(Lib::jsonIship);
    couriers.append(record);
    const int id = Lib::jsonInt(record, "id");
    // append stored a copy, so the row is looked up in the list again; changing the parsed record
    // would not reach it.
    if (Json::Value* row = answers::firstWhere(couriers, "id", id)) {
        const int type = Lib::jsonInt(*row, "objId");
        for (const Json::Value& shop : Lib::jsonMember(Lib::jsonShop, "shipshops")) {
            if (Lib::jsonInt(shop, "objId") != type) continue;
            for (const char* key : {"distance", "shipname", "price", "passenger", "oil"})
                copyMember(*row, shop, key);
            (*row)["exp_ship"] = 0;
            (*row)["exp"] = Lib::jsonInt(shop, "exp");
            copyMember(*row, shop, "income");
            break;
        }
    }
    Lib::to_jsonbuyShip = Json::Value();
    // initUser counts shipNum over couriers in state 0, so the new courier is counted here as
    // idle.
    Lib::shipNum = answers::plus(Lib::shipNum, 1);
    answers::showCounter(&MyMap::courierLabel, Lib::shipNum);
}

// Merges shop data into each courier and returns how many of the matched ones are not in state 1.
// A courier without a shop row is left unchanged and uncounted. Run it once per freshly loaded
// list: "exp" starts as the courier's own points and ends as the shop's value.
int Loading::fillCouriers() {
    int idle = 0;
    if (!Lib::jsonIship.isArray()) return idle;
    const Json::Value& shops = Lib::jsonMember(Lib::jsonShop, "shipshops");
    for (Json::Value& courier : Lib::jsonIship) {
        if (!courier.isObject()) continue;
        const int type = Lib::jsonInt(courier, "objId");
        for (const Json::Value& shop : shops) {
            if (Lib::jsonInt(shop, "objId") != type) continue;
            for (const char* key : {"distance", "shipname", "description", "oil"})
                copyMember(courier, shop, key);
            courier["price"] = Lib::jsonInt(shop, "price");
            courier["passenger"] = Lib::jsonInt(shop, "passenger");
            // This must precede the next line, which overwrites "exp". With 40 own points and a
            // shop value of 100, the courier ends with exp_ship 40 and exp 100; a second pass
            // would turn exp_ship into 100.
            courier["exp_ship"] = Lib::jsonInt(courier, "exp");
            courier["exp"] = Lib::jsonInt(shop, "exp");
            courier["income"] = Lib::jsonInt(shop, "income");
            if (Lib::jsonInt(courier, "state") != 1) ++idle;
            break;
        }
    }
    return idle;
}

void Loading::answerPaintRouteCourier(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextPaintFailed);
        return;
    }
    // With nothing selected, the courier's row is still painted and the gold still committed; just
    // the map changes and the route update are left out.
    MySprite* space = answers::selected();
    if (space) space->drawId = Lib::select1;
    paintCourierRow();
    if (space) {
        if (space->routeState != MySprite::ROUTE_TRAVEL) MyMap::instance->updateShipTu();
        MyMap::instance->addSubLayer(kPanelRouteInfo);
    }
    answers::commitGold();
    notice(kTextPaintChanged);
    if (space) queueRouteUpdate(space);
}

// The courier was picked by id and not on the map, so its dock is searched for among the map
// objects. The row is painted even if no dock holds the courier.
void Loading::answerPaintListCourier(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextPaintFailed);
        return;
    }
    if (MyMap::instance) {
        for (MySprite* space : MyMap::instance->mapObjects) {
            // A dock's sid is compared with the courier's id, and the search stops at the first
            // match.
            if (space->type != MySprite::TYPE_DOCK || space->sid != Lib::select0) continue;
            space->drawId = Lib::select1;
            if (space->routeState != MySprite::ROUTE_TRAVEL) MyMap::instance->updateShipTu();
            queueRouteUpdate(space);
            break;
        }
    }
    paintCourierRow();
    if (myShip::instance) myShip::instance->addShip();
    answers::commitGold();
    notice(kTextPaintChanged);
}

void Loading::answerPaintDock(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextPaintFailed);
        return;
    }
    // The pointer leads to the stored building points, which are replaced by the total prepared in
    // Lib::tempBuildExp, not increased by it.
    int* points = answers::shownBuildExp();
    *points = Lib::tempBuildExp;
    answers::showCounter(&MyMap::buildLabel, *points);
    answers::commitGold();
    if (answers::selected()) {
        MyMap::instance->updateDockTu();
        MyMap::instance->addSubLayer(kPanelRouteInfo);
        MyMap::instance->addBuildExp();
    }
}

void Loading::answerUpgrade(const std::string& answer) {
    endRequest();
    // Cleared ahead of the refusal test, so the flag drops on either outcome.
    Lib::isToshengji = false;
    if (answer == "no") {
        notice(kTextSpeedUpFailed);
        return;
    }
    // The value is widened before the minus sign, because negating the lowest int as an int would
    // overflow.
    Lib::ustone = answers::plus(Lib::ustone, -static_cast<long long>(Lib::ustone_max));
    if (MyMap::instance) MyMap::instance->updateShipVaule(Lib::jsonIndex);
    if (myShip::instance) myShip::instance->addShip();
    notice(kTextCourierUpgraded);
}

void Loading::answerSellCourier(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextSaleFailed);
        return;
    }
    Lib::Sliver = answers::plus(Lib::Sliver, Lib::sliverSaleShip);
    answers::showCounter(&MyMap::silverLabel, Lib::Sliver);
    Json::Value kept(Json::arrayValue);
    // Decides whether shipNum drops: selling a courier in state 0 takes it from 4 to 3, while
    // selling one in another state, or one with no state, leaves it at 4.
    bool soldIdle = false;
    if (Lib::jsonIship.isArray()) {
        for (const Json::Value& row : Lib::jsonIship) {
            if (Lib::jsonInt(row, "id") != Lib::select0) {
                kept.append(row);
                continue;
            }
            const Json::Value& state = Lib::jsonMember(row, "state");
            if (!state.isNull() && Lib::jsonInt(state) == 0) soldIdle = true;
        }
    }
    // Rows behind the sold one move up, so list positions and row pointers taken before this point
    // may no longer fit.
    Lib::jsonIship = kept;
    if (soldIdle) {
        Lib::shipNum = answers::plus(Lib::shipNum, -1);
        answers::showCounter(&MyMap::courierLabel, Lib::shipNum);
    }
    notice(kTextSold);
}

// The answer is ignored because answerUseItem already applied the level card's upgrade locally
// when it queued this request.
void Loading::answerBackgroundUpgrade(const std::string&) { endRequest(); }

// The answer's form tells what was bought: "ok" means a VIP purchase, a bare id means an item for
// the bag, and anything else is a failure. Silver is committed just for the bag item.
void Loading::answerBuyItem(const std::string& answer) {
    endRequest();
    if (answer == "ok") {
        answers::commitGold();
        Lib::vip = answers::plus(Lib::vip, 1);
        showVip();
        notice(kTextBought);
    } else if (isItemId(answer)) {
        answers::commitGold();
        answers::commitSliver();
        // Here Lib::select0 is a position in the shop's "stuffs" list, not an item id.
        addBig(Lib::select0, answer);
        notice(kTextItemInBag);
    } else {
        notice(kTextPurchaseFailed);
    }
}

// Items of one objId share a single row. Buying a type already held raises its count and replaces
// the row's id with the newest one: count 2 with id 12 becomes count 3 with id 40 after the answer
// "40".
void Loading::addBig(int row, const std::string& answer) {
    const Json::Value& stuff = Lib::jsonElement(Lib::jsonMember(Lib::jsonShop, "stuffs"), row);
    const int id = Lib::leadingInt(answer);
    const int type = Lib::jsonInt(stuff, "objId");
    Json::Value& bag = answers::asArray(Lib::jsonBig);
    if (Json::Value* held = answers::firstWhere(bag, "objId", type)) {
        (*held)["name"] = Lib::jsonMember(stuff, "stuffname");
        (*held)["description"] = Lib::jsonMember(stuff, "description");
        (*held)["objId"] = Lib::jsonMember(stuff, "objId");
        (*held)["count"] = answers::plus(Lib::jsonInt(*held, "count"), 1);
        (*held)["id"] = id;
        return;
    }
    Json::Value added(Json::objectValue);
    added["name"] = Lib::jsonMember(stuff, "stuffname");
    added["description"] = Lib::jsonMember(stuff, "description");
    added["objId"] = Lib::jsonMember(stuff, "objId");
    added["stuffType"] = 7;
    added["count"] = 1;
    added["id"] = id;
    bag.append(added);
}

// Lib::select0 is the amount of food and Lib::select2 its price in silver. With 100 food and 900
// silver, buying 50 for 200 leaves 150 and 700.
void Loading::answerBuyFood(const std::string& answer) {
    endRequest();
    if (answer != "ok") {
        notice(kTextPurchaseFailed);
        return;
    }
    Lib::Oil = answers::plus(Lib::Oil, Lib::select0);
    answers::showCounter(&MyMap::foodLabel, Lib::Oil);
    Lib::Sliver = answers::plus(Lib::Sliver, -static_cast<long long>(Lib::select2));
    answers::showCounter(&MyMap::silverLabel, Lib::Sliver);
    notice(kTextBought);
}

// Lib::select0 is the silver gained and Lib::select2 the gold it costs.
void Loading::answerBuySilver(const std::string& answer) {
    endRequest();
    if (answer != "ok") {
        notice(kTextPurchaseFailed);
        return;
    }
    Lib::Sliver = answers::plus(Lib::Sliver, Lib::select0);
    answers::showCounter(&MyMap::silverLabel, Lib::Sliver);
    answers::takeGold(Lib::select2);
    notice(kTextBought);
}

// Lib::objIndex holds the area's scenceId here, whereas answerUseItem reads an item type code from
// it.
void Loading::answerUnlockArea(const std::string& answer) {
    endRequest();
    if (answer != "ok") {
        notice(kTextPurchaseFailed);
        return;
    }
    if (Lib::jsonScence.isArray())
        for (Json::Value& area : Lib::jsonScence)
            if (area.isObject() && Lib::jsonInt(area, "scenceId") == Lib::objIndex)
                area["isLock"] = false;
    // moneyType 0 charges the price in gold, any other value in silver.
    if (Lib::moneyType == 0) {
        answers::takeGold(Lib::select2);
    } else {
        Lib::Sliver = answers::plus(Lib::Sliver, -static_cast<long long>(Lib::select2));
        answers::showCounter(&MyMap::silverLabel, Lib::Sliver);
    }
    notice(kTextAreaOpened);
}

// Puts the courier's experience back to courierExp after a refused item use. A negative courierId
// means no courier was involved. The row is found by id, which still fits if the list order has
// changed.
void Loading::restoreItemCourier() {
    if (courierId < 0) return;
    if (Json::Value* courier = answers::objectAt(Lib::jsonIship, courierById(courierId)))
        (*courier)["exp_ship"] = courierExp;
}

void Loading::answerUseItem(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        restoreItemCourier();
        notice(kTextUseFailed);
        return;
    }
    // Types without a case have no effect of their own here, but still leave the bag below.
    switch (Lib::objIndex) {
    case kItemVipCard:
        Lib::vip = Lib::select1;
        showVip();
        break;
    case kItemLevelCard:
        if (MyMap::instance) MyMap::instance->updateShipVaule(Lib::shipJsonIndex);
        // Points Lib::jsonIndex at the courier the card was used on before the background request
        // is queued.
        Lib::jsonIndex = Lib::shipJsonIndex;
        MyMap::addUrl(path_upgradeship, kKindBackgroundUpgrade, 0);
        break;
    case kItemExperience: myDb::setIsexp(now(), true); break;
    case kItemSpeed: myDb::setIsspeed(now(), true); break;
    case kItemIncome: myDb::setIsIncome(now(), true); break;
    default: break;
    }
    if (MyMap::instance) MyMap::instance->addIsItem();
    takeFromBag(Lib::select0);
    // A building card was used from the closed bag while its building is
    // being placed.
    if (Lib::bigType == kBagBuildingCard) return;
    if (myFriend::instance) myFriend::instance->addBig();
    notice(kTextItemUsed);
}

void Loading::answerSellItem(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextItemSaleFailed);
        return;
    }
    Lib::Sliver = answers::plus(Lib::Sliver, Lib::sliver_saleItem);
    answers::showCounter(&MyMap::silverLabel, Lib::Sliver);
    // The sold item's id is in Lib::select1, while answerUseItem takes its item id from
    // Lib::select0.
    takeFromBag(Lib::select1);
    Lib::state = kViewBag;
    if (myFriend::instance) myFriend::instance->addBig();
    notice(kTextSold);
}

// Adds the bought points to the courier at Lib::jsonIndex and charges their price: 57 points raise
// exp_ship by 57 and cost 5 gold.
void Loading::answerExperienceTopUp(const std::string& answer) {
    endRequest();
    if (answer != "ok") {
        notice(kTextNetworkFailure);
        return;
    }
    const int points = myShip::tempbuman1;
    if (Json::Value* courier = answers::objectAt(Lib::jsonIship, Lib::jsonIndex))
        (*courier)["exp_ship"] = answers::plus(Lib::jsonInt(*courier, "exp_ship"), points);
    // Exactly what the request told the server, so the next upload agrees.
    answers::takeGold(experiencePrice(points));
    if (myShip::instance) {
        myShip::instance->removeChildByTag(myShip::kTagUpgradeDialog);
        myShip::instance->savaData();
    }
}

void Loading::answerStoneTopUp(const std::string& answer) {
    endRequest();
    if (answer != "ok") {
        notice(kTextNetworkFailure);
        return;
    }
    // One gold per lacking stone, charged before the stock is filled; afterwards the difference
    // would be 0. With 12 of 30 stones the price is 18.
    answers::takeGold(static_cast<long long>(Lib::ustone_max) - Lib::ustone);
    Lib::ustone = Lib::ustone_max;
    if (myShip::instance) {
        myShip::instance->removeAllChildrenWithCleanup(true);
        myShip::instance->addItem();
        myShip::instance->savaData();
    }
}

// Settles an upgrade whose lacking points (tempbuman1) and stones (tempbuman2) were bought along
// with it. Lacking 57 points and 18 stones costs 5 + 18 = 23 gold.
void Loading::answerAutoUpgrade(const std::string& answer) {
    endRequest();
    if (answer != "ok") {
        notice(kTextNetworkFailure);
        return;
    }
    Lib::isToshengji = false;
    const int points = myShip::tempbuman1;
    const int stones = myShip::tempbuman2;
    long long stonePart = 0;
    // If stones had to be bought, the held ones are used up as well, so the stock ends at 0.
    // Otherwise the stock covers the cost: 40 stones with ustone_max 30 leave 10, and no gold goes
    // on stones.
    if (stones > 0) {
        Lib::ustone = 0;
        stonePart = stones;
    } else {
        Lib::ustone = answers::plus(Lib::ustone, -static_cast<long long>(Lib::ustone_max));
    }
    answers::takeGold(stonePart + (points > 0 ? experiencePrice(points) : 0));
    if (Json::Value* courier = answers::objectAt(Lib::jsonIship, Lib::jsonIndex))
        (*courier)["exp_ship"] = 0;
    if (MyMap::instance) MyMap::instance->updateShipVaule(Lib::jsonIndex);
    if (myShip::instance) myShip::instance->addShip();
    notice(kTextCourierUpgraded);
}
