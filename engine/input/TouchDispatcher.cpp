// Touch registrations, their listing, and the dispatch of each phase.
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

TouchDispatcher::~TouchDispatcher() { removeAllDelegates(); }

// Answers as if the queued changes were already made. A delegate removed and added again during
// one dispatch yields its new registration, while one only removed yields null although its old
// registration is still in a list.
TouchDispatcher::Registration* TouchDispatcher::findLive(const TouchDelegate* delegate) const {
    // The newest word wins: a pending add or removal made during a dispatch.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
        if (it->reg->delegate == delegate) return it->add ? it->reg : nullptr;
    for (auto* list : {&targeted_, &standard_})
        for (Registration* r : *list)
            if (r->delegate == delegate && !r->removed) return r;
    return nullptr;
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return findLive(delegate) != nullptr;
}

std::size_t TouchDispatcher::registrationCount() const {
    std::size_t n = 0;
    for (auto* list : {&targeted_, &standard_})
        for (Registration* r : *list) n += r->removed ? 0 : 1;
    return n;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    add(delegate, priority, true, swallows);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    add(delegate, priority, false, false);
}

void TouchDispatcher::add(TouchDelegate* delegate, int priority, bool targeted, bool swallows) {
    // Registering twice keeps the first priority and swallow setting; to change them, remove the
    // delegate and add it again.
    if (!delegate || findLive(delegate)) return;
    auto* reg = new Registration{
        delegate, dynamic_cast<Ref*>(delegate), priority, targeted, swallows, 0, false, {}};
    // Retained even while the add is only queued, so the delegate lives until erase() gives the
    // reference back.
    if (reg->ref) reg->ref->retain();
    if (dispatching_) {
        changes_.push_back({true, reg});
        return;
    }
    insert(reg);
}

std::vector<TouchDispatcher::RegisteredDelegate> TouchDispatcher::registeredDelegates() const {
    // Works on copies, so the lists a running dispatch walks stay untouched. Queued adds are
    // placed in the order made, as they will be later; queued removals need no step because their
    // removed flag is already set.
    std::vector<Registration*> targeted = targeted_, standard = standard_;
    for (const Change& c : changes_)
        if (c.add) insertInOrder(c.reg->targeted ? targeted : standard, c.reg);
    std::vector<RegisteredDelegate> listing;
    for (auto* list : {&targeted, &standard})
        for (const Registration* r : *list)
            if (!r->removed)
                listing.push_back({r->delegate, r->priority, r->targeted, r->swallows});
    return listing;
}

void TouchDispatcher::insert(Registration* reg) {
    reg->order = nextOrder_++;
    insertInOrder(reg->targeted ? targeted_ : standard_, reg);
}

// Ascending priority; a newcomer goes before those of equal priority.
void TouchDispatcher::insertInOrder(std::vector<Registration*>& list, Registration* reg) {
    // lower_bound stops at the first entry whose priority is not less. With 0, 5, 5, 9 in the
    // list, a new 5 lands at index 1, ahead of both older ones.
    auto at = std::lower_bound(list.begin(), list.end(), reg->priority,
                               [](const Registration* r, int p) { return r->priority < p; });
    list.insert(at, reg);
}

// The order matters: the registration leaves its list and is deleted before the delegate's
// reference goes, because that release may run a destructor that calls removeDelegate() and must
// not find a freed entry. ref is copied first since reg is gone by then.
void TouchDispatcher::erase(Registration* reg) {
    for (auto* list : {&targeted_, &standard_}) {
        auto it = std::find(list->begin(), list->end(), reg);
        if (it != list->end()) list->erase(it);
    }
    for (Touch* touch : reg->claimed) touch->release();
    Ref* ref = reg->ref;
    delete reg;
    if (ref) ref->release();
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    // The dispatch loops hold pointers to registrations and iterators into the lists, so nothing
    // is freed or moved here. When the delegate was itself added during this dispatch, both
    // changes stay queued and run as an insert followed by an erase.
    if (dispatching_) {
        Registration* reg = findLive(delegate);
        if (!reg) return;
        reg->removed = true; // not asked again in this dispatch
        changes_.push_back({false, reg});
        return;
    }
    for (auto* list : {&targeted_, &standard_})
        for (Registration* r : *list)
            if (r->delegate == delegate) {
                erase(r);
                // Erasing invalidates the iterators of both loops, so the walk must end here; a
                // delegate has at most one registration.
                return;
            }
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_) {
        for (auto* list : {&targeted_, &standard_})
            for (Registration* r : *list)
                if (!r->removed) {
                    // The flag also keeps a registration from being queued for removal twice,
                    // which would delete it twice.
                    r->removed = true;
                    changes_.push_back({false, r});
                }
        // Gathered first, because pushing removals onto changes_ while walking it could reallocate
        // the vector under the loop.
        std::vector<Registration*> pendingAdds;
        for (const Change& c : changes_)
            if (c.add && !c.reg->removed) pendingAdds.push_back(c.reg);
        for (Registration* r : pendingAdds) {
            r->removed = true;
            changes_.push_back({false, r});
        }
        return;
    }
    while (!targeted_.empty()) erase(targeted_.back());
    while (!standard_.empty()) erase(standard_.back());
}

