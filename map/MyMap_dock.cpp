// Parking spaces of the shown city with their route record, the courier
// figure that stands on a space, and the distance between the two cities of
// a route.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "map/DockLookup.h"
#include "map/MySprite.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const kNewDockPicture = "ping0.png";
const char* const kBuiltDockPicture = "ping1.png";
const char* const kShipBase = "diji_dock.png";

const Json::Value* findEntry(const Json::Value& array, const char* key, int value) {
    for (int i = 0; i < Lib::jsonSize(array); ++i) {
        const Json::Value& entry = Lib::jsonElement(array, i);
        if (entry.isObject() && Lib::jsonInt(entry, key) == value) return &entry;
    }
    return nullptr;
}

// Within a build through its index, else by a scan of the list.
const Json::Value* dockEntry(int dockId) {
    const DockLookup* lookup = DockLookup::current();
    return lookup ? lookup->dock(dockId) : findEntry(Lib::jsonDock, "dockId", dockId);
}

const Json::Value* routeEntry(int routeId) {
    const DockLookup* lookup = DockLookup::current();
    return lookup ? lookup->route(routeId) : findEntry(Lib::jsonRoute, "id", routeId);
}

const Json::Value* shipTypeEntry(int shipId) {
    const DockLookup* lookup = DockLookup::current();
    return lookup ? lookup->shipType(shipId)
                  : findEntry(Lib::jsonMember(Lib::jsonShop, "shipshops"), "objId", shipId);
}

int courierIndex(int sid) {
    if (const DockLookup* lookup = DockLookup::current()) return lookup->courierIndex(sid);
    for (int i = 0; i < Lib::jsonSize(Lib::jsonIship); ++i) {
        const Json::Value& courier = Lib::jsonElement(Lib::jsonIship, i);
        if (courier.isObject() && Lib::jsonInt(courier, "id") == sid) return i;
    }
    return -1;
}

// The friend as Lib::findJsonValue finds it, without copying it; a user
// missing from the friends reads as the null value.
const Json::Value& friendOf(int user) {
    if (const DockLookup* lookup = DockLookup::current()) return lookup->friendOf(user);
    const Json::Value& friends = Lib::jsonFriend;
    const Json::Value wanted(user);
    if (friends.isArray())
        for (Json::ArrayIndex i = 0; i < friends.size(); ++i)
            if (Lib::jsonMember(friends[i], "uid") == wanted) return friends[i];
    return Json::Value::nullSingleton();
}

// The route's start user; some records carry it as "uid".
const Json::Value& routeStart(const Json::Value& route) {
    const Json::Value& from = Lib::jsonMember(route, "u_from");
    return from.isNull() ? Lib::jsonMember(route, "uid") : from;
}

// Paint of a parking space in the special city: 1 to 4, 1 twice as likely.
int randomPaint() {
    const int n =
        static_cast<int>(static_cast<double>(engine::Random::next()) * (1.0 / 2147483648.0) * 5.0);
    return std::clamp(n, 1, 4);
}

// Load, income and food of the courier type, on the space and its figure.
void takeShipType(MySprite* space, MySprite* figure, int shipId) {
    const Json::Value* row = shipTypeEntry(shipId);
    if (!row) return;
    space->speed = Lib::jsonInt(*row, "speed");
    for (MySprite* o : {space, figure}) {
        if (!o) continue;
        o->capacity = Lib::jsonInt(*row, "passenger");
        o->baseIncome = Lib::jsonInt(*row, "income");
        o->oilPerTrip = Lib::jsonInt(*row, "oil");
    }
}

// Heads, names and levels of the route's two users, and the other user's
// "geo"; a user missing from the friends reads as empty and 0.
void takeOwners(MySprite* space) {
    if (Lib::getStr(space->uid) == Lib::uid) {
        const Json::Value& other = friendOf(space->u_to);
        space->u_fromHead = Lib::HeadImg;
        space->u_fromName = Lib::uName;
        space->u_fromLv = Lib::Lv;
        space->u_toHead = Lib::jsonText(other, "headimg");
        space->u_toName = Lib::jsonText(other, "username");
        space->u_toLv = 0;
    } else {
        const Json::Value& other = friendOf(space->uid);
        space->u_toHead = Lib::HeadImg;
        space->u_toName = Lib::uName;
        space->u_toLv = Lib::Lv;
        space->u_fromHead = Lib::jsonText(other, "headimg");
        space->u_fromName = Lib::jsonText(other, "username");
        space->u_fromLv = 0;
    }
    const int partner = Lib::getStr(space->u_to) == Lib::uid ? space->uid : space->u_to;
    space->geo = Lib::jsonInt(friendOf(partner), "geo");
}

