/*
 * Turns factors into fixed end scales when the action starts, then leaves the stepping to the
 * inherited update.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/nodes/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy(duration, factorX, factorY);
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first, as it records the start scales. From a scale of 2, a factor of 1.5 ends at
    // 3.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// A factor of 0 has no reverse: nothing brings a zero scale back.
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) return nullptr;
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

} // namespace engine
