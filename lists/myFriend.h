// The friends panel: friends, recommendations, requests, search results, the
// route and mail choosers, bag and mailbox over the map, and the head-picture
// chooser (view 155) over the account forms.
#pragma once

#include "core/myCCLayer.h"

#include <json/json.h>

#include <string>

class Lib;

class myFriend : public myCCLayer {
public:
    // Modal over whatever lies below; its menu and list register later at
    // the same priority and so see a touch first.
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagList = 1002;
    static constexpr int kTagClose = 127;
    // The views, by their value of Lib::state.
    static constexpr int kViewHeadChooser = 155;
    static constexpr int kViewFriends = 166;
    static constexpr int kViewRecommend = 167;
    static constexpr int kViewRequests = 168;
    static constexpr int kViewRouteFriend = 170;
    static constexpr int kViewRecipient = 173;
    static constexpr int kViewSearch = 177;
    static constexpr int kViewBag = 219;
    static constexpr int kViewMailbox = 225;
    // The tag of the courier panel that the bag's upgrade card opens on it.
    static constexpr int kTagCourierPick = 184;
    // selectedUid before anyone was picked in this panel.
    static constexpr int kNoUser = -1;

    // Builds the view of Lib::state and takes every touch while on the
    // stage. Made with new by its opener, which hands its reference to the
    // parent, or autoreleased.
    ENGINE_CREATE_FUNC(myFriend)
    myFriend();
    ~myFriend() override;

    // The panel constructed last while it lives, else null.
    static myFriend* instance;
    // The text of the last search, for the search request; the account
    // name in Lib::txt_Name stays as the player typed it.
    static std::string searchText;

    // Builds the current view.
    void addItem();
    // Switch to a view and build it again from the documents: friends,
    // recommended players, friend requests, search results, bag, mailbox.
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

    // Row taps of the list, by view (lists/MyItemListener3 hands them on).
    void rowTapped(int index);

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    const char* typeName() const override { return "myFriend"; }

    int spare = 0;
    // The user id of the player picked last in this panel (a friend row, an
    // opened mail's sender); kNoUser until then.
    int selectedUid = kNoUser;
    // Rows of the list shown.
    int rowCount = 0;

private:
    void showView(int view);
    engine::Node* buildFrame();
    void buildList(engine::Node* back);
    void addCentredText(engine::Node* back, const std::string& text, float y, bool topLeft);

    // Friend views (lists/myFriend_friends.cpp).
    void friendRowTapped(const Json::Value& row, int index);
    void friendDialogAnswer(int dialog, int tag);
    void search();
    void sendMail();
    void pickRecipient(const Json::Value& row, int index);
    // Bag (lists/myFriend_bag.cpp).
    void bagRowTapped(const Json::Value& entry, int index);
    void bagDialogAnswer(int dialog, int tag);
    void useItem(const Json::Value& entry);
    // Mailbox and head pictures (lists/myFriend_mail.cpp).
    void mailRowTapped(const Json::Value& mail, int index);
    void mailDialogAnswer(int tag);
    void headTapped(int index);
    void closeMailbox();

    Lib* menuOwner_ = nullptr; // ours: carries the menu's taps to CallBack
};
