// Routes the view's touches to registrations.
//
// All targeted registrations are asked before any standard one: in ascending
// priority and, at equal priority, the one made later first. One that claims a
// touch in began gets its moved, ended and cancelled; a claiming registration
// that swallows takes the touch out of the set everyone after it receives, in
// every phase. Registration and removal during a dispatch take effect after
// it, in the order made, except that a removed registration is not asked again
// in the running dispatch.
#pragma once

#include "engine/input/TouchDelegate.h"

#include <cstdint>
#include <vector>

namespace engine {

class Ref;

class TouchDispatcher {
public:
    // One registration as a listing shows it.
    struct RegisteredDelegate {
        TouchDelegate* delegate;
        int priority;
        bool targeted;
        bool swallows; // always false for a standard registration
    };

    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    // The registration holds a reference to the delegate (when it is a Ref)
    // until it is removed. A delegate already registered is left as it is.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    std::size_t registrationCount() const;
    // Every live registration in the order the next touch asks them: the
    // changes made during a running dispatch count as made.
    std::vector<RegisteredDelegate> registeredDelegates() const;

    void touchesBegan(const TouchSet& touches) { dispatch(Phase::Began, touches); }
    void touchesMoved(const TouchSet& touches) { dispatch(Phase::Moved, touches); }
    void touchesEnded(const TouchSet& touches) { dispatch(Phase::Ended, touches); }
    void touchesCancelled(const TouchSet& touches) { dispatch(Phase::Cancelled, touches); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Registration {
        TouchDelegate* delegate;
        Ref* ref; // the delegate as a Ref, or null
        int priority;
        bool targeted;
        bool swallows;
        uint64_t order; // higher is later
        bool removed = false;
        // Held until they end: a touch whose view went away must not come
        // back as a new touch at the same address.
        std::vector<Touch*> claimed;
    };
    struct Change {
        bool add;
        Registration* reg; // the new registration, or the one to remove
    };

    void dispatch(Phase phase, const TouchSet& touches);
    bool offerTargeted(Registration& reg, Phase phase, Touch* touch);
    void offerStandard(Registration& reg, Phase phase, const TouchSet& touches);
    void add(TouchDelegate* delegate, int priority, bool targeted, bool swallows);
    void insert(Registration* reg);
    static void insertInOrder(std::vector<Registration*>& list, Registration* reg);
    void erase(Registration* reg);
    Registration* findLive(const TouchDelegate* delegate) const;

    std::vector<Registration*> targeted_; // dispatch order
    std::vector<Registration*> standard_;
    std::vector<Change> changes_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
};

} // namespace engine
