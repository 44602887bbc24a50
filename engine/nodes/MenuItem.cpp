// The menu item's activation and the item defaults shared by every kind of button.
#include "engine/nodes/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    if (item->initWithTarget(target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    // Items are placed by their centre, unlike the menu that holds them.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTarget(target, selector);
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    target_ = target;
    selector_ = selector;
}

void MenuItem::activate() {
    if (!enabled_ || !target_ || !selector_) return;
    // The call may remove the menu, this item or the target's last holder:
    // both stay alive until it returns.
    RefPtr<Ref> target(target_);
    RefPtr<MenuItem> self(this);
    (target_->*selector_)(this);
}

} // namespace engine
