// A call-back action whose call receives the node running the action.
#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    // T must derive from Ref: both casts rely on it, and the call is later made through the Ref
    // pointer.
    template <class T> static CallFuncN* create(T* target, void (T::*selector)(Node*)) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFuncN>(selector));
    }

    CallFuncN* reverse() const override;
    CallFuncN* clone() const override;

protected:
    void execute() override;

private:
    // The base gets a null selector, so its own execute would call nothing; the override uses the
    // selector kept here.
    CallFuncN(Ref* callTarget, SEL_CallFuncN selector)
        : CallFunc(callTarget, nullptr), selector_(selector) {}

    SEL_CallFuncN selector_;
};

} // namespace engine
