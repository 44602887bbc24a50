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

EaseIn* EaseIn::reverse() const {
    EaseIn* action = create(reversedInner(), rate_);
    if (action) action->mirrored_ = !mirrored_;
    return action;
}

EaseIn* EaseIn::clone() const {
    EaseIn* action = create(clonedInner(), rate_);
    if (action) action->mirrored_ = mirrored_;
    return action;
}

} // namespace engine
