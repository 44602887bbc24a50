// The UI helpers on the stage with the placeholder art: layout values, picture
// menus and their taps, overlays, animations at given times, and how long the
// Lib node lives under a flying icon.
#include "core/Lib.h"
#include "core/myCCLayer.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Stage.h"
#include "widgets/CursorTextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::Rect;
using engine::Vec2;

namespace {

// Serves as both parent and tap target in the tests. Taps arrive as tags appended in tap order, so
// a test can compare the whole list and notice a missing, doubled or misplaced call.
class Panel : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(Panel)
    void CallBack(engine::Ref* item) override {
        // The cast is unchecked, so this call-back may only be reached by senders that are nodes.
        // Menu buttons are, and their tag is the one given in the tag list of addMenu.
        tapped.push_back(static_cast<engine::Node*>(item)->getTag());
    }
    void CallBack_M(engine::Ref*) override {}
    std::vector<int> tapped;
};

// Counts its calls; the call-back action of a floating text.
class Counter : public engine::Ref {
public:
    void hit() { ++calls; }
    int calls = 0;
};

// A Lib node that reports its end.
class ProbeLib : public Lib {
public:
    // The flag belongs to the caller and has to outlive the node, because the destructor writes
    // through the pointer.
    explicit ProbeLib(bool* destroyed) : destroyed_(destroyed) {}
    ~ProbeLib() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// Puts a Panel into a running scene and holds one Lib node for the non-static helpers. The Lib
// statics and the engine caches outlive a test, so both ends of the fixture put them back.
class LibUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        // A failed assertion here makes gtest skip the test body, so no test runs without the
        // frame pictures. AddMenuByAnchorType depends on one that has no file of its own.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        scene = engine::Scene::create();
        panel = Panel::create();
        scene->addChild(panel);
        stage.runScene(scene);
        // The reference from new belongs to the fixture and is given back in TearDown. Tests may
        // call lib freely but must not release it.
        lib = new Lib();
        Lib::isToshengji = false;
        Lib::txtFiel_friend = nullptr;
    }
    void TearDown() override {
        // The stage goes first, while the Lib node and the cached frames and textures its nodes
        // may use still exist. Emptying the caches last makes the next test load its pictures
        // anew.
        stage.teardown();
        lib->release();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        Lib::isToshengji = false;
        Lib::txtFiel_friend = nullptr;
    }

    // Counts direct children by tag. getChildByTag hands back a single node, so it could not tell
    // two dimmers from one.
    int dimmerCount() const {
        int count = 0;
        for (engine::Node* child : panel->getChildren())
            if (child->getTag() == Lib::kTagBantou) ++count;
        return count;
    }

    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    Panel* panel = nullptr;
    Lib* lib = nullptr;
};

