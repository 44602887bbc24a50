// Sprite set-up from files, frames and textures, and what it shows.
#include "engine/nodes/Sprite.h"

#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
// new + init + autorelease, or null when init fails.
template <class Init> Sprite* make(Init init) {
    auto* sprite = new Sprite();
    // The callable picks which init to run. On failure the destructor gives back any texture
    // already taken.
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
} // namespace

Sprite* Sprite::create(const std::string& file) {
    // Capturing by reference is fine, as make runs the lambda before it returns.
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

// Gives a sprite without a texture, so code that reads texture_ must allow for null.
bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // This first step sets a zero offset and the bare rectangle's size. setDisplayFrame must
    // follow, to put in the frame's own offset and untrimmed size.
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    // A null frame from the lookup makes the init fail.
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Cleared before setTextureRect, which works out the drawn position from it.
    unflippedOffset_ = Vec2();
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture != texture_) {
        // Retained before the old one is released, in case the old texture holds the last other
        // reference to the new one.
        if (texture) texture->retain();
        if (texture_) texture_->release();
        texture_ = texture;
    }
    // Premultiplied colour is blended with ONE; plain colour with its alpha.
    if (texture_ && texture_->hasPremultipliedAlpha()) {
        blendFunc_ = {blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
        opacityModifyRGB_ = true;
    } else {
        blendFunc_ = {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
        opacityModifyRGB_ = false;
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The rectangle is the part of the texture to show, while the untrimmed size becomes the content
// size. Both must be set before the offset is updated.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    Vec2 offset(isFlipX() ? -unflippedOffset_.x : unflippedOffset_.x,
                isFlipY() ? -unflippedOffset_.y : unflippedOffset_.y);
    const Size& content = getContentSize();
    // Centres the trimmed rectangle in the content, then adds the offset. Content 100 by 60,
    // rectangle 80 by 40 and offset (5, 0) give (15, 10); flipped in x, they give (5, 10).
    offsetPosition_ = Vec2((content.width - rect_.size.width) / 2 + offset.x,
                           (content.height - rect_.size.height) / 2 + offset.y);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    unflippedOffset_ = frame->getOffset();
    // Skipped for the same texture, so frames that share one keep the sprite's current blend
    // function.
    if (frame->getTexture() != texture_) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::displayFrame() const {
    // Passes the unflipped offset, so a flip is not applied twice when the frame is shown again.
    return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, unflippedOffset_,
                                          getContentSize());
}

// Compares texture, rectangle and rotation only; frames that differ just in offset or original
// size count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && texture_ && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_;
}

Color4B Sprite::getQuadColor() const {
    const Color3B& c = getColor();
    uint8_t o = getOpacity();
    if (!opacityModifyRGB_) return {c.r, c.g, c.b, o};
    // Adding 127 rounds to the nearest value: 200 at opacity 128 gives 25727 / 255 = 100, and 255
    // at opacity 255 stays 255.
    auto scale = [o](uint8_t v) { return static_cast<uint8_t>((v * o + 127) / 255); };
    return {scale(c.r), scale(c.g), scale(c.b), o};
}

void Sprite::setFlipX(bool flip) {
    // The flag must be stored first, because updateOffsetPosition reads it back.
    Node::setFlipX(flip);
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    Node::setFlipY(flip);
    updateOffsetPosition();
}

} // namespace engine
