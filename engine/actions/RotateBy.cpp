/*
 * Turns a node by an angle, setting each rotation from the one recorded at the start rather than
 * adding to the last.
 */
#include "engine/actions/RotateBy.h"

#include "engine/nodes/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The sum is not wrapped: from 350 by 20 the last value set is 370.
    if (target_) target_->setRotation(start_ + degrees_ * t);
}

RotateBy* RotateBy::reverse() const { return create(duration_, -degrees_); }

RotateBy* RotateBy::clone() const { return create(duration_, degrees_); }

} // namespace engine
