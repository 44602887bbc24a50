// A picture button: a normal, a selected and a disabled image, each a child
// node of the item, of which it shows the one that fits its state. The
// item's size is its normal image's.
#pragma once

#include "engine/nodes/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    ENGINE_CREATE_FUNC(MenuItemSprite)
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);

    bool init() override {
        return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // Any image may be missing: a button without a picture still takes taps
    // on its content size.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                              SEL_MenuHandler selector);

    // The images are laid out from the item's bottom-left corner (anchor
    // (0, 0)); their own position, scale and tag are kept.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // The images show the item's colour and opacity, each image that bears them.
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    const char* typeName() const override { return "MenuItemSprite"; }

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace engine
