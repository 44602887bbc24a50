// Base classes of the time-based actions. Actions are deterministic: an
// interval action's elapsed time is the sum of the frame times it was given
// (its first step counts whole), and it ends on the step where that sum
// reaches its duration (timeReached): a 1 s action ends on its fourth step at
// dt = 0.25 and on its 60th at 1/60.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // dt: seconds since the last step.
    virtual void step(float dt) = 0;
    // t: progress from 0 to 1.
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    // A new action that undoes this one; null where no reverse exists.
    // Like create, reverse and clone return autoreleased actions.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    // A fresh copy with the same parameters, for repeats and reverses.
    virtual FiniteTimeAction* clone() const = 0;

protected:
    float duration_ = 0;
};

// Runs over a duration; update(t) gets elapsed / duration, and exactly 1 once
// the duration is reached.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) { duration_ = duration; }
    // The progress at a time since the start: 1 once the duration is reached.
    float progressAt(double time) const;

    double elapsed_ = 0;
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float) override { update(1); }
    bool isDone() const override { return true; }
};

} // namespace engine
