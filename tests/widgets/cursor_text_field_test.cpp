// The text input field on the stage, typed through the test keyboard: what it
// keeps and shows for each insertion and delete (Chinese text, byte limits,
// password echo), the keyboard closed by newlines and touches, the shared
// display width, and the cursor's place and blink.
#include "engine/actions/FadeOut.h"
#include "engine/input/TestKeyboard.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/Stage.h"
#include "widgets/CursorTextField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using engine::Color3B;
using engine::TestKeyboard;
using engine::Vec2;

namespace {

const Color3B kBlack(0, 0, 0);

// A modal panel behind the field: it claims and swallows at -128.
class PanelBehind : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(PanelBehind)
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    // As a targeted, swallowing delegate the panel ends a touch's way. The field must be asked
    // earlier for both to hear it.
    void registerWithTouchDispatcher() override {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128,
                                                                                   true);
    }
    // Returning true claims the touch, which is what brings the later end to this panel. A field
    // that swallowed the touch would leave phases empty.
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        phases.push_back("began");
        return true;
    }
    void touchEnded(engine::Touch*, engine::TouchEvent*) override { phases.push_back("ended"); }
    std::vector<std::string> phases;
};

// The owner of a button that opens the field's keyboard.
class Opener : public engine::Ref {
public:
    void open(engine::Ref*) {
        ++taps;
        if (field) field->openIME();
    }
    CursorTextField* field = nullptr;
    int taps = 0;
};

class CursorTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* scene = engine::Scene::create();
        root = engine::Layer::create();
        scene->addChild(root);
        stage.runScene(scene);
    }
    // The stage goes first, since that frees the fields, and only then can the check tell whether
    // a freed field still holds the keyboard. The width limit is static and outlives the test, so
    // it is set back to 100.
    void TearDown() override {
        stage.teardown();
        engine::TextFieldTTF::setDisplayWidthLimit(100);
        EXPECT_FALSE(TestKeyboard::isShown()) << "a freed field must not keep the keyboard";
    }

    // A field made on a 224 x 40 box, as the login form makes its boxes, and
    // put on the stage.
    CursorTextField* addField(int maxLength = 12, bool password = false, bool spaces = false,
                              float width = 224) {
        // The box is the field's background: its size gives getRect() and the wrap width, and as
        // the parent it keeps the field alive. The returned pointer is borrowed and dies with the
        // box when root is emptied, unless a test retains it.
        auto* box = engine::Node::create();
        box->setContentSize(engine::Size(width, 40));
        box->setPosition(Vec2(100, 100));
        CursorTextField* field =
            CursorTextField::textFieldWithPlaceHolder("输入名字", "Arial", 20, box);
        field->setAnchorPoint(Vec2(0, 0));
        field->setPosition(Vec2(4, 0));
        field->maxLength = maxLength;
        field->isPassword = password;
        field->isSpace = spaces;
        box->addChild(field);
        root->addChild(box);
        return field;
    }

    testsupport::Stage stage;
    engine::Layer* root = nullptr;
};

// One keyboard step: type text as one insertion, or press backspace.
struct Key {
    enum Kind { Type, Backspace } kind;
    std::string text;
};
// The whole string is kept, length included, so a text with a zero byte in it stays uncut in the
// step.
Key type(std::string text) { return {Key::Type, std::move(text)}; }
const Key kBackspace{Key::Backspace, ""};

void press(const Key& key) {
    if (key.kind == Key::Type)
        TestKeyboard::type(key.text);
    else
        TestKeyboard::backspace();
}

} // namespace

