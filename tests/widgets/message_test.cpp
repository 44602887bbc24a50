// The message dialog on the stage with the placeholder art: every dialog kind's
// buttons, texts and pictures; its touch order over what lies behind it; the
// answer to the owner and how long the dialog lives during it; the mail editor,
// the mail reader with its capped text, the level-up dialog and the tap gate.
#include "widgets/Message.h"

#include "core/Lib.h"
#include "core/myCCLayer.h"
#include "engine/input/TestKeyboard.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Stage.h"
#include "tests/support/TouchInput.h"
#include "tests/support/TreeDump.h"
#include "widgets/CursorTextField.h"

#include "tests/support/ParseJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::TextHAlignment;
using engine::Vec2;

namespace {

Json::Value parse(const std::string& text) { return testsupport::parseJson(text); }

// Taken at the moment of the call, because Message::state is shared by all dialogs and the dialog
// may leave its owner before or after the answer; a test that looked afterwards could not tell.
struct Answer {
    int tag;
    int state;         // Message::state during the call
    bool dialogClosed; // the dialog had left the owner when the call came
};

// A panel that records the dialog answers it receives.
class Owner : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(Owner)
    void CallBack(engine::Ref*) override {}
    // The answer is recorded first and the test's hook runs second, so a hook can rely on it. The
    // last value asks for any child with the dialog tag: while a second dialog is still open on
    // this owner it stays false.
    void CallBack_M(engine::Ref* item) override {
        answers.push_back({static_cast<engine::Node*>(item)->getTag(), Message::state,
                           getChildByTag(Message::kTagDialog) == nullptr});
        if (onAnswer) onAnswer(item);
    }
    std::vector<Answer> answers;
    std::function<void(engine::Ref*)> onAnswer;
};

// A registration of its own at a chosen priority, counting what reaches it.
class Catcher : public engine::Layer {
public:
    // Priority and swallow flag are set before touches are switched on, because
    // registerWithTouchDispatcher reads both. The layer is handed to the autorelease pool, so the
    // caller must give it a parent or a reference to keep it.
    static Catcher* create(int priority, bool swallows) {
        auto* layer = new Catcher();
        layer->init();
        layer->priority_ = priority;
        layer->swallows_ = swallows;
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void registerWithTouchDispatcher() override {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, priority_,
                                                                                   swallows_);
    }
    // True claims each touch, so with swallows set this layer also stops it for those asked later.
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        ++began;
        return true;
    }
    void touchEnded(engine::Touch*, engine::TouchEvent*) override { ++ended; }
    int began = 0;
    int ended = 0;

private:
    int priority_ = 0;
    bool swallows_ = false;
};

class MessageTest : public ::testing::Test {
protected:
    // The package directory must be known before the frame sheet can load, and the sheet must be
    // loaded before a dialog looks for its pictures. resetState comes before the scene, so nothing
    // from an earlier test shows.
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        resetState();
        scene = engine::Scene::create();
        owner = Owner::create();
        scene->addChild(owner);
        stage.runScene(scene);
    }
    // The stage goes first so that the sprites have let go of their frames and textures before
    // both caches are emptied. The static state is put back last, when the dialogs are gone.
    void TearDown() override {
        stage.teardown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        resetState();
    }
    // Message and Lib keep their state in static members that outlive a test, so the values these
    // tests set or check are put back here. A new test that changes another one has to add it.
    static void resetState() {
        Message::state = 0;
        Lib::touchMsg = false;
        Lib::touchKey = false;
        Lib::txtFiel_Xin = nullptr;
        Lib::HeadImgTemp = "1";
        Lib::name_duanxin.clear();
        Lib::str_png.clear();
        Lib::readId.clear();
        Lib::count_xin = 0;
        Lib::isUpXinCount = false;
        Lib::select0 = 0;
        Lib::jsonMessage = Json::Value();
        Lib::jsonShop = Json::Value();
        Lib::Lv = 1;
    }

    // Null when the parent has no such child or it is no Message. With two dialogs on one parent
    // this gives just one of them, so a test with both has to search the children.
    Message* dialogOn(engine::Node* parent) const {
        return dynamic_cast<Message*>(parent->getChildByTag(Message::kTagDialog));
    }
    // The background is the dialog's first child; a null dialog or one without children gives
    // null.
    static engine::Sprite* backgroundOf(Message* dialog) {
        return dialog && !dialog->getChildren().empty()
                   ? dynamic_cast<engine::Sprite*>(dialog->getChildren().front())
                   : nullptr;
    }
    // Goes from dialog to background to menu to button, the last two by tag. The dialog must have
    // its background; a missing menu or button gives null.
    static engine::MenuItemSprite* buttonOf(Message* dialog, int tag) {
        engine::Node* menu = backgroundOf(dialog)->getChildByTag(Message::kTagMenu);
        return menu ? dynamic_cast<engine::MenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
    }
    // Taps the middle of a node as a finger on the window would.
    void tapOn(engine::Node* node) {
        // boundingBox is in the parent's coordinates, so the parent, not the node, turns the
        // middle into world coordinates before it becomes a window point.
        const engine::Rect box = node->boundingBox();
        const Vec2 middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        const Vec2 window =
            testsupport::windowPoint(node->getParent()->convertToWorldSpace(middle));
        stage.tap(window.x, window.y);
    }
    // A point given from the background's top-left corner in design units,
    // in the background's own coordinates.
    static Vec2 designPoint(engine::Sprite* background, float x, float y) {
        // A design unit is two of the engine's, with y counted down. On a background 360 high,
        // (17, 140) becomes (34, 360 - 280) = (34, 80).
        return Vec2(2 * x, background->getContentSize().height - 2 * y);
    }

    testsupport::LogCapture log; // the picture factory logs every look-up
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    Owner* owner = nullptr;
};

