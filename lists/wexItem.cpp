// The list row's touch handling and hit test.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

wexItem::wexItem() {
    // Placed by its bottom-left corner, like every layer.
    ignoreAnchorPointForPosition(true);
    setTouchEnabled(true);
}

void wexItem::jugeSelect(int tag) {
    tappedTag = tag;
    Setting::playEffect("click.caf", false);
}

engine::Node* wexItem::itemForTouch(engine::Touch* touch) {
    // Cleared before the early returns, so an empty row or a miss does not keep the tag of the
    // touch before.
    tappedTag = 0;
    const auto& children = getChildren();
    // The index below is unsigned; size() - 1 on an empty row would wrap round to a huge number.
    if (children.empty()) return nullptr;
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    // Three children are tested as 2, then 1. With the card alone the body never runs.
    for (std::size_t i = children.size() - 1; i >= 1; --i) {
        engine::Node* child = children[i];
        if (child->boundingBox().containsPoint(point)) {
            jugeSelect(child->getTag());
            return child;
        }
    }
    return nullptr;
}

void wexItem::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               false);
}

bool wexItem::touchBegan(engine::Touch* touch, engine::TouchEvent*) {
    // The courier upgrade dialog is open over the list.
    if (Lib::isToshengji) return false;
    // The result is dropped: what counts is tappedTag, which stays 0 on a miss, and the touch is
    // claimed either way.
    itemForTouch(touch);
    return true;
}
