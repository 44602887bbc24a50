// The paint and city-area chooser over the map: what it offers follows
// Loading::shopState (208 parking-space paints, 212 city areas).
#pragma once

#include "core/myCCLayer.h"

class Lib;

class ShipTu : public myCCLayer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagClose = 127;
    static constexpr int kTagMenu = 1001;
    static constexpr int kModeDockPaints = 208;
    static constexpr int kModeAreas = 212;

    // Builds the chooser of Loading::shopState and takes every touch. Made
    // with new by its opener, which hands its reference to the parent.
    ShipTu();
    ~ShipTu() override;

    // The live chooser, or null while none exists.
    static ShipTu* instance;

    // Background and close button of the mode.
    void addItem();
    // Leaves the parent, gives up its touches and lets the menu owner go.
    void close();

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch*, engine::TouchEvent*) override {}
    // A chooser off the stage keeps no registration.
    void onExit() override;
    // The close button.
    void CallBack(engine::Ref* item) override;
    void CallBack_M(engine::Ref*) override {}
    const char* typeName() const override { return "ShipTu"; }

    // The mode it was built for.
    int mode = 0;

private:
    void deletTouch();
    Lib* menuOwner_ = nullptr; // ours: carries the close button's tap to CallBack
    bool registered_ = false;
};