// The sprite shows the cached frame of that name, else the package file.
void expectPicture(engine::Node* node, const std::string& name) {
    // The order of the look-up is part of the check: a cached frame wins over a file of the same
    // name. The assert ends only this helper; the calling test goes on.
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    ASSERT_NE(sprite, nullptr) << name;
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->spriteFrameByName(name)) {
        EXPECT_EQ(sprite->getTexture(), frame->getTexture()) << name;
        // Pictures from one sheet share a texture, so the origin in the sheet tells them apart.
        EXPECT_EQ(sprite->getTextureRect().origin.x, frame->getRect().origin.x) << name;
        EXPECT_EQ(sprite->getTextureRect().origin.y, frame->getRect().origin.y) << name;
        return;
    }
    EXPECT_EQ(sprite->getTexture(), engine::TextureCache::getInstance()->addImage(name)) << name;
}

void expectPoint(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
}

// --- Every kind's layout ---

struct ButtonRow {
    const char* picture;
    float x, y; // design units from the background's top-left corner
    int tag;
};

// GivenText is the string passed to addMessage, Recipient the name in Lib::name_duanxin, Mail the
// text put together from the chosen mail. OwnTest leaves the labels to the level-up test.
enum class Shows { Nothing, GivenText, Recipient, Mail, OwnTest };

// Marks a place that depends on the background's width; the value is far outside the other x
// values in the tables, so it cannot be mistaken for one.
constexpr float kCentre = -1000; // x at half the background's width

struct TextRow {
    Shows shows;
    // With a background 540 wide, -10 gives 540 - 20 = 520; 119 gives 238 whatever the background.
    float boxWidth; // negative: the background's width less twice that; else twice it
    bool fullHeight;
    TextHAlignment align;
    Vec2 anchor;
    float x, y;
    // True when x and y count up from the bottom-left corner; both are still doubled.
    bool fromBottom;
};

struct PictureRow {
    const char* picture;
    Vec2 anchor;
    float x, y;
};

struct KindCase {
    const char* name;
    int kind;
    const char* headImg;
    std::vector<ButtonRow> buttons;
    TextRow text;
    std::vector<PictureRow> pictures;
};

const ButtonRow kOk{"ui-anniu13.png", 17, 140, 113};
const ButtonRow kCancel{"ui-anniu14.png", 168, 140, 119};
// A negative y lies above the top edge: -13 on a background 360 high is 386, so the close button
// sticks out at the top.
const ButtonRow kClose{"ui-anniu7.png", 236, -13, 119};
const ButtonRow kOkMiddle{"ui-anniu13.png", 95, 140, 113};
const TextRow kNoText{Shows::Nothing, 0, false, TextHAlignment::Center, {0, 0}, 0, 0, false};
const TextRow kConfirmText{Shows::GivenText, -10, true, TextHAlignment::Center,
                           {0, 1},           0,   0,    false};
const TextRow kNarrowText{Shows::GivenText, -20,     true, TextHAlignment::Center,
                          {0.5f, 1},        kCentre, 0,    false};
const std::vector<ButtonRow> kConfirmButtons{kOk, kCancel};
const std::vector<ButtonRow> kCornerButtons{kOk, kCancel, kClose};
const std::vector<PictureRow> kHead1{{"ui-touxiang1.png", {0, 1}, 108, 32}};
// The last entry, tag 82, is the mail area: a button that carries the text field, so a tap on it
// can open the keyboard.
const std::vector<ButtonRow> kMailButtons{{"ui-anniu23.png", 14, 138, 81},
                                          kClose,
                                          {"ui-anniu14.png", 177, 138, 119},
                                          {"touming.png", 16, 37, 82}};
const std::vector<ButtonRow> kMailToButtons{{"ui-anniu23.png", 14, 138, 81},
                                            kClose,
                                            {"ui-anniu14.png", 177, 138, 119},
                                            {"touming.png", 16, 37, 82},
                                            {"ui-anniu29.png", 172, 10, 83}};
const std::vector<ButtonRow> kShopButtons{{"ui-market-buy.png", 95, 138, 1}, kClose};
const TextRow kShopText{Shows::GivenText, 119, false, TextHAlignment::Left, {0, 1}, 125, 40, false};
const std::vector<PictureRow> kShopPicture{{"wupin_shengjishi.png", {0.5f, 0.5f}, 63, 76}};

