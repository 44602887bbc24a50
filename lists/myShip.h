// The courier, ranking and activity panel over the map: what it lists
// follows Loading::shopState; with the courier upgrade dialog on top.
#pragma once

#include "core/myCCLayer.h"

#include <string>
#include <vector>

class Lib;
class wexItem;

namespace Json {
class Value;
}
namespace engine {
class Sprite;
}

class myShip : public myCCLayer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagUpgradeDialog = 90218;
    static constexpr int kTagList = 1002;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagClose = 127;
    static constexpr int kTagTick = 10026;
    // Modes of Loading::shopState besides the rankings 234 to 242.
    static constexpr int kModeCouriers = 138;
    static constexpr int kModeFree = 185;
    static constexpr int kModeOnRoute = 186;
    static constexpr int kModePickForRoute = 183;
    static constexpr int kModeExperienceItem = 184;
    static constexpr int kModeActivities = 243;
    // Dialog kinds of the courier view.
    enum DialogKind : int {
        kDialogNotice = 86,
        kDialogSale = 88,
        kDialogCourier = 95,
    };
    // Buttons of the upgrade dialog.
    enum UpgradeButton : int {
        kUpgradeClose = 0,
        kFillExperience = 1,
        kFillStones = 2,
        kUpgrade = 3,
        kAutoFill = 4,
    };

    // Builds the view of Loading::shopState and takes every touch. Made with
    // new by its opener, which hands its reference to the parent.
    myShip();
    ~myShip() override;

    // The panel made last while it is open; null once it closed.
    static myShip* instance;
    // What the last row tap named: the entry index, in mode 183 the entry's
    // place among the free couriers.
    static int touchItem;
    // The experience points and the stones that the courier upgrade dialog
    // found missing when it sent its top-up requests.
    static int tempbuman1;
    static int tempbuman2;

    // Whether an entry of Lib::jsonIship gets a row in the courier views.
    static bool isListed(const Json::Value& entry);

    // Shows all couriers again (mode 138).
    void addShip();
    // Builds the view of the current mode (the caller removes the children).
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
    // The five ranking tabs.
    static bool isRankingView(int mode);

    // Row taps of the courier modes (MyItemListener2): entry is the row's
    // index in Lib::jsonIship, position its place among the rows.
    void tapCourier(int entry, int position);

    // A button of the upgrade dialog (lists/myShip_upgrade.cpp).
    virtual void nextCallBack(engine::Ref* sender);
    // Opens the courier upgrade dialog for Lib::jsonIship[Lib::jsonIndex];
    // lists and rows refuse touches while it is open.
    virtual void savaData();
    // One picture button of the upgrade dialog, its bottom-left corner at
    // the top-left point (already doubled) of a parent of that height.
    void addmenu(const std::string& picture, const engine::Vec2& point, int tag,
                 engine::Node* parent, float parentHeight);

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch*, engine::TouchEvent*) override {}
    // A panel off the stage keeps no registration.
    void onExit() override;
    // Tabs and close.
    void CallBack(engine::Ref* item) override;
    // Answers of the dialogs opened over the panel.
    void CallBack_M(engine::Ref* item) override;
    const char* typeName() const override { return "myShip"; }

    // Rows of the list shown.
    int rowCount = 0;
    // The key of the upgrade dialog's auto-fill choice; empty until it opens.
    std::string autoFillKey;
    // The upgrade dialog built last, a child of the panel (not owned); the
    // answers that rebuild the panel remove it by its tag.
    engine::Sprite* upgradeDialog = nullptr;

private:
    void showMode(int mode);
    void addCourierRows(engine::Node* frame);
    void deletTouch();
    void registerTouch();

    // Row taps by mode.
    void openCourierDialog(int entry);
    void pickForRoute(int position);
    // The place among the free entries of Lib::jsonIship that the route
    // panel resolves to this entry.
    static int freePlaceOf(int entry);
    void giveExperienceItem(int entry);
    // Dialog answers.
    void upgradeChosen();
    void saleChosen();
    void saleConfirmed();

    // The upgrade dialog's buttons (lists/myShip_upgrade.cpp).
    void fillExperience();
    void fillStones();
    void upgradeWithFill();
    void toggleAutoFill();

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
