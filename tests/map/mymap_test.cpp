// The map layer's life: its fields as constructed, what entering the stage
// switches on, the map scene's start, the first frame's build with the head
// frame, and the live-layer pointer.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "map/MapScene.h"
#include "map/MySprite.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

namespace {

// Runs a map layer through its life and checks what each stage leaves behind, from bare
// construction through entry, the first frame and an open panel to destruction. The layer reads
// and writes static fields of Lib, so the fixture sets those to known values before and after each
// test. Some tests hold a layer with no scene, one enters a scene by hand to separate entry from
// the first frame, and others let the stage or the map scene run it. Building waits for the first
// stepped frame, so checks made before stepFrames see an empty layer.
class MapLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        reset();
    }
    // The stage goes first, so that no node on it still draws from the frames and textures dropped
    // next.
    void TearDown() override {
        stage.teardown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        reset();
    }
    // Called on both sides of a test, so it neither inherits nor leaves a changed static. isF
    // starts true because the first-frame test watches it turn false.
    static void reset() {
        Lib::isF = true;
        Lib::isPause = false;
        Lib::touchUrl = false;
        Lib::cache = nullptr;
        Lib::HeadImg = "1";
        Lib::scenceId = 0;
        Lib::jsonMapInfo = Json::Value();
        Lib::jsonMap0Info = Json::Value();
    }

    testsupport::Stage stage;
};

TEST_F(MapLayerTest, NewLayerHasItsInitialValuesAndNoChild) {
    // Without a scene onEnter never runs, so these values come from creation alone.
    engine::RefPtr<MyMap> map(MyMap::create());
    EXPECT_EQ(MyMap::instance, map.get());
    EXPECT_TRUE(map->mapObjects.empty());
    EXPECT_EQ(map->selItem, nullptr);
    EXPECT_EQ(map->selItemTemp, nullptr);
    EXPECT_EQ(map->openPanel, nullptr);
    EXPECT_EQ(map->spr_map, nullptr);
    EXPECT_EQ(map->goldLabel, nullptr);
    EXPECT_EQ(map->mailBadge, nullptr);
    EXPECT_EQ(map->friendBadge, nullptr);
    EXPECT_EQ(map->expIcon, nullptr);
    EXPECT_TRUE(map->isNotBuilt);
    EXPECT_EQ(map->buildFrames, 0);
    EXPECT_EQ(map->countMessage, 7200);
    EXPECT_EQ(map->countRecommend, 3600);
    EXPECT_EQ(map->countUserInfo, 0);
    EXPECT_FALSE(map->isBuildMenu);
    EXPECT_TRUE(map->isMapTouch);
    EXPECT_TRUE(map->isMenuShow);
    EXPECT_EQ(map->getChildrenCount(), 0u);
}

TEST_F(MapLayerTest, EnteringTheStageSwitchesInputOnAndSchedulesTheStep) {
    engine::Scene* scene = engine::Scene::create();
    engine::RefPtr<engine::Scene> keep(scene);
    MyMap* map = MyMap::create();
    scene->addChild(map);
    // Set to the opposite of the expected value, so the check after entry proves that entering
    // cleared it.
    Lib::touchUrl = true;

    scene->onEnter(); // on the stage, no frame yet
    engine::Director* director = engine::Director::getInstance();
    EXPECT_FALSE(Lib::touchUrl);
    EXPECT_TRUE(director->getTouchDispatcher()->isRegistered(map));
    EXPECT_TRUE(director->getKeypadDispatcher()->isRegistered(map));
    EXPECT_EQ(Lib::cache, engine::SpriteFrameCache::getInstance());
    EXPECT_NE(Lib::cache->spriteFrameByName("anniu-time.png"), nullptr);
    EXPECT_EQ(map->getChildrenCount(), 0u);
    EXPECT_TRUE(map->isNotBuilt);

    stage.stepFrames(1); // the scheduled step builds the map
    EXPECT_FALSE(map->isNotBuilt);
    EXPECT_NE(map->spr_map, nullptr);
    EXPECT_EQ(map->buildFrames, 1);

    // The scene was entered by hand, so it is also left by hand; cleanup stops what is still
    // scheduled on its nodes.
    scene->onExit();
    scene->cleanup();
    EXPECT_FALSE(director->getTouchDispatcher()->isRegistered(map));
}