// The expected numbers spell out the formulas: padXy doubles, padXy_jx_x gives 2x + 32 (-16 gives
// 0), padXy_jx_y gives 2y + 64 (10 gives 84). ccpNode2 and ccpGl keep x and subtract y from a
// height, so 320 - 400 gives -80 and 640 - 40 gives 600.
TEST(LibLayout, ValuesOfTheDesignSpace) {
    // The local stage has to stay alive through the table, since the getWinSize and ccpGl rows
    // expect its 960 x 640 window.
    testsupport::Stage stage;
    struct Case {
        const char* name;
        double got;
        double want;
    };
    // The double(...) casts are needed where the helper returns an int: a brace initialiser
    // refuses the narrowing from int to double. Results in float widen without loss and need no
    // cast.
    const Case cases[] = {
        {"padXy(-6)", double(Lib::padXy(-6)), -12},
        {"padXy(0)", double(Lib::padXy(0)), 0},
        {"padXy(240)", double(Lib::padXy(240)), 480},
        {"padXy(2.5f)", Lib::padXy(2.5f), 5.0},
        {"padXy(-0.25f)", Lib::padXy(-0.25f), -0.5},
        {"padXy_jx_x(0)", double(Lib::padXy_jx_x(0)), 32},
        {"padXy_jx_x(-16)", double(Lib::padXy_jx_x(-16)), 0},
        {"padXy_jx_y(0)", double(Lib::padXy_jx_y(0)), 64},
        {"padXy_jx_y(10)", double(Lib::padXy_jx_y(10)), 84},
        {"ccpNode2(320,(10,20)).x", Lib::ccpNode2(320, Vec2(10, 20)).x, 10},
        {"ccpNode2(320,(10,20)).y", Lib::ccpNode2(320, Vec2(10, 20)).y, 300},
        {"ccpNode2 below the parent", Lib::ccpNode2(320, Vec2(5, 400)).y, -80},
        {"getWinSize width", Lib::getWinSize().width, 960},
        {"getWinSize height", Lib::getWinSize().height, 640},
        {"ccpGl top-left", Lib::ccpGl(Vec2(0, 0)).y, 640},
        {"ccpGl x unscaled", Lib::ccpGl(Vec2(100, 40)).x, 100},
        {"ccpGl y flipped", Lib::ccpGl(Vec2(100, 40)).y, 600},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.name;
}

// The refused names contain a slash, a backslash or two dots in a row, wherever these stand. That
// is stricter than a path needs: "x..png" names no other directory and is still refused. An empty
// name passes, so callers have to deal with it themselves.
TEST(LibPictureNames, RefusesNamesThatLeaveTheDirectory) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"ui-touxiang3.png", true},
        {"ship12_0.png", true},
        {"", true},
        {"../x.png", false},
        {"a/b.png", false},
        {"/etc/passwd", false},
        {"a\\b.png", false},
        {"..", false},
        {"x..png", false},
        {"ui-touxiang/../../a.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Lib::isSafePictureName(c.name), c.safe) << c.name;
}

// Button i of a three-entry menu: a package picture, a name too short for a
// button, a picture only the frame cache holds.
TEST_F(LibUiTest, AddMenuByAnchorType) {
    // Read from a bare item instead of written as a number, so the last two rows check that an
    // unknown anchor type leaves the anchor as the engine sets it.
    const engine::Vec2 defaultAnchor = engine::MenuItemSprite::create()->getAnchorPoint();
    const struct {
        const char* name;
        int anchorType;
        Vec2 anchor;
    } cases[] = {
        {"0 top-left", 0, Vec2(0, 1)},
        {"1 bottom-left", 1, Vec2(0, 0)},
        {"2 top-left with name field", 2, Vec2(0, 1)},
        {"3 centre", 3, Vec2(0.5f, 0.5f)},
        {"4 default", 4, defaultAnchor},
        {"-1 default", -1, defaultAnchor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row with type 2 leaves a field in this static. Without the reset, the null check at
        // the end of the later rows would see that old pointer.
        Lib::txtFiel_friend = nullptr;
        // A new parent for each row keeps the child count at exactly one and makes tag 1001 find
        // the menu of this row.
        engine::Node* parent = engine::Node::create();
        testsupport::LogCapture log;
        // The height 320 flips the y values, which count down from the top: 20 becomes 300 and 300
        // becomes 20. Tags go with the entries, so leaving out "ab" must leave out tag 8 and not
        // shift tag 9.
        lib->addMenu({"anniu-beibao.png", "ab", "anniu-jinbi0.png"},
                     {{10, 20}, {30, 40}, {100, 300}}, 3, {7, 8, 9}, parent, panel, 320, 1001,
                     c.anchorType);

        // The name is logged before the length check takes effect: "ab" has its line although it
        // gets no button.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"img[i].c_str()==anniu-beibao.png",
                                                         "img[i].c_str()==ab",
                                                         "img[i].c_str()==anniu-jinbi0.png"}));
        ASSERT_EQ(parent->getChildrenCount(), 1u);
        auto* menu = dynamic_cast<engine::Menu*>(parent->getChildByTag(1001));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getZOrder(), 0);
        EXPECT_EQ(menu->getPosition().x, 0);
        EXPECT_EQ(menu->getPosition().y, 0);
        ASSERT_EQ(menu->getChildrenCount(), 2u);
        EXPECT_EQ(menu->getChildByTag(8), nullptr);

        const struct {
            int tag;
            Vec2 position;
            float width; // of its picture
        } buttons[] = {{7, Vec2(10, 300), 56}, {9, Vec2(100, 20), 80}};
        // The buttons are looked up by tag, so the check does not depend on their order in the
        // menu.
        for (const auto& b : buttons) {
            SCOPED_TRACE("button " + std::to_string(b.tag));
            auto* button = dynamic_cast<engine::MenuItemSprite*>(menu->getChildByTag(b.tag));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getZOrder(), 0);
            EXPECT_EQ(button->getPosition().x, b.position.x);
            EXPECT_EQ(button->getPosition().y, b.position.y);
            EXPECT_EQ(button->getAnchorPoint().x, c.anchor.x);
            EXPECT_EQ(button->getAnchorPoint().y, c.anchor.y);
            ASSERT_NE(button->getNormalImage(), nullptr);
            EXPECT_EQ(button->getContentSize().width, b.width);
            engine::Node* pressed = button->getSelectedImage();
            ASSERT_NE(pressed, nullptr);
            // At scale 1.2 a 56-wide picture grows to 67.2, which is 11.2 more. Half of that, 5.6,
            // is the shift checked next, so the pressed picture grows evenly to both sides.
            EXPECT_FLOAT_EQ(pressed->getScale(), 1.2f);
            // Shifted back by a tenth of its square picture.
            EXPECT_FLOAT_EQ(pressed->getPosition().x, -0.1f * b.width);
            EXPECT_FLOAT_EQ(pressed->getPosition().y, -0.1f * b.width);

            // Searched by type, because the test knows no tag for the field.
            CursorTextField* field = nullptr;
            for (engine::Node* child : button->getChildren())
                if (auto* f = dynamic_cast<CursorTextField*>(child)) field = f;
            // Type 2 puts the field on the button with tag 7 alone; the one with tag 9 has the
            // same anchor and must stay without it.
            const bool wantsField = c.anchorType == 2 && b.tag == 7;
            ASSERT_EQ(field != nullptr, wantsField);
            if (!field) continue;
            // The static has to point at the very field on the button, since other code reaches
            // the typed name through it.
            EXPECT_EQ(Lib::txtFiel_friend, field);
            EXPECT_EQ(field->getPlaceHolder(), "输入名字");
            EXPECT_EQ(field->getFontName(), "Arial");
            EXPECT_EQ(field->getFontSize(), 20);
            EXPECT_EQ(field->maxLength, 12);
            EXPECT_FALSE(field->isPassword);
            EXPECT_EQ(field->getAnchorPoint().x, 0);
            EXPECT_EQ(field->getAnchorPoint().y, 0);
            EXPECT_EQ(field->getPosition().x, 4);
            EXPECT_EQ(field->getPosition().y, 0);
        }
        // Null here proves that addMenu left the static alone, because it was cleared at the start
        // of the row.
        if (c.anchorType != 2) {
            EXPECT_EQ(Lib::txtFiel_friend, nullptr);
        }
    }
}

