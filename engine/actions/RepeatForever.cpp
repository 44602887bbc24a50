#include "engine/actions/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) { inner_->retain(); }

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    runElapsed_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    float duration = inner_->getDuration();
    runElapsed_ += dt;
    while (runElapsed_ >= duration) {
        inner_->update(1);
        inner_->stop();
        inner_->startWithTarget(target_);
        // A run of no length would loop without end: one run a frame.
        if (duration <= 0) {
            runElapsed_ = 0;
            return;
        }
        runElapsed_ -= duration;
    }
    inner_->update(runElapsed_ / duration);
}

RepeatForever* RepeatForever::reverse() const {
    return create(dynamic_cast<ActionInterval*>(inner_->reverse()));
}

RepeatForever* RepeatForever::clone() const {
    return create(dynamic_cast<ActionInterval*>(inner_->clone()));
}

} // namespace engine
