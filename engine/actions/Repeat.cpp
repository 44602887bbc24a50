// The counted repeat: runs handed over at exact times.
#include "engine/actions/Repeat.h"

#include "engine/base/FrameTime.h"

#include <algorithm>
#include <limits>

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

// The total length is fixed here: an inner action of 2 seconds run 3 times gives 6. The
// initialiser reads the action at once, so create has to turn null away first.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action),
      times_(times) {
    inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finishedRuns_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    // Only a run under way is stopped here; advance has already stopped the finished ones.
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    elapsed_ += dt;
    // Infinity makes every remaining run count as complete, so rounding in the summed time cannot
    // leave the last one short of its end.
    advance(timeReached(elapsed_, duration_) ? std::numeric_limits<double>::infinity() : elapsed_);
}

void Repeat::update(float t) {
    advance(t >= 1 ? std::numeric_limits<double>::infinity() : double(t) * duration_);
}

void Repeat::advance(double time) {
    if (!target_) return;
    double duration = inner_->getDuration();
    while (finishedRuns_ < times_) {
        // Each run starts afresh from the state the last one left (a move
        // by an offset goes on from where it ended).
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        // With runs of 2 seconds and a time of 5, two runs are finished and the third gets local
        // time 1, progress 0.5.
        double local = std::max(0.0, time - duration * finishedRuns_);
        if (!timeReached(local, duration)) {
            inner_->update(static_cast<float>(local / duration));
            return;
        }
        inner_->update(1);
        inner_->stop();
        innerStarted_ = false;
        ++finishedRuns_;
    }
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    // An inner action without a reverse leaves the whole repeat without one.
    return r ? create(r, times_) : nullptr;
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

} // namespace engine