// Each case types into a field of its own and compares three views of it: the entered text, which
// may be absent or present but empty, the string on show, and the placeholder flag.
TEST_F(CursorTextFieldTest, TypingAndDeletingKeepAndShowTheText) {
    struct Case {
        const char* name;
        int maxLength;
        bool password, spaces;
        std::vector<Key> keys;
        bool entered;      // whether the entered text exists
        std::string kept;  // the entered text, when it exists
        std::string shown; // "" when the placeholder shows
    };
    // A Chinese character here is three bytes in UTF-8 and the echo draws a star per byte: 2 x 3 =
    // 6.
    const std::string stars6(6, '*');
    // The limit counts bytes. In the third case abcdefghij takes 10 of 12; two Chinese characters
    // would make 16 and one would make 13, so both offers are dropped whole, and ab then fills the
    // field to exactly 12. In the last case 9 + 6 = 15 is over too, and nine stars stay.
    const Case cases[] = {
        {"twelfth byte accepted, thirteenth dropped",
         12,
         false,
         false,
         {type("abcdefghijk"), type("l"), type("m")},
         true,
         "abcdefghijkl",
         "abcdefghijkl"},
        {"four Chinese characters fill 12 bytes, a fifth is dropped",
         12,
         false,
         false,
         {type("中"), type("文"), type("输"), type("入"), type("法")},
         true,
         "中文输入",
         "中文输入"},
        {"an offer that would cross the limit is dropped whole, not cut",
         12,
         false,
         false,
         {type("abcdefghij"), type("中文"), type("中"), type("ab")},
         true,
         "abcdefghijab",
         "abcdefghijab"},
        {"a word offered at once that fits exactly",
         12,
         false,
         false,
         {type("中文输入")},
         true,
         "中文输入",
         "中文输入"},
        {"an insertion dropped for the limit leaves the entered text absent",
         2,
         false,
         false,
         {type("中")},
         false,
         "",
         ""},
        {"a backspace removes a whole Chinese character",
         12,
         false,
         false,
         {type("ab中文"), kBackspace},
         true,
         "ab中",
         "ab中"},
        {"deleting the last character leaves an empty entered text",
         12,
         false,
         false,
         {type("中"), kBackspace},
         true,
         "",
         ""},
        {"a backspace on an empty field reports nothing",
         12,
         false,
         false,
         {kBackspace},
         false,
         "",
         ""},
        {"a single space is refused", 12, false, false, {type(" ")}, false, "", ""},
        {"a single space is taken where spaces are allowed",
         100,
         false,
         true,
         {type("a"), type(" "), type("b")},
         true,
         "a b",
         "a b"},
        {"a space among other characters is accepted",
         12,
         false,
         false,
         {type("a b"), type("  ")},
         true,
         "a b  ",
         "a b  "},
        {"the offer ends at its first zero byte",
         12,
         false,
         false,
         {type(std::string("ab\0cd", 5))},
         true,
         "ab",
         "ab"},
        {"an offer starting with a zero byte is no insertion",
         12,
         false,
         false,
         {type(std::string("\0ab", 3))},
         false,
         "",
         ""},
        {"password echo, one star per byte", 12, true, false, {type("abc")}, true, "abc", "***"},
        {"password delete removes one ASCII byte",
         12,
         true,
         false,
         {type("abc"), kBackspace},
         true,
         "ab",
         "**"},
        {"password Chinese shows three stars a character",
         12,
         true,
         false,
         {type("中文")},
         true,
         "中文",
         stars6},
        {"password delete removes the whole Chinese character",
         12,
         true,
         false,
         {type("中文"), kBackspace},
         true,
         "中",
         "***"},
        {"password delete of mixed text, down to empty",
         12,
         true,
         false,
         {type("a中"), kBackspace, kBackspace},
         true,
         "",
         ""},
        {"password over the limit is dropped whole",
         12,
         true,
         false,
         {type("中文输"), type("中文")},
         true,
         "中文输",
         std::string(9, '*')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorTextField* field = addField(c.maxLength, c.password, c.spaces);
        field->openIME();
        for (const Key& key : c.keys) press(key);
        // Absent and empty are different results: a field that never kept an insertion has a null
        // pointer, one typed in and then emptied has an empty string. The assert guards the
        // dereference below.
        ASSERT_EQ(field->getEnteredText() != nullptr, c.entered);
        if (c.entered) {
            EXPECT_EQ(*field->getEnteredText(), c.kept);
        }
        EXPECT_EQ(field->getString(), c.shown);
        // The placeholder depends on what is shown, not on whether an entered text exists, so it
        // is back after the last character is deleted.
        EXPECT_EQ(field->isShowingPlaceHolder(), c.shown.empty());
        EXPECT_EQ(field->getShownString(), c.shown.empty() ? "输入名字" : c.shown);
        EXPECT_TRUE(TestKeyboard::isShown());
        // Close the keyboard while the field still exists, then empty root so that the next case
        // starts with no older field listening.
        field->closeIME();
        root->removeAllChildren();
    }
}

TEST_F(CursorTextFieldTest, NewFieldAsBuilt) {
    // The box is never put on the stage, so what follows is the state that building alone gives,
    // the running cursor action included.
    auto* box = engine::Node::create();
    box->setContentSize(engine::Size(224, 40));
    CursorTextField* field =
        CursorTextField::textFieldWithPlaceHolder(nullptr, "Arial", 20.7f, box);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "");
    EXPECT_EQ(field->getFontSize(), 20.7f);
    EXPECT_EQ(field->getColor(), kBlack);
    EXPECT_EQ(field->getPlaceHolderColor(), engine::TextFieldTTF::kDefaultPlaceHolderColor);
    EXPECT_EQ(field->maxLength, 100);
    EXPECT_FALSE(field->isPassword);
    EXPECT_FALSE(field->isSpace);
    EXPECT_EQ(field->getEnteredText(), nullptr);
    EXPECT_EQ(field->getRect(), engine::Rect(0, 0, 224, 40));
    // The font size is cut to a whole number before the bar gets its 2 extra.
    engine::Sprite* cursor = field->getCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getParent(), field);
    // 20.7 is cut to 20 and 20 + 2 gives 22; without the cut the height would be 22.7.
    EXPECT_EQ(cursor->getContentSize(), engine::Size(1, 22));
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_EQ(cursor->getPosition(), Vec2(0, 0)) << "no placeholder: half of no height";
    EXPECT_EQ(cursor->getTexture()->getData(), (std::vector<unsigned char>{0, 0, 0}));
    EXPECT_EQ(cursor->numberOfRunningActions(), 1u);
}