// The number of entries handled is the smaller of n and the list length, and a name needs at least
// three bytes. Bytes count, not characters: one Chinese character in UTF-8 passes while "ab" does
// not.
TEST_F(LibUiTest, AddMenuCountsAndShortNames) {
    const struct {
        const char* name;
        std::vector<std::string> images;
        int n;
        std::vector<int> buttonTags;
    } cases[] = {
        {"n = 0 adds an empty menu", {"anniu-beibao.png"}, 0, {}},
        {"names of 0, 1, 2 bytes give no button", {"", "a", "ab", "abc"}, 4, {4}},
        {"a 3-byte Chinese name is long enough", {"图"}, 1, {1}},
        {"n below the list", {"anniu-beibao.png", "anniu-buman.png"}, 1, {1}},
        {"n beyond the list", {"anniu-beibao.png"}, 5, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* parent = engine::Node::create();
        // Sized by the picture list and not by n. With n = 5 and one picture there is a single
        // position and a single tag, so addMenu must stop at the end of the list.
        std::vector<Vec2> positions(c.images.size(), Vec2(0, 0));
        std::vector<int> tags;
        // Tag i + 1 tells which entry a button came from: in the row of four names only the last
        // one, tag 4, is left.
        for (std::size_t i = 0; i < c.images.size(); ++i) tags.push_back(static_cast<int>(i) + 1);
        lib->addMenu(c.images, positions, c.n, tags, parent, panel, 320, 55, 0);
        engine::Node* menu = parent->getChildByTag(55);
        ASSERT_NE(dynamic_cast<engine::Menu*>(menu), nullptr);
        std::vector<int> got;
        // Comparing the collected tags as a list checks number, order and identity of the buttons
        // at once.
        for (engine::Node* button : menu->getChildren()) got.push_back(button->getTag());
        EXPECT_EQ(got, c.buttonTags);
    }
    // A name no source has still gives a button, without a picture.
    engine::Node* parent = engine::Node::create();
    lib->addMenu({"abc"}, {{0, 0}}, 1, {3}, parent, panel, 320, 1, 0);
    auto* button =
        dynamic_cast<engine::MenuItemSprite*>(parent->getChildByTag(1)->getChildByTag(3));
    ASSERT_NE(button, nullptr);
    // The button exists with a null picture, so code that reads getNormalImage has to check it
    // first.
    EXPECT_EQ(button->getNormalImage(), nullptr);
}

// Tap points count from the top left like the positions given to addMenu. The second button covers
// x 300 to 380 and y 100 to 180, so (340, 140) is its middle, and (120, 120) lies in the first.
TEST_F(LibUiTest, TapReachesTheTargetAndEndsTheUpgradeState) {
    // Top-left anchored 80 x 80 buttons, from the panel's top-left corner.
    lib->addMenu({"anniu-beibao.png", "anniu-buman.png"}, {{100, 100}, {300, 100}}, 2, {57, 127},
                 panel, panel, 640, 1001, 0);
    // Set to true beforehand so that the check after the tap shows the button tap clearing it, not
    // the value from SetUp.
    Lib::isToshengji = true;
    stage.tap(340, 140);
    EXPECT_EQ(panel->tapped, std::vector<int>{127});
    EXPECT_FALSE(Lib::isToshengji);
    stage.tap(120, 120);
    stage.tap(500, 500); // no button there
    EXPECT_EQ(panel->tapped, (std::vector<int>{127, 57}));
}

// addBantou does not look for an existing dimmer, so two calls stack two under one tag.
// removeBantou takes away one per call; overlays that each add a dimmer must each remove one.
TEST_F(LibUiTest, TwoDimmersThenOneRemoved) {
    Lib::addBantou(panel);
    Lib::addBantou(panel);
    EXPECT_EQ(dimmerCount(), 2);
    auto* dimmer = dynamic_cast<engine::Sprite*>(panel->getChildByTag(Lib::kTagBantou));
    ASSERT_NE(dimmer, nullptr);
    // The scale works out to 4, which makes the picture 1920 wide, twice the window. With its
    // bottom-left anchor at the origin it reaches beyond the right edge.
    EXPECT_FLOAT_EQ(dimmer->getScale(), 2 * 960.0f / 480); // "bantou.png" is 480 wide
    EXPECT_EQ(dimmer->getAnchorPoint().x, 0);
    EXPECT_EQ(dimmer->getAnchorPoint().y, 0);
    EXPECT_EQ(dimmer->getPosition().x, 0);
    EXPECT_EQ(dimmer->getZOrder(), 0);

    Lib::removeBantou(panel);
    EXPECT_EQ(dimmerCount(), 1);
    Lib::removeBantou(panel);
    Lib::removeBantou(panel); // none left: nothing happens
    EXPECT_EQ(dimmerCount(), 0);
}

// The centre is half of the 960 x 640 window. A quarter turn in half a second means 180 degrees
// per second, so the next two seconds add exactly one full turn.
TEST_F(LibUiTest, LoadingIndicatorTurnsAtTheCentre) {
    Lib::addLoading(panel);
    engine::Node* spinner = panel->getChildByTag(Lib::kTagLoading);
    ASSERT_NE(dynamic_cast<engine::Sprite*>(spinner), nullptr);
    EXPECT_EQ(spinner->getPosition().x, 480);
    EXPECT_EQ(spinner->getPosition().y, 320);
    stage.stepFrames(1, 0.5f);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 90);
    stage.stepFrames(1, 2.0f); // a whole turn later it is still turning
    // The remainder accepts an angle that keeps growing to 450 as well as one wrapped back to 90.
    EXPECT_FLOAT_EQ(std::fmod(spinner->getRotation(), 360.0f), 90);
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);
}

