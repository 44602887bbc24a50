// Base of the easing wrappers: runs an inner interval action over the same
// duration with its progress bent by a curve that goes from 0 at 0 to 1 at 1.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    explicit ActionEase(ActionInterval* inner);

    virtual float ease(float t) const = 0;
    // These give the inner action's reverse and copy as intervals, or null.
    ActionInterval* reversedInner() const;
    ActionInterval* clonedInner() const;

    ActionInterval* inner_;
    // Set on a reverse that runs the reversed inner action on the mirrored
    // curve (1 - ease(1 - t)), so the node retraces the same path backwards
    // in time; the eases that reverse by rate leave it clear.
    bool mirrored_ = false;
};

} // namespace engine
