// The one keyboard: at most one delegate has it at a time, and every typed
// text and backspace goes to that delegate.
#pragma once

namespace engine {

class IMEDelegate;

class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    // Gives the keyboard to the delegate when the delegate that has it agrees
    // to let it go and the new one agrees to take it; nothing changes when
    // either refuses. Attaching the delegate that has it changes nothing.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    // Takes the keyboard from the delegate when it has it and agrees.
    bool detachDelegateWithIME(IMEDelegate* delegate);
    // A delegate going away: forgotten without asking it anything.
    void removeDelegate(IMEDelegate* delegate);

    IMEDelegate* getAttachedDelegate() const { return attached_; }
    bool isKeyboardShown() const { return attached_ != nullptr; }

    // The keyboard's input, for the attached delegate; lost when none is.
    void dispatchInsertText(const char* text, int len);
    void dispatchDeleteBackward();

private:
    IMEDispatcher() = default;

    IMEDelegate* attached_ = nullptr;
};

} // namespace engine
