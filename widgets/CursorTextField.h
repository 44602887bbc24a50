// The game's one text input: a field drawn on a background picture, with a
// placeholder, a blinking cursor, a byte limit and an optional password echo.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/TextFieldDelegate.h"
#include "engine/input/TextFieldTTF.h"
#include "engine/input/TouchDelegate.h"

#include <string>

namespace engine {
class Sprite;
}

// The field is its own keyboard delegate and sees every touch first (-999,
// never swallowing): any touch end closes its keyboard, so a button that
// opens it closes it at the touch end and opens it again from its handler.
// It keeps the typed text itself, apart from what it shows (stars in
// password mode); owners read it through getEnteredText().
class CursorTextField : public engine::TextFieldTTF,
                        public engine::TextFieldDelegate,
                        public engine::TouchDelegate {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kDefaultMaxLength = 100;

    // The field is made for `background` (usually a button), which the
    // creator then makes its parent; its width bounds the shown text. Null
    // when the label cannot be made. A null placeholder shows none.
    static CursorTextField* textFieldWithPlaceHolder(const char* placeholder,
                                                     const std::string& fontName, float fontSize,
                                                     engine::Node* background);

    // A black bar 1 wide and n + 2 high at the left, blinking.
    void initCursorSprite(int n);
    void openIME();
    void closeIME();
    // Shows text (the placeholder when empty) within the background's width;
    // the alignment is not used. Does nothing without a background.
    void setString(const std::string& text, engine::TextHAlignment alignment);
    engine::Rect getRect() const;
    bool isInTextField(engine::Touch* touch) const;

    // The typed text, null until the first accepted insertion or deletion;
    // it may then be empty again.
    const std::string* getEnteredText() const { return enteredText_; }
    engine::Sprite* getCursor() const { return cursor_; }
    engine::Node* getBackground() const { return background_; }

    void onEnter() override;
    void onExit() override;

    bool onTextFieldAttachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldInsertText(engine::TextFieldTTF* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(engine::TextFieldTTF* sender, const char* delText,
                                   int len) override;

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    const char* typeName() const override { return "CursorTextField"; }

    // Set by the creator before the field is typed into.
    int maxLength = kDefaultMaxLength; // in bytes
    bool isPassword = false;
    bool isSpace = false; // false: an offered single space is refused

private:
    CursorTextField() = default;

    // The input text as shown: itself, or one '*' per byte.
    std::string shownText() const;
    // After the text changed: show it, move the cursor, expose the text.
    void showInput();

    engine::Sprite* cursor_ = nullptr; // a child
    std::string inputText_;
    const std::string* enteredText_ = nullptr;
    engine::Node* background_ = nullptr; // outlives the field: it is its parent
};
