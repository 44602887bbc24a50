/*
 * Moves a node by an offset, working out each position from the recorded start point, so steps
 * pile up no rounding.
 */
#include "engine/actions/MoveBy.h"

#include "engine/nodes/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // From x = 10 with an offset of 20, t = 0.5 gives 20.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::reverse() const { return create(duration_, delta_ * -1.0f); }

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

} // namespace engine