TEST_F(MapLayerTest, MapSceneStartsTheLayer_FirstFrameBuildsMapAndHeadFrame) {
    Lib::touchUrl = true;
    Lib::HeadImg = "0"; // no such head picture: the default one
    engine::RefPtr<MapScene> scene(new MapScene());
    // new gives one reference and the RefPtr adds a second; this release leaves one, so the reset
    // further down really lets go.
    scene->release(); // the RefPtr's reference only, as the server link leaves it
    scene->runThisTest();
    MyMap* map = MyMap::instance;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getParent(), scene.get());
    EXPECT_TRUE(Lib::isF);

    stage.stepFrames(1);
    EXPECT_EQ(stage.runningScene(), scene.get());
    EXPECT_FALSE(Lib::touchUrl);
    EXPECT_FALSE(Lib::isF);
    ASSERT_NE(map->spr_map, nullptr);
    EXPECT_EQ(map->spr_map->getParent(), map);
    // Anchor (0, 1) is the top left corner, so the picture's top edge lies at y 640 and its left
    // edge 200 left of the layer's origin.
    EXPECT_EQ(map->spr_map->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(map->spr_map->getPosition(), engine::Vec2(-200, 640));
    engine::Node* frame = map->getChildByTag(MyMap::kTagHeadFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(frame->getPosition(), engine::Vec2(0, 640));
    engine::Node* head = frame->getChildByTag(MyMap::kTagHeadPicture);
    ASSERT_NE(head, nullptr);
    // A negative anchor moves the picture up and right of its position by a tenth of its size: one
    // 100 wide starts 10 further right.
    EXPECT_EQ(head->getAnchorPoint(), engine::Vec2(-0.1f, -0.1f));

    stage.stepFrames(2); // built once per layer
    EXPECT_EQ(map->buildFrames, 3);
    std::size_t frames = 0;
    // Each match adds 1, so a build repeated in frames 2 or 3 would show as a count above 1.
    for (engine::Node* child : map->getChildren())
        frames += child->getTag() == MyMap::kTagHeadFrame;
    EXPECT_EQ(frames, 1u);

    scene.reset();
    stage.teardown(); // the scene was the layer's only owner
    EXPECT_EQ(MyMap::instance, nullptr);
}

// A panel that takes touches the way the modal panels do.
class Panel : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(Panel)
    void registerWithTouchDispatcher() override {
        // Lower priorities are asked first, so -128 puts the panel ahead of ordinary layers, and
        // true makes it swallow the touches it claims.
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128,
                                                                                   true);
    }
};

TEST_F(MapLayerTest, OpenPanelGoesAtOnce_AlsoBeforeAVisitUnlessPaused) {
    const struct {
        const char* name;
        bool visit, paused, panelStays;
    } cases[] = {
        {"closed directly", false, false, false},
        {"a visit closes it first", true, false, false},
        {"a visit after a pause keeps it", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        scene->addChild(map);
        caseStage.runScene(scene);
        // This reference keeps the panel alive after the map drops it, so the checks below can
        // still read it.
        engine::RefPtr<Panel> panel(Panel::create());
        // A probe child: its absence later shows that the panel was emptied as well as detached.
        panel->addChild(engine::Node::create(), 0, 0);
        panel->setTouchEnabled(true);
        map->addChild(panel.get(), 0, MyMap::kTagPanel);
        engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
        ASSERT_TRUE(touches->isRegistered(panel.get()));
        Lib::isPause = c.paused;

        if (c.visit)
            map->lookFriend("123", 1);
        else
            map->removeLookFriend();

        EXPECT_EQ(map->getChildByTag(MyMap::kTagPanel) == panel.get(), c.panelStays);
        EXPECT_EQ(touches->isRegistered(panel.get()), c.panelStays);
        EXPECT_EQ(panel->getChildByTag(0) != nullptr, c.panelStays);
        if (c.visit) {
            EXPECT_EQ(Lib::friendId, "123");
            EXPECT_EQ(Lib::v_url, std::vector<std::string>{""});
            EXPECT_EQ(Lib::v_urlState, std::vector<int>{142});
        }
        // The kept panel is still registered with the shared touch dispatcher, so it is closed
        // before the next case.
        if (c.panelStays) map->removeLookFriend();
        // One request has an entry in each of these lists, so they are cleared together to stay in
        // step.
        Lib::v_url.clear();
        Lib::v_urlState.clear();
        Lib::v_urlType.clear();
        MyMap::isAntouch = false;
        Lib::isPause = false;
    }
}

TEST_F(MapLayerTest, InstanceIsTheLiveLayerOrNull) {
    {
        engine::RefPtr<MyMap> first(MyMap::create());
        {
            engine::RefPtr<MyMap> second(MyMap::create());
            // create() leaves a reference in the pool; without draining it, the reset below would
            // not destroy the layer and the test would prove nothing.
            engine::AutoreleasePool::instance().drain(); // the RefPtrs alone keep them
            EXPECT_EQ(MyMap::instance, second.get());
            // A layer being destroyed may clear the pointer only when it points to itself, or the
            // newer layer would be lost here.
            first.reset(); // an older layer goes: the pointer stays with the newer one
            EXPECT_EQ(MyMap::instance, second.get());
        }
        EXPECT_EQ(MyMap::instance, nullptr);
    }
    EXPECT_EQ(MyMap::instance, nullptr);
}

} // namespace
