/*
 * Records the node's position at the start and computes each later one from the progress alone, so
 * other moves made during the run are overwritten.
 */
#include "engine/actions/BezierTo.h"

#include "engine/nodes/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo(duration, config);
    action->autorelease();
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(config_.endPosition);
        return;
    }
    float u = 1 - t;
    // At t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125, which sum to 1.
    Vec2 p = start_ * (u * u * u) + config_.controlPoint1 * (3 * u * u * t) +
             config_.controlPoint2 * (3 * u * t * t) + config_.endPosition * (t * t * t);
    target_->setPosition(p);
}

BezierTo* BezierTo::clone() const { return create(duration_, config_); }

} // namespace engine
