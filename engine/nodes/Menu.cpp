// The menu's touch handling: claim, follow and fire.
#include "engine/nodes/Menu.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

void Menu::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    for (Node* child : getChildren())
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child)) rgba->setOpacity(opacity);
}

void Menu::setColor(const Color3B& color) {
    color_ = color;
    for (Node* child : getChildren())
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child)) rgba->setColor(color);
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    // Item positions count from the window's centre: in a 480 × 320 window the menu's origin is at
    // (240, 160), so an item at (0, 0) is centred there.
    setPosition(Vec2(win.width / 2, win.height / 2));
    for (MenuItem* item : items)
        if (item) addChild(item);
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kHandlerPriority,
                                                                       true);
}

// Walks from the menu up to the root; one hidden node on the way is enough to refuse the touch.
bool Menu::shownWithAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Where items overlap, the one added first takes the touch.
MenuItem* Menu::itemForTouch(const Touch* touch) const {
    // The children's bounding boxes are in the menu's own space, so the touch is converted to it
    // first.
    Vec2 local = convertTouchToNodeSpace(touch);
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() &&
            item->boundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch, TouchEvent*) {
    // One finger at a time: a second one falls through to whoever is next.
    if (tracking_ || !enabled_ || !shownWithAncestors()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    selected_.reset(item);
    item->selected();
    return true;
}

// The item is null while the finger is off every button. Tracking goes on all the same, so the
// finger can slide back and select a button again.
void Menu::touchMoved(Touch* touch, TouchEvent*) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch);
    // Also true when both are null, so selected and unselected are called only on a change.
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_.reset(item);
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch, TouchEvent*) {
    if (!tracking_) return;
    // A holder of its own, because stopTracking drops selected_ and the item must still live for
    // activate.
    RefPtr<MenuItem> item = selected_;
    // Tested afresh: an item hidden, disabled or removed since the last move does not fire, nor
    // does one the finger has left.
    bool inside = item && itemForTouch(touch) == item.get();
    stopTracking();
    // Comes last, when tracking is already cleared: the selector may remove the menu, and no
    // member is used after this call.
    if (inside) item->activate();
}

void Menu::touchCancelled(Touch*, TouchEvent*) { stopTracking(); }

// Does no harm when nothing is tracked, as when onExit calls it on an idle menu.
void Menu::stopTracking() {
    tracking_ = false;
    if (selected_) selected_->unselected();
    selected_.reset();
}

void Menu::onExit() {
    // Leaving in mid-touch must clear tracking_, or touchBegan would refuse every touch after the
    // menu returns.
    stopTracking();
    Layer::onExit();
}

} // namespace engine
