// The courier, ranking and activity panel over the map: what it lists
// follows Loading::shopState; with the courier upgrade dialog on top.
#pragma once

#include "core/myCCLayer.h"

#include <string>
#include <vector>

class Lib;
class wexItem;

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
    // The row tapped last, in every view.
    static int touchItem;

    // Shows the couriers of Lib::jsonIship again.
    void addShip();
    // Builds the list of the current mode (the caller removes the children).
    void addItem();
    // Shows ranking kind 234 to 242, or the activities (243), again.
    void add2(int kind);
    void add3(int kind);
    // Leaves the parent, stops taking touches and lets the button target go.
    void close();
    // The ranking view of Loading::shopState (234 to 237, 242) and the
    // activity view, into the emptied panel.
    void addItem2();
    void addItem3();
    // A row tap in a ranking or activity view: a head opens the player
    // dialog, an open claim asks for the reward.
    void rowTapped(wexItem* row);
    // Opens the courier upgrade dialog for row Lib::jsonIship[Lib::jsonIndex];
    // lists and rows refuse touches while it is open.
    void savaData();

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    // A panel off the stage keeps no registration.
    void onExit() override;
    // Close and tab buttons.
    void CallBack(engine::Ref* item) override;
    // Dialog answers.
    void CallBack_M(engine::Ref* item) override;
    const char* typeName() const override { return "myShip"; }

    // Rows of the list shown.
    int rowCount = 0;

private:
    void showMode(int mode);
    void deletTouch();
    // The five ranking tabs.
    static bool isRankingView(int mode);
    // Builds the ranking or activity view when the mode is one; false otherwise.
    bool addRankingView();
    // The view's buttons through a new menu owner, on the background.
    void addViewMenu(engine::Node* background, const std::vector<std::string>& pictures,
                     const std::vector<engine::Vec2>& positions, const std::vector<int>& tags);
    // Close and tabs of the ranking views, with the cache rule of the lists.
    void rankingButton(int tag);
    // The player dialog's answer; false for another dialog.
    bool playerAnswer(int tag);
    Lib* menuOwner_ = nullptr; // ours: carries the menu's taps to CallBack
    bool registered_ = false;
};
