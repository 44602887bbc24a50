// A button of a menu: a target and a selector, a tag, enabled, and the
// selected state the menu sets while a finger is on it.
#pragma once

#include "engine/nodes/Node.h"
#include "engine/nodes/RGBAProtocol.h"

namespace engine {

class MenuItem : public Node, public RGBAProtocol {
public:
    ENGINE_CREATE_FUNC(MenuItem)
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);

    bool init() override { return initWithTarget(nullptr, nullptr); }
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    // The target is not kept: its owner keeps it as long as the item can fire.
    void setTarget(Ref* target, SEL_MenuHandler selector);

    // Calls the selector with this item, when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // A picture button passes these on to its images.
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setColor(const Color3B& color) override { color_ = color; }
    const Color3B& getColor() const override { return color_; }

    const char* typeName() const override { return "MenuItem"; }

private:
    Ref* target_ = nullptr;
    SEL_MenuHandler selector_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
};

} // namespace engine