void standOn(MySprite* space, MySprite* figure) {
    space->removeChildByTag(MySprite::kTagShip);
    figure->setPosition(space->getContentSize().width * 0.5f,
                        space->getContentSize().height * 0.5f);
    space->addChild(figure, 0, MySprite::kTagShip);
    space->shipShown = true;
    space->shipSprite = figure;
}

// Reads the route record of the space; false when the route is unknown.
bool takeRoute(MySprite* space, int entryState) {
    const Json::Value* found = routeEntry(space->routeId);
    if (!found) return false;
    const Json::Value& route = *found;

    // Full pay (2) only on a route of the player's, seen from the player's
    // side: state 2 at home, state 3 in the other user's city.
    const bool involved = Lib::jsonText(routeStart(route)) == Lib::myUid ||
                          Lib::jsonText(route, "u_to") == Lib::myUid;
    const int fullPayState = Lib::uid == Lib::myUid ? 2 : 3;
    space->state = involved && entryState == fullPayState ? 2 : 3;

    const int routeState = Lib::jsonInt(route, "state");
    // A trip that is not running has all its time behind it.
    const bool standing = routeState == 0 || routeState == 2 || routeState == 5;
    space->times = standing ? Lib::jsonInt(route, "endtime") : Lib::jsonInt(route, "times") / 1000;
    space->addMao(space->state);

    space->routeState = routeState;
    space->u_to = Lib::jsonInt(route, "u_to");
    space->uid = Lib::jsonInt(routeStart(route));
    space->passenger = Lib::jsonInt(route, "passenger");
    space->oil = Lib::jsonInt(route, "oil");
    space->income = Lib::jsonInt(route, "income");
    space->exp = Lib::jsonInt(route, "exp");
    space->maxTime = Lib::jsonInt(route, "endtime");
    space->shipId = Lib::jsonInt(route, "shipId");
    space->sid = Lib::jsonInt(route, "sid");
    space->formScenceId = Lib::jsonInt(route, "formScenceId");
    space->toScenceId = Lib::jsonInt(route, "toScenceId");
    space->drawId = Lib::jsonInt(route, "drawId");
    space->lv = Lib::jsonInt(route, "lv");

    const int courier = courierIndex(space->sid);
    if (courier >= 0) {
        space->shipIndex = courier;
        space->shipExpSent = space->shipExp =
            Lib::jsonInt(Lib::jsonElement(Lib::jsonIship, courier), "exp_ship");
    }
    takeOwners(space);
    return true;
}

} // namespace

MySprite* MyMap::addDock(int x, int y, int types, int, int dockId) {
    const Json::Value* entry = dockEntry(dockId);
    if (!entry) {
        // Neither a picture nor a state to build it from.
        engine::log("parking space %d skipped: not in the dock list", dockId);
        return nullptr;
    }

    const int state = Lib::jsonInt(*entry, "state");
    const int ownPaint = Lib::jsonInt(*entry, "objId");
    const int paint = Lib::HeadImg == "0" ? randomPaint() : ownPaint;
    std::string picture;
    if (state == 0 || state == 4) {
        picture = kNewDockPicture;
        Lib::ping = kBuiltDockPicture;
    } else {
        picture = "ping" + Lib::getStr(paint) + ".png";
        Lib::ping = picture;
    }
    MySprite* space = MySprite::createSpr2(picture);
    if (!space) {
        engine::log("parking space %d skipped: %s cannot be loaded", dockId, picture.c_str());
        return nullptr;
    }

    space->idAuto = Lib::jsonInt(*entry, "id");
    space->dockId = dockId;
    space->state = state;
    space->gridX = x;
    space->gridY = y;
    space->type = types;
    if (state == 4) space->times = Lib::jsonInt(*entry, "times") / 1000;
    space->objId = ownPaint;
    space->routeId = Lib::jsonInt(*entry, "routeId");
    if (state == 4) space->startTime();

    if (space->routeId == -1) {
        space->addMao(state);
    } else if (takeRoute(space, state)) {
        MySprite* figure =
            addShip(x, y, space->shipId, space->drawId, MySprite::TYPE_SHIP, space->routeId, space);
        takeShipType(space, figure, space->shipId);
        Jugedistance(space);
        // The courier stands where it is: at the end after its arrival and
        // while it waits there, at the start while it is ready to leave.
        const bool startsHere = Lib::getStr(space->uid) == Lib::uid;
        const bool endsHere = Lib::getStr(space->u_to) == Lib::uid;
        const int rs = space->routeState;
        if (figure &&
            ((endsHere && (rs == MySprite::ROUTE_ARRIVED || rs == MySprite::ROUTE_WAITING)) ||
             (startsHere && rs == MySprite::ROUTE_READY)))
            standOn(space, figure);
        if (rs == MySprite::ROUTE_READY || rs == MySprite::ROUTE_TRAVEL ||
            rs == MySprite::ROUTE_ARRIVED || rs == MySprite::ROUTE_WAITING) {
            space->timeLabel = nullptr;
            space->startTime();
        }
    }

    space->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    space->setPosition(Lib::padXy(static_cast<float>(x)), static_cast<float>(y));
    mapObjects.push_back(space);
    return space;
}

