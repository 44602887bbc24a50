// The panel shell on the stage with the placeholder art: the title panels'
// buttons where they stand, the dimmer and pop-in by kind, the account forms'
// text boxes, touches at -128 with the ripple, the button protocol, closing,
// labels and the registration form's head picture.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TestController.h"
#include "core/myCCLayer.h"
#include "engine/input/TestKeyboard.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/RGBAProtocol.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchInput.h"
#include "widgets/CursorTextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// A map-style owner that records the taps it is handed, and whether the
// panel was still open during each.
class Owner : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(Owner)
    void CallBack(engine::Ref* item) override {
        // The sender arrives as a plain Ref. The cast relies on it being a menu item, which is a
        // node with a tag.
        tags.push_back(static_cast<engine::Node*>(item)->getTag());
        // The state is noted at the moment of the call, since afterwards a close button has
        // already closed the panel. Without a panel set, false is recorded.
        panelOpenDuringCall.push_back(panel && !panel->isClose);
    }
    void CallBack_M(engine::Ref*) override {}
    subLayer* panel = nullptr;
    std::vector<int> tags;
    std::vector<bool> panelOpenDuringCall;
};

// A modal layer registered before the panels, counting what reaches it.
class Behind : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(Behind)
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void registerWithTouchDispatcher() override {
        // Behind shares the panels' priority of -128, so the order of registration matters. The
        // tests expect a later panel to be asked first, and a touch to arrive here only when that
        // panel declines it.
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128,
                                                                                   true);
    }
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        ++touches;
        // Claims the touch after counting it.
        return true;
    }
    int touches = 0;
};

