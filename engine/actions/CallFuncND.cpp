#include "engine/actions/CallFuncND.h"

namespace engine {

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    auto* action = new CallFuncND(target, selector, data);
    action->autorelease();
    return action;
}

void CallFuncND::execute() {
    // Through locals: under the undefined-behaviour checker GCC 12 reports a
    // false misaligned access for this call made straight on the members.
    Ref* object = callTarget_;
    SEL_CallFuncND selector = selector_;
    if (object && selector) (object->*selector)(target_, data_);
}

CallFuncND* CallFuncND::reverse() const { return clone(); }

CallFuncND* CallFuncND::clone() const { return create(callTarget_, selector_, data_); }

} // namespace engine
