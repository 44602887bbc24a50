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

bool CourierApplication::isPad = false;

namespace {

bool guideFinished() { return Lib::jxIndex >= Lib::jxMax - 1; }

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
        if (!Loading::isConn && !Lib::touchUrl) {
            if (Lib::myUid == Lib::uid)
                map->loginMy(1);
            else
                map->lookFriend(Lib::uid, 1);
        }
    }
    if (Setting::isSoundbg) engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