class SubLayerTest : public ::testing::Test {
protected:
    // Panels read and write the Lib statics below, so they start from the same values in every
    // test. The scene is already running when a test opens its first panel, which keeps Behind
    // registered earlier than any of them.
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        Setting::isSoundEffect = true;
        Lib::HeadImg = "1";
        Lib::friendJsonIndex = -1;
        Lib::subState = 0;
        scene = engine::Scene::create();
        behind = Behind::create();
        scene->addChild(behind);
        // The owner of title panels; off the stage, so it shows no menu.
        title.reset(TestController::create());
        stage.runScene(scene);
    }
    void TearDown() override {
        stage.teardown();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::FileUtils::getInstance()->setWritablePath("");
    }

    // A title panel of that kind on the stage, as the title screen adds it.
    subLayer* open(int kind, engine::Node* parent = nullptr) {
        subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
        const engine::Size win = Lib::getWinSize();
        // The title controller is the owner at first. Tests that want to see the taps replace
        // panel->owner after this returns.
        panel->initLayer3(Vec2(win.width / 2, win.height / 2), kind, title.get());
        (parent ? parent : scene)->addChild(panel, 0, TestController::kTagPanel);
        // Six frames make 0.1 s, so 30 frames are half a second. Positions and scales read after
        // this are the final ones.
        stage.stepFrames(30); // the pop-in is over
        return panel;
    }
    // The back picture is gone once a panel has finished closing; the check lets such a panel
    // answer with null.
    static engine::Node* menuOf(subLayer* panel) {
        return panel->spr_back ? panel->spr_back->getChildByTag(subLayer::kTagMenu) : nullptr;
    }
    // Finds the first button with the tag, so it cannot tell apart buttons that share one, such as
    // the two with 257 on kind 146.
    static engine::Node* buttonOf(subLayer* panel, int tag) {
        engine::Node* menu = menuOf(panel);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // Taps the middle of the node's box, which is right for either anchor. The box is in the
    // parent's coordinates, so the parent and not the node converts it to world space, and then it
    // goes to window coordinates.
    void tapOn(engine::Node* node) {
        const engine::Rect box = node->boundingBox();
        const Vec2 middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        const Vec2 window =
            testsupport::windowPoint(node->getParent()->convertToWorldSpace(middle));
        stage.tap(window.x, window.y);
    }
    // Ripples carry no tag here and are recognised by their picture: sprites made from the same
    // file share one cached texture. Only direct children count, and the back picture is skipped.
    static int ripples(subLayer* panel) {
        engine::Sprite* ripple = engine::Sprite::create("shuibo.png");
        int n = 0;
        for (engine::Node* child : panel->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite != panel->spr_back && sprite->getTexture() == ripple->getTexture())
                ++n;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the directory is still there while the stage is
    // destroyed.
    testsupport::TempDir writable;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    Behind* behind = nullptr;
    engine::RefPtr<TestController> title;
};

// Where one button should stand. Coordinates are in design points, half the size of the units the
// nodes use, with y growing downwards.
struct ButtonRow {
    int kind;
    int tag;
    float x, y; // design point from the back picture's top-left corner
    bool topLeft;
};

TEST_F(SubLayerTest, TitlePanelButtonsStandWhereTheirKindPutsThem) {
    // Positions by kind and tag. The two buttons tagged 257 on kind 146 have no row because a
    // lookup by tag cannot name the second; the menu list below covers their presence.
    const ButtonRow rows[] = {
        {269, 251, 20, 295, false},  {269, 267, 75, 295, false},  {269, 250, 130, 295, false},
        {269, 263, 185, 295, false}, {269, 252, 240, 295, false}, {269, 270, 210, 110, true},
        {250, 64, 132, 96, true},    {250, 127, 236, -13, true},  {256, 119, 419, 0, true},
        {268, 119, 419, 0, true},    {224, 52, 103, 20, true},    {224, 51, 103, 80, true},
        {224, 55, 103, 140, true},   {224, 127, 245, 10, false},  {223, 50, 98, 147, true},
        {223, 57, 76, 22, true},     {223, 58, 76, 45, true},     {223, 127, 236, -13, true},
        {146, 49, 124, 91, true},    {146, 50, 98, 147, true},    {146, 57, 76, 22, true},
        {146, 58, 76, 45, true},     {146, 59, 76, 66, true},     {146, 127, 236, -13, true},
    };
    // Whole menus, in order: nothing more and nothing less.
    const std::vector<int> menus[][2] = {
        {{269}, {251, 267, 250, 263, 252, 270}},
        {{250}, {64, 127}},
        {{256}, {119}},
        {{268}, {119}},
        {{224}, {52, 51, 55, 127}},
        {{223}, {50, 57, 58, 127}},
        {{146}, {49, 257, 257, 50, 57, 58, 59, 127}},
    };
    // Each entry is a pair of lists: the first holds just the kind, the second the tags in child
    // order.
    for (const auto& menu : menus) {
        const int kind = menu[0][0];
        SCOPED_TRACE("kind " + std::to_string(kind));
        subLayer* panel = open(kind);
        EXPECT_EQ(panel->state, kind);
        EXPECT_EQ(Lib::subState, kind);
        EXPECT_FALSE(panel->isClose);
        ASSERT_NE(menuOf(panel), nullptr);
        std::vector<int> tags;
        for (engine::Node* button : menuOf(panel)->getChildren()) tags.push_back(button->getTag());
        EXPECT_EQ(tags, menu[1]);
        // Taken from the picture itself, so the expected positions hold whatever the height of the
        // placeholder art.
        const float height = panel->spr_back->getContentSize().height;
        for (const ButtonRow& row : rows) {
            if (row.kind != kind) continue;
            SCOPED_TRACE("tag " + std::to_string(row.tag));
            engine::Node* button = buttonOf(panel, row.tag);
            ASSERT_NE(button, nullptr);
            // Doubles the design point and flips y from the top edge. Button 64 of kind 250 at
            // (132, 96) becomes (264, height − 192). Button 127 at (236, -13) becomes (472, height
            // + 26), which is above the picture's edge.
            EXPECT_EQ(button->getPosition(), Vec2(2 * row.x, height - 2 * row.y));
            EXPECT_EQ(button->getAnchorPoint(), row.topLeft ? Vec2(0, 1) : Vec2(0.5f, 0.5f));
        }
        panel->removeFromParentAndCleanup(true);
    }
}

struct FrameRow {
    int kind;
    bool dimmer;
    bool popIn; // the back picture is the panel's child with tag 0, at the centre
};

// The dimmer and the pop-in are independent: kind 250 has both, 269 neither, 256 only the dimmer
// and 224 only the pop-in.
TEST_F(SubLayerTest, DimmerAndPopInByKind) {
    const FrameRow rows[] = {
        {269, false, false}, {250, true, true},  {256, true, false}, {268, true, false},
        {224, false, true},  {223, false, true}, {146, false, true},
    };
    const engine::Size win = Lib::getWinSize();
    for (const FrameRow& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        subLayer* panel = open(row.kind);
        EXPECT_EQ(panel->getChildByTag(Lib::kTagBantou) != nullptr, row.dimmer);
        // A panel without the pop-in must not have its back picture as child 0. Its position and
        // scale have to come out the same either way, as the next lines check.
        EXPECT_EQ(panel->getChildByTag(0) == panel->spr_back, row.popIn);
        EXPECT_EQ(panel->spr_back->getPosition(), Vec2(win.width / 2, win.height / 2));
        EXPECT_FLOAT_EQ(panel->spr_back->getScale(), 1.0f);
        panel->removeFromParentAndCleanup(true);
    }
}

struct BoxRow {
    int kind;
    int tag;
    // A pointer to a member, so one loop can check fields that the two forms keep under different
    // names.
    CursorTextField* subLayer::*field;
    const char* placeholder;
    bool password;
};

TEST_F(SubLayerTest, AccountFormsTurnTheirBoxesIntoTextFields) {
    const BoxRow rows[] = {
        {146, 57, &subLayer::txt_name, "输入名字(3-12位)", false},
        {146, 58, &subLayer::txt_password, "输入密码（6-12位）", true},
        {146, 59, &subLayer::txt_rePassword, "重复密码（6-12位）", true},
        {223, 57, &subLayer::txt_loginName, "输入名字(3-12位)", false},
        {223, 58, &subLayer::txt_loginPassword, "输入密码（6-12位）", true},
    };
    for (const BoxRow& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " box " + std::to_string(row.tag));
        subLayer* panel = open(row.kind);
        CursorTextField* field = panel->*row.field;
        ASSERT_NE(field, nullptr);
        // The field is a child of its box, so its position of (4, 0) below is measured from the
        // box's corner.
        EXPECT_EQ(field->getParent(), buttonOf(panel, row.tag));
        EXPECT_EQ(field->getPlaceHolder(), row.placeholder);
        // The upper end of both ranges in the placeholders, 3-12 and 6-12. The lower ends are not
        // checked here.
        EXPECT_EQ(field->maxLength, 12);
        EXPECT_EQ(field->isPassword, row.password);
        EXPECT_FALSE(field->isSpace);
        EXPECT_EQ(field->getPosition(), Vec2(4, 0));
        EXPECT_EQ(field->getAnchorPoint(), Vec2(0, 0));

        // A tap on the box opens its keyboard: what is typed lands there.
        tapOn(buttonOf(panel, row.tag));
        EXPECT_TRUE(engine::TestKeyboard::isShown());
        engine::TestKeyboard::type("abc");
        // The text comes back as a pointer, so it is checked before it is read.
        ASSERT_NE(field->getEnteredText(), nullptr);
        EXPECT_EQ(*field->getEnteredText(), "abc");
        // Every row opens a fresh panel, so text typed for one box cannot be found in the next.
        panel->removeFromParentAndCleanup(true);
    }
    // The other panels have none.
    subLayer* menu = open(269);
    EXPECT_EQ(testsupport::findByType<CursorTextField>(menu), nullptr);
}

