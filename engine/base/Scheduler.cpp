// The scheduler's entries and the two passes of a frame.
#include "engine/base/Scheduler.h"

#include "engine/base/FrameTime.h"
#include "engine/nodes/Node.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() {
    unscheduleAll();
    collect();
    compact();
}

Scheduler::Entry* Scheduler::find(const Ref* target, SEL_SCHEDULE selector) {
    auto found = byTarget_.find(target);
    if (found == byTarget_.end()) return nullptr;
    for (Entry* e : found->second)
        if (e->selector == selector) return e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const Ref* target, SEL_SCHEDULE selector) const {
    return const_cast<Scheduler*>(this)->find(target, selector);
}

void Scheduler::add(Ref* target, SEL_SCHEDULE selector, Node* node, float interval, bool paused) {
    if (Entry* e = find(target, selector)) {
        e->interval = interval;
        return;
    }
    target->retain();
    auto* e =
        new Entry{target, selector, node, interval, 0, paused || isTargetPaused(target), false};
    pending_.push_back(e);
    byTarget_[target].push_back(e);
    ++live_;
}

void Scheduler::schedule(Ref* target, SEL_SCHEDULE selector, float interval, bool paused) {
    if (!target || !selector) return;
    add(target, selector, nullptr, interval, paused);
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (target) add(target, nullptr, target, 0, paused);
}

void Scheduler::markRemoved(Entry& e) {
    if (e.removed) return;
    e.removed = true;
    auto found = byTarget_.find(e.target);
    std::vector<Entry*>& mine = found->second;
    mine.erase(std::find(mine.begin(), mine.end(), &e));
    if (mine.empty()) byTarget_.erase(found);
    --live_;
    dying_.push_back(&e);
    if (!updating_) collect();
}

void Scheduler::unschedule(Ref* target, SEL_SCHEDULE selector) {
    if (selector)
        if (Entry* e = find(target, selector)) markRemoved(*e);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Entry* e = find(target, nullptr)) markRemoved(*e);
}

bool Scheduler::isScheduled(const Ref* target, SEL_SCHEDULE selector) const {
    return find(target, selector) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto found = byTarget_.find(target);
    if (found == byTarget_.end()) return;
    std::vector<Entry*> mine;
    mine.swap(found->second);
    byTarget_.erase(found);
    for (Entry* e : mine) {
        e->removed = true;
        dying_.push_back(e);
    }
    live_ -= mine.size();
    if (!updating_) collect();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&entries_, &pending_})
        for (Entry* e : *list)
            if (!e->removed) {
                e->removed = true;
                dying_.push_back(e);
            }
    byTarget_.clear();
    live_ = 0;
    if (!updating_) collect();
}

void Scheduler::pauseTarget(Ref* target) {
    auto found = byTarget_.find(target);
    if (found != byTarget_.end())
        for (Entry* e : found->second) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto found = byTarget_.find(target);
    if (found != byTarget_.end())
        for (Entry* e : found->second) e->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto found = byTarget_.find(target);
    return found != byTarget_.end() && found->second.front()->paused;
}

std::size_t Scheduler::entryCount() const { return live_; }

void Scheduler::collect() {
    // Releasing a target can destroy it, and its destructor may unschedule
    // again (collecting in turn): take the targets out first, release afterwards.
    std::vector<Ref*> targets;
    targets.reserve(dying_.size());
    for (Entry* e : dying_) targets.push_back(e->target);
    stale_ += dying_.size();
    dying_.clear();
    // Dead entries leave the lists once they outnumber the live ones, so a
    // run of unschedules costs each of them its own entry, not the whole list.
    if (stale_ > live_) compact();
    for (Ref* target : targets) target->release();
}

// Every removed entry's target has been released (or taken out for release).
void Scheduler::compact() {
    for (auto* list : {&entries_, &pending_}) {
        auto split = std::stable_partition(list->begin(), list->end(),
                                           [](const Entry* e) { return !e->removed; });
        for (auto it = split; it != list->end(); ++it) delete *it;
        list->erase(split, list->end());
    }
    stale_ = 0;
}

// Entries scheduled from inside a call land in pending_, so both index walks
// see exactly the entries that were running when the frame began; one removed
// by an earlier call of the frame is skipped.
void Scheduler::runUpdates(float dt) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (e->selector || e->removed || e->paused) continue;
        Node* node = e->node;
        node->retain();
        node->update(dt);
        node->release();
    }
}

void Scheduler::runSelectors(float dt) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (!e->selector || e->removed || e->paused) continue;
        e->elapsed += dt;
        if (!timeReached(e->elapsed, e->interval)) continue;
        auto fired = static_cast<float>(e->elapsed);
        e->elapsed = 0;
        Ref* target = e->target;
        SEL_SCHEDULE selector = e->selector;
        target->retain();
        (target->*selector)(fired);
        target->release();
    }
}

void Scheduler::update(float dt) {
    entries_.insert(entries_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    updating_ = true;
    runUpdates(dt);
    runSelectors(dt);
    updating_ = false;
    collect();
}

} // namespace engine
