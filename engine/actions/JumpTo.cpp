#include "engine/actions/JumpTo.h"

#include "engine/nodes/Node.h"

#include <cmath>

namespace engine {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo(duration, position, height, jumps);
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    // Each hop is a parabola over the straight path, 0 at both of its ends
    // and at the full height half-way.
    float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    Vec2 p = start_ + (end_ - start_) * t;
    p.y += height_ * 4 * hop * (1 - hop);
    target_->setPosition(p);
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

} // namespace engine
