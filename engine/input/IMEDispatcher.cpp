// The keyboard dispatcher: who has the keyboard, and where its input goes.
#include "engine/input/IMEDispatcher.h"

#include "engine/input/IMEDelegate.h"

namespace engine {

IMEDispatcher* IMEDispatcher::getInstance() {
    // Never destroyed: delegates held by statics may go away after it would.
    static IMEDispatcher* instance = new IMEDispatcher();
    return instance;
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate) return false;
    if (delegate == attached_) return true;
    IMEDelegate* previous = attached_;
    if (previous && !previous->canDetachWithIME()) return false;
    if (!delegate->canAttachWithIME()) return false;
    // The questions may have detached or destroyed the previous delegate.
    previous = attached_;
    attached_ = delegate;
    if (previous) previous->didDetachWithIME();
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || delegate != attached_) return false;
    if (!delegate->canDetachWithIME()) return false;
    if (delegate != attached_) return false;
    attached_ = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    if (delegate == attached_) attached_ = nullptr;
}

void IMEDispatcher::dispatchInsertText(const char* text, int len) {
    if (attached_ && text && len > 0) attached_->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

} // namespace engine
