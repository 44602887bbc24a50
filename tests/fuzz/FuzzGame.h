// What the fuzz targets that play the game share: a fresh director with the
// phone's view, a scratch store, the map of one fixed game state, and the
// checks that the state still holds together.
// Header-only: the fuzz targets link no test library.
#pragma once

#include "core/Lib.h"
#include "core/TestController.h"
#include "core/myDb.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "map/MySprite.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

namespace fuzzgame {

inline void freshDirector() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::AutoreleasePool::instance().drain();
    auto* view = new engine::GLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640);
    director->setOpenGLView(view);
    director->setProjection(engine::Director::Projection::TwoD);
}

// A new directory under /tmp becomes the writable path; empty on failure.
inline std::string scratchStore(const char* name) {
    std::string dir = std::string("/tmp/") + name + "-XXXXXX";
    if (!mkdtemp(&dir[0])) return "";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    return dir;
}

inline MySprite* addObject(MyMap* map, int type, int idAuto) {
    MySprite* object = MySprite::create();
    object->type = type;
    object->idAuto = idAuto;
    map->addChild(object);
    map->mapObjects.push_back(object);
    return object;
}

// The map of the fixed state, on the stage: a route, an idle parking space, a
// building, and the friends (friend 10031 chosen), courier and lottery panels
// open; with the upgrade dialog of courier 502 when asked.
inline MyMap* stageMap(bool upgradeDialog) {
    engine::Scene* scene = engine::Scene::create();
    MyMap* map = MyMap::create();
    scene->addChild(map);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    Lib::ustone_max = 5;

    MySprite* route = addObject(map, MySprite::TYPE_DOCK, 301);
    route->dockId = 301;
    route->state = 2;
    route->routeId = 701;
    route->routeState = MySprite::ROUTE_TRAVEL;
    route->sid = 501;
    route->uid = 10023;
    route->u_to = 10031;
    MySprite* idle = addObject(map, MySprite::TYPE_DOCK, 302);
    idle->dockId = 302;
    idle->state = MySprite::DOCK_BUILDING;
    idle->routeId = -1;
    addObject(map, MySprite::TYPE_BUILD, 9001)->lv = 1;
    map->selItem = route;
    Lib::v_dockId = {302};
    Lib::v_dock = {0};
    Lib::v_dockDate = {"now"};

    Lib::state = myFriend::kViewFriends;
    auto* friends = new myFriend();
    friends->selectedUid = 10031;
    map->addChild(friends);
    friends->release();
    auto* couriers = new myShip();
    map->addChild(couriers);
    couriers->release();
    if (upgradeDialog) {
        // Courier 502 of level 2, as its row's upgrade button opens it.
        Lib::jsonIndex = myShip::touchItem = 1;
        Lib::str_png = "ship2_1.png";
        Lib::expGongshi(2);
        couriers->savaData();
    }
    map->addSubLayer(226);
    map->selItem = route;
    return map;
}

// The broken invariant is named before the fuzzer reports the abort.
inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "state broken: %s\n", what);
    std::abort();
}

inline bool inTree(const engine::Node* root, const engine::Node* node) {
    if (!root) return false;
    if (root == node) return true;
    for (const engine::Node* child : root->getChildren())
        if (inTree(child, node)) return true;
    return false;
}

// Null, or a node of the scene on screen or of the one replacing it.
inline bool liveOrNull(const engine::Node* node) {
    const engine::Director* director = engine::Director::getInstance();
    return !node || inTree(director->getRunningScene(), node) ||
           inTree(director->getNextScene(), node);
}

// What holds in any state: the thirteen departure vectors one length and
// every instance pointer a live node or null.
inline void checkShape() {
    const std::size_t departures = Lib::v_shipStart_routeId.size();
    for (const std::vector<int>* column :
         {&Lib::v_shipStart_lv, &Lib::v_shipStart_drawId, &Lib::v_shipStart_from,
          &Lib::v_shipStart_time, &Lib::v_shipStart_to, &Lib::v_shipStart_formScenceId,
          &Lib::v_shipStart_toScenceId, &Lib::v_shipStart_oil, &Lib::v_shipStart_passnger,
          &Lib::v_shipStart_income, &Lib::v_shipStart_exp, &Lib::v_shipStart_endTime})
        check(column->size() == departures, "departure vectors of one length");
    check(liveOrNull(MyMap::instance), "MyMap::instance");
    check(liveOrNull(TestController::instance), "TestController::instance");
    check(liveOrNull(myFriend::instance), "myFriend::instance");
    check(liveOrNull(myShip::instance), "myShip::instance");
    check(liveOrNull(wexItem::instance), "wexItem::instance");
    check(liveOrNull(myDb::guid), "myDb::guid");
}

} // namespace fuzzgame
