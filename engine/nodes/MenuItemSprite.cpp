// Which image a picture button shows, and how its images are attached.
#include "engine/nodes/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target,
                                       SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    // Sets the centre anchor and the target before any image is attached.
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Takes the slot by reference, so one routine serves all three image fields. A null image empties
// the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2(0, 0));
    }
    Node* old = slot;
    // The slot must be changed before the test below, or the old node would still be found in its
    // own slot and never be removed. If A is both normal and selected and B becomes normal, A is
    // still in selected_ and stays a child.
    slot = image;
    // One node may serve as two of the images.
    if (old && old != normal_ && old != selected_ && old != disabled_) removeChild(old, true);
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Runs even when the same node is set again, which picks up a changed image size. Without a
    // normal image the size is the default Size().
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::selected() {
    // The base stores the flag first, because updateImagesVisibility reads it through isSelected.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

// The selected flag is left alone, so an item enabled again while still selected shows its
// selected image.
void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // The cast of a null image gives null, so empty slots are skipped along with images that have
    // no colour or opacity.
    for (Node* image : {normal_, selected_, disabled_})
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(image)) rgba->setOpacity(opacity);
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {normal_, selected_, disabled_})
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(image)) rgba->setColor(color);
}

// A missing selected or disabled image leaves the normal one showing.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    // Disabled wins over selected: an item that is both, with no disabled image, shows the normal
    // one and not the selected one.
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selected_) {
        shown = selected_;
    }
    // Compares nodes and not slots, so a node shared by two slots gets the same answer both times
    // and is not hidden by the second.
    for (Node* image : {normal_, selected_, disabled_})
        if (image) image->setVisible(image == shown);
}

} // namespace engine