// The fade takes 0.1 s and the scaling 0.2 s in total. Halfway through the fade the opacity is
// about 255 / 2 = 127.5, hence the tolerance of 1. In between, the scale is only bounded, which
// leaves its exact curve open.
TEST_F(LibUiTest, PopInScalesFromSixTenths) {
    engine::Sprite* back = engine::Sprite::create("back7.png");
    Lib::actionFade(panel, back, Vec2(480, 320));
    EXPECT_EQ(back->getParent(), panel);
    EXPECT_EQ(back->getTag(), 0);
    EXPECT_EQ(back->getPosition().x, 480);
    EXPECT_FLOAT_EQ(back->getScale(), 0.6f);
    stage.stepFrames(1, 0.05f);
    EXPECT_NEAR(back->getOpacity(), 128, 1); // the fade-in starts from nothing
    EXPECT_GT(back->getScale(), 0.6f);
    stage.stepFrames(1, 0.05f);
    EXPECT_EQ(back->getOpacity(), 255);
    EXPECT_LT(back->getScale(), 1.0f);
    stage.stepFrames(1, 0.1f);
    EXPECT_FLOAT_EQ(back->getScale(), 1.0f);
    // With no action left the animation has ended by itself, and the picture stays on the panel at
    // full size.
    EXPECT_EQ(back->numberOfRunningActions(), 0u);
}

