// The sequence: parts started, stepped and ended at exact times.
#include "engine/actions/Sequence.h"

#include "engine/base/FrameTime.h"

#include <algorithm>
#include <limits>

namespace engine {

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> parts;
    // Null entries are dropped, so a list holding nothing else gives no sequence.
    for (FiniteTimeAction* a : actions)
        if (a) parts.push_back(a);
    if (parts.empty()) return nullptr;
    auto* action = new Sequence(parts);
    action->autorelease();
    return action;
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), actions_(actions) {
    for (FiniteTimeAction* a : actions_) {
        a->retain();
        // The duration serves as a running sum here: parts of 1, 2 and 3 seconds start at 0, 1 and
        // 3, and the total comes to 6.
        starts_.push_back(duration_);
        duration_ += a->getDuration();
    }
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started yet; advance starts each one when its turn comes, so it reads the node as
    // the part before left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Parts before the current one were stopped as they finished, and later ones have not begun.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Works from the summed time itself rather than from elapsed / duration, so
// the hand-over between parts carries no rounding of that division.
void Sequence::step(float dt) {
    elapsed_ += dt;
    // Infinity carries the last part to its end even when the summed time falls a rounding error
    // short of the total.
    advance(timeReached(elapsed_, duration_) ? std::numeric_limits<double>::infinity() : elapsed_);
}

void Sequence::update(float t) {
    advance(t >= 1 ? std::numeric_limits<double>::infinity() : double(t) * duration_);
}

// Finishes parts until the time falls inside one. For starts 0, 1 and 3 and a time of 3.5, the
// first two end and the third, 3 seconds long, gets 0.5 / 3, about 0.17. The index only moves
// forward, so an earlier time does not reopen a finished part.
void Sequence::advance(double time) {
    if (!target_) return;
    while (current_ < actions_.size()) {
        FiniteTimeAction* part = actions_[current_];
        if (!currentStarted_) {
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        double duration = part->getDuration();
        double local = std::max(0.0, time - starts_[current_]);
        if (!timeReached(local, duration)) {
            part->update(static_cast<float>(local / duration));
            return;
        }
        // The full update comes before the stop, so a part that one long step passes over still
        // leaves its end state.
        part->update(1);
        part->stop();
        currentStarted_ = false;
        ++current_;
    }
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // A single part without a reverse makes the whole sequence irreversible, rather than being
        // left out.
        if (!r) return nullptr;
        parts.push_back(r);
    }
    return create(parts);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* a : actions_) parts.push_back(a->clone());
    return create(parts);
}

} // namespace engine
