// Per-frame update and interval selectors, run once per frame by the director.
//
// Rules the game relies on: a frame runs every node's per-frame update first,
// then the interval selectors, each group in the order it was scheduled; an
// interval selector first fires on the frame where its accumulated time
// reaches its interval (timeReached), at most once per frame, and its
// accumulator then restarts at 0; a selector scheduled during a frame first
// runs in the next frame; a selector may unschedule itself while it runs;
// scheduling one that is already scheduled only changes its interval.
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // The target is retained while it has entries.
    void schedule(Ref* target, SEL_SCHEDULE selector, float interval, bool paused);
    void unschedule(Ref* target, SEL_SCHEDULE selector);
    bool isScheduled(const Ref* target, SEL_SCHEDULE selector) const;
    // Per-frame update(dt): only a node has one, so only a node can ask.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    void update(float dt);

    std::size_t entryCount() const;

private:
    struct Entry {
        Ref* target = nullptr;
        SEL_SCHEDULE selector = nullptr; // null for a node's update()
        Node* node = nullptr;            // the target of an update() entry
        float interval = 0;
        double elapsed = 0;
        bool paused = false;
        bool removed = false;
    };

    Entry* find(const Ref* target, SEL_SCHEDULE selector);
    const Entry* find(const Ref* target, SEL_SCHEDULE selector) const;
    void add(Ref* target, SEL_SCHEDULE selector, Node* node, float interval, bool paused);
    void runUpdates(float dt);
    void runSelectors(float dt);
    void markRemoved(Entry& e);
    void collect();
    void compact();

    std::vector<Entry*> entries_; // running entries, in order of scheduling
    std::vector<Entry*> pending_; // scheduled during a frame: join at the next
    // The live entries of each target, in order of scheduling: a lookup by
    // target costs that target's entries, not everyone's.
    std::unordered_map<const Ref*, std::vector<Entry*>> byTarget_;
    std::size_t live_ = 0;
    std::vector<Entry*> dying_; // removed, their targets not yet released
    std::size_t stale_ = 0;     // removed and released, still in the lists
    bool updating_ = false;
};

} // namespace engine
