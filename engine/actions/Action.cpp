// Time keeping of the interval actions.
#include "engine/actions/Action.h"

#include "engine/base/FrameTime.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(progressAt(elapsed_));
}

bool ActionInterval::isDone() const { return timeReached(elapsed_, duration_); }

float ActionInterval::progressAt(double time) const {
    // Returning here gives exactly 1 instead of a quotient a rounding short of it, by the same
    // test as isDone, so the step that ends the action also delivers its final update.
    if (timeReached(time, duration_)) return 1;
    return static_cast<float>(std::max(0.0, time / duration_));
}

} // namespace engine
