// The city area build on map documents as the server sends them: any JSON for
// the objects, parking spaces, dock list, routes, couriers, friends and shop
// builds the area with its timers, runs a few ticks, collections and route
// formulas, and rebuilds it in place, without a fault. Pictures come from the
// package directory named by COURIER_ASSET_DIR when it is set.
#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "map/MyMap.h"
#include "map/MySprite.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool setUp() {
    auto* view = new engine::GLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640);
    engine::Director::getInstance()->setOpenGLView(view);
    if (const char* dir = std::getenv("COURIER_ASSET_DIR"))
        engine::FileUtils::getInstance()->setPackageDirectory(dir);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    Json::Value doc;
    if (!Lib::jsonParse(std::string(reinterpret_cast<const char*>(data), size), doc)) return 0;

    Lib::jsonMapInfo = Lib::jsonMember(doc, "mapinfo_user");
    Lib::jsonMap0Info = Lib::jsonMember(doc, "map0info_user");
    Lib::jsonDock = Lib::jsonMember(doc, "dock");
    Lib::jsonShop = Lib::jsonMember(doc, "shop");
    Lib::jsonRoute = Lib::jsonMember(doc, "route");
    Lib::jsonIship = Lib::jsonMember(doc, "iship");
    Lib::jsonFriend = Lib::jsonMember(doc, "ifriends");
    Lib::jsonUser = Lib::jsonMember(doc, "user");
    Lib::myUid = Lib::jsonText(doc, "myUid");
    Lib::scenceId = Lib::jsonInt(doc, "scenceId");
    Lib::HeadImg = Lib::jsonText(doc, "headimg");
    Lib::uid = Lib::jsonText(doc, "uid");
    Lib::isPause = false;

    MyMap* map = MyMap::create();
    map->retain();
    map->initMap();
    for (MySprite* object : map->mapObjects) {
        for (int tick = 0; tick < 3; ++tick) object->Step(1);
        object->drawIncom();
        object->callIncom();
        object->drawBuildIncom();
        object->callBuildIncom();
        object->gongshi();
    }
    if (!map->mapObjects.empty()) map->selItem = map->mapObjects.back();
    map->rebuildObjects();
    map->release();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
