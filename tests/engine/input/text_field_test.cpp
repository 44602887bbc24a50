// The text field's delegate protocol, typed through the test keyboard:
// attach and detach asked, insertions offered and declined, newlines ending
// input, backspaces reported with their byte counts, and what is shown.
#include "engine/base/AutoreleasePool.h"
#include "engine/input/IMEDispatcher.h"
#include "engine/input/TestKeyboard.h"
#include "engine/input/TextFieldDelegate.h"
#include "engine/input/TextFieldTTF.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using engine::Color3B;
using engine::Size;
using engine::TestKeyboard;
using engine::TextFieldTTF;

namespace {

// Records every hook as "<hook> <text>/<len>" and answers as configured.
class Recorder : public engine::TextFieldDelegate {
public:
    // One list for every kind of hook, so comparing it whole checks the order of the calls as well
    // as their number. Tests clear it once the setup calls are done.
    std::vector<std::string> calls;
    // Returned as it is from the attach hook, where true means no: the field must then stay
    // without the keyboard.
    bool refuseAttach = false;
    bool refuseDetach = false;
    // Matched against the whole piece of text offered, so a newline is declined by listing "\n"
    // itself and not the escaped form that the log shows.
    std::set<std::string> declinedTexts;
    bool declineDelete = false;
    // Runs after the call is logged and before the answer is given, so a test can change the
    // field's text while the field still waits for the answer.
    std::function<void(TextFieldTTF*, int)> onDelete;
    // Called before refuseDetach is returned, so the field may already be out of its parent when
    // it gets the answer.
    std::function<void(TextFieldTTF*)> onDetach;
    std::function<void(TextFieldTTF*)> onInsert;
    int draws = 0;

    bool onTextFieldAttachWithIME(TextFieldTTF*) override {
        calls.push_back("attach");
        return refuseAttach;
    }
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override {
        calls.push_back("detach");
        if (onDetach) onDetach(sender);
        return refuseDetach;
    }
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, int len) override {
        // Copied before onInsert runs, because that hook may remove the field; the log entry and
        // the answer then no longer depend on the pointer passed in.
        std::string t(text);
        if (onInsert) onInsert(sender);
        // The length is logged as it was passed and is not measured from the text, so a wrong byte
        // count shows up: "中文" has to appear with 6, not 2. A newline is written as a backslash
        // and an n to keep the entry readable.
        calls.push_back("insert " + (t == "\n" ? std::string("\\n") : t) + "/" +
                        std::to_string(len));
        return declinedTexts.count(t) > 0;
    }
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* delText, int len) override {
        calls.push_back("delete " + std::string(delText) + "/" + std::to_string(len));
        if (onDelete) onDelete(sender, len);
        return declineDelete;
    }
    bool onDraw(TextFieldTTF*) override {
        ++draws;
        return false;
    }
};

// What the game's field does on a backspace: shorten the text itself.
void shorten(TextFieldTTF* field, int len) {
    // len counts bytes: for "输入" (6 bytes) and len 3 the first 3 bytes stay, which is "输". It must
    // not exceed the size of the text, since the unsigned subtraction would wrap and substr would
    // then keep everything.
    std::string text = field->getString();
    field->setString(text.substr(0, text.size() - static_cast<std::size_t>(len)));
}

class TextField : public ::testing::Test {
protected:
    void SetUp() override {
        field = TextFieldTTF::create("输入名字", "Arial", 20);
        ASSERT_NE(field, nullptr);
        // Keeps the field alive when a test drains the autorelease pool halfway, as the removal
        // and destruction tests do.
        field->retain();
        field->setDelegate(&recorder);
    }
    void TearDown() override {
        // The release comes before the drain so that the last reference goes here, and the
        // keyboard check below sees the state after the field's destruction.
        field->release();
        engine::AutoreleasePool::instance().drain();
        // The limit is static and outlives the field, so a test that changed it would otherwise
        // alter the wrapping in the tests after it.
        TextFieldTTF::setDisplayWidthLimit(100);
        EXPECT_FALSE(TestKeyboard::isShown()) << "a destroyed field must not keep the keyboard";
    }

    TextFieldTTF* field = nullptr;
    // A member of the fixture, so it is still there when TearDown destroys the field that points
    // to it.
    Recorder recorder;
};

} // namespace

