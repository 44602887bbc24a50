// The application object: launch, and what going to the background and
// coming back do across guide, map, city, request, title-screen and music
// states. No JVM here: the title screen finds no host and goes on with sound on.
#include "core/CourierApplication.h"
#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TestController.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Selections are only carried around here, never used: any distinct
// addresses will do.
alignas(16) char selectionBytes[2][16];
MySprite* const kSelected = reinterpret_cast<MySprite*>(selectionBytes[0]);
MySprite* const kOther = reinterpret_cast<MySprite*>(selectionBytes[1]);

int audioCalls(const std::string& op) {
    const auto& calls = engine::AudioEngine::getInstance()->calls();
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return call.op == op; }));
}

class Application : public testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        resetState();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::AudioEngine::getInstance()->reset();
    }

    // What one row of a table starts from.
    void resetState() {
        engine::AudioEngine::getInstance()->reset();
        Lib::v_url.clear();
        Lib::v_urlState.clear();
        Lib::v_urlType.clear();
        Lib::jxMax = 22;
        Lib::isPause = false;
        Lib::touchUrl = false;
        Loading::isConn = false;
        MyMap::isAntouch = false;
        Setting::isSoundbg = Setting::isSoundEffect = true;
    }

    // A running map scene; its entering clears the title-screen mark, so
    // callers set that afterwards.
    static MyMap* showMap(testsupport::Stage& stage) {
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        scene->addChild(map);
        stage.runScene(scene);
        return map;
    }

    testsupport::TempDir writable;
    CourierApplication app;
};

} // namespace

TEST_F(Application, LaunchRunsAScene_WithTheTitleScreenAsItsOnlyChild) {
    testsupport::Stage stage;
    testsupport::LogCapture log;
    engine::Director* director = engine::Director::getInstance();
    director->setProjection(engine::Director::Projection::ThreeD);
    EXPECT_TRUE(app.run());
    EXPECT_TRUE(log.contains("1111111"));
    EXPECT_TRUE(CourierApplication::isPad);
    EXPECT_EQ(director->getProjection(), engine::Director::Projection::TwoD);
    stage.stepFrames(1);
    engine::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], TestController::instance);
    EXPECT_TRUE(Lib::touchUrl);
    // No host to ask: the screen went on with sound on to its main menu.
    EXPECT_TRUE(log.contains("jni :not"));
    EXPECT_TRUE(Setting::isSoundbg && Setting::isSoundEffect);
    ASSERT_TRUE(TestController::instance->sub);
    EXPECT_EQ(TestController::instance->sub->state, 269);

    // The map scene replaces the title scene: the title screen is gone and
    // with it the mark that it is up.
    showMap(stage);
    EXPECT_EQ(TestController::instance, nullptr);
    EXPECT_FALSE(Lib::touchUrl);
}

struct BackgroundCase {
    const char* name;
    bool guideFinished;
    bool map;
    bool friendCity;
    bool pausedMark; // Lib::isPause afterwards
    bool keepsSelection;
    bool keepsArea; // Lib::scenceIdTemp takes the area on screen
};

TEST_F(Application, GoingToTheBackground) {
    const BackgroundCase cases[] = {
        {"guide finished, own city", true, true, false, true, true, true},
        {"guide finished, friend's city", true, true, true, true, true, false},
        {"guide finished, title screen", true, false, false, false, false, true},
        {"guide finished, title screen after a visit", true, false, true, false, false, false},
        {"guide running, own city", false, true, false, false, false, false},
        {"guide running, friend's city", false, true, true, false, false, false},
        {"guide running, title screen", false, false, false, false, false, false},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetState();
        testsupport::Stage stage;
        MyMap* map = c.map ? showMap(stage) : nullptr;
        if (map) {
            map->selItem = kSelected;
            map->selItemTemp = kOther;
        }
        Lib::jxIndex = c.guideFinished ? 21 : 20;
        Lib::isFriend = c.friendCity;
        Lib::scenceId = 2;
        Lib::scenceIdTemp = 1;

        ASSERT_TRUE(stage.background());
        EXPECT_TRUE(engine::Director::getInstance()->isPaused());
        EXPECT_EQ(audioCalls("pauseMusic"), 1);
        EXPECT_EQ(Lib::isPause, c.pausedMark);
        if (map) {
            EXPECT_EQ(map->selItemTemp, c.keepsSelection ? kSelected : kOther);
        }
        EXPECT_EQ(Lib::scenceIdTemp, c.keepsArea ? 2 : 1);
        EXPECT_TRUE(Lib::v_url.empty());
    }
}

