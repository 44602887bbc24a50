#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

// A pop-in fades a picture that was just made at full opacity: it starts from
// nothing, not from the opacity the node has.
void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 0;
}

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeIn* FadeIn::clone() const { return create(duration_); }

} // namespace engine
