// A label that takes keyboard input: it shows a placeholder while its text is
// empty and lets a delegate decide on every step of the typing.
#pragma once

#include "engine/input/IMEDelegate.h"
#include "engine/nodes/LabelTTF.h"

#include <string>

namespace engine {

class TextFieldDelegate;

// Typing, as the keyboard delivers it:
// - an insertion is offered to the delegate first; when it declines, the
//   field changes nothing, otherwise the bytes are appended to the text;
// - a newline ends input: the text before it in the same insertion is
//   handled as above, then "\n" is offered on its own and, declined or not,
//   never enters the text; the field detaches the keyboard and drops what
//   follows the newline;
// - a backspace reports the text's last character (its UTF-8 bytes) to the
//   delegate, which edits the text itself (through setString) when it wants
//   a change: the field removes nothing and then shows what the delegate
//   left, or the placeholder when that is empty. Without a delegate the
//   field removes the character itself;
// - the delegate is asked before the keyboard attaches and detaches.
// A non-empty text is laid out left-aligned in a box as wide as the shared
// display-width limit, as high as its lines; the field is then as wide as
// its widest line, so its width is where a cursor after the text stands.
// The limit is read when the text or the placeholder changes. The
// placeholder is laid out like a LabelTTF string (box and alignment).
class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    static constexpr Color3B kDefaultPlaceHolderColor{127, 127, 127};

    TextFieldTTF() = default;
    static TextFieldTTF* create(const std::string& placeholder, const std::string& fontName,
                                float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                             float fontSize);

    // The text itself, which is what is shown unless it is empty.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color3B& color) { placeholderColor_ = color; }
    const Color3B& getPlaceHolderColor() const { return placeholderColor_; }
    bool isShowingPlaceHolder() const { return text_.empty(); }
    Color3B getShownColor() const override;

    // Not owned; the delegate must outlive its use by the field.
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }

    // Shared by every field; 100 until set.
    static void setDisplayWidthLimit(int width) { displayWidthLimit_ = width; }
    static int getDisplayWidthLimit() { return displayWidthLimit_; }

    bool attachWithIME() override;
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;

    void draw() override;
    const char* typeName() const override { return "TextFieldTTF"; }

protected:
    void relayout() override;

private:
    // Appends one newline-free piece when the delegate lets it in.
    void offerText(const std::string& piece);

    std::string text_;
    std::string placeholder_;
    Color3B placeholderColor_ = kDefaultPlaceHolderColor;
    TextFieldDelegate* delegate_ = nullptr;

    static int displayWidthLimit_;
};

} // namespace engine
