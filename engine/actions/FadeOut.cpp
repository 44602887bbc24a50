#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

// Mirrors the fade-in: a blink alternates the two and must reach both ends.
void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 255;
}

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

FadeOut* FadeOut::clone() const { return create(duration_); }

} // namespace engine
