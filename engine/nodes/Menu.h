// A menu of buttons: a window-sized layer, placed by its origin (the window
// centre unless moved), that takes touches on its items. While on stage it
// holds a targeted touch registration at priority -128 that swallows what it
// claims. It claims a touch only when the touch begins on an enabled,
// visible item while the menu and all its ancestors are visible, follows the
// finger from item to item, and fires the item the touch ends inside.
#pragma once

#include "engine/nodes/Layer.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/RGBAProtocol.h"

#include <vector>

namespace engine {

class Menu : public Layer, public RGBAProtocol {
public:
    static constexpr int kHandlerPriority = -128;

    ENGINE_CREATE_FUNC(Menu)
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // Null items are skipped.
    template <class... Items> static Menu* create(MenuItem* first, Items... rest) {
        return createWithArray({first, static_cast<MenuItem*>(rest)...});
    }

    bool init() override { return initWithArray({}); }
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Passed on to every child that bears them, so a fade of the menu fades
    // its buttons.
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return opacity_; }
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override { return color_; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch, TouchEvent* event) override;
    void touchMoved(Touch* touch, TouchEvent* event) override;
    void touchEnded(Touch* touch, TouchEvent* event) override;
    void touchCancelled(Touch* touch, TouchEvent* event) override;
    void onExit() override;

    const char* typeName() const override { return "Menu"; }

private:
    MenuItem* itemForTouch(const Touch* touch) const;
    bool shownWithAncestors() const;
    void stopTracking();

    bool enabled_ = true;
    // Set while a claimed touch is down; holds the item in case the item is
    // taken out of the menu meanwhile.
    bool tracking_ = false;
    RefPtr<MenuItem> selected_;
    uint8_t opacity_ = 255;
    Color3B color_;
};

} // namespace engine
