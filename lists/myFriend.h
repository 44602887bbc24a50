// The friends panel: friends, recommendations, requests, search results, bag
// and mailbox over the map, and the head-picture chooser (view 155) over the
// account forms.
#pragma once

#include "core/myCCLayer.h"

class Lib;

class myFriend : public myCCLayer {
public:
    // Modal over whatever lies below; its menu and list register later at
    // the same priority and so see a touch first.
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagList = 1002;
    static constexpr int kViewHeadChooser = 155;
    // The views over the map, by their value of Lib::state.
    static constexpr int kViewFriends = 166;
    static constexpr int kViewRecommend = 167;
    static constexpr int kViewRequests = 168;
    static constexpr int kViewSearch = 177;
    static constexpr int kViewBag = 219;
    static constexpr int kViewMailbox = 225;

    // Builds the view of Lib::state and takes every touch while on the
    // stage. Made with new by
    // its opener, which hands its reference to the parent, or autoreleased.
    ENGINE_CREATE_FUNC(myFriend)
    myFriend();
    ~myFriend() override;

    // The live friends panel, or null while none exists.
    static myFriend* instance;

    // Builds the current view.
    void addItem();
    // Switch to a view and list its document again: friends, recommended
    // players, friend requests, search results, bag, mailbox.
    void delFriend();
    void addRecommend();
    void addMsgFriend();
    void addFindFriend();
    void addBig();
    void addDuanxin();
    // Removes the panel with everything on it and gives up its touches.
    void close();

    void CallBack(engine::Ref* item) override;
    void CallBack_M(engine::Ref* item) override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    const char* typeName() const override { return "myFriend"; }

    // The user id of the player chosen last in the panel's list.
    int selectedUid = 0;
    // Rows of the list shown.
    int rowCount = 0;

private:
    void buildHeadChooser();
    void showView(int view);
    void buildList();

    Lib* menuOwner_ = nullptr; // ours: carries the menu's taps to CallBack
};