// Follows one running count of the taps that reach the layer behind, so the steps depend on their
// order: each expected number includes the taps let through earlier.
TEST_F(SubLayerTest, TakesEveryTouchAtMinus128UntilItCloses) {
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    // Registered from construction on, declining while nothing is drawn.
    EXPECT_TRUE(touches->isRegistered(panel));
    scene->addChild(panel);
    stage.tap(100, 100);
    // The empty panel was registered but declined, so the tap went on to the layer behind.
    EXPECT_EQ(behind->touches, 1);
    panel->removeFromParentAndCleanup(true);

    Owner* owner = Owner::create();
    scene->addChild(owner);
    subLayer* open2 = open(224);
    // Set after opening, in place of the title controller, so that the taps on the buttons are
    // recorded.
    open2->owner = owner;
    owner->panel = open2;
    // Beside the buttons: swallowed, with a ripple.
    stage.tap(20, 20);
    EXPECT_EQ(behind->touches, 1);
    EXPECT_EQ(ripples(open2), 1);
    // A full second at 60 frames, enough for the ripple to finish.
    stage.stepFrames(60);
    EXPECT_EQ(ripples(open2), 0) << "the ripple removes itself";
    // On a button: the button gets it, before the panel.
    tapOn(buttonOf(open2, 52));
    EXPECT_EQ(owner->tags, std::vector<int>{52});
    // No ripple, which shows that the panel did not see the touch the button had taken.
    EXPECT_EQ(ripples(open2), 0);

    // Closing: the panel lets touches through at once, and its buttons,
    // still shown for the animation, do nothing.
    open2->close();
    // No frame is stepped between close and this tap, so the closing animation has not moved yet
    // and the change must come from close itself.
    stage.tap(20, 20);
    EXPECT_EQ(behind->touches, 2);
    tapOn(buttonOf(open2, 52));
    // Still the single 52 from before the close; a button that worked would have added a second
    // one.
    EXPECT_EQ(owner->tags, std::vector<int>{52});

    // A panel withdrawn by its owner stays but takes nothing.
    subLayer* third = open(250);
    third->deletTouch();
    EXPECT_FALSE(touches->isRegistered(third));
    stage.tap(20, 20);
    // One more than before. The tap on the closing panel's button was therefore not passed to the
    // layer behind either, or this would be 4.
    EXPECT_EQ(behind->touches, 3);
    // Taken off the stage, a panel keeps no registration.
    subLayer* fourth = open(256);
    EXPECT_TRUE(touches->isRegistered(fourth));
    fourth->removeFromParentAndCleanup(true);
    // Removal with cleanup is enough here; deletTouch was not called for this panel.
    EXPECT_FALSE(touches->isRegistered(fourth));
}

