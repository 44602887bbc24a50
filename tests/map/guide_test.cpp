// The new-player guide on a live map: each step's overlay from its row, the
// stored step, the end of the guide, the hole passing touches to the control
// below while the mask swallows the rest, the retry overlay, and the mask's
// picture with its hole left clear.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "map/PlayerGuide.h"
#include "net/Loading.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchRegistrations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Height of the view in pixels; the two helpers below subtract from it to turn a y counted down
// from the top into one counted up from the bottom, and back.
const float kScreenH = 640;

// A control under the overlay: it takes every touch that reaches it.
class TouchCounter : public engine::Layer {
public:
    // The new reference is handed to the autorelease pool, so the caller must add the layer to a
    // parent to keep it alive.
    static TouchCounter* create() {
        auto* layer = new TouchCounter();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void registerWithTouchDispatcher() override {
        // Priority -1 is served after the overlay's -201, since lower numbers come first. The
        // counter therefore sees just those touches that the guide lets pass.
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -1, true);
    }
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        // Counts the start of a touch and claims it, so one tap raises the counter by one however
        // the touch goes on.
        ++touches;
        return true;
    }
    const char* typeName() const override { return "TouchCounter"; }
    int touches = 0;
};

// Where a step's hole lies on the screen (origin bottom-left, view pixels).
engine::Rect holeOfRow(int step, float y) {
    // Row columns 0 and 1 hold the hole's width and height, 2 its left edge, all in half view
    // pixels. The caller passes y already doubled, as the distance from the top of the screen to
    // the hole's lower edge: y = 640 gives 640 - 640 = 0, a hole resting on the bottom edge.
    const int* row = MyMap::jx_size[step];
    return engine::Rect(2.0f * row[2], kScreenH - y, 2.0f * row[0], 2.0f * row[1]);
}

// The middle of a box at window coordinates (origin top-left).
engine::Vec2 windowMiddle(const engine::Rect& box) {
    // Taps use window coordinates, while boxes count y upwards. A box from y 240 to 320 has its
    // middle at 280, which is 640 - 280 = 360 from the top.
    return engine::Vec2(box.getMidX(), kScreenH - box.getMidY());
}

// A missing bubble or label yields a marker text, so a comparison fails with a readable message
// instead of following a null pointer.
std::string bubbleText(PlayerGuide* guide) {
    auto* label = guide->getBubble() ? testsupport::findByType<engine::LabelTTF>(guide->getBubble())
                                     : nullptr;
    return label ? label->getString() : std::string("(no bubble)");
}

// The cast gives null both when no guide is stored and when the stored node is of another type, so
// one null check covers both.
PlayerGuide* shownGuide() { return dynamic_cast<PlayerGuide*>(myDb::guid); }

class Guide : public ::testing::Test {
protected:
    // When the assertion fails, the rest of the setup and the test body are skipped, but TearDown
    // still runs. TearDown must therefore cope with globals that were not set here.
    void SetUp() override {
        ASSERT_TRUE(server.running());
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::UserDefault::purge();
        MyMap::clearUrls();
        Loading::isConn = false;
        Lib::isF = Lib::isFriend = false;
        Lib::isJxSHibai = false;
        Lib::myUid = Lib::uid = Lib::friendId = "10023";
        // Any finished step would do here: nextJx() leaves 100 untouched, as the test of the last
        // step shows. Each test then sets the step it needs.
        Lib::jxIndex = 100; // no guide on the first frame
    }
    void TearDown() override {
        // The scene goes first, then the reference that myDb::guid holds. The pointer is static
        // and outlives the fixture, so it is also nulled, or the next test would find a dangling
        // overlay.
        stage.teardown();
        if (myDb::guid) {
            myDb::guid->release();
            myDb::guid = nullptr;
        }
        Lib::isJxSHibai = false;
        // 22 is the value a completed guide ends on, so code that runs after this fixture finds
        // the guide finished.
        Lib::jxIndex = 22;
        MyMap::clearUrls();
        Loading::isConn = false;
        engine::UserDefault::purge();
        unsetenv("COURIER_SERVER_URL");
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
    }

