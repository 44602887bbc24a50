// The endless repeat: runs handed over at exact times.
#include "engine/actions/RepeatForever.h"

#include "engine/base/FrameTime.h"

#include <algorithm>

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
    elapsed_ = 0;
    finishedRuns_ = 0;
    // The first run starts here and step opens the next as soon as one ends, which is why stop can
    // end the inner action without a started flag.
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    double duration = inner_->getDuration();
    elapsed_ += dt;
    for (;;) {
        // With runs of 2 seconds and 5 elapsed, two runs are behind and the third stands at local
        // time 1, progress 0.5.
        double local = std::max(0.0, elapsed_ - duration * static_cast<double>(finishedRuns_));
        if (!timeReached(local, duration)) {
            inner_->update(static_cast<float>(local / duration));
            return;
        }
        inner_->update(1);
        inner_->stop();
        // Started again on the same node, so a move by an offset carries on from where it ended.
        inner_->startWithTarget(target_);
        ++finishedRuns_;
        // A run of no length would loop without end: one run a frame.
        if (duration <= 0) return;
    }
}

RepeatForever* RepeatForever::reverse() const {
    // The cast yields null for a missing reverse, and create passes that null on.
    return create(dynamic_cast<ActionInterval*>(inner_->reverse()));
}

RepeatForever* RepeatForever::clone() const {
    return create(dynamic_cast<ActionInterval*>(inner_->clone()));
}

} // namespace engine
