// Frame lists of animations; the animation holds its frames.
#include "engine/textures/Animation.h"

#include "engine/textures/SpriteFrame.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit) {
    Animation* animation = create();
    // addSpriteFrame drops nulls, so four pointers with one null at 0.5 s a unit leave three
    // frames and a getDuration() of 1.5.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delayPerUnit_ = delayPerUnit;
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // One reference per list entry: a frame added twice is retained twice, and the destructor's
    // loop releases it twice.
    frame->retain();
    frames_.push_back(frame);
}

} // namespace engine
