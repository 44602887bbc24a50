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

EaseOut* EaseOut::reverse() const {
    EaseOut* action = create(reversedInner(), rate_);
    if (action) action->mirrored_ = !mirrored_;
    return action;
}

EaseOut* EaseOut::clone() const {
    EaseOut* action = create(clonedInner(), rate_);
    if (action) action->mirrored_ = mirrored_;
    return action;
}

} // namespace engine
