#include "engine/actions/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* action = new CallFuncN(target, selector);
    action->autorelease();
    return action;
}

void CallFuncN::execute() {
    // Through locals: under the undefined-behaviour checker GCC 12 reports a
    // false misaligned access for this call made straight on the members.
    Ref* object = callTarget_;
    SEL_CallFuncN selector = selector_;
    if (object && selector) (object->*selector)(target_);
}

CallFuncN* CallFuncN::reverse() const { return clone(); }

CallFuncN* CallFuncN::clone() const { return create(callTarget_, selector_); }

} // namespace engine
