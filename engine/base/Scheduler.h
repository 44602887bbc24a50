// Per-frame update and interval selectors, run once per frame by the director.
//
// Rules the game relies on: an interval selector first fires once its interval
// has accumulated, at most once per frame, and its accumulator then restarts
// at 0; a selector scheduled during a frame first runs in the next frame; a
// selector may unschedule itself while it runs; scheduling one that is already
// scheduled only changes its interval.
#pragma once

#include "engine/base/Ref.h"

#include <vector>

namespace engine {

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
    // Per-frame update(dt) of a node.
    void scheduleUpdate(Ref* target, bool paused);
    void unscheduleUpdate(Ref* target);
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
        float interval = 0;
        float elapsed = 0;
        bool paused = false;
        bool removed = false;
    };

    Entry* find(const Ref* target, SEL_SCHEDULE selector);
    const Entry* find(const Ref* target, SEL_SCHEDULE selector) const;
    void add(Ref* target, SEL_SCHEDULE selector, float interval, bool paused);
    void markRemoved(Entry& e);
    void collect();

    std::vector<Entry*> entries_; // running entries, in order of scheduling
    std::vector<Entry*> pending_; // scheduled during a frame: join at the next
    bool updating_ = false;
};

} // namespace engine