// A row opens one kind and lists its expected layout. Three rows open kind 72: head 0 drops two of
// the buttons, and a head number with a path in it shows no picture but keeps the buttons. The
// last two rows are kinds without a layout of their own, which get the plain confirm dialog.
const KindCase kKindCases[] = {
    {"confirm 69", 69, "1", kConfirmButtons, kConfirmText, {}},
    {"confirm 71", 71, "1", kConfirmButtons, kConfirmText, {}},
    {"friend detail",
     72,
     "1",
     {{"ui-anniu15.png", 14, 138, 75},
      kClose,
      {"ui-anniu16.png", 94, 138, 76},
      {"ui-anniu22.png", 177, 138, 79}},
     kNoText,
     kHead1},
    {"friend detail, head 0",
     72,
     "0",
     {{"ui-anniu15.png", 94, 138, 75}, kClose},
     kNoText,
     {{"ui-touxiang0.png", {0, 1}, 108, 32}}},
    {"friend detail, head number leaving the package",
     72,
     "/../1",
     {{"ui-anniu15.png", 14, 138, 75},
      kClose,
      {"ui-anniu16.png", 94, 138, 76},
      {"ui-anniu22.png", 177, 138, 79}},
     kNoText,
     {}},
    {"friend request", 73, "1", {kOk, {"ui-jujue.png", 168, 140, 116}, kClose}, kConfirmText, {}},
    {"player detail",
     74,
     "1",
     {{"ui-anniu15.png", 14, 138, 75},
      {"ui-anniu7.png", 238, -8, 119},
      {"ui-anniu35.png", 177, 138, 78}},
     kNoText,
     kHead1},
    {"close-corner 77", 77, "1", kCornerButtons, kNarrowText, {}},
    {"write mail", 79, "1", kMailButtons, kNoText, {}},
    {"write mail to",
     80,
     "1",
     kMailToButtons,
     {Shows::Recipient, -10, false, TextHAlignment::Left, {0, 1}, 20, 15, false},
     {}},
    {"bag item",
     84,
     "1",
     {{"ui-anniushiyong.png", 17, 140, 117}, {"ui-anniuchushou.png", 168, 140, 118}, kClose},
     {Shows::GivenText, -20, true, TextHAlignment::Center, {0, 1}, 10, 0, false},
     {}},
    {"mail reader",
     85,
     "1",
     {{"ui-anniu26.png", 17, 140, 114}, {"ui-anniu27.png", 168, 140, 115}, kClose},
     {Shows::Mail, -20, true, TextHAlignment::Left, {0, 0}, 10, 20, true},
     {}},
    {"notice", 86, "1", {kOkMiddle, kClose}, kNarrowText, {}},
    {"network notice", 87, "1", {kOkMiddle}, kNarrowText, {}},
    {"close-corner 88", 88, "1", kCornerButtons, kNarrowText, {}},
    {"close-corner 92", 92, "1", kCornerButtons, kNarrowText, {}},
    {"courier",
     95,
     "1",
     {{"ui-market-shengji.png", 17, 140, 98}, {"ui-anniuchushou.png", 168, 140, 99}, kClose},
     kNoText,
     {{"ship1_0.png", {0.5f, 0}, 124, 102}}},
    {"level-up",
     97,
     "1",
     {{"ui-anniu7.png", 412, 17, 119}},
     {Shows::OwnTest, 0, false, TextHAlignment::Center, {0, 0}, 0, 0, false},
     {{"shengji.png", {0, 1}, 161, -12}, {"jindan0.png", {0.5f, 0.5f}, 102, 142}}},
    {"confirm 100", 100, "1", kConfirmButtons, kConfirmText, {}},
    {"confirm 101", 101, "1", kConfirmButtons, kConfirmText, {}},
    {"confirm 105", 105, "1", kConfirmButtons, kConfirmText, {}},
    {"confirm 106", 106, "1", kConfirmButtons, kConfirmText, {}},
    {"confirm with centred text",
     108,
     "1",
     kConfirmButtons,
     {Shows::GivenText, -10, true, TextHAlignment::Center, {0.5f, 1}, kCentre, 0, false},
     {}},
    {"confirm 109", 109, "1", kConfirmButtons, kConfirmText, {}},
    {"confirm 110", 110, "1", kConfirmButtons, kConfirmText, {}},
    {"confirm 111", 111, "1", kConfirmButtons, kConfirmText, {}},
    {"close-corner 121", 121, "1", kCornerButtons, kNarrowText, {}},
    {"confirm 122", 122, "1", kConfirmButtons, kConfirmText, {}},
    {"shop buy 123", 123, "1", kShopButtons, kShopText, kShopPicture},
    {"shop buy 124", 124, "1", kShopButtons, kShopText, kShopPicture},
    {"shop buy 125", 125, "1", kShopButtons, kShopText, kShopPicture},
    {"unnamed kind 1", 1, "1", kConfirmButtons, kConfirmText, {}},
    {"unnamed kind 272", 272, "1", kConfirmButtons, kConfirmText, {}},
};

