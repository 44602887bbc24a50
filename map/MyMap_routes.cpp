// The map's operations on routes, couriers and bought buildings that the
// server's answers call: a route opened or cleared on a parking space, a
// courier's paint and level, and the id of a bought building.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "map/MySprite.h"
#include "net/Loading.h"

#include <json/json.h>

#include <algorithm>

namespace {

const int kKindUpdateRoute = 158;
const int kKindBuyBuild = 163;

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
    dock->uid = Lib::jsonInt(routeStart(route));
    dock->times = Lib::jsonInt(route, "times");
    dock->maxTime = Lib::jsonInt(route, "endtime");
    dock->formScenceId = Lib::jsonInt(route, "formScenceId");
    dock->toScenceId = Lib::jsonInt(route, "toScenceId");
    dock->passenger = Lib::jsonInt(route, "passenger");
    dock->oil = Lib::jsonInt(route, "oil");
    dock->income = Lib::jsonInt(route, "income");
    dock->exp = Lib::jsonInt(route, "exp");
    dock->state = 2;
    dock->setMao();
}

void MyMap::delObj(MySprite* object, int) {
    if (!object) return;
    object->removeLabel();
    for (int tag : {MySprite::kTagShip, MySprite::kTagIncomeIcon, MySprite::kTagTimeBg,
                    MySprite::kTagStartIcon})
        object->removeChildByTag(tag);
    object->shipShown = false;
}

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
    // The figure stays where it stands, with whatever it is doing: only its
    // picture changes.
    for (MySprite* dock : mapObjects) {
        if (dock->type != MySprite::TYPE_DOCK || dock->sid != Lib::select0 || !dock->shipShown)
            continue;
        engine::Node* figure = dock->getChildByTag(MySprite::kTagShip);
        if (auto* picture = dynamic_cast<MySprite*>(
                figure ? figure->getChildByTag(MySprite::kTagShipPicture) : nullptr))
            picture->updateImg(shipPicture(dock->shipId, Lib::select1));
    }
}

void MyMap::updateShipVaule(int row) {
    if (!Lib::jsonIship.isArray() || row < 0 || row >= static_cast<int>(Lib::jsonIship.size()))
        return;
    Json::Value& courier = Lib::jsonIship[row];
    if (!courier.isObject()) return;
    const int level = Lib::jsonInt(courier, "lv") + 1;
    courier["lv"] = level;
    courier["exp_ship"] = 0;
    Lib::expGongshi(level);
    const int id = Lib::jsonInt(courier, "id");
    for (MySprite* dock : mapObjects) {
        if (dock->type != MySprite::TYPE_DOCK || dock->sid != id) continue;
        dock->lv = level;
        dock->exp = Lib::jsonInt(courier, "exp");
        dock->speed = Lib::jsonInt(courier, "speed");
        dock->oil = Lib::jsonInt(courier, "oil");
        dock->income = Lib::jsonInt(courier, "income");
        addUrl(std::string(path_updateroute) + Lib::getStr(dock->routeId) + "/" +
                   Lib::getStr(level) + "/" + Lib::getStr(dock->drawId),
               kKindUpdateRoute, 0);
        break;
    }
}

void MyMap::addBuyBuild(MySprite* plot) {
    // The user id goes into the path unencoded.
    if (!plot || mapObjects.empty() || !Loading::isServerId(Lib::myUid)) return;
    const int area = Lib::scenceId >= 0 && Lib::scenceId < 4 ? Lib::scenceId : 0;
    const int areaId = Lib::jsonInt(Lib::jsonElement(Lib::jsonScence, Lib::scenceId), "id");
    pendingBuilds.push_back({plot->idAuto, engine::RefPtr<MySprite>(mapObjects.back())});
    addUrl(std::string(path_buyBuild) + Lib::myUid + "/" + Lib::getStr(areaId) + "/" +
               Lib::getStr(Lib::BuildExp[area]) + "/" + Lib::getStr(plot->idAuto) + "/" +
               Lib::getStr(Lib::objIndex) + "/" + Lib::getStr(Lib::typeIndex) + "/2",
           kKindBuyBuild, 0);
}

void MyMap::updateBuyBuild(int plotId, int id) {
    const auto match = std::find_if(pendingBuilds.begin(), pendingBuilds.end(),
                                    [plotId](const PendingBuild& p) { return p.plotId == plotId; });
    if (match == pendingBuilds.end()) return;
    MySprite* building = match->building.get();
    if (std::find(mapObjects.begin(), mapObjects.end(), building) != mapObjects.end())
        building->idAuto = id;
    pendingBuilds.erase(pendingBuilds.begin(), match + 1);
}
