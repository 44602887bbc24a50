// The paint and city-area chooser over the map: a strip of courier paints
// (mode 201) or parking-space paints (208) for the selected parking space, or
// of the player's city areas (212); the mode is Loading::shopState.
#pragma once

#include "core/myCCLayer.h"

#include <string>

class Lib;

class ShipTu : public myCCLayer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagClose = 127;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagList = 1;
    static constexpr int kModeCourierPaints = 201;
    static constexpr int kModeDockPaints = 208;
    static constexpr int kModeAreas = 212;
    enum DialogKind : int { kDialogConfirm = 69, kDialogRefused = 86, kDialogLockedArea = 105 };

    // Builds the strip of Loading::shopState and takes every touch. Made
    // with new by its opener, which hands its reference to the map.
    ShipTu();
    ~ShipTu() override;

    // The chooser on the stage, or null while none is.
    static ShipTu* instance;

    // The money check of the shop: "ok" with the price reserved, or the
    // shortage text.
    static std::string isCanBuy(int moneyType, int price);

    // Builds the background, the strip and the close button.
    void addItem();
    // Leaves the map and gives the mode back.
    void close();

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch*, engine::TouchEvent*) override {}
    // A chooser taken off the stage keeps no touch registration.
    void onExit() override;
    // The close button.
    void CallBack(engine::Ref* item) override;
    // Answers of the paint confirmation and of the locked area's offer.
    void CallBack_M(engine::Ref* item) override;

    const char* typeName() const override { return "ShipTu"; }

    // The mode the chooser was built for.
    int mode = 0;

private:
    // Leaves the map and lets the menu owner go; the mode stays.
    void leave();
    void stopTouches();
    Lib* menuOwner_ = nullptr; // ours: carries the close button's tap to CallBack
    bool registered_ = false;
};
