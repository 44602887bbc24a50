/*
 * Forwards start, stop and the bent progress to a retained inner action, without calling its step,
 * so the wrapper alone keeps the time.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner->getDuration()), inner_(inner) {
    inner_->retain();
}

ActionEase::~ActionEase() { inner_->release(); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// With an ease of t * t, t = 0.25 gives 0.0625 plain and 1 - 0.5625 = 0.4375 mirrored.
void ActionEase::update(float t) { inner_->update(mirrored_ ? 1 - ease(1 - t) : ease(t)); }

ActionInterval* ActionEase::reversedInner() const {
    return dynamic_cast<ActionInterval*>(inner_->reverse());
}

ActionInterval* ActionEase::clonedInner() const {
    return dynamic_cast<ActionInterval*>(inner_->clone());
}

} // namespace engine