// Opens each row's dialog on the same owner and walks it from the outside in: dialog, background,
// menu, texts, pictures. Each is removed before the next opens, so dialogOn finds the right one.
TEST_F(MessageTest, EveryKindShowsItsButtonsTextAndPictures) {
    const std::string text = "确认这条消息";
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        Lib::HeadImgTemp = c.headImg;
        Lib::name_duanxin = "小明";
        // The courier row and the shop rows expect the picture named here.
        Lib::str_png = c.kind == 95 ? "ship1_0.png" : "wupin_shengjishi.png";
        // isread is true, so opening the mail reader changes neither the counter nor the list of
        // read ids.
        Lib::jsonMessage = parse(R"([{"id": 3, "isread": true, "name": "阿明", "content": "你好",
                                      "times": "10:00"}])");
        Lib::select0 = 0;
        Lib::addMessage(text, owner, c.kind);
        Message* dialog = dialogOn(owner);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Message::state, c.kind);
        EXPECT_EQ(dialog->getZOrder(), 0);
        expectPoint(dialog->getPosition(), Vec2(0, 0), "dialog position");
        EXPECT_EQ(dialog->getOpacity(), 0);
        EXPECT_EQ(dialog->getContentSize().width, 960);
        EXPECT_EQ(dialog->getContentSize().height, 640);

        engine::Sprite* background = backgroundOf(dialog);
        ASSERT_NE(background, nullptr);
        expectPicture(background, c.kind == 97 ? "back0.png" : "ui_tanchu0.png");
        expectPoint(background->getPosition(), Vec2(480, 320), "background position");
        const engine::Size size = background->getContentSize();

        auto* menu = dynamic_cast<engine::Menu*>(background->getChildByTag(Message::kTagMenu));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getChildrenCount(), c.buttons.size()) << testsupport::dumpTree(dialog);
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            const ButtonRow& row = c.buttons[i];
            SCOPED_TRACE(row.picture);
            // Buttons are compared by their place in the menu, so the rows of the tables must list
            // them in the menu's order.
            auto* button = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[i]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getTag(), row.tag);
            expectPoint(button->getAnchorPoint(), Vec2(0, 1), "button anchor");
            expectPoint(button->getPosition(), designPoint(background, row.x, row.y),
                        "button position");
            expectPicture(button->getNormalImage(), row.picture);
            expectPicture(button->getSelectedImage(), row.picture);
            if (row.tag == Message::kTagMailArea)
                continue; // its pictures are checked with the mail editor
            engine::Node* pressed = button->getSelectedImage();
            const engine::Size unscaled = pressed->getContentSize();
            // The pressed picture is 1.2 times as large and moved back by a tenth of its size,
            // which keeps it centred: 100 wide becomes 120 and starts at -10, so 10 stick out on
            // each side.
            EXPECT_FLOAT_EQ(pressed->getScale(), 1.2f);
            expectPoint(pressed->getPosition(),
                        Vec2(-0.1f * unscaled.width, -0.1f * unscaled.height), "pressed picture");
        }

        std::vector<engine::LabelTTF*> labels;
        std::vector<engine::Sprite*> pictures;
        // Children are sorted by type, not by tag, so a picture too many is noticed as well. Each
        // list keeps the order of the children.
        for (engine::Node* child : background->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) labels.push_back(label);
            if (auto* picture = dynamic_cast<engine::Sprite*>(child)) pictures.push_back(picture);
        }
        if (c.text.shows == Shows::Nothing) {
            EXPECT_TRUE(labels.empty());
        }
        // OwnTest kinds pass both branches by: their labels are neither forbidden nor checked
        // here.
        if (c.text.shows != Shows::Nothing && c.text.shows != Shows::OwnTest) {
            ASSERT_EQ(labels.size(), 1u);
            engine::LabelTTF* label = labels.front();
            const std::string expected = c.text.shows == Shows::GivenText ? text
                                         : c.text.shows == Shows::Recipient
                                             ? "小明"
                                             : "来自：阿明\n\n你好\n\n10:00";
            EXPECT_EQ(label->getString(), expected);
            EXPECT_EQ(label->getFontName(), "Arial");
            EXPECT_EQ(label->getFontSize(), 20);
            const float width =
                c.text.boxWidth < 0 ? size.width + 2 * c.text.boxWidth : 2 * c.text.boxWidth;
            EXPECT_EQ(label->getDimensions().width, width);
            EXPECT_EQ(label->getDimensions().height, c.text.fullHeight ? size.height : 0);
            EXPECT_EQ(label->getHorizontalAlignment(), c.text.align);
            EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Center);
            expectPoint(label->getAnchorPoint(), c.text.anchor, "text anchor");
            Vec2 at = c.text.fromBottom ? Vec2(2 * c.text.x, 2 * c.text.y)
                                        : designPoint(background, c.text.x, c.text.y);
            // designPoint has turned the marker into an x without meaning; it is replaced by half
            // the background's width.
            if (c.text.x == kCentre) at.x = size.width / 2;
            expectPoint(label->getPosition(), at, "text position");
            EXPECT_EQ(label->getColor().r + label->getColor().g + label->getColor().b, 0);
        }

        ASSERT_EQ(pictures.size(), c.pictures.size()) << testsupport::dumpTree(dialog);
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            const PictureRow& row = c.pictures[i];
            SCOPED_TRACE(row.picture);
            expectPicture(pictures[i], row.picture);
            expectPoint(pictures[i]->getAnchorPoint(), row.anchor, "picture anchor");
            expectPoint(pictures[i]->getPosition(), designPoint(background, row.x, row.y),
                        "picture position");
        }
        owner->removeChildByTag(Message::kTagDialog);
        stage.stepFrames(1);
    }
}

