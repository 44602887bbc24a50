// A keyboard delegate's requests go through the one dispatcher.
#include "engine/input/IMEDelegate.h"

#include "engine/input/IMEDispatcher.h"

namespace engine {

IMEDelegate::~IMEDelegate() { IMEDispatcher::getInstance()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::getInstance()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::getInstance()->detachDelegateWithIME(this);
}

} // namespace engine