// The shown colour records whether an offer got as far as being typed text. A refused space does
// not count and the placeholder keeps its own colour; the first real character turns it black, and
// it stays black when the field is emptied.
TEST_F(CursorTextFieldTest, PlaceholderReturnsWhenEmptiedInBlack) {
    CursorTextField* field = addField();
    field->openIME();
    TestKeyboard::type(" ");
    EXPECT_EQ(field->getShownColor(), engine::TextFieldTTF::kDefaultPlaceHolderColor)
        << "a refused space is no typed text";
    TestKeyboard::type("中");
    EXPECT_EQ(field->getShownColor(), kBlack);
    TestKeyboard::backspace();
    EXPECT_TRUE(field->isShowingPlaceHolder());
    EXPECT_EQ(field->getShownString(), "输入名字");
    EXPECT_EQ(field->getShownColor(), kBlack) << "from the first typed text on, black";
    EXPECT_EQ(field->getCursor()->getPosition().x, 0);

    // An offer dropped for the limit still counts as typed text.
    CursorTextField* small = addField(2);
    // Opening the keyboard here takes it over from the first field, which was not closed.
    small->openIME();
    TestKeyboard::type("中");
    EXPECT_TRUE(small->isShowingPlaceHolder());
    EXPECT_EQ(small->getShownColor(), kBlack);
}

TEST_F(CursorTextFieldTest, NewlineEndsInputAndClosesTheKeyboard) {
    CursorTextField* field = addField();
    field->openIME();
    TestKeyboard::type("ab");
    TestKeyboard::enter();
    EXPECT_FALSE(TestKeyboard::isShown());
    EXPECT_EQ(*field->getEnteredText(), "ab");
    TestKeyboard::type("cd");
    EXPECT_EQ(*field->getEnteredText(), "ab") << "nothing reaches a field without the keyboard";

    // A newline inside one insertion: what comes before it is taken.
    field->openIME();
    // ab plus cd gives abcd; ef lies behind the newline and is not taken.
    TestKeyboard::type("cd\nef");
    EXPECT_FALSE(TestKeyboard::isShown());
    EXPECT_EQ(*field->getEnteredText(), "abcd");
    EXPECT_EQ(field->getString(), "abcd");
}