    // The counters are held before runScene(), because that call already runs the first frame. The
    // scene owns the map, so the returned pointer is good only until the stage is torn down.
    MyMap* showMap() {
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        testsupport::holdMapCounters(map);
        scene->addChild(map);
        stage.runScene(scene);
        return map;
    }

    // The default -999 differs from every step these tests use, even the negative ones, so a step
    // that was not stored shows up as such.
    static int storedStep() {
        return engine::UserDefault::getInstance()->getIntegerForKey("jxIndex", -999);
    }

    // Members are destroyed in reverse order: the stage goes first, then the directory, and the
    // server last, so both outlast whatever the stage still holds.
    testserver::ScriptedServer server;
    testsupport::TempDir dir;
    testsupport::Stage stage;
};

TEST_F(Guide, EachStepShowsItsRowAndTextAndIsStored) {
    MyMap* map = showMap();
    for (int step = 0; step <= 20; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // nextJx() moves on by one before it shows anything, so the step before the wanted one is
        // set. The first round starts from -1 to reach step 0.
        Lib::jxIndex = step - 1;
        map->nextJx();
        EXPECT_EQ(Lib::jxIndex, step);
        EXPECT_EQ(storedStep(), step);
        PlayerGuide* guide = shownGuide();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->getParent(), map);
        EXPECT_EQ(guide->getZOrder(), 2456);
        // Column 6 of the row is the touch flag, which the overlay must carry over unchanged.
        EXPECT_EQ(guide->touchFlag, MyMap::jx_size[step][6]);
        // The home button's hole sits on the bottom edge of the screen.
        const float y = step == 20 ? kScreenH : 2.0f * MyMap::jx_size[step][3];
        EXPECT_EQ(guide->holeBox(), holeOfRow(step, y));
        EXPECT_EQ(bubbleText(guide), guideText[step][0]);
        EXPECT_EQ(guide->getBubble()->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(testsupport::findAllByType<PlayerGuide>(map).size(), 1u)
            << "one overlay at a time";
    }
}

TEST_F(Guide, StepBelowTheGuideStartsItAtStepZero) {
    MyMap* map = showMap();
    // Adding one to -7 would give -6, for which there is no row; the index has to land on 0
    // instead, both in memory and in the store.
    Lib::jxIndex = -7;
    map->nextJx();
    EXPECT_EQ(Lib::jxIndex, 0);
    EXPECT_EQ(storedStep(), 0);
    ASSERT_NE(shownGuide(), nullptr);
    EXPECT_EQ(bubbleText(shownGuide()), guideText[0][0]);
}

TEST_F(Guide, LastStepEndsTheGuideAndAFinishedGuideStaysSo) {
    MyMap* map = showMap();
    // From 20 the first call shows step 21, the last one with an overlay. The second call moves to
    // 22, which removes the overlay and clears the shared pointer.
    Lib::jxIndex = 20;
    map->nextJx();
    ASSERT_NE(shownGuide(), nullptr);
    map->nextJx();
    EXPECT_EQ(Lib::jxIndex, 22);
    EXPECT_EQ(storedStep(), 22);
    EXPECT_EQ(myDb::guid, nullptr);
    EXPECT_EQ(testsupport::findByType<PlayerGuide>(map), nullptr);

    for (int finished : {22, 100, 122}) {
        SCOPED_TRACE(finished);
        // The stored 7 matches none of the finished values, so any write by nextJx() would be
        // noticed below.
        engine::UserDefault::getInstance()->setIntegerForKey("jxIndex", 7);
        Lib::jxIndex = finished;
        map->nextJx();
        EXPECT_EQ(Lib::jxIndex, finished);
        EXPECT_EQ(storedStep(), 7);
        EXPECT_EQ(myDb::guid, nullptr);
    }
}

