// Launch, background and foreground of the game.
#include "core/CourierApplication.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TestController.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "map/MyMap.h"
#include "net/Loading.h"

#include <algorithm>

bool CourierApplication::isPad = false;

namespace {

bool guideFinished() { return Lib::jxIndex >= Lib::jxMax - 1; }

// A city load queued or in flight (a chain runs under 142 or 143).
bool cityLoadUnderWay() {
    const int kKindLogin = 142;
    const int kKindGuest = 143;
    return std::find(Lib::v_urlState.begin(), Lib::v_urlState.end(), kKindLogin) !=
               Lib::v_urlState.end() ||
           Lib::connState == kKindLogin || Lib::connState == kKindGuest;
}

} // namespace

bool CourierApplication::start() {
    engine::log("1111111");
    return true;
}

bool CourierApplication::launch() {
    // Unseeded, every device would draw the same registration names and
    // request random numbers.
    engine::Random::seedOnce();

    // The renderer start has already handed its view to the director.
    engine::Director* director = engine::Director::getInstance();
    isPad = true;
    director->setProjection(engine::Director::Projection::TwoD);

    engine::Scene* scene = engine::Scene::create();
    TestController* title = TestController::create();
    scene->addChild(title);
    director->runWithScene(scene);
    return true;
}

void CourierApplication::toBackground() {
    engine::Director::getInstance()->pause();
    if (guideFinished()) {
        if (MyMap::instance) {
            Lib::isPause = true;
            MyMap::instance->selItemTemp = MyMap::instance->selItem;
        }
        if (!Lib::isFriend) Lib::scenceIdTemp = Lib::scenceId;
    }
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void CourierApplication::toForeground() {
    engine::Director::getInstance()->resume();
    if (guideFinished() && MyMap::instance) {
        MyMap* map = MyMap::instance;
        map->selItem = map->selItemTemp;
        // A city load under way is the reload. Another request in flight
        // keeps the queue: the reload waits behind it, then runs.
        const bool loadUnderWay = Loading::isConn && cityLoadUnderWay();
        if (!Lib::touchUrl && !loadUnderWay) {
            if (Lib::myUid == Lib::uid)
                map->loginMy(1);
            else
                map->lookFriend(Lib::uid, 1);
        } else if (!cityLoadUnderWay()) {
            // No reload: the next load is no in-place rebuild.
            Lib::isPause = false;
        }
    }
    if (Setting::isSoundbg) engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
