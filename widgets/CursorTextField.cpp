// The text input field: how typing changes the kept text and what is shown,
// the cursor, and the touches that close the keyboard.
#include "widgets/CursorTextField.h"

#include "core/Lib.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextMetric.h"
#include "engine/platform/Director.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <cstring>

using engine::Rect;
using engine::Vec2;

CursorTextField* CursorTextField::textFieldWithPlaceHolder(const char* placeholder,
                                                           const std::string& fontName,
                                                           float fontSize,
                                                           engine::Node* background) {
    auto* field = new CursorTextField();
    field->background_ = background;
    if (!field->initWithPlaceHolder("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->setColor(Lib::colorHei);
    field->autorelease();
    if (placeholder) field->setPlaceHolder(placeholder);
    field->initCursorSprite(static_cast<int>(fontSize));
    return field;
}

void CursorTextField::initCursorSprite(int n) {
    static const unsigned char black[3] = {0, 0, 0};
    engine::Texture2D* texture = engine::Texture2D::createWithData(
        black, sizeof black, engine::Texture2D::PixelFormat::RGB888, 1, 1);
    // The one black pixel is stretched over the bar's whole rectangle.
    cursor_ = engine::Sprite::createWithTexture(texture, Rect(0, 0, 1, static_cast<float>(n + 2)));
    cursor_->setPosition(Vec2(0, getContentSize().height / 2));
    addChild(cursor_);
    cursor_->setVisible(true);
    cursor_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f))));
    inputText_.clear();
}

void CursorTextField::openIME() {
    if (cursor_) cursor_->setVisible(true);
    attachWithIME();
}

void CursorTextField::closeIME() {
    if (!cursor_) return;
    cursor_->setVisible(false);
    detachWithIME();
}

void CursorTextField::setString(const std::string& text, engine::TextHAlignment /*alignment*/) {
    if (!background_) return;
    // One limit serves every field, so each sets its own before it shows.
    setDisplayWidthLimit(static_cast<int>(background_->getContentSize().width - 10));
    TextFieldTTF::setString(text);
}

Rect CursorTextField::getRect() const {
    if (!background_) return Rect(0, 0, 0, 0);
    const engine::Size& size = background_->getContentSize();
    return Rect(0, 0, size.width, size.height);
}

bool CursorTextField::isInTextField(engine::Touch* /*touch*/) const { return true; }

void CursorTextField::onEnter() {
    TextFieldTTF::onEnter();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               false);
    setDelegate(this);
}

void CursorTextField::onExit() {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    TextFieldTTF::onExit();
}

std::string CursorTextField::shownText() const {
    return isPassword ? std::string(inputText_.size(), '*') : inputText_;
}

void CursorTextField::showInput() {
    setString(shownText(), engine::TextHAlignment::Left);
    if (cursor_) cursor_->setPositionX(inputText_.empty() ? 0 : getContentSize().width);
    enteredText_ = &inputText_;
}

bool CursorTextField::onTextFieldAttachWithIME(engine::TextFieldTTF* /*sender*/) {
    if (!inputText_.empty() && cursor_) cursor_->setPositionX(getContentSize().width);
    return false;
}

bool CursorTextField::onTextFieldDetachWithIME(engine::TextFieldTTF* /*sender*/) { return false; }

// Every answer is true: the field keeps the text itself, so the engine never
// inserts anything; a declined newline makes the engine end input.
bool CursorTextField::onTextFieldInsertText(engine::TextFieldTTF* /*sender*/, const char* text,
                                            int len) {
    if (!text || len <= 0) return true;
    const std::string offered(text, strnlen(text, static_cast<std::size_t>(len)));
    // An offer that starts with a zero byte holds nothing to insert.
    if (offered.empty() || offered == "\n") return true;
    if (!isSpace && offered == " ") return true;
    setPlaceHolderColor(Lib::colorHei);
    // An offer that would cross the limit is dropped whole, never cut.
    if (inputText_.size() + offered.size() > static_cast<std::size_t>(std::max(maxLength, 0)))
        return true;
    inputText_ += offered;
    showInput();
    return true;
}

bool CursorTextField::onTextFieldDeleteBackward(engine::TextFieldTTF* /*sender*/,
                                                const char* /*delText*/, int len) {
    std::size_t n = len > 0 ? static_cast<std::size_t>(len) : 0;
    // The echo has one '*' per byte, so the engine reports one byte: the kept
    // text loses its whole last character instead, never half of one.
    if (isPassword) n = engine::TextMetric::lastCharLength(inputText_);
    inputText_.erase(inputText_.size() - std::min(n, inputText_.size()));
    showInput();
    // The engine then shows what was just set, or the placeholder.
    return false;
}

bool CursorTextField::touchBegan(engine::Touch* /*touch*/, engine::TouchEvent* /*event*/) {
    return true;
}

void CursorTextField::touchEnded(engine::Touch* /*touch*/, engine::TouchEvent* /*event*/) {
    closeIME();
}
