// The courier, ranking and activity panel over the map: what it lists
// follows Loading::shopState; with the courier upgrade dialog on top.
#pragma once

#include "core/myCCLayer.h"

class myShip : public myCCLayer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagUpgradeDialog = 90218;
    static constexpr int kTagList = 1002;
    // Modes of Loading::shopState besides the rankings 234 to 242.
    static constexpr int kModeCouriers = 138;
    static constexpr int kModeActivities = 243;

    // Builds the list of Loading::shopState and takes every touch. Made with
    // new by its opener, which hands its reference to the parent.
    myShip();
    ~myShip() override;

    // The live panel, or null while none exists.
    static myShip* instance;
    // The experience points and the stones that the courier upgrade dialog
    // found missing when it sent its top-up requests.
    static int tempbuman1;
    static int tempbuman2;

    // Shows the couriers of Lib::jsonIship again.
    void addShip();
    // Builds the list of the current mode (the caller removes the children).
    void addItem();
    // Shows ranking kind 234 to 242, or the activities (243), again.
    void add2(int kind);
    void add3(int kind);
    // Opens the courier upgrade dialog for row Lib::jsonIship[Lib::jsonIndex];
    // lists and rows refuse touches while it is open.
    void savaData();

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    // A panel off the stage keeps no registration.
    void onExit() override;
    void CallBack(engine::Ref*) override {}
    void CallBack_M(engine::Ref*) override {}
    const char* typeName() const override { return "myShip"; }

    // Rows of the list shown.
    int rowCount = 0;

private:
    void showMode(int mode);
    void deletTouch();
    bool registered_ = false;
};
