// A call-back action whose call receives the node running the action and a
// pointer given at creation (not owned: the caller keeps it alive).
#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {

class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    template <class T>
    static CallFuncND* create(T* target, void (T::*selector)(Node*, void*), void* data) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFuncND>(selector), data);
    }

    CallFuncND* reverse() const override;
    CallFuncND* clone() const override;

protected:
    void execute() override;

private:
    CallFuncND(Ref* callTarget, SEL_CallFuncND selector, void* data)
        : CallFunc(callTarget, nullptr), selector_(selector), data_(data) {}

    SEL_CallFuncND selector_;
    void* data_;
};

} // namespace engine