TEST_F(SubLayerTest, CloseAnimatesThenRemovesThePanelOnce) {
    subLayer* panel = open(224);
    // Closing takes both nodes off the stage. Without these references they could be freed before
    // the checks below look at them.
    engine::RefPtr<subLayer> keep(panel);
    engine::RefPtr<engine::Sprite> back(panel->spr_back);
    panel->close();
    EXPECT_TRUE(panel->isClose);
    stage.stepFrames(6); // 0.1 s in: shrinking and fading
    EXPECT_EQ(panel->getParent(), scene);
    EXPECT_LT(panel->spr_back->getScale(), 1.0f);
    EXPECT_LT(panel->spr_back->getOpacity(), 255);
    // The children are checked one by one, because a lowered opacity on the picture alone would
    // leave buttons and labels solid. Children without the colour interface are passed over.
    for (engine::Node* child : panel->spr_back->getChildren()) {
        if (auto* tinted = dynamic_cast<engine::RGBAProtocol*>(child)) {
            EXPECT_LT(tinted->getOpacity(), 255);
        }
    }
    panel->close(); // a second close neither restarts nor removes twice
    // Together with the six frames above this is 0.6 s after the first close. Had the second close
    // started the animation again, it would have had only half a second.
    stage.stepFrames(30);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(back->getParent(), nullptr) << "the popped-in picture goes first";
    // The panel drops its own pointer, so the end state of the picture is read through the extra
    // reference.
    EXPECT_EQ(panel->spr_back, nullptr);
    EXPECT_FLOAT_EQ(back->getScale(), 0.1f);
    EXPECT_EQ(back->getOpacity(), 0);
    EXPECT_FALSE(engine::Director::getInstance()->getTouchDispatcher()->isRegistered(panel));
    panel->close();
    // Calls the last step of closing once more by hand: with the parent and the picture already
    // gone, it must change nothing.
    panel->callFunBack();
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(SubLayerTest, CloseButtonReachesTheOwnerFirstThenClosesThePanel) {
    Owner* owner = Owner::create();
    scene->addChild(owner);
    // Set by hand so that the tap on 127 has something to clear.
    TestController::isUerCentre = true;
    // Here the owner is the panel's parent as well, which is why the last check looks for the
    // panel among the owner's children.
    subLayer* panel = open(250, owner);
    panel->owner = owner;
    owner->panel = panel;
    ASSERT_NE(panel->getChildByTag(Lib::kTagBantou), nullptr);
    tapOn(buttonOf(panel, 127));
    EXPECT_EQ(owner->tags, std::vector<int>{127});
    // True means the panel was still open when the owner was told, so an owner can still use it
    // inside its callback.
    EXPECT_EQ(owner->panelOpenDuringCall, std::vector<bool>{true});
    EXPECT_FALSE(TestController::isUerCentre);
    // The dimmer goes at once, without waiting for the animation. No frame has been stepped since
    // the tap.
    EXPECT_EQ(panel->getChildByTag(Lib::kTagBantou), nullptr);
    EXPECT_TRUE(panel->isClose);
    stage.stepFrames(30);
    // Looked up by tag and not through the panel pointer, because nothing keeps the panel alive
    // after its removal.
    EXPECT_EQ(owner->getChildByTag(TestController::kTagPanel), nullptr);
}

TEST_F(SubLayerTest, HelpAndAboutTextsWrapInTheirBoxAndGrowDownwards) {
    for (int kind : {256, 268}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        subLayer* panel = open(kind);
        auto* text = testsupport::findByType<engine::LabelTTF>(panel->spr_back);
        ASSERT_NE(text, nullptr);
        // A fixed width with height 0: lines wrap at 740 and the text may grow as tall as it
        // needs.
        EXPECT_EQ(text->getDimensions(), engine::Size(740, 0));
        EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::Left);
        EXPECT_EQ(text->getAnchorPoint(), Vec2(0, 1));
        // With the anchor at the top-left corner this point fixes the first line, and further
        // lines extend downwards from it.
        EXPECT_EQ(text->getPosition(), Vec2(80, panel->spr_back->getContentSize().height - 80));
        EXPECT_EQ(text->getColor(), engine::Color3B(0, 0, 0));
        // Makes sure the text really wraps into many lines, so the width check below has something
        // to test.
        EXPECT_GT(text->getLines().size(), 6u);
        for (const auto& line : text->getLines()) EXPECT_LE(line.width, 740);
        // A lower bound on the height that follows the line count: seven lines, for example, must
        // be taller than 70.
        EXPECT_GT(text->getContentSize().height, text->getLines().size() * 10.0f);
        panel->removeFromParentAndCleanup(true);
    }
}