// --- Touches ---

TEST_F(MessageTest, ButtonsAnswerFirstAndNothingBehindSeesATouch) {
    // A panel registered earlier at the same priority, and a list row that is
    // asked before every modal layer.
    Catcher* behind = Catcher::create(-128, true);
    // It does not swallow, so a touch it has counted still goes on to the dialog.
    Catcher* row = Catcher::create(-129, false);
    scene->addChild(behind);
    scene->addChild(row);
    stage.stepFrames(1);

    Lib::addMessage("删除好友？", owner, 69);
    Message* dialog = dialogOn(owner);
    ASSERT_NE(dialog, nullptr);

    struct TapCase {
        const char* name;
        Vec2 window;
    };
    // The last point follows from the layout: the background's left edge is at 480 - 270 = 210 and
    // the button starts 34 further right at 244, so x = 240 misses it by 4. y = 440 is 20 below
    // the button's top edge at 420.
    const TapCase misses[] = {
        {"outside the background", {20, 20}},
        {"on the background, off the buttons", {480, 200}},
        {"just left of the OK button", {480 - 270 + 2 * 17 - 4, 320 - 180 + 2 * 140 + 20}},
    };
    for (const TapCase& t : misses) {
        SCOPED_TRACE(t.name);
        const int rowBefore = row->began;
        stage.tap(t.window.x, t.window.y);
        EXPECT_EQ(behind->began, 0);
        EXPECT_EQ(row->began, rowBefore + 1) << "a lower number is asked before the dialog";
        EXPECT_TRUE(owner->answers.empty());
        EXPECT_EQ(dialogOn(owner), dialog);
    }

    tapOn(buttonOf(dialog, 113));
    ASSERT_EQ(owner->answers.size(), 1u);
    EXPECT_EQ(owner->answers[0].tag, 113);
    EXPECT_EQ(behind->began, 0);
    EXPECT_EQ(dialogOn(owner), nullptr);

    stage.stepFrames(1);
    // A tap on the middle of the window, which the open dialog would have swallowed.
    stage.tap(480, 320);
    EXPECT_EQ(behind->began, 1) << "the layer behind works again once the dialog has closed";
    EXPECT_EQ(owner->answers.size(), 1u);
}

TEST_F(MessageTest, NewerDialogIsAskedFirstAndTheOlderWaits) {
    Lib::addMessage("旧的通知", owner, 86);
    Message* older = dialogOn(owner);
    engine::Node* olderOk = buttonOf(older, 113);
    Lib::addMessage("新的确认", owner, 69);
    Message* newer = nullptr;
    // Both dialogs carry the same tag, so the tag alone cannot tell them apart; the loop takes the
    // one that is not the older.
    for (engine::Node* child : owner->getChildren())
        if (child != older && child->getTag() == Message::kTagDialog)
            newer = static_cast<Message*>(child);
    ASSERT_NE(newer, nullptr);

    tapOn(olderOk);
    EXPECT_TRUE(owner->answers.empty()) << "the newer dialog swallows taps on the older one";

    tapOn(buttonOf(newer, 119));
    ASSERT_EQ(owner->answers.size(), 1u);
    EXPECT_EQ(owner->answers[0].tag, 119);
    EXPECT_EQ(owner->answers[0].state, 69);

    stage.stepFrames(1);
    tapOn(olderOk);
    ASSERT_EQ(owner->answers.size(), 2u);
    EXPECT_EQ(owner->answers[1].tag, 113);
    // Message::state is one value for all dialogs. Opening 69 overwrote the 86, and closing it did
    // not bring 86 back.
    EXPECT_EQ(owner->answers[1].state, 69) << "the kind opened last, not the older dialog's";
    EXPECT_EQ(dialogOn(owner), nullptr);
}

// --- The answer ---

TEST_F(MessageTest, OwnerHearsTheTagAfterCloseWhileTheDialogStillLives) {
    Lib::addMessage("确定购买？", owner, 100);
    Message* dialog = dialogOn(owner);
    engine::MenuItemSprite* cancel = buttonOf(dialog, 119);
    // After the frame only the owner and the touch registration hold it.
    stage.stepFrames(1);

    // Plain copies made in the hook, because the dialog may be gone once nextCallback has returned
    // and must not be touched after it.
    int kindSeen = 0;
    int tagSeen = 0;
    owner->onAnswer = [&](engine::Ref* item) {
        // Both are read after the dialog has left the owner; ASan reports a
        // dialog or button freed too early.
        kindSeen = dialog->getKind();
        tagSeen = static_cast<engine::Node*>(item)->getTag();
        // By the time the owner is called the dialog has left both the tree and the dispatcher,
        // yet it must stay readable until the call returns.
        EXPECT_EQ(dialog->getParent(), nullptr);
        EXPECT_FALSE(engine::Director::getInstance()->getTouchDispatcher()->isRegistered(dialog));
    };
    // Called as the button calls it, outside any touch dispatch, so that the
    // engine's own hold during a tap does not hide a missing one.
    dialog->nextCallback(cancel);
    ASSERT_EQ(owner->answers.size(), 1u);
    EXPECT_EQ(owner->answers[0].tag, 119);
    EXPECT_EQ(owner->answers[0].state, 100);
    EXPECT_TRUE(owner->answers[0].dialogClosed);
    EXPECT_EQ(kindSeen, 100);
    EXPECT_EQ(tagSeen, 119);
    EXPECT_EQ(Message::state, 100) << "kept after the dialog closed";
    EXPECT_EQ(dialogOn(owner), nullptr);
}

