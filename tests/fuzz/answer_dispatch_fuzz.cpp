// Fuzzes the dispatch of the server's answers: the first byte chooses the
// request kind (and, by its count of rounds through the kinds, whether the
// courier upgrade dialog is open: odd rounds open it), the rest is the
// answer text, applied by a loading layer on a map in one fixed game state
// (restored before every run) with a route, an idle parking space, a
// building and the friends, courier and lottery panels open.
#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/support/PreparedGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Every kind with a handler, and one without.
const int kKinds[] = {154, 158, 159, 160, 161, 162, 163, 164, 167, 168, 169, 174, 175,
                      176, 177, 178, 179, 180, 181, 182, 189, 190, 191, 192, 193, 194,
                      195, 196, 197, 202, 204, 205, 206, 207, 209, 213, 216, 217, 218,
                      221, 222, 226, 227, 228, 233, 234, 235, 236, 237, 238, 239, 240,
                      241, 242, 243, 244, 245, 246, 258, 259, 260, 140};
const std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

void freshDirector() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::AutoreleasePool::instance().drain();
    auto* view = new engine::GLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640);
    director->setOpenGLView(view);
    director->setProjection(engine::Director::Projection::TwoD);
}

MySprite* addObject(MyMap* map, int type, int idAuto) {
    MySprite* object = MySprite::create();
    object->type = type;
    object->idAuto = idAuto;
    map->addChild(object);
    map->mapObjects.push_back(object);
    return object;
}

// The map of the fixed state, on the stage.
MyMap* stageMap(bool upgradeDialog) {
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

bool setUpOnce() {
    char dir[] = "/tmp/answer-dispatch-fuzz-XXXXXX";
    if (!mkdtemp(dir)) return false;
    engine::FileUtils::getInstance()->setWritablePath(dir);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = setUpOnce();
    if (!ready || size == 0) return 0;
    const int kind = kKinds[data[0] % kKindCount];
    const bool upgradeDialog = (data[0] / kKindCount) % 2 == 1;
    const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);

    freshDirector();
    testsupport::prepareGame();
    MyMap* map = stageMap(upgradeDialog);
    Lib::connState = kind;
    Loading* layer = Loading::create(-1);
    map->addChild(layer);
    layer->applyAnswer(answer);

    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
