// Hands the back and menu keys to every registered delegate, oldest first.
// Changes made while a key is being handed out apply after it.
#pragma once

#include "engine/input/KeypadDelegate.h"

#include <vector>

namespace engine {

class Ref;

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;
    ~KeypadDispatcher();

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;

    void dispatchBack() { dispatch(true); }
    void dispatchMenu() { dispatch(false); }

private:
    struct Entry {
        KeypadDelegate* delegate;
        Ref* ref;
        bool removed;
    };
    void dispatch(bool back);
    void compact();

    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    int dispatching_ = 0; // nested dispatches apply changes at the outermost end
};

} // namespace engine
