// The shop over the map: seven tabs of cards from the shop document, the tab
// on show in Loading::shopState.
#pragma once

#include "core/myCCLayer.h"

class Lib;

class ShopShip : public myCCLayer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagClose = 127;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagList = 1;

    // Builds the tab of Loading::shopState and takes every touch. Made with
    // new by its opener, which hands its reference to the map.
    ShopShip();
    ~ShopShip() override;

    // Builds the whole content for Loading::shopState.
    void addItem();
    // Leaves the parent, lets the menu owner go and stops taking touches;
    // the map is left as it is.
    void removeAll();

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch*, engine::TouchEvent*) override {}
    // A shop taken off the stage keeps no touch registration.
    void onExit() override;
    // Tab and close buttons.
    void CallBack(engine::Ref* item) override;
    // Dialog answers of the purchases.
    void CallBack_M(engine::Ref* item) override;

    const char* typeName() const override { return "ShopShip"; }

private:
    void stopTouches();
    Lib* menuOwner_ = nullptr; // ours: carries the menu's taps to CallBack
    bool registered_ = false;
};