TEST_F(MessageTest, NetworkNoticeClosesOnOkAndCallsNoOne) {
    // Over the title screen the owner is a plain layer, only the parent.
    engine::Layer* titleLayer = engine::Layer::create();
    // titleLayer is a plain Layer and no myCCLayer, so it could not take an answer; the second
    // case shows that kind 87 closes without needing one.
    scene->addChild(titleLayer);
    stage.stepFrames(1);
    struct OwnerCase {
        const char* name;
        engine::Node* parent;
    };
    const OwnerCase cases[] = {{"over a panel", owner}, {"over the title screen", titleLayer}};
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::addMessage("联网失败，请重试！", c.parent, 87);
        Message* dialog = dialogOn(c.parent);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getOwner(), nullptr);
        tapOn(buttonOf(dialog, 113));
        EXPECT_EQ(dialogOn(c.parent), nullptr);
        EXPECT_TRUE(owner->answers.empty());
        EXPECT_EQ(Message::state, 87);
        stage.stepFrames(1);
    }
}

TEST_F(MessageTest, TapGateHoldsButtonsWhileARequestHoldsTheScreen) {
    struct GateCase {
        const char* name;
        bool touchMsg, touchKey;
        bool answered;
    };
    // A tap is stopped in one of the four combinations only: touchMsg set and touchKey not set.
    const GateCase cases[] = {
        {"no gate", false, false, true},
        {"request holds the screen", true, false, false},
        {"request holds it, tap let through", true, true, true},
        {"key without a hold", false, true, true},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner->answers.clear();
        Lib::addMessage("是否加速？", owner, 69);
        Message* dialog = dialogOn(owner);
        // The flags are set after the dialog has opened, so they meet the tap alone and not the
        // opening.
        Lib::touchMsg = c.touchMsg;
        Lib::touchKey = c.touchKey;
        tapOn(buttonOf(dialog, 113));
        EXPECT_EQ(owner->answers.size(), c.answered ? 1u : 0u);
        EXPECT_EQ(dialogOn(owner) == nullptr, c.answered);
        // touchKey is good for one tap. Both cases that set it are answered, so it ends false in
        // all four.
        EXPECT_EQ(Lib::touchKey, c.touchKey && !c.answered) << "a tap that gets through clears it";
        Lib::touchMsg = false;
        Lib::touchKey = false;
        // In the stopped case the dialog is still there, and dialogOn could find it in place of
        // the next one.
        owner->removeChildByTag(Message::kTagDialog);
        stage.stepFrames(1);
    }
}

// --- Mail ---

TEST_F(MessageTest, MailAreaOpensTheKeyboardAndKeepsTheDialogOpen) {
    struct MailCase {
        const char* name;
        int kind;
        bool stretched; // the area's pictures 2 x 5 instead of the pressed 1.2
    };
    const MailCase cases[] = {{"write mail", 79, true}, {"write mail to", 80, false}};
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner->answers.clear();
        Lib::addMessage("", owner, c.kind);
        Message* dialog = dialogOn(owner);
        engine::MenuItemSprite* area = buttonOf(dialog, Message::kTagMailArea);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->getContentSize().width, 224);
        EXPECT_EQ(area->getContentSize().height, 155);
        engine::Node* normal = area->getNormalImage();
        engine::Node* pressed = area->getSelectedImage();
        const engine::Size unscaled = pressed->getContentSize();
        EXPECT_FLOAT_EQ(normal->getScaleX(), c.stretched ? 2 : 1);
        EXPECT_FLOAT_EQ(normal->getScaleY(), c.stretched ? 5 : 1);
        EXPECT_FLOAT_EQ(pressed->getScaleX(), c.stretched ? 2 : 1.2f);
        EXPECT_FLOAT_EQ(pressed->getScaleY(), c.stretched ? 5 : 1.2f);
        expectPoint(pressed->getPosition(), Vec2(-0.1f * unscaled.width, -0.1f * unscaled.height),
                    "pressed area picture");

        // The dialog publishes its field through this static pointer, which is how the owner
        // reaches the text when the send button answers.
        CursorTextField* field = Lib::txtFiel_Xin;
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getParent(), area);
        EXPECT_EQ(field->maxLength, 100);
        EXPECT_FALSE(field->isPassword);
        EXPECT_TRUE(field->isSpace);
        expectPoint(field->getAnchorPoint(), Vec2(0, 1), "field anchor");
        // Anchor (0, 1) at y = 155 puts the field's top-left corner at the area's top edge, 2 in
        // from the left.
        expectPoint(field->getPosition(), Vec2(2, 155), "field position");

        // The area's tag 82 is an answer that does not close: the owner hears it, the dialog stays
        // and the keyboard opens.
        tapOn(area);
        EXPECT_EQ(dialogOn(owner), dialog);
        ASSERT_EQ(owner->answers.size(), 1u);
        EXPECT_EQ(owner->answers[0].tag, 82);
        EXPECT_FALSE(owner->answers[0].dialogClosed);
        EXPECT_TRUE(engine::TestKeyboard::isShown());

        engine::TestKeyboard::type("明天 见");
        std::string typed;
        // The text is copied during the answer, since the field goes with the dialog and the
        // pointer is null after the next frame.
        owner->onAnswer = [&](engine::Ref*) {
            if (Lib::txtFiel_Xin && Lib::txtFiel_Xin->getEnteredText())
                typed = *Lib::txtFiel_Xin->getEnteredText();
        };
        tapOn(buttonOf(dialog, 81));
        // The hook refers to typed, which ends with this pass of the loop, so it is cleared before
        // then.
        owner->onAnswer = nullptr;
        ASSERT_EQ(owner->answers.size(), 2u);
        EXPECT_EQ(owner->answers[1].tag, 81);
        EXPECT_EQ(owner->answers[1].state, c.kind);
        EXPECT_EQ(typed, "明天 见") << "the send answer reads the typed text";
        EXPECT_EQ(dialogOn(owner), nullptr);
        stage.stepFrames(1);
        EXPECT_EQ(Lib::txtFiel_Xin, nullptr) << "no field is left behind a closed dialog";
    }
}

