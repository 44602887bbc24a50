// The ease-out curve and its reverse at the inverse rate.
#include "engine/actions/EaseOut.h"

#include <cmath>

namespace engine {

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    if (!inner) return nullptr;
    auto* action = new EaseOut(inner, rate);
    action->autorelease();
    return action;
}

float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

// The reversed inner action at the inverse rate.
EaseOut* EaseOut::reverse() const { return create(reversedInner(), 1 / rate_); }

EaseOut* EaseOut::clone() const { return create(clonedInner(), rate_); }

} // namespace engine
