// The spawn: parts run side by side, each ended on its own time.
#include "engine/actions/Spawn.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/FrameTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* a : actions)
        if (a) parts.push_back(a);
    if (parts.empty()) return nullptr;
    auto* action = new Spawn(parts);
    action->autorelease();
    return action;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), actions_(actions), finished_(actions.size(), false) {
    for (FiniteTimeAction* a : actions_) {
        // The list holds bare pointers, so each part needs its own reference to outlive the pool's
        // next drain; the destructor gives it back.
        a->retain();
        duration_ = std::fmax(duration_, a->getDuration());
    }
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared on each start, so a spawn that already ran to its end can run again.
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Parts that ended in advance() were stopped there, so only those still running are stopped
    // here.
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    advance(timeReached(elapsed_, duration_) ? std::numeric_limits<double>::infinity() : elapsed_);
}

void Spawn::update(float t) {
    // With parts of 1 s and 4 s, t = 0.5 means 2 s: the first has ended and the second gets 0.5.
    advance(t >= 1 ? std::numeric_limits<double>::infinity() : double(t) * duration_);
}

void Spawn::advance(double time) {
    if (!target_) return;
    time = std::max(0.0, time);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = actions_[i];
        double duration = part->getDuration();
        // A part of no length counts as reached even at time 0, so the division below never sees a
        // zero duration.
        if (!timeReached(time, duration)) {
            part->update(static_cast<float>(time / duration));
            continue;
        }
        // Marked before the calls, so that a stop() of the spawn made from inside them skips this
        // part.
        finished_[i] = true;
        part->update(1);
        part->stop();
    }
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        // With parts of 1 s and 3 s, the reversed short one waits 2 s, then runs from 2 s to 3 s.
        if (a->getDuration() < duration_)
            r = Sequence::create(DelayTime::create(duration_ - a->getDuration()), r);
        parts.push_back(r);
    }
    return create(parts);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* a : actions_) parts.push_back(a->clone());
    return create(parts);
}

} // namespace engine