// Tells whether this registration has the touch: in began by asking the delegate, in later phases
// by looking in claimed. A touch it did not claim is passed over without a call.
bool TouchDispatcher::offerTargeted(Registration& reg, Phase phase, Touch* touch) {
    TouchDelegate* d = reg.delegate;
    if (phase == Phase::Began) {
        if (!d->touchBegan(touch, nullptr)) return false;
        // A delegate that removed itself inside touchBegan() gets no claim recorded, yet true is
        // still returned, so a swallowing one keeps this touch from those below.
        if (!reg.removed) {
            touch->retain();
            reg.claimed.push_back(touch);
        }
        return true;
    }
    auto it = std::find(reg.claimed.begin(), reg.claimed.end(), touch);
    if (it == reg.claimed.end()) return false;
    if (phase == Phase::Moved) {
        d->touchMoved(touch, nullptr);
    } else {
        // The claim goes before the callback, which may start a nested dispatch that changes
        // claimed and makes the iterator stale. The reference is kept until the callback has
        // returned.
        reg.claimed.erase(it);
        if (phase == Phase::Ended)
            d->touchEnded(touch, nullptr);
        else
            d->touchCancelled(touch, nullptr);
        touch->release(); // the caller holds the touch through the dispatch
    }
    return true;
}

void TouchDispatcher::offerStandard(Registration& reg, Phase phase, const TouchSet& touches) {
    TouchDelegate* d = reg.delegate;
    switch (phase) {
    case Phase::Began: d->touchesBegan(touches, nullptr); break;
    case Phase::Moved: d->touchesMoved(touches, nullptr); break;
    case Phase::Ended: d->touchesEnded(touches, nullptr); break;
    case Phase::Cancelled: d->touchesCancelled(touches, nullptr); break;
    }
}

void TouchDispatcher::dispatch(Phase phase, const TouchSet& touches) {
    ++dispatching_;
    // Swallowed touches leave this copy, while the loop walks the caller's set unchanged. With
    // touches A and B, if a swallowing registration claims A, the standard delegates receive only
    // B.
    TouchSet remaining = touches;
    // The lists do not change while dispatching_ is set, so plain walks are safe.
    for (Touch* touch : touches) {
        for (Registration* reg : targeted_) {
            if (reg->removed) {
                // Left during this dispatch, a swallowing registration still
                // keeps the touch it claimed from those below: a tap that
                // closes a panel must not end on what lies under it.
                const bool held = phase != Phase::Began && reg->swallows &&
                                  std::find(reg->claimed.begin(), reg->claimed.end(), touch) !=
                                      reg->claimed.end();
                if (!held) continue;
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch),
                                remaining.end());
                break;
            }
            if (reg->ref) reg->ref->retain();
            bool claimed = offerTargeted(*reg, phase, touch);
            bool swallows = reg->swallows;
            if (reg->ref) reg->ref->release();
            // A claim without swallowing goes on down the list: lower targeted registrations may
            // claim the same touch too, and the standard ones still receive it.
            if (claimed && swallows) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch),
                                remaining.end());
                break;
            }
        }
    }
    // When every touch was swallowed, standard delegates are not called at all, rather than given
    // an empty set.
    if (!remaining.empty())
        for (Registration* reg : standard_) {
            if (reg->removed) continue;
            if (reg->ref) reg->ref->retain();
            offerStandard(*reg, phase, remaining);
            if (reg->ref) reg->ref->release();
        }
    // A nested dispatch leaves the queue alone, since the outer one is still walking the lists.
    if (--dispatching_ > 0) return;
    std::vector<Change> changes;
    // Emptied into a local first: erase() may run delegate destructors, and what they add or start
    // must not grow the vector being walked.
    changes.swap(changes_);
    // Applied in the order made. For a delegate removed and then added again, the queued add
    // already holds its own reference, so erasing the old registration does not destroy it.
    for (const Change& c : changes) {
        if (c.add)
            insert(c.reg);
        else
            erase(c.reg);
    }
}

} // namespace engine