TEST_F(MessageTest, MailReaderMarksAMailReadOnce) {
    // The four mails differ in their read flag: two unread, one read, one without a flag.
    Lib::jsonMessage = parse(R"([
        {"id": 12, "isread": false, "name": "a", "content": "b", "times": "c"},
        {"id": 15, "isread": false},
        {"id": 20, "isread": true},
        {"id": 21}
    ])");
    // One unread mail is counted although two are listed, so the second one shows that the counter
    // stops at 0.
    Lib::count_xin = 1;
    struct ReadStep {
        const char* name;
        int index;
        const char* readId;
        int count;
        bool flagged;
    };
    // The steps share one mailbox and one list of read ids. The first gives 12 and takes the
    // counter from 1 to 0, the second makes 12,15 and leaves it at 0. From then on nothing is
    // added: the mails are read, have no flag, or lie past the end.
    const ReadStep steps[] = {
        {"unread 12", 0, "12", 0, true},
        {"unread 15 with the counter at 0", 1, "12,15", 0, true},
        {"already read", 2, "12,15", 0, false},
        {"no read flag", 3, "12,15", 0, false},
        {"12 again", 0, "12,15", 0, false},
        {"past the mailbox", 9, "12,15", 0, false},
    };
    for (const ReadStep& s : steps) {
        SCOPED_TRACE(s.name);
        Lib::isUpXinCount = false;
        Lib::select0 = s.index;
        Lib::addMessage("", owner, 85);
        EXPECT_EQ(Lib::readId, s.readId);
        EXPECT_EQ(Lib::count_xin, s.count);
        EXPECT_EQ(Lib::isUpXinCount, s.flagged);
        // The non-const index would create a missing entry, so the step at 9 stays out of it; the
        // size check below then shows that the dialog created none either. The mail without a flag
        // is expected to have it set to true once opened.
        if (s.index < 4) {
            EXPECT_EQ(Lib::jsonMessage[s.index]["isread"], Json::Value(true));
        }
        EXPECT_EQ(Lib::jsonMessage.size(), 4u);
        owner->removeChildByTag(Message::kTagDialog);
    }
}

TEST_F(MessageTest, MailTextIsCappedOnACharacterAndServerTextIsOnlyText) {
    // 200 characters of 3 bytes are 600 bytes, well over the cap.
    std::string longContent;
    for (int i = 0; i < 200; ++i) longContent += "信";
    // "来自：" and the blank line around a 6-byte name leave 382 bytes, which
    // end one byte into the 128th character.
    std::string capped = "来自：%s%n%s\n\n";
    // 9 bytes of caption, 6 of name and 2 newlines make 17, and 399 - 17 = 382. 127 characters
    // take 381 of those; the one byte left would cut the next character, so the text ends at 398
    // and the time is lost with the rest.
    capped += longContent.substr(0, 127 * 3);
    struct MailCase {
        const char* name;
        const char* sender;
        std::string content;
        const char* times;
        std::string shown;
    };
    // The percent signs must come out as they went in, which holds only while the parts are joined
    // as plain text and not used as a format. In the last case 9 + 2 + 386 + 2 = 399 reaches the
    // cap without losing a byte.
    const MailCase cases[] = {
        {"format signs in every field", "%s%d", "%n%s%x", "%%", "来自：%s%d\n\n%n%s%x\n\n%%"},
        {"Chinese text past the cap", "%s%n%s", longContent, "2024", capped},
        {"exactly at the cap", "", std::string(399 - 13, 'a'), "",
         "来自：\n\n" + std::string(399 - 13, 'a') + "\n\n"},
    };
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value mail;
        mail["id"] = 1;
        mail["isread"] = true;
        mail["name"] = c.sender;
        mail["content"] = c.content;
        mail["times"] = c.times;
        Lib::jsonMessage = Json::Value(Json::arrayValue);
        Lib::jsonMessage.append(mail);
        Lib::select0 = 0;
        Lib::addMessage("", owner, 85);
        engine::LabelTTF* label = nullptr;
        for (engine::Node* child : backgroundOf(dialogOn(owner))->getChildren())
            if (auto* found = dynamic_cast<engine::LabelTTF*>(child)) label = found;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
        EXPECT_LE(label->getString().size(), 399u);
        owner->removeChildByTag(Message::kTagDialog);
    }
}