TEST_F(LibUiTest, FloatingTextRisesFadesAndCallsBack) {
    for (bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback ? "with call-back" : "without call-back");
        engine::Sprite* icon = engine::Sprite::create("exp2.png"); // 40 x 40
        panel->addChild(icon);
        icon->setPosition(Vec2(100, 100));
        // The RefPtr takes a reference of its own, so the one from new can be dropped at once. The
        // counter then lives to the end of the round, after the call-back has run.
        engine::RefPtr<Counter> counter(new Counter());
        counter->release();
        // The call-back may be null; the second round checks that the text then rises and fades
        // just the same.
        Lib::action2(
            icon, withCallback ? engine::CallFunc::create(counter.get(), &Counter::hit) : nullptr,
            "+12");
        auto* label = dynamic_cast<engine::LabelTTF*>(icon->getChildByTag(Lib::kTagFloatingText));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "+12");
        EXPECT_EQ(label->getFontName(), "Arial");
        EXPECT_EQ(label->getFontSize(), 24);
        EXPECT_EQ(label->getAnchorPoint().x, 0);
        EXPECT_EQ(label->getAnchorPoint().y, 0.5f);
        // On a 40 x 40 icon, (40, 20) is the middle of the right edge. Together with the
        // left-middle anchor the text starts where the icon ends.
        EXPECT_EQ(label->getPosition().x, 40);
        EXPECT_EQ(label->getPosition().y, 20);

        stage.stepFrames(1, 1.0f);
        // The icon rises 30 units per second from y 100, reaching 130 and then 160. The call-back
        // must not run before the two seconds are over.
        EXPECT_FLOAT_EQ(icon->getPosition().y, 130);
        EXPECT_EQ(counter->calls, 0);
        stage.stepFrames(1, 1.0f);
        EXPECT_FLOAT_EQ(icon->getPosition().y, 160);
        EXPECT_EQ(icon->getOpacity(), 0);
        EXPECT_EQ(counter->calls, withCallback ? 1 : 0);
        // The faded icon is still a child of the panel. Whoever wants it gone has to remove it,
        // for instance from the call-back.
        EXPECT_EQ(icon->getParent(), panel); // the floating text removes nothing
    }
}

