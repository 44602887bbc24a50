/*
 * Wraps an interval action in an exponential ease-out curve, with copies and reverses built around
 * a new inner action.
 */
#include "engine/actions/EaseExponentialOut.h"

#include <cmath>

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new EaseExponentialOut(inner);
    action->autorelease();
    return action;
}

// Half-way through, at t = 0.5, the progress is already 1 - 2^-5, about 0.97.
float EaseExponentialOut::ease(float t) const {
    // 1 - 2^(-10 t) stops just short of 1; the end is exact.
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

EaseExponentialOut* EaseExponentialOut::reverse() const {
    EaseExponentialOut* action = create(reversedInner());
    // Flipped, not set, so reversing twice restores the flag.
    if (action) action->mirrored_ = !mirrored_;
    return action;
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    EaseExponentialOut* action = create(clonedInner());
    if (action) action->mirrored_ = mirrored_;
    return action;
}

} // namespace engine
