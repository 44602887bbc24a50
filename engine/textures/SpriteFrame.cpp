// Sprite frames hold their texture for as long as they live.
#include "engine/textures/SpriteFrame.h"

#include "engine/textures/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: a 40 by 30 rect also gives an original size of 40 by 30.
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    // Takes the reference that the destructor gives back; texture_ is still null here, so nothing
    // is released.
    frame->setTexture(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Retain comes first so that setting the texture already held cannot drop its last reference.
    // Null just lets go of the old one.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

} // namespace engine