// --- Level-up ---

TEST_F(MessageTest, LevelUpShowsTheLevelCaptionsAndWhatItUnlocks) {
    // The entries test one rule each. At level 5 buildings 1 and 2 unlock, 9 belongs to level 4
    // and is left out, and the id with a path in it has the right level but gives no picture.
    // Courier 2 waits for level 6.
    Lib::jsonShop = parse(R"({
        "buildshops": [{"objId": 1, "lv": 5}, {"objId": 9, "lv": 4}, {"objId": "../1", "lv": 5},
                       {"objId": 2, "lv": 5}],
        "shipshops": [{"objId": 1, "lv": 5}, {"objId": 2, "lv": 6}]
    })");
    struct UnlockCase {
        const char* name;
        int level;
        std::vector<std::string> buildings; // left to right
        std::vector<std::string> couriers;
    };
    const UnlockCase cases[] = {
        {"level 5", 5, {"build1.png", "build2.png"}, {"ship1_0.png"}},
        {"nothing unlocks", 8, {}, {}},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The level goes in twice, as Lib::Lv and as the message text; the two must agree for the
        // expectations below to hold.
        Lib::Lv = c.level;
        Lib::addMessage(std::to_string(c.level), owner, 97);
        engine::Sprite* background = backgroundOf(dialogOn(owner));
        ASSERT_NE(background, nullptr);

        engine::LabelAtlas* digits = nullptr;
        std::vector<engine::LabelTTF*> captions;
        std::vector<engine::Sprite*> pictures;
        for (engine::Node* child : background->getChildren()) {
            if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(child)) digits = atlas;
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) captions.push_back(label);
            if (auto* picture = dynamic_cast<engine::Sprite*>(child)) pictures.push_back(picture);
        }
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(digits->getString(), std::to_string(c.level));
        EXPECT_EQ(digits->getCharMapFile(), "number4.png");
        EXPECT_EQ(digits->getItemWidth(), 50);
        EXPECT_EQ(digits->getItemHeight(), 56);
        EXPECT_EQ(digits->getStartChar(), '0');
        expectPoint(digits->getAnchorPoint(), Vec2(0.5f, 0.5f), "level anchor");
        expectPoint(digits->getPosition(), designPoint(background, 105, 140), "level position");

        struct CaptionRow {
            const char* text;
            float x, y;
        };
        const CaptionRow expectedCaptions[] = {{"新解锁的建筑", 292, 59},
                                               {"新解锁的快递员", 292, 162}};
        ASSERT_EQ(captions.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(expectedCaptions[i].text);
            EXPECT_EQ(captions[i]->getString(), expectedCaptions[i].text);
            EXPECT_EQ(captions[i]->getFontSize(), 20);
            EXPECT_EQ(captions[i]->getDimensions().width, 450);
            EXPECT_EQ(captions[i]->getDimensions().height, 40);
            EXPECT_EQ(captions[i]->getHorizontalAlignment(), TextHAlignment::Center);
            expectPoint(captions[i]->getAnchorPoint(), Vec2(0.5f, 0.5f), "caption anchor");
            expectPoint(captions[i]->getPosition(),
                        designPoint(background, expectedCaptions[i].x, expectedCaptions[i].y),
                        "caption position");
        }

        // The title and the egg come first (checked with every kind), then the rows.
        ASSERT_EQ(pictures.size(), 2 + c.buildings.size() + c.couriers.size());
        struct Row {
            const std::vector<std::string>& names;
            float y;
        };
        // Starts behind the title and the egg and runs on through both rows, since the buildings
        // come before the couriers among the children.
        std::size_t at = 2;
        for (const Row& row : {Row{c.buildings, 152}, Row{c.couriers, 235}}) {
            float x = 2 * 213;
            for (const std::string& name : row.names) {
                SCOPED_TRACE(name);
                engine::Sprite* picture = pictures[at++];
                expectPicture(picture, name);
                expectPoint(picture->getAnchorPoint(), Vec2(0, 0), "unlock anchor");
                expectPoint(picture->getPosition(),
                            Vec2(x, background->getContentSize().height - 2 * row.y),
                            "unlock position");
                // Pictures stand side by side without a gap. The width is cut to a whole number
                // before it is added, so 80.5 would move the next one by 80; x starts again at 426
                // for the second row.
                x += static_cast<int>(picture->getContentSize().width);
            }
        }

        tapOn(buttonOf(dialogOn(owner), 119));
        ASSERT_FALSE(owner->answers.empty());
        EXPECT_EQ(owner->answers.back().tag, 119);
        EXPECT_EQ(dialogOn(owner), nullptr);
        stage.stepFrames(1);
    }
}

} // namespace