struct LabelRow {
    int alignment;
    engine::TextHAlignment text;
    Vec2 anchor;
};

TEST_F(SubLayerTest, LabelAlignments) {
    // The number chooses the text alignment and the anchor together. Numbers 1 and 2 share the
    // top-left anchor and differ only in the side the text runs to; 3 is left-aligned but centred
    // on its height.
    const LabelRow rows[] = {
        {0, engine::TextHAlignment::Center, Vec2(0.5f, 0.5f)},
        {1, engine::TextHAlignment::Left, Vec2(0, 1)},
        {2, engine::TextHAlignment::Right, Vec2(0, 1)},
        {3, engine::TextHAlignment::Left, Vec2(0, 0.5f)},
    };
    subLayer* panel = open(269);
    for (const LabelRow& row : rows) {
        SCOPED_TRACE("alignment " + std::to_string(row.alignment));
        engine::Node* parent = engine::Node::create();
        // The size of 10 comes out as a font size of 20, while the box and the position are taken
        // as given. The flag, on only for alignment 1, adds one child to the label.
        panel->addLable("音  效", engine::Size(500, 30), 10, Lib::colorHei, Vec2(80, 93),
                        row.alignment, parent, row.alignment == 1, "下");
        auto* label = dynamic_cast<engine::LabelTTF*>(parent->getChildren().at(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getHorizontalAlignment(), row.text);
        EXPECT_EQ(label->getAnchorPoint(), row.anchor);
        EXPECT_EQ(label->getPosition(), Vec2(80, 93)) << "used unchanged";
        EXPECT_FLOAT_EQ(label->getFontSize(), 20);
        EXPECT_EQ(label->getDimensions(), engine::Size(500, 30));
        EXPECT_EQ(label->getChildrenCount(), row.alignment == 1 ? 1u : 0u);
    }
    engine::Node* parent = engine::Node::create();
    // 4 is outside the known alignments: no label is made, not even one with default settings.
    panel->addLable("x", engine::Size(), 10, Lib::colorHei, Vec2(), 4, parent, false, "");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Only flips y against the given height, 320 − 20 = 300. Unlike the button positions above,
    // nothing is doubled.
    EXPECT_EQ(subLayer::ccpNode(320, Vec2(10, 20)), Vec2(10, 300));
}

TEST_F(SubLayerTest, RegistrationFormShowsTheChosenHead) {
    // Heads are compared by texture, since sprites of the same file share one and a sprite does
    // not give its file name here.
    auto textureOf = [](const std::string& name) {
        return engine::Sprite::create(name)->getTexture();
    };
    Lib::HeadImg = "1";
    subLayer* form = open(146);
    auto* head = dynamic_cast<engine::Sprite*>(form->spr_back->getChildByTag(subLayer::kTagHead));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getTexture(), textureOf("ui-touxiang1.png"));
    // Counted before the change so that a second head left under the new one would be noticed.
    const std::size_t pictures = form->spr_back->getChildrenCount();

    // The chooser leaves the row + 1; the form shows the row's head.
    Lib::friendJsonIndex = 8;
    // Takes the 1 off again itself: 8 becomes 7, and the picture shown is number 7.
    form->reHead();
    EXPECT_EQ(Lib::friendJsonIndex, 7);
    // Fetched again because the old sprite has been replaced and its pointer must not be used any
    // more.
    head = dynamic_cast<engine::Sprite*>(form->spr_back->getChildByTag(subLayer::kTagHead));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getTexture(), textureOf("ui-touxiang7.png"));
    EXPECT_EQ(head->getZOrder(), 3);
    EXPECT_EQ(head->getPosition(), Vec2(142, form->spr_back->getContentSize().height - 186));
    EXPECT_EQ(form->spr_back->getChildrenCount(), pictures) << "the head is replaced, not added";
}

} // namespace
