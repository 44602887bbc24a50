// The text field: what it shows, and how it hands typing to its delegate.
#include "engine/input/TextFieldTTF.h"

#include "engine/input/TextFieldDelegate.h"

namespace engine {

int TextFieldTTF::displayWidthLimit_ = 100;

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const std::string& fontName,
                                   float fontSize) {
    auto* field = new TextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                       float fontSize) {
    // Stored before the label's own init, so that a layout made during it already finds the
    // placeholder to show for the empty text.
    placeholder_ = placeholder;
    return initWithString("", fontName, fontSize);
}

void TextFieldTTF::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void TextFieldTTF::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    relayout();
}

Color3B TextFieldTTF::getShownColor() const {
    return text_.empty() ? placeholderColor_ : getColor();
}

void TextFieldTTF::relayout() {
    if (text_.empty()) {
        layoutShown(placeholder_, getDimensions(), false, getHorizontalAlignment(),
                    getVerticalAlignment());
        return;
    }
    layoutShown(text_, Size(static_cast<float>(displayWidthLimit_), 0), true, TextHAlignment::Left,
                TextVAlignment::Top);
}

// The delegate may remove the field from its parent from any hook: the field
// keeps itself alive until the hook's caller is done with it.

bool TextFieldTTF::attachWithIME() {
    RefPtr<TextFieldTTF> keep(this);
    return IMEDelegate::attachWithIME();
}

bool TextFieldTTF::detachWithIME() {
    RefPtr<TextFieldTTF> keep(this);
    return IMEDelegate::detachWithIME();
}

// The hook answers true to refuse, hence the negation. Without a delegate the field agrees.
bool TextFieldTTF::canAttachWithIME() {
    return !(delegate_ && delegate_->onTextFieldAttachWithIME(this));
}

bool TextFieldTTF::canDetachWithIME() {
    return !(delegate_ && delegate_->onTextFieldDetachWithIME(this));
}

void TextFieldTTF::insertText(const char* text, int len) {
    if (!text || len <= 0) return;
    RefPtr<TextFieldTTF> keep(this);
    // The incoming bytes are not zero-terminated but the delegate is promised text that is, so the
    // field works on its own copy. With "ab\ncd" the delegate is offered "ab", then "\n", and "cd"
    // is dropped.
    std::string offered(text, static_cast<std::size_t>(len));
    std::size_t newline = offered.find('\n');
    if (newline == std::string::npos) {
        offerText(offered);
        return;
    }
    // A newline in first place offers no empty piece.
    if (newline > 0) offerText(offered.substr(0, newline));
    // delegate_ is tested again because the hook for the first piece may have replaced or cleared
    // it. The answer is ignored, as the newline is not stored either way.
    if (delegate_) delegate_->onTextFieldInsertText(this, "\n", 1);
    // This still goes through canDetachWithIME(), so a delegate that refuses keeps the keyboard up
    // after a newline.
    detachWithIME();
}

void TextFieldTTF::offerText(const std::string& piece) {
    if (delegate_ &&
        delegate_->onTextFieldInsertText(this, piece.c_str(), static_cast<int>(piece.size())))
        return;
    // Appended to the text as it stands after the hook: a delegate that called setString() and
    // then answered false gets the piece behind its new text.
    text_ += piece;
    relayout();
}

void TextFieldTTF::deleteBackward() {
    if (text_.empty()) return;
    RefPtr<TextFieldTTF> keep(this);
    std::size_t n = TextMetric::lastCharLength(text_);
    if (!delegate_) {
        text_.erase(text_.size() - n);
        relayout();
        return;
    }
    // Copied out before the hook runs, since the delegate may change text_ through setString()
    // while it still reads the deleted character.
    std::string deleted = text_.substr(text_.size() - n);
    if (delegate_->onTextFieldDeleteBackward(this, deleted.c_str(), static_cast<int>(n))) return;
    relayout();
}

void TextFieldTTF::draw() {
    if (delegate_ && delegate_->onDraw(this)) return;
    LabelTTF::draw();
}

} // namespace engine