struct ForegroundCase {
    const char* name;
    bool guideFinished;
    bool map;
    const char* uid; // the city on screen; the player is "1001"
    bool requestInFlight;
    bool titleUp;
    bool music;
    bool restoresSelection;
    const char* reload; // the id of the city load queued, or null for none
    bool paused;        // Lib::isPause afterwards (set when the game went away)
    int inFlight = 0;   // kind of the request in flight
};

TEST_F(Application, ComingBack) {
    const ForegroundCase cases[] = {
        {"own city", true, true, "1001", false, false, true, true, "1001", true},
        {"friend's city", true, true, "2002", false, false, true, true, "2002", true},
        {"an id the player's is a prefix of", true, true, "10010", false, false, true, true,
         "10010", true},
        {"music switched off", true, true, "1001", false, false, false, true, "1001", true},
        // The reload waits in the queue behind the request in flight.
        {"request in flight", true, true, "1001", true, false, true, true, "1001", true, 190},
        {"request in flight, friend's city", true, true, "2002", true, false, true, true, "2002",
         true, 190},
        // The load in flight is the reload.
        {"city load in flight", true, true, "1001", true, false, true, true, nullptr, true, 142},
        {"guest start in flight", true, true, "1001", true, false, true, true, nullptr, true, 143},
        // No reload: nothing is to be rebuilt in place.
        {"title screen up", true, true, "1001", false, true, true, true, nullptr, false},
        {"no map", true, false, "1001", false, true, true, false, nullptr, true},
        {"guide running", false, true, "1001", false, false, true, false, nullptr, true},
        {"guide running, music off", false, true, "2002", false, false, false, false, nullptr,
         true},
    };
    for (const ForegroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetState();
        testsupport::Stage stage;
        MyMap* map = c.map ? showMap(stage) : nullptr;
        if (map) {
            map->selItem = kOther;
            map->selItemTemp = kSelected;
        }
        engine::Director::getInstance()->pause();
        Lib::jxIndex = c.guideFinished ? 21 : 20;
        Lib::myUid = "1001";
        Lib::uid = c.uid;
        Lib::friendId = "";
        Lib::isGohome = false;
        Lib::isGuest = Lib::isGusetTemp = "2";
        Lib::scenceId = 3;
        Lib::scenceIdTemp = 1;
        Loading::isConn = c.requestInFlight;
        Lib::connState = c.inFlight;
        Lib::touchUrl = c.titleUp;
        Setting::isSoundbg = c.music;
        Lib::isPause = true;

        ASSERT_TRUE(stage.foreground());
        EXPECT_EQ(Lib::isPause, c.paused);
        Lib::connState = 0;
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
        EXPECT_EQ(audioCalls("resumeMusic"), c.music ? 1 : 0);
        if (map) {
            EXPECT_EQ(map->selItem, c.restoresSelection ? kSelected : kOther);
        }
        if (!c.reload) {
            EXPECT_TRUE(Lib::v_url.empty());
            EXPECT_FALSE(MyMap::isAntouch);
            EXPECT_EQ(Lib::friendId, "");
            EXPECT_EQ(Lib::scenceId, 3);
        } else {
            // One blocking city load, its overlay up at once.
            ASSERT_EQ(Lib::v_url.size(), 1u);
            EXPECT_EQ(Lib::v_url[0], "");
            EXPECT_EQ(Lib::v_urlState[0], 142);
            EXPECT_EQ(Lib::v_urlType[0], 1);
            EXPECT_TRUE(MyMap::isAntouch);
            EXPECT_NE(map->getChildByTag(2009), nullptr);
            EXPECT_NE(map->getChildByTag(100), nullptr);
            EXPECT_EQ(Lib::friendId, c.reload);
            const bool own = std::string(c.reload) == "1001";
            // Home brings back the remembered area and the player's login mode.
            EXPECT_EQ(Lib::scenceId, own ? 1 : 3);
            EXPECT_EQ(Lib::isGohome, own);
            EXPECT_EQ(Lib::isGuest, own ? "0" : "2");
        }
    }
}
