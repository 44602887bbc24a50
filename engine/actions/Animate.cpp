// Frame stepping of the animate action.
#include "engine/actions/Animate.h"

#include "engine/base/FrameTime.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return create(animation->getDuration(), animation);
}

Animate* Animate::create(float duration, Animation* animation) {
    if (!animation) return nullptr;
    auto* animate = new Animate(duration, animation);
    animate->autorelease();
    return animate;
}

Animate::Animate(float duration, Animation* animation)
    : ActionInterval(duration), animation_(animation) {
    animation_->retain();
}

Animate::~Animate() {
    if (originalFrame_) originalFrame_->release();
    animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (originalFrame_) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite->displayFrame();
        if (originalFrame_) originalFrame_->retain();
    }
    shown_ = -1;
    // The first frame is up from the start, so each frame shows for its share.
    update(0);
}

void Animate::show(int index) {
    if (index == shown_) return;
    shown_ = index;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    if (index < 0) {
        if (originalFrame_) sprite->setDisplayFrame(originalFrame_);
    } else {
        sprite->setDisplayFrame(animation_->getFrames()[static_cast<std::size_t>(index)]);
    }
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    if (t >= 1 && originalFrame_) {
        show(-1);
        return;
    }
    int n = static_cast<int>(frames.size());
    int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n))), 0, n - 1);
    // Frame i is up once the time reaches i/n of the duration, by the same
    // test as every wait: a sum a rounding short of it already shows it.
    double time = static_cast<double>(t) * duration_;
    if (index + 1 < n && timeReached(time, double(duration_) * (index + 1) / n)) ++index;
    show(index);
}

void Animate::stop() {
    if (originalFrame_) {
        show(-1);
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    ActionInterval::stop();
}

FiniteTimeAction* Animate::clone() const { return Animate::create(duration_, animation_); }

} // namespace engine
