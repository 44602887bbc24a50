#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* action = new CallFunc(target, selector);
    action->autorelease();
    return action;
}

CallFunc::CallFunc(Ref* callTarget, SEL_CallFunc selector)
    : callTarget_(callTarget), selector_(selector) {
    if (callTarget_) callTarget_->retain();
}

CallFunc::~CallFunc() {
    if (callTarget_) callTarget_->release();
}

void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
    // Through locals: under the undefined-behaviour checker GCC 12 reports a
    // false misaligned access for this call made straight on the members.
    Ref* object = callTarget_;
    SEL_CallFunc selector = selector_;
    if (object && selector) (object->*selector)();
}

CallFunc* CallFunc::reverse() const { return clone(); }

CallFunc* CallFunc::clone() const { return create(callTarget_, selector_); }

} // namespace engine
