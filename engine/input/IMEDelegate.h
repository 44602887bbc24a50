// What the keyboard talks to: an object that may take the keyboard, receives
// the typed text and backward deletes while it has it, and lets it go.
#pragma once

namespace engine {

class IMEDelegate {
public:
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;
    // A delegate destroyed while it has the keyboard takes it down with it.
    virtual ~IMEDelegate();

    // Ask the dispatcher to give this delegate the keyboard, or take it away.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    // Asked before the keyboard comes or goes; answering false refuses.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // The keyboard's input: len bytes of UTF-8 (not zero-terminated), and
    // the backspace key.
    virtual void insertText(const char* /*text*/, int /*len*/) {}
    virtual void deleteBackward() {}

protected:
    IMEDelegate() = default;
};

} // namespace engine
