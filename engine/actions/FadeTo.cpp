// The fades: opacity through the colour-bearing interface, or nothing at all.
#include "engine/actions/FadeTo.h"

#include "engine/nodes/Node.h"
#include "engine/nodes/RGBAProtocol.h"

#include <cmath>

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, 255, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A node without opacity is left as it is.
    rgba_ = dynamic_cast<RGBAProtocol*>(target);
    if (rgba_) from_ = rgba_->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_ || !rgba_) return;
    float value = static_cast<float>(from_) + (static_cast<float>(to_) - from_) * t;
    rgba_->setOpacity(static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value)))));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

} // namespace engine
