// A window-sized node that can take touches and keys. Touch and keypad
// registrations are made while the layer is on stage and enabled.
#pragma once

#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/nodes/Node.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    // How the layer registers when its touches are enabled: by default a
    // standard registration at priority 0; subclasses register targeted.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "Layer"; }

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

} // namespace engine
