// The ease-in curve and its reverse at the inverse rate.
#include "engine/actions/EaseIn.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    if (!inner) return nullptr;
    auto* action = new EaseIn(inner, rate);
    action->autorelease();
    return action;
}

float EaseIn::ease(float t) const { return std::pow(t, rate_); }

// The reversed inner action at the inverse rate.
EaseIn* EaseIn::reverse() const { return create(reversedInner(), 1 / rate_); }

EaseIn* EaseIn::clone() const { return create(clonedInner(), rate_); }

} // namespace engine