TEST_F(Guide, TouchRuleOfEachKindOfStep) {
    MyMap* map = showMap();
    TouchCounter* control = TouchCounter::create();
    map->addChild(control);
    const struct {
        const char* name;
        int step;
        bool inHole;
        // shownAfter is the step on show after the tap, and controlTouches is how many touches
        // reached the control. At step 5 a tap elsewhere must lead to step 6 with 0 touches passed
        // on.
        int shownAfter, controlTouches;
    } cases[] = {
        {"explaining step advances on a touch elsewhere", 5, false, 6, 0},
        {"explaining step advances on a touch in its hole", 7, true, 8, 0},
        {"last explaining step", 11, false, 12, 0},
        {"action step lets the hole's touch through", 1, true, 1, 1},
        {"action step swallows a touch elsewhere", 1, false, 1, 0},
        {"last step lets the hole's touch through", 21, true, 21, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jxIndex = c.step - 1;
        map->nextJx();
        // All cases share one control, so its count starts afresh for each tap.
        control->touches = 0;
        // The hole is copied before the tap, because an advancing tap replaces the overlay it
        // belongs to.
        const engine::Rect hole = shownGuide()->holeBox();
        const engine::Vec2 at = c.inHole ? windowMiddle(hole) : engine::Vec2(5, 5);
        stage.tap(at.x, at.y);
        EXPECT_EQ(Lib::jxIndex, c.shownAfter);
        EXPECT_EQ(control->touches, c.controlTouches);
        ASSERT_NE(shownGuide(), nullptr);
    }
    const std::vector<std::string> lines = testsupport::touchRegistrationLines();
    // The list starts with the delegate served first. The overlay has to be there, or the control
    // would get touches before the mask could swallow them.
    EXPECT_EQ(lines.front(), "PlayerGuide -201 targeted swallows");
    // Six calls of nextJx() and three advancing taps have put up nine overlays by now, and only
    // the latest may still be registered.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PlayerGuide -201 targeted swallows"), 1)
        << "the replaced overlays left the dispatcher";

    // The last case left step 21 on show, so this call reaches 22 and takes the remaining
    // registration away.
    map->nextJx(); // the guide ends
    const std::vector<std::string> after = testsupport::touchRegistrationLines();
    EXPECT_EQ(std::count(after.begin(), after.end(), "PlayerGuide -201 targeted swallows"), 0);
}

TEST_F(Guide, RetryOverlayLiesOnTheFailureMessageButton) {
    MyMap* map = showMap();
    TouchCounter* control = TouchCounter::create();
    map->addChild(control);
    Lib::jxIndex = 8;
    map->nextJx();
    // The store already holds 9 after nextJx(). Overwriting it with -5 makes the later check prove
    // that nextJx0() itself writes the step.
    engine::UserDefault::getInstance()->setIntegerForKey("jxIndex", -5);

    map->nextJx0();
    EXPECT_TRUE(Lib::isJxSHibai);
    EXPECT_EQ(Lib::jxIndex, 9) << "the step stays for the answer to set back";
    EXPECT_EQ(storedStep(), 9);
    PlayerGuide* guide = shownGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(testsupport::findAllByType<PlayerGuide>(map).size(), 1u);
    EXPECT_EQ(guide->touchFlag, 0);
    // The box and text do not belong to the current step 9: the hole comes from row 10 and the
    // words from the message table.
    EXPECT_EQ(guide->holeBox(), holeOfRow(10, 2.0f * MyMap::jx_size[10][3]));
    EXPECT_EQ(bubbleText(guide), msgText[117][0]);
    auto* label = testsupport::findByType<engine::LabelTTF>(guide->getBubble());
    EXPECT_EQ(label->getColor(), Lib::colorzong);

    const engine::Vec2 ok = windowMiddle(guide->holeBox());
    stage.tap(ok.x, ok.y);
    // The second tap, near the window's corner, misses the hole and must be swallowed, so the
    // count stays at 1. Neither tap may move the step.
    stage.tap(5, 5);
    EXPECT_EQ(control->touches, 1) << "only the button's touch goes through";
    EXPECT_EQ(Lib::jxIndex, 9);
}

TEST_F(Guide, MaskDimsTheScreenAndLeavesItsHoleClear) {
    // No map is built in this test, so the sprite frames the overlay draws with are loaded by hand
    // before it is created.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist");
    engine::Scene* scene = engine::Scene::create();
    // A white background gives the dimming a known starting value to be measured against.
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));
    PlayerGuide* guide = PlayerGuide::create(0);
    // A wide hole: its middle is clear of the corner brackets and the hand.
    guide->onSetSpriteAndPosition(600, 80, engine::Vec2(100, 400));
    scene->addChild(guide, 2456);
    stage.runScene(scene);

    ASSERT_NE(guide->getMask(), nullptr);
    EXPECT_EQ(guide->getMask()->getContentSize(), engine::Size(960, 640));
    // The mask lists what was drawn into it since its last clear. Only the sprites are counted, so
    // other drawn nodes do not matter.
    const auto& drawn = guide->getMask()->getDrawnSinceClear();
    EXPECT_EQ(
        std::count_if(drawn.begin(), drawn.end(),
                      [](const engine::RenderTexture::Drawn& d) { return d.type == "Sprite"; }),
        4)
        << "four corner brackets";
    engine::Sprite* hand = nullptr;
    // Looks at direct children only and keeps the last sprite among them. The brackets are drawn
    // into the mask, so they do not get in the way here.
    for (engine::Node* child : guide->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) hand = sprite;
    ASSERT_NE(hand, nullptr);
    // With the anchor at its top left corner, the hand's position is that corner, the point
    // checked against the hole's middle.
    EXPECT_EQ(hand->getAnchorPoint(), engine::Vec2(0, 1));
    // It points from the hole's middle and bobs 6 pixels down and back each second.
    const struct {
        // Frames are counted on from the previous entry, at 60 a second. With the first frame
        // already run, 29 more make 30, half a second and the lowest point, 280 - 6 = 274. Another
        // 30 complete the cycle at 280, and 15 more reach 277, halfway down again.
        int frames;
        float y;
    } bob[] = {{29, 274}, {30, 280}, {15, 277}}; // the first frame ran with the scene
    for (const auto& b : bob) {
        stage.stepFrames(b.frames);
        // The middle of the hole is 100 + 600 / 2 = 400 across, and 640 - 400 + 80 / 2 = 280 up
        // from the bottom.
        EXPECT_NEAR(hand->getPosition().x, 400, 0.01f);
        EXPECT_NEAR(hand->getPosition().y, b.y, 0.01f) << "after " << b.frames << " more frames";
    }

    const engine::render::Canvas picture = stage.picture();
    // Window rows: the hole spans 320 to 400 from the top.
    const engine::Color4B inside = picture.at(250, 340);
    // Full white means that the mask adds nothing at all inside the hole, not merely less dimming.
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 255);
    EXPECT_EQ(inside.b, 255);
    // The points are a far corner, 20 pixels above the hole, 20 pixels below it, and beyond its
    // right edge at 700. The near ones would catch a hole that is shifted or too tall.
    for (const engine::Vec2 outside : {engine::Vec2(10, 10), engine::Vec2(250, 300),
                                       engine::Vec2(250, 420), engine::Vec2(800, 600)}) {
        SCOPED_TRACE(std::to_string(outside.x) + "," + std::to_string(outside.y));
        const engine::Color4B dim =
            picture.at(static_cast<int>(outside.x), static_cast<int>(outside.y));
        // Half of 255 is 127.5, and the margin of 2 absorbs rounding in the blend.
        EXPECT_NEAR(dim.r, 127, 2);
        EXPECT_NEAR(dim.g, 127, 2);
        EXPECT_NEAR(dim.b, 127, 2);
    }
}

} // namespace