TEST_F(CursorTextFieldTest, EveryTouchEndClosesTheKeyboardAndNothingIsSwallowed) {
    // The panel registers first: the field is still asked before it.
    auto* panel = PanelBehind::create();
    root->addChild(panel);
    CursorTextField* field = addField();
    EXPECT_TRUE(field->getCursor()->isVisible());

    struct Case {
        const char* name;
        Vec2 window;
    };
    // The first point is given in the field's own coordinates and goes through world to window
    // coordinates, because the stage taps like a finger on the window.
    const Case cases[] = {
        {"on the field", testsupport::windowPoint(field->convertToWorldSpace(Vec2(10, 10)))},
        {"far from it", Vec2(900, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->phases.clear();
        field->openIME();
        EXPECT_TRUE(field->getCursor()->isVisible());
        stage.tap(c.window.x, c.window.y);
        EXPECT_FALSE(TestKeyboard::isShown());
        EXPECT_FALSE(field->getCursor()->isVisible());
        // The panel is asked after the field and still hears the whole touch, so the field let it
        // pass.
        EXPECT_EQ(panel->phases, (std::vector<std::string>{"began", "ended"}));
    }

    // A cancelled touch changes nothing.
    field->openIME();
    stage.touchesDown({{0, 500, 300}});
    stage.touchesCancel({{0, 500, 300}});
    EXPECT_TRUE(TestKeyboard::isShown());
    EXPECT_TRUE(field->getCursor()->isVisible());
    field->closeIME();
}

TEST_F(CursorTextFieldTest, AButtonThatOpensTheKeyboardLeavesItOpen) {
    CursorTextField* field = addField();
    Opener opener;
    opener.field = field;
    // The button has no pictures, so its size is set by hand to give it an area to tap.
    auto* button =
        engine::MenuItemSprite::create(nullptr, nullptr, &opener, menu_selector(Opener::open));
    button->setContentSize(engine::Size(80, 40));
    button->setPosition(Vec2(300, 300));
    auto* menu = engine::Menu::create(button);
    menu->setPosition(Vec2(0, 0));
    root->addChild(menu);
    stage.stepFrames(1);

    const Vec2 at = testsupport::windowPoint(button->convertToWorldSpace(Vec2(40, 20)));
    stage.tap(at.x, at.y);
    EXPECT_EQ(opener.taps, 1);
    // Both effects come from one touch end. The field closes the keyboard first and the button's
    // callback runs after it; the other way round the button would open a keyboard that closes at
    // once.
    EXPECT_TRUE(TestKeyboard::isShown()) << "closed at the touch end, opened by the button";
    EXPECT_TRUE(field->getCursor()->isVisible());
    stage.tap(10, 10);
    EXPECT_FALSE(TestKeyboard::isShown());
    // The button holds the address of opener, which ends with this function, before TearDown runs.
    // The menu has to go first.
    root->removeAllChildren();
}

TEST_F(CursorTextFieldTest, LeavingTheStageEndsItsTouches) {
    CursorTextField* field = addField();
    engine::TouchDispatcher* touches = stage.director()->getTouchDispatcher();
    EXPECT_TRUE(touches->isRegistered(field));
    // The extra reference keeps the field alive once the tree lets go of it, so it can be tried
    // off the stage. The release at the end gives it back.
    field->retain();
    root->removeAllChildren();
    EXPECT_FALSE(touches->isRegistered(field));
    field->openIME();
    stage.tap(10, 10);
    EXPECT_TRUE(TestKeyboard::isShown()) << "an off-stage field hears no touch";
    field->closeIME();
    field->release();
}

// The limit is one static value that both fields use, so each has to set its own before its text
// changes: box width less 10, so 224 gives 214 and 60 gives 50.
TEST_F(CursorTextFieldTest, EachFieldSetsTheSharedWidthBeforeItChanges) {
    CursorTextField* wide = addField(100, false, true, 224);
    CursorTextField* narrow = addField(100, false, true, 60);
    struct Case {
        const char* name;
        CursorTextField* field;
        Key key;
        int limit;
    };
    const Case cases[] = {
        {"insert into the 224 box", wide, type("ab"), 214},
        {"insert into the 60 box", narrow, type("ab"), 50},
        {"delete in the 224 box", wide, kBackspace, 214},
        {"delete in the 60 box", narrow, kBackspace, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.field->openIME();
        // 999 matches neither field, so the expected limit can only come from the key press that
        // follows, not from an earlier case.
        engine::TextFieldTTF::setDisplayWidthLimit(999);
        press(c.key);
        EXPECT_EQ(engine::TextFieldTTF::getDisplayWidthLimit(), c.limit);
    }

    // A long text wraps inside the limit and the cursor stands at its widest line.
    narrow->openIME();
    // narrow still holds an a from the steps above. With six characters of 20 that makes 130, far
    // over 50, so the text must wrap, and the cursor follows the content width rather than the
    // last line.
    TestKeyboard::type("中文中文中文");
    EXPECT_LE(narrow->getContentSize().width, 50);
    EXPECT_GT(narrow->getLines().size(), 1u);
    EXPECT_EQ(narrow->getCursor()->getPosition().x, narrow->getContentSize().width);
    narrow->closeIME();
}

TEST_F(CursorTextFieldTest, WithoutABackgroundNothingShownChanges) {
    CursorTextField* field =
        CursorTextField::textFieldWithPlaceHolder("输入名字", "Arial", 20, nullptr);
    ASSERT_NE(field, nullptr);
    root->addChild(field);
    EXPECT_EQ(field->getRect(), engine::Rect(0, 0, 0, 0));
    field->openIME();
    TestKeyboard::type("ab");
    EXPECT_TRUE(field->isShowingPlaceHolder());
    EXPECT_EQ(*field->getEnteredText(), "ab");
    field->closeIME();
}

// Size 20: an ASCII character advances 10, a Chinese one 20.
TEST_F(CursorTextFieldTest, CursorStandsAfterTheShownText) {
    CursorTextField* plain = addField();
    CursorTextField* password = addField(12, true);
    struct Case {
        const char* name;
        CursorTextField* field;
        Key key;
        float x;
    };
    // The steps build on each other, since a field keeps its text from case to case: ab is 2 x 10
    // = 20, one Chinese character makes 40, a backspace goes back to 20. The dropped offer is 15
    // bytes on top of 2, over the limit of 12. Three stars are 3 x 10 = 30.
    const Case cases[] = {
        {"two ASCII", plain, type("ab"), 20},
        {"then a Chinese character", plain, type("中"), 40},
        {"backspace", plain, kBackspace, 20},
        {"refused space stays", plain, type(" "), 20},
        {"dropped offer stays", plain, type("中文输入法"), 20},
        {"password Chinese: three stars", password, type("中"), 30},
        {"password after delete: back to 0", password, kBackspace, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.field->openIME();
        press(c.key);
        EXPECT_EQ(c.field->getCursor()->getPosition().x, c.x);
        // Half the placeholder's height, however the text changes.
        EXPECT_EQ(c.field->getCursor()->getPosition().y, 10);
    }
    plain->openIME();
    // Only ab is left in the plain field, so two backspaces empty it and the cursor returns to the
    // start.
    TestKeyboard::backspace(2);
    EXPECT_EQ(plain->getCursor()->getPosition().x, 0);
    plain->closeIME();
}

TEST_F(CursorTextFieldTest, CursorBlinksUnderTheScheduler) {
    CursorTextField* field = addField();
    engine::Sprite* cursor = field->getCursor();
    // Out 0.25 s, in 0.25 s, again and again, in steps of 0.125 s.
    const int expected[] = {128, 0, 128, 255, 128, 0, 128, 255, 128, 0};
    // A step of 0.125 s is half a fade, so the opacity goes from 255 through 127.5 to 0 and back.
    // Both times are exact in binary, so ten steps do not drift.
    for (std::size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        SCOPED_TRACE("after step " + std::to_string(i + 1));
        stage.stepFrames(1, 0.125f);
        // Half of 255 is 127.5 and may land on 127 or 128, hence the tolerance of 1. The cast
        // makes the difference signed.
        EXPECT_LE(std::abs(static_cast<int>(cursor->getOpacity()) - expected[i]), 1);
    }
}