MySprite* MyMap::addShip(int x, int y, int shipId, int drawId, int type, int routeId,
                         MySprite* dock) {
    MySprite* base = MySprite::createSpr2(kShipBase);
    if (!base) {
        engine::log("courier figure skipped: %s cannot be loaded", kShipBase);
        return nullptr;
    }
    base->gridX = x;
    base->gridY = y;
    base->type = type;
    base->objId = shipId;
    base->routeId = routeId;

    const std::string name = "ship" + Lib::getStr(shipId) + "_" + Lib::getStr(drawId) + ".png";
    float shipHeight = 0;
    if (MySprite* ship = MySprite::createSpr2(name)) {
        ship->setAnchorPoint(engine::Vec2(0.5f, 0));
        ship->setPosition(base->getContentSize().width * 0.5f,
                          base->getContentSize().height * 0.5f);
        base->addChild(ship, 0, MySprite::kTagShipPicture);
        shipHeight = ship->getContentSize().height;
    } else {
        engine::log("courier picture %s cannot be loaded", name.c_str());
    }
    if (dock) {
        // The space's icons and timer stand above the courier.
        dock->buildw = base->getContentSize().width;
        dock->buildH = shipHeight + Lib::padXy(10);
    }
    return base;
}

void MyMap::addDockShip(int routeId, int shipId, int drawId, int, int lv, int shipExp) {
    const auto found = std::find_if(mapObjects.begin(), mapObjects.end(), [&](MySprite* o) {
        return o->type == MySprite::TYPE_DOCK && o->routeId == routeId;
    });
    if (found == mapObjects.end()) return;
    MySprite* space = *found;

    Setting::playEffect("warning.caf", false);
    MySprite* figure = addShip(space->gridX, space->gridY, shipId, drawId, MySprite::TYPE_SHIP,
                               space->routeId, space);
    if (figure) standOn(space, figure);
    space->lv = lv;
    space->shipExpSent = shipExp;
    space->drawId = drawId;
    takeShipType(space, figure, shipId);
    if (space->routeState == MySprite::ROUTE_ARRIVED)
        space->drawInco_Incom();
    else
        space->drawInco_ShipStart();
    Jugedistance(space);
    takeOwners(space);
}

void MyMap::Jugedistance(MySprite* dock) {
    if (!dock) return;
    int distance = 1;
    // The special city is next door to everyone.
    if (Lib::jsonText(Lib::jsonUser, "headimg") != "0") {
        const int partner = dock->u_to == Lib::leadingInt(Lib::uid) ? dock->uid : dock->u_to;
        const int64_t geo = Lib::jsonInt(Lib::jsonUser, "geo");
        const int64_t partnerGeo = Lib::jsonInt(friendOf(partner), "geo");
        const int64_t d = std::llabs(geo - partnerGeo) + 1;
        distance = static_cast<int>(std::min<int64_t>(d, INT32_MAX));
    }
    Lib::hx_distance = distance;
    dock->distance = distance;
}