TEST_F(TextField, AttachAndDetachAreAsked) {
    // The refuse flags are the delegate's answers, while attached and detached are what the
    // field's own calls must return. With attach refused, detachWithIME returns false without
    // asking, hence no "detach" in that row.
    struct Case {
        const char* name;
        bool refuseAttach, refuseDetach;
        bool attached, detached;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"both allowed", false, false, true, true, {"attach", "detach"}},
        {"attach refused: nothing to detach", true, false, false, false, {"attach"}},
        {"detach refused: the keyboard stays", false, true, true, false, {"attach", "detach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        recorder.refuseAttach = c.refuseAttach;
        recorder.refuseDetach = c.refuseDetach;
        EXPECT_EQ(field->attachWithIME(), c.attached);
        EXPECT_EQ(TestKeyboard::isShown(), c.attached);
        EXPECT_EQ(field->detachWithIME(), c.detached);
        // True just for the row where attach worked and detach was refused. In the first row the
        // keyboard is gone again, in the second it never came up.
        EXPECT_EQ(TestKeyboard::isShown(), c.attached && !c.detached);
        EXPECT_EQ(recorder.calls, c.calls);
        // The refusing row leaves the field attached; this lets go of the keyboard, which TearDown
        // expects to be hidden.
        recorder.refuseDetach = false;
        field->detachWithIME();
    }
}

TEST_F(TextField, AnotherFieldGetsTheKeyboardOnlyWhenTheFirstLetsGo) {
    Recorder other;
    TextFieldTTF* second = TextFieldTTF::create("", "Arial", 20);
    second->setDelegate(&other);
    ASSERT_TRUE(field->attachWithIME());

    recorder.refuseDetach = true;
    // The holder is asked to detach before the newcomer is asked to attach. A refusal stops the
    // change at that point, so nothing has to be undone.
    EXPECT_FALSE(second->attachWithIME());
    EXPECT_TRUE(other.calls.empty()) << "the newcomer is not asked while the first holds on";
    EXPECT_EQ(engine::IMEDispatcher::getInstance()->getAttachedDelegate(), field);

    recorder.refuseDetach = false;
    EXPECT_TRUE(second->attachWithIME());
    EXPECT_EQ(engine::IMEDispatcher::getInstance()->getAttachedDelegate(), second);
    // Typed text goes to the attached field alone, which proves that the handover moved the input
    // and not just the dispatcher's pointer.
    TestKeyboard::type("x");
    EXPECT_EQ(second->getString(), "x");
    EXPECT_EQ(field->getString(), "");
    // Done while `other` still exists: the second field stays in the pool until TearDown drains
    // it, and by then this local recorder is gone.
    EXPECT_TRUE(second->detachWithIME());
}

TEST_F(TextField, InsertionsAreOfferedAndMayBeDeclined) {
    struct Case {
        const char* name;
        std::set<std::string> declined;
        std::vector<std::string> typed;
        std::string text;
        // False in each row that types a newline, whether the delegate accepts or declines it: the
        // answer to a newline does not decide whether input ends.
        bool attachedAfter;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"accepted, byte counts",
         {},
         {"ab", "中文"},
         "ab中文",
         true,
         {"insert ab/2", "insert 中文/6"}},
        {"declined insertion changes nothing",
         {"x"},
         {"a", "x", "b"},
         "ab",
         true,
         {"insert a/1", "insert x/1", "insert b/1"}},
        {"declined newline ends input",
         {"\n"},
         {"a", "\n", "b"},
         "a",
         false,
         {"insert a/1", "insert \\n/1", "detach"}},
        {"accepted newline ends input too, never inserted",
         {},
         {"a", "\n"},
         "a",
         false,
         {"insert a/1", "insert \\n/1", "detach"}},
        {"newline inside an insertion: the rest is dropped",
         {},
         {"ab\ncd"},
         "ab",
         false,
         {"insert ab/2", "insert \\n/1", "detach"}},
        {"leading newline offers no empty text",
         {},
         {"\nab"},
         "",
         false,
         {"insert \\n/1", "detach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same field serves all rows, and text left by the row before would be part of the
        // next result.
        field->setString("");
        recorder.declinedTexts = c.declined;
        ASSERT_TRUE(field->attachWithIME());
        // Drops the "attach" entry, so the expected lists start with the first insertion.
        recorder.calls.clear();
        // Typing goes on after a newline has ended input. In the row "a", "\n", "b" the last
        // letter finds no attached field, so it is neither offered nor inserted.
        for (const std::string& t : c.typed) TestKeyboard::type(t);
        EXPECT_EQ(field->getString(), c.text);
        EXPECT_EQ(TestKeyboard::isShown(), c.attachedAfter);
        EXPECT_EQ(recorder.calls, c.calls);
        field->detachWithIME();
    }
}

TEST_F(TextField, BackspaceReportsTheLastCharactersBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::string call;
        std::string after;
    };
    const Case cases[] = {
        {"ascii", "abc", "delete c/1", "ab"},
        {"chinese", "输入", "delete 入/3", "输"},
        {"chinese after ascii", "a名", "delete 名/3", "a"},
        {"two-byte latin", "café", "delete é/2", "caf"},
        {"emoji", "a😀", "delete 😀/4", "a"},
        {"password stars, one byte each", "***", "delete */1", "**"},
    };
    // Accepting a delete removes nothing by itself when a delegate is set, so the hook has to cut
    // the text using the byte count it was given.
    recorder.onDelete = shorten;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setString(c.text);
        ASSERT_TRUE(field->attachWithIME());
        recorder.calls.clear();
        TestKeyboard::backspace();
        // One backspace gives one report for a whole character, even when it is several bytes
        // long: "a😀" reports 4 bytes once and leaves "a".
        EXPECT_EQ(recorder.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(field->getString(), c.after);
        EXPECT_EQ(field->getShownString(), c.after);
        field->detachWithIME();
    }
}

TEST_F(TextField, AfterABackspaceTheFieldKeepsWhatTheDelegateSet) {
    struct Case {
        const char* name;
        bool decline;
        const char* delegateSets; // null: the delegate leaves the text alone
        std::string text;
    };
    const Case cases[] = {
        {"accepted, delegate changed nothing: nothing removed", false, nullptr, "abc"},
        {"accepted, delegate's own text", false, "XY", "XY"},
        {"declined, delegate's own text", true, "XY", "XY"},
        {"declined, nothing changed", true, nullptr, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setString("abc");
        recorder.declineDelete = c.decline;
        // Takes the row by reference and is therefore set again in each pass. With a null text it
        // does nothing, which shows that the field does not shorten the text on its own under
        // either answer.
        recorder.onDelete = [&](TextFieldTTF* f, int) {
            if (c.delegateSets) f->setString(c.delegateSets);
        };
        ASSERT_TRUE(field->attachWithIME());
        TestKeyboard::backspace();
        EXPECT_EQ(field->getString(), c.text);
        field->detachWithIME();
    }
}

TEST_F(TextField, PlaceholderWhileTheTextIsEmpty) {
    // Black text colour, so that the checks can tell whether the placeholder or the text colour is
    // in use.
    field->setColor(Color3B(0, 0, 0));
    EXPECT_TRUE(field->isShowingPlaceHolder());
    EXPECT_EQ(field->getShownString(), "输入名字");
    // Four Chinese characters at 20 each make 80. An ASCII letter counts 10, which is why "a中"
    // measures 30 further down.
    EXPECT_EQ(field->getContentSize(), Size(80, 20));
    EXPECT_EQ(field->getShownColor(), TextFieldTTF::kDefaultPlaceHolderColor);

    recorder.onDelete = shorten;
    ASSERT_TRUE(field->attachWithIME());
    TestKeyboard::type("a中");
    EXPECT_FALSE(field->isShowingPlaceHolder());
    EXPECT_EQ(field->getShownString(), "a中");
    EXPECT_EQ(field->getShownColor(), Color3B(0, 0, 0));
    EXPECT_EQ(field->getContentSize(), Size(30, 20));

    // The first backspace cuts the 3 bytes of "中", the second the 1 byte of "a". That leaves an
    // empty text and brings the placeholder back.
    TestKeyboard::backspace(2);
    EXPECT_TRUE(field->isShowingPlaceHolder());
    EXPECT_EQ(field->getShownString(), "输入名字");
    // Set while the placeholder is visible, so the shown colour has to follow at once without a
    // change of text.
    field->setPlaceHolderColor(Color3B(0, 0, 0));
    EXPECT_EQ(field->getShownColor(), Color3B(0, 0, 0));

    recorder.calls.clear();
    TestKeyboard::backspace();
    EXPECT_TRUE(recorder.calls.empty()) << "an empty text has nothing to delete";
    field->setPlaceHolder("点击输入内容");
    // Six characters at 20 give 120 on one line, wider than the 100 that TearDown sets: the
    // display limit wraps typed text, not the placeholder.
    EXPECT_EQ(field->getContentSize(), Size(120, 20));
    field->detachWithIME();
}

TEST_F(TextField, WithoutADelegateTheFieldEditsItself) {
    // With no delegate nobody can refuse, and the field removes the last character itself on a
    // backspace, with no help from a hook.
    field->setDelegate(nullptr);
    ASSERT_TRUE(field->attachWithIME());
    TestKeyboard::typeEachCharacter("中a");
    EXPECT_EQ(field->getString(), "中a");
    TestKeyboard::backspace();
    EXPECT_EQ(field->getString(), "中");
    TestKeyboard::backspace();
    EXPECT_TRUE(field->isShowingPlaceHolder());
    TestKeyboard::enter();
    EXPECT_FALSE(TestKeyboard::isShown());
    // Enter has ended the input, so this text reaches no field and the string stays empty.
    TestKeyboard::type("lost");
    EXPECT_EQ(field->getString(), "");
}

TEST_F(TextField, TextIsRenderedIntoTheSharedDisplayWidth) {
    struct Case {
        const char* name;
        int limit;
        std::string text;
        Size size;
        std::size_t lines;
    };
    // Letters are 10 wide and Chinese characters 20. At a limit of 50, "abcdefgh" breaks into 5
    // and 3 letters, giving 50 by 40; six Chinese characters fit two to a line, giving 40 by 60.
    const Case cases[] = {
        {"short text: as wide as the text", 214, "abc", Size(30, 20), 1},
        {"chinese within the limit", 214, "输入名字", Size(80, 20), 1},
        {"wraps at the limit, grows down", 50, "abcdefgh", Size(50, 40), 2},
        {"chinese wraps between characters", 50, "点击输入内容", Size(40, 60), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFieldTTF::setDisplayWidthLimit(c.limit);
        field->setString(c.text);
        EXPECT_EQ(field->getContentSize(), c.size);
        EXPECT_EQ(field->getLines().size(), c.lines);
        EXPECT_EQ(field->getHorizontalAlignment(), engine::TextHAlignment::Center)
            << "the label's own alignment is for the placeholder";
        EXPECT_EQ(field->getLineRect(0).origin.x, 0) << "text stands left-aligned";
    }
    // The limit is shared, and read when the shown text changes.
    TextFieldTTF* other = TextFieldTTF::create("", "Arial", 20);
    TextFieldTTF::setDisplayWidthLimit(20);
    // Still the size from the last row: lowering the limit does not lay out text that is already
    // shown.
    EXPECT_EQ(field->getContentSize(), Size(40, 60));
    other->setString("abc");
    // At 20 wide two letters fit on a line, so "abc" takes two lines of 20 in height.
    EXPECT_EQ(other->getContentSize(), Size(20, 40));
    EXPECT_EQ(TextFieldTTF::getDisplayWidthLimit(), 20);
}

TEST_F(TextField, ADelegateMayRemoveTheFieldFromAHook) {
    // The parent holds the only reference: the field must outlive its own
    // removal until it is done with the insertion, the newline and the detach.
    struct Case {
        const char* name;
        bool inInsert;
    };
    const Case cases[] = {{"removed while text is offered", true},
                          {"removed while detach is asked", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder hooks;
        // In the insert case this runs twice, for "ab" and for the newline, so the second call
        // finds a field that has no parent any more.
        auto remove = [](TextFieldTTF* f) { f->removeFromParent(); };
        if (c.inInsert)
            hooks.onInsert = remove;
        else
            hooks.onDetach = remove;
        engine::Node* parent = engine::Node::create();
        TextFieldTTF* doomed = TextFieldTTF::create("", "Arial", 20);
        parent->retain();
        parent->addChild(doomed);
        // Drops the pool's references. The parent lives on through its retain, and the field
        // through its place among the children alone.
        engine::AutoreleasePool::instance().drain();
        doomed->setDelegate(&hooks);
        ASSERT_TRUE(doomed->attachWithIME());
        TestKeyboard::type("ab\n");
        EXPECT_FALSE(TestKeyboard::isShown());
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        // The list is the same for both rows: losing the parent midway must not cut the sequence
        // short.
        EXPECT_EQ(hooks.calls,
                  (std::vector<std::string>{"attach", "insert ab/2", "insert \\n/1", "detach"}));
        parent->release();
    }
}

TEST_F(TextField, DrawAsksTheDelegateAndTypeNameIsItsOwn) {
    field->visit();
    field->visit();
    // One question per visit. The recorder answers false, which leaves the field to draw itself.
    EXPECT_EQ(recorder.draws, 2);
    EXPECT_STREQ(field->typeName(), "TextFieldTTF");
}

TEST_F(TextField, ADestroyedFieldTakesTheKeyboardWithIt) {
    TextFieldTTF* doomed = TextFieldTTF::create("", "Arial", 20);
    doomed->retain();
    ASSERT_TRUE(doomed->attachWithIME());
    // Released while still attached and with no detach call before it, so the destructor has to
    // give up the keyboard.
    doomed->release();
    engine::AutoreleasePool::instance().drain();
    EXPECT_FALSE(TestKeyboard::isShown());
    // Nothing is attached now; neither key press may reach the destroyed field.
    TestKeyboard::type("nowhere");
    TestKeyboard::backspace();
}
