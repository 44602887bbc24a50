// The scheduler's entries and the two passes of a frame.
#include "engine/base/Scheduler.h"

#include "engine/base/FrameTime.h"
#include "engine/nodes/Node.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() {
    unscheduleAll();
    collect();
}

Scheduler::Entry* Scheduler::find(const Ref* target, SEL_SCHEDULE selector) {
    for (auto* list : {&entries_, &pending_})
        for (Entry* e : *list)
            if (!e->removed && e->target == target && e->selector == selector) return e;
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
    for (auto* list : {&entries_, &pending_})
        for (Entry* e : *list)
            if (e->target == target) e->removed = true;
    if (!updating_) collect();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&entries_, &pending_})
        for (Entry* e : *list) e->removed = true;
    if (!updating_) collect();
}

void Scheduler::pauseTarget(Ref* target) {
    for (auto* list : {&entries_, &pending_})
        for (Entry* e : *list)
            if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (auto* list : {&entries_, &pending_})
        for (Entry* e : *list)
            if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    for (auto* list : {&entries_, &pending_})
        for (const Entry* e : *list)
            if (!e->removed && e->target == target) return e->paused;
    return false;
}

std::size_t Scheduler::entryCount() const {
    std::size_t n = 0;
    for (auto* list : {&entries_, &pending_})
        for (const Entry* e : *list) n += e->removed ? 0 : 1;
    return n;
}

void Scheduler::collect() {
    // Releasing a target can destroy it, and its destructor may unschedule
    // again: detach the dead entries first, release afterwards.
    std::vector<Entry*> dead;
    for (auto* list : {&entries_, &pending_}) {
        auto split = std::stable_partition(list->begin(), list->end(),
                                           [](const Entry* e) { return !e->removed; });
        dead.insert(dead.end(), split, list->end());
        list->erase(split, list->end());
    }
    for (Entry* e : dead) {
        e->target->release();
        delete e;
    }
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