// The caller drops its reference at once; the icon's call-back action keeps
// the node until the icon has removed itself (ASan checks the last call).
TEST_F(LibUiTest, FlyingIconKeepsItsLibNodeUntilTheEnd) {
    bool destroyed = false;
    Lib* flyer = new ProbeLib(&destroyed);
    // The first point is the goal, the last one the start. The goal counts from the top, so y 40
    // becomes 640 - 40 = 600, while the start is taken as it is in x.
    flyer->action4(panel, Vec2(200, 40), "loading.png", Vec2(480, 320));
    flyer->release();
    // Draining the pool carries out any releases still pending. If the node survives this,
    // something attached to the icon must be holding it.
    engine::AutoreleasePool::instance().drain();
    EXPECT_FALSE(destroyed);

    engine::Node* icon = panel->getChildByTag(0);
    ASSERT_NE(dynamic_cast<engine::Sprite*>(icon), nullptr);
    // A reference of the test's own, so the icon can still be asked for its parent after it has
    // left the panel.
    engine::RefPtr<engine::Node> watch(icon);
    EXPECT_EQ(icon->getPosition().x, 480);
    stage.stepFrames(1, 0.6f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.5f);
    // By now 0.9 s have passed: the icon has arrived, but the sequence is still running, so the
    // Lib node must still exist.
    stage.stepFrames(1, 0.3f);
    EXPECT_FLOAT_EQ(icon->getPosition().x, 200);
    EXPECT_FLOAT_EQ(icon->getPosition().y, 600); // window height - to.y
    EXPECT_FALSE(destroyed);
    stage.stepFrames(1, 0.4f); // past 1.2 s: the sequence has ended
    EXPECT_EQ(icon->getParent(), nullptr);
    EXPECT_EQ(panel->getChildByTag(0), nullptr);
    // One more frame gives the engine time to let go of the finished action, and with it the last
    // reference to the Lib node.
    stage.stepFrames(1);
    EXPECT_TRUE(destroyed);
}

// Null is accepted without effect; a node with a parent is taken out of it.
TEST_F(LibUiTest, CallremoveExpOfNothingDoesNothing) {
    lib->callremoveExp(nullptr);
    engine::Node* node = engine::Node::create();
    panel->addChild(node);
    lib->callremoveExp(node);
    EXPECT_EQ(node->getParent(), nullptr);
}

// The cut need not lie inside the picture. For "donghua" it begins at (-12, -4) and ends at y 122
// in a picture 116 high, and the sprite must show it unclamped.
TEST_F(LibUiTest, FrameAnimationCuts) {
    const struct {
        const char* prefix;
        int count;
        float w, h; // of the placeholder frame pictures
        Rect cut;
    } cases[] = {
        {"b_donghua", 4, 200, 160, Rect(0, -1, 200, 156)},
        {"donghua", 5, 212, 116, Rect(-12, -4, 222, 126)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Starts with a picture that is no frame, so the check before the first step proves that
        // frame 0 is shown at once.
        engine::Sprite* sprite = engine::Sprite::create("build.png");
        panel->addChild(sprite);
        testsupport::LogCapture log;
        Lib::drawAction_Frame2(sprite, c.prefix, c.count, 0.2f);

        std::vector<std::string> wantLog;
        for (int i = 0; i < c.count; ++i)
            wantLog.push_back("str===" + std::string(c.prefix) + std::to_string(i) + ".png");
        // The frame names are logged before any time has passed, so the frames are gathered in
        // order when the animation is set up.
        EXPECT_EQ(log.lines(), wantLog);

        // The second cycle checks the step from the last frame back to frame 0 and that the cuts
        // stay the same.
        for (int cycle = 0; cycle < 2; ++cycle) {
            for (int i = 0; i < c.count; ++i) {
                SCOPED_TRACE("cycle " + std::to_string(cycle) + " frame " + std::to_string(i));
                const std::string file = c.prefix + std::to_string(i) + ".png";
                // The cache key is the full path. The directory macro is joined to "/" at compile
                // time, so it has to be a string literal.
                engine::Texture2D* texture = engine::TextureCache::getInstance()->textureForKey(
                    COURIER_ASSET_DIR "/" + file);
                ASSERT_NE(texture, nullptr);
                EXPECT_EQ(texture->getContentSize().width, c.w);
                EXPECT_EQ(texture->getContentSize().height, c.h);
                EXPECT_EQ(sprite->getTexture(), texture);
                const Rect& shown = sprite->getTextureRect();
                EXPECT_EQ(shown.origin.x, c.cut.origin.x);
                EXPECT_EQ(shown.origin.y, c.cut.origin.y);
                EXPECT_EQ(shown.size.width, c.cut.size.width);
                EXPECT_EQ(shown.size.height, c.cut.size.height);
                // Moves on by exactly one frame time, after the checks, so each pass sees the
                // frame of its own index.
                stage.stepFrames(1, 0.2f);
            }
        }
        EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
    }
}

} // namespace
