// The map's operations on routes, couriers and bought buildings that the
// server's answers call: a route opened or cleared on a parking space, a
// courier's paint and level, and the id of a bought building.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"
#include "net/Loading.h"

#include <json/json.h>

#include <algorithm>
#include <climits>

namespace {

// Applies changes to the map objects and to the shared Lib data, and sends the requests that go
// with them. A dock's route is filled by updateDock and emptied by delDockRoute, while delObj
// takes away only what is drawn. A purchase is shown at once by addbuild and noted in
// pendingBuilds under its request path; later updateId gives the building its id, or takeBackBuild
// returns its building points. Both find the purchase by that path, so it must be passed back
// unchanged.
const int kKindUpdateRoute = 158;
const int kKindBuyBuild = 163;
const char kFoundationPicture[] = "diji.png";

// The shown area as an index of Lib::BuildExp.
int shownArea() { return Lib::scenceId >= 0 && Lib::scenceId < 4 ? Lib::scenceId : 0; }

// The sum is made in long long, so two int values cannot overflow before the limits are applied:
// INT_MAX plus 5 gives INT_MAX.
int clampedSum(long long a, long long b) {
    return static_cast<int>(
        std::clamp(a + b, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// Type 3 with paint 2 gives "ship3_2.png".
std::string shipPicture(int shipType, int paint) {
    return "ship" + Lib::getStr(shipType) + "_" + Lib::getStr(paint) + ".png";
}

} // namespace

void MyMap::updateDock(MySprite* dock, const Json::Value& route) {
    if (!dock) return;
    dock->routeId = Lib::jsonInt(route, "id");
    dock->routeState = Lib::jsonInt(route, "state");
    dock->shipId = Lib::jsonInt(route, "shipId");
    dock->sid = Lib::jsonInt(route, "sid");
    dock->u_to = Lib::jsonInt(route, "u_to");
    dock->uid = Lib::jsonInt(route, "uid");
    dock->times = Lib::jsonInt(route, "times");
    dock->maxTime = Lib::jsonInt(route, "endtime");
    dock->formScenceId = Lib::jsonInt(route, "formScenceId");
    dock->toScenceId = Lib::jsonInt(route, "toScenceId");
    dock->passenger = Lib::jsonInt(route, "passenger");
    dock->oil = Lib::jsonInt(route, "oil");
    dock->income = Lib::jsonInt(route, "income");
    dock->exp = Lib::jsonInt(route, "exp");
    // State 2 marks a dock with a route and delDockRoute sets it back to 1. setMao is called last
    // in both, after the fields have their new values.
    dock->state = 2;
    dock->setMao();
}

// Removes the label and the drawn parts but leaves the route data in place; delDockRoute is the
// one that clears those. With shipShown false, updateShipTu passes over the dock.
void MyMap::delObj(MySprite* object, int) {
    if (!object) return;
    object->removeLabel();
    for (int tag : {MySprite::kTagShip, MySprite::kTagIncomeIcon, MySprite::kTagTimeBg,
                    MySprite::kTagStartIcon})
        object->removeChildByTag(tag);
    object->shipShown = false;
}

// -1 stands for "none" in the ids. Fields such as sid, oil, income and exp keep their last values,
// so routeId or state tells whether there is a route, not those.
void MyMap::delDockRoute(MySprite* dock) {
    if (!dock) return;
    dock->routeId = -1;
    dock->routeState = -1;
    dock->shipId = -1;
    dock->uid = -1;
    dock->u_to = -1;
    dock->state = 1;
    dock->times = 0;
    dock->maxTime = 0;
    dock->setMao();
}

void MyMap::updateDockTu() {
    if (selItem) selItem->updateImg("ping" + Lib::getStr(Lib::select1) + ".png");
}

void MyMap::updateShipTu() {
    // select0 holds the courier's id and select1 the new paint. The courier is matched by sid,
    // while shipId only chooses the picture.
    for (MySprite* dock : mapObjects) {
        if (dock->type != MySprite::TYPE_DOCK || dock->sid != Lib::select0 || !dock->shipShown)
            continue;
        // Only the picture inside the figure changes: the figure stays for
        // the departures and arrivals that find it by its tag.
        engine::Node* figure = dock->getChildByTag(MySprite::kTagShip);
        auto* picture =
            figure ? dynamic_cast<MySprite*>(figure->getChildByTag(MySprite::kTagShipPicture))
                   : nullptr;
        if (picture) picture->updateImg(shipPicture(dock->shipId, Lib::select1));
    }
}

// Raises the courier in the given row by one level, then copies its figures to the dock that
// carries it and reports the route. A row outside the list, or an entry that is not an object,
// changes nothing.
void MyMap::updateShipVaule(int row) {
    if (!Lib::jsonIship.isArray() || row < 0 || row >= static_cast<int>(Lib::jsonIship.size()))
        return;
    // A reference, so the new level and the zeroed experience are written into the shared list
    // itself and not into a copy.
    Json::Value& courier = Lib::jsonIship[row];
    if (!courier.isObject()) return;
    courier["lv"] = Lib::jsonInt(courier, "lv") + 1;
    courier["exp_ship"] = 0;
    Lib::expGongshi(Lib::jsonInt(courier, "lv"));
    const int id = Lib::jsonInt(courier, "id");
    for (MySprite* dock : mapObjects) {
        if (dock->type != MySprite::TYPE_DOCK || dock->sid != id) continue;
        dock->lv = Lib::jsonInt(courier, "lv");
        dock->shipExpSent = 0;
        dock->exp = Lib::jsonInt(courier, "exp");
        dock->sid = id;
        dock->speed = Lib::jsonInt(courier, "speed");
        dock->oilPerTrip = Lib::jsonInt(courier, "oil");
        dock->baseIncome = Lib::jsonInt(courier, "income");
        // For a courier going from level 4 to 5, the path ends in the route id, 5 and the dock's
        // drawId.
        addUrl(std::string(path_updateroute) + Lib::getStr(dock->routeId) + "/" +
                   Lib::getStr(dock->lv) + "/" + Lib::getStr(dock->drawId),
               kKindUpdateRoute, 0);
        // Only the first dock with this courier is updated and reported.
        break;
    }
}

void MyMap::addBuyBuild() {
    MySprite* plot = selItem;
    // The user id goes into the path unencoded.
    if (!plot || !Loading::isServerId(Lib::myUid)) return;
    // A missing foundation picture does not stop the purchase.
    if (engine::Sprite* foundation = MySprite::createSpr(kFoundationPicture)) {
        const engine::Size size = plot->getContentSize();
        foundation->setPosition(size.width / 2, size.height / 2);
        plot->addChild(foundation, 0, MyMap::kTagObject);
    }
    const int plotId = plot->idAuto;
    addbuild(Lib::objIndex, Lib::typeIndex, Lib::maxTimes, 1, 0, 0, 0, Lib::income, Lib::getExp);
    const int area = shownArea();
    const int areaId = Lib::jsonInt(Lib::jsonElement(Lib::jsonScence, Lib::scenceId), "id");
    // Built after addbuild, so it carries the area's points with the gain already added: 120
    // points and a gain of 30 send 150.
    const std::string path = std::string(path_buyBuild) + Lib::myUid + "/" + Lib::getStr(areaId) +
                             "/" + Lib::getStr(Lib::BuildExp[area]) + "/" + Lib::getStr(plotId) +
                             "/" + Lib::getStr(Lib::objIndex) + "/" + Lib::getStr(Lib::typeIndex) +
                             "/2";
    // Noted before the request is sent, so that an answer can find it. The area and the gain are
    // stored because Lib's values may have changed by then, and the RefPtr keeps the building
    // alive meanwhile.
    pendingBuilds.push_back({path, area, Lib::dBuildExp, engine::RefPtr<MySprite>(plot)});
    addUrl(path, kKindBuyBuild, 0);
}

// Turns the selected object into the building, charges for it and redraws the counters. The fifth
// argument is not used, and without a selected object nothing is charged.
void MyMap::addbuild(int objId, int type, int maxTime, int state, int, int scal, int lv, int income,
                     int exp) {
    MySprite* building = selItem;
    if (!building) return;
    building->objId = objId;
    building->type = type;
    building->maxTime = maxTime;
    building->state = state;
    building->scal = scal;
    building->lv = lv;
    building->income = income;
    building->exp = exp;
    if (engine::Sprite* picture = MySprite::createSpr("build" + Lib::getStr(objId) + ".png")) {
        const engine::Size size = picture->getContentSize();
        building->buildw = size.width;
        building->buildH = size.height;
        // The offset is measured from the picture's top-left corner and becomes a fraction of its
        // size counted from the bottom left. With padXy leaving numbers unchanged, offset (30, 20)
        // in a picture of 100 by 80 gives (0.3, 0.75). An empty picture is skipped to avoid
        // dividing by zero.
        const engine::Vec2 offset = objInfo(type, objId);
        if (size.width > 0 && size.height > 0)
            building->buildAnchor =
                engine::Vec2(Lib::padXy(offset.x) / size.width,
                             (size.height - Lib::padXy(offset.y)) / size.height);
    }
    building->startTime();

    Lib::commitGold();
    Lib::commitSliver();
    int& points = Lib::BuildExp[shownArea()];
    points = clampedSum(points, Lib::dBuildExp);
    if (goldLabel) goldLabel->setString(Lib::getStr(Lib::goldAmount()));
    if (silverLabel) silverLabel->setString(Lib::getStr(Lib::Sliver));
    if (buildLabel) buildLabel->setString(Lib::getStr(points));

    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("ui-market10.png"))
        action3(building, icon, static_cast<engine::SEL_CallFuncN>(&MyMap::callremoveExp),
                engine::Vec2(418, 9));
    building->drawBuildExp();
}

// With purchases A, B and C waiting, an answer to B drops A and B and leaves C. Returns null when
// the request is unknown or the building is no longer on the map.
MySprite* MyMap::updateId(const std::string& request, int id) {
    const auto match =
        std::find_if(pendingBuilds.begin(), pendingBuilds.end(),
                     [&request](const PendingBuild& p) { return p.request == request; });
    if (match == pendingBuilds.end()) return nullptr;
    // The erase below gives up the stored reference, so from there the pointer is only compared
    // with the entries of mapObjects until it is found among them.
    MySprite* building = match->building.get();
    // Older purchases before it were answered by a failure and wait no more.
    pendingBuilds.erase(pendingBuilds.begin(), match + 1);
    // A build of the map objects since has dropped it.
    if (std::find(mapObjects.begin(), mapObjects.end(), building) == mapObjects.end())
        return nullptr;
    building->idAuto = id;
    return building;
}

// Takes back only the building points, not gold, silver or the building itself. False means that
// no waiting purchase has this path.
bool MyMap::takeBackBuild(const std::string& request) {
    const auto match =
        std::find_if(pendingBuilds.begin(), pendingBuilds.end(),
                     [&request](const PendingBuild& p) { return p.request == request; });
    if (match == pendingBuilds.end()) return false;
    // The points go back to the area where the purchase was made, even if another is shown now;
    // the label changes only when that area is on screen. A gain of 30 on 150 points returns to
    // 120.
    int& points = Lib::BuildExp[match->area];
    points = clampedSum(points, -static_cast<long long>(match->points));
    if (buildLabel && match->area == shownArea()) buildLabel->setString(Lib::getStr(points));
    pendingBuilds.erase(pendingBuilds.begin(), match + 1);
    return true;
}
