/*
 * Keeps the delegates of the back and menu keys in registration order and calls each live one in
 * turn. Adding retains a delegate that is also a Ref. While a key is being handed out, additions
 * wait in added_ and removals only set a flag; compact() merges, drops and releases once the
 * outermost dispatch has ended.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

KeypadDispatcher::~KeypadDispatcher() { removeAllDelegates(); }

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    for (const auto* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (e.delegate == delegate && !e.removed) return true;
    return false;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || isRegistered(delegate)) return;
    Entry e{delegate, dynamic_cast<Ref*>(delegate), false};
    if (e.ref) e.ref->retain();
    (dispatching_ ? added_ : entries_).push_back(e);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.delegate == delegate) e.removed = true;
    if (!dispatching_) compact();
}

void KeypadDispatcher::removeAllDelegates() {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list) e.removed = true;
    if (!dispatching_) compact();
}

void KeypadDispatcher::compact() {
    entries_.insert(entries_.end(), added_.begin(), added_.end());
    added_.clear();
    std::vector<Ref*> released;
    auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                       [](const Entry& e) { return !e.removed; });
    for (auto it = split; it != entries_.end(); ++it)
        if (it->ref) released.push_back(it->ref);
    entries_.erase(split, entries_.end());
    // Released only after entries_ is whole again: a release may destroy a delegate whose
    // destructor calls back into this dispatcher.
    for (Ref* r : released) r->release();
}

void KeypadDispatcher::dispatch(bool back) {
    ++dispatching_;
    // Callbacks never resize entries_ here, because compact() waits for the counter to reach 0. A
    // nested dispatch only brings it back to 1.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        KeypadDelegate* d = entries_[i].delegate;
        if (back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    }
    if (--dispatching_ == 0) compact();
}

} // namespace engine
