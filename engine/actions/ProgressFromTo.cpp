// Progress from-to: a linear run between two percentages, and its reverse.
#include "engine/actions/ProgressFromTo.h"

#include "engine/nodes/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null for a target of another type; update tests for that before each use.
    timer_ = dynamic_cast<ProgressTimer*>(target);
}

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.25 gives 35. The timer's own percentage is never read.
    if (target_ && timer_) timer_->setPercentage(from_ + (to_ - from_) * t);
}

// Swapping the ends is enough, since neither depends on the state at the start.
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

} // namespace engine
