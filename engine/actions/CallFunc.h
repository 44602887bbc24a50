// Calls a member function of an object when the action is reached. The action
// holds a reference to that object from its creation to its destruction, so
// the object outlives the call even when the call removes it (or the node
// running the action) from the tree, and the caller may drop its own
// reference as soon as the action runs.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    template <class T> static CallFunc* create(T* target, void (T::*selector)()) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFunc>(selector));
    }
    ~CallFunc() override;

    void update(float t) override;
    // The same call: a call has no direction.
    CallFunc* reverse() const override;
    CallFunc* clone() const override;
    Ref* getCallTarget() const { return callTarget_; }

protected:
    CallFunc(Ref* callTarget, SEL_CallFunc selector);
    virtual void execute();

    Ref* callTarget_;

private:
    SEL_CallFunc selector_;
};

} // namespace engine
