// What the map does with a tapped button: by tag on the bare map, by panel
// kind and tag with a panel open, and nothing while a blocking request runs.
#include "core/Setting.h"
#include "engine/input/TestKeyboard.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/map/MapButtonStage.h"
#include "widgets/CursorTextField.h"
#include "widgets/Message.h"

namespace {

using testsupport::MapButtonTest;

// Each row taps one tag with no panel open and checks the path and kind of the request it queues.
// Tag 35, for example, builds "/apply/10023/10031", whose last part is the uid set above. Tag 36
// queues an empty path with kind 142, which is still a request; later tables use "-" where none is
// expected.
TEST_F(MapButtonTest, BareMapButtonsQueueTheirRequests) {
    Lib::uid = "10031";
    const struct {
        int tag;
        const char* path;
        int kind;
    } cases[] = {
        {22, "/getBigAward/", 226},
        {35, "/apply/10023/10031", 174},
        {242, "/dailytop/", 233},
        {36, "", 142},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Both lists are emptied together, so that path and kind are read from this case's own
        // request.
        Lib::v_url.clear();
        Lib::v_urlState.clear();
        tap(c.tag);
        EXPECT_EQ(queued(), c.path);
        EXPECT_EQ(queuedKind(), c.kind);
        EXPECT_TRUE(MyMap::isAntouch) << "blocking";
        // The tap left the map locked, and a locked map ignores taps, so without this release the
        // next case would queue nothing.
        MyMap::removeUntouch();
    }
}

// Tag 35 puts Lib::uid into the request path, so a text with a slash or a query, or an empty one,
// would change which path is asked for. Such a uid must queue nothing.
TEST_F(MapButtonTest, FriendRequestGoesOutOnlyForServerIds) {
    for (const char* shown : {"10031/../x", "", "10031?a=1"}) {
        SCOPED_TRACE(shown);
        Lib::uid = shown;
        tap(35);
        EXPECT_TRUE(Lib::v_url.empty());
    }
    // Lib::uid is static and would otherwise keep the last text of the loop.
    Lib::uid = Lib::myUid;
}

// A tap opens either a panel, which the map keeps in openPanel with its kind in state, or a list,
// which is only a child found by its tag. None of them queues a request. Tag 29 depends on
// count_friend: with 0 it opens list 166, with 1 list 168.
TEST_F(MapButtonTest, BareMapButtonsOpenTheirPanelsAndLists) {
    const struct {
        const char* name;
        int tag;
        int friendRequests;
        int panelKind; // 0: no panel
        int listTag;   // 0: no list
    } cases[] = {
        {"sound settings", 250, 0, 134, 0},
        {"help", 251, 0, 256, 0},
        {"about", 264, 0, 265, 0},
        {"couriers", 28, 0, 0, 138},
        {"bag", 20, 0, 0, 219},
        {"friends", 29, 0, 0, 166},
        {"friend requests first", 29, 1, 0, 168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::count_friend = c.friendRequests;
        // Set before every tap, because the check that opening a panel clears the selection would
        // pass trivially on a null one.
        map->selItem = map->spr_map;
        tap(c.tag);
        if (c.panelKind) {
            ASSERT_NE(map->openPanel, nullptr);
            EXPECT_EQ(map->openPanel->state, c.panelKind);
            EXPECT_EQ(map->selItem, nullptr);
            map->closeSubLayer();
        }
        if (c.listTag) {
            engine::Node* list = map->getChildByTag(c.listTag);
            ASSERT_NE(list, nullptr);
            // Taken off here so that a later case cannot find a list left over from this one.
            map->removeChild(list, true);
        }
        EXPECT_TRUE(Lib::v_url.empty());
    }
}

// Either lock alone must stop tag 22, which queues a request when both are off. The child count
// also catches a panel or list that opens without any request.
TEST_F(MapButtonTest, NothingWhileInputIsLocked_OrForAnUnknownTag) {
    const struct {
        const char* name;
        bool mapLock, libLock;
        int tag;
    } cases[] = {
        {"blocking request", true, false, 22},
        {"input locked", false, true, 22},
        {"unknown tag", false, false, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyMap::isAntouch = c.mapLock;
        Lib::isAntouch = c.libLock;
        const std::size_t children = map->getChildrenCount();
        tap(c.tag);
        EXPECT_TRUE(Lib::v_url.empty());
        EXPECT_EQ(map->getChildrenCount(), children);
        MyMap::isAntouch = Lib::isAntouch = false;
    }
}

// No frame is stepped between the tap and the checks, so this panel must leave the map within the
// tap itself instead of staying for a closing animation.
TEST_F(MapButtonTest, LotteryPanelGoesAtOnceAndOwesTheLevelUpTest) {
    map->addSubLayer(226);
    Lib::isLvup = false;
    tap(5);
    EXPECT_EQ(map->openPanel, nullptr);
    EXPECT_EQ(map->getChildByTag(MyMap::kTagPanel), nullptr);
    EXPECT_TRUE(Lib::isLvup);
}

// The map drops openPanel at the tap, while the panel's node may stay on for its animation;
// "forgotten" means only the first. Cancelling a route (tag 8) sends nothing yet: it raises dialog
// 88 and keeps the panel, and the request follows from the answer to that dialog.
TEST_F(MapButtonTest, PanelButtonsCloseOrAct) {
    const struct {
        const char* name;
        int kind, tag;
        bool forgotten;
        const char* path;
        int dialog; // Message::state afterwards, 0 for no dialog
    } cases[] = {
        {"construction, any button", 254, 3, true, "-", 0},
        {"help, any button", 256, 127, true, "-", 0},
        {"about, any button", 265, 1, true, "-", 0},
        {"VIP card, cancel", 253, 119, true, "-", 0},
        {"sound, close", 134, 127, true, "-", 0},
        {"register, close", 141, 127, true, "-", 0},
        {"own account, close", 148, 127, true, "-", 0},
        {"own account, save head", 148, 50, false, "/editheadimg/", 0},
        {"route, close", 128, 127, true, "-", 0},
        {"route, cancel it", 128, 8, false, "-", 88},
        {"route, unknown button", 128, 99, false, "-", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Message::state = 0;
        map->selItem = map->spr_map;
        map->addSubLayer(c.kind);
        tap(c.tag);
        EXPECT_EQ(map->openPanel == nullptr, c.forgotten);
        EXPECT_EQ(queued(), c.path);
        EXPECT_EQ(Message::state, c.dialog);
        map->removeChildByTag(Message::kTagDialog);
        // In the forgotten cases openPanel is already null here, so closeSubLayer has to accept a
        // map without a panel.
        map->closeSubLayer();
        // A closing panel removes itself at the end of its animation.
        stage.stepFrames(60);
        MyMap::removeUntouch();
        Lib::v_url.clear();
    }
}

// The panel's text fields are never filled in here, so the tap has to cope with boxes nobody typed
// into. It shows notice 86, keeps the panel and queues nothing.
TEST_F(MapButtonTest, RegisterWithABoxNeverTypedIntoAsksForBoth) {
    map->addSubLayer(141);
    tap(50);
    EXPECT_EQ(Message::state, 86);
    EXPECT_TRUE(shows("用户名密码不能为空"));
    EXPECT_NE(map->openPanel, nullptr);
    EXPECT_TRUE(Lib::v_url.empty());
}

TEST_F(MapButtonTest, OpenRouteNeedsAReachableFriend_ThenSendsTheProposal) {
    map->addSubLayer(128);
    Lib::isCanHx = false;
    tap(7);
    EXPECT_TRUE(shows("距离太远，请购买行走能力能强的快递员"));
    EXPECT_TRUE(Lib::v_url.empty());
    EXPECT_NE(map->openPanel, nullptr);

    // The refused tap left the panel open, and the second tap uses that same panel. Only the
    // dialog has to go first.
    map->removeChildByTag(Message::kTagDialog);
    Lib::isCanHx = true;
    Lib::shipId = 2;
    Lib::dockId = 301;
    Lib::u_to = 10031;
    Lib::endTime = 600;
    Lib::hx_income = 70;
    map->selItem = map->spr_map;
    // The proposal is read from the Lib values set above. Two names differ on the way: endTime is
    // sent as "endtime" and hx_income as "income".
    tap(7);
    EXPECT_EQ(queued(), "/createroute/");
    EXPECT_EQ(queuedKind(), 160);
    EXPECT_EQ(map->openPanel, nullptr);
    EXPECT_EQ(map->getChildByTag(MyMap::kTagPanel), nullptr);
    EXPECT_EQ(map->selItem, nullptr);
    EXPECT_EQ(Lib::to_json["shipId"].asInt(), 2);
    EXPECT_EQ(Lib::to_json["dockId"].asInt(), 301);
    EXPECT_EQ(Lib::to_json["u_to"].asInt(), 10031);
    EXPECT_EQ(Lib::to_json["endtime"].asInt(), 600);
    EXPECT_EQ(Lib::to_json["income"].asInt(), 70);
}

// The level rule comes first: level 4 is offered a free ride although it also has VIP 2. At level
// 6, VIP 2 with 5 uses spent has 1 left. Without VIP, an income of 12000 costs 2.
TEST_F(MapButtonTest, AccelerationOfferFollowsLevelAndVip) {
    const struct {
        const char* name;
        int lv, vip, used, income;
        const char* offer;
    } cases[] = {
        {"free before level 5", 4, 2, 0, 0, "5级前免费加速"},
        {"one VIP use left", 6, 2, 5, 0, "你是vip2还有1次免费加速"},
        {"priced", 6, 0, 0, 12000, "加速需花费2钞票"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::Lv = c.lv;
        Lib::vip = c.vip;
        myDb::count_vipSpeed = c.used;
        map->addSubLayer(128);
        map->selItem = map->spr_map;
        map->spr_map->income = c.income;
        tap(9);
        EXPECT_EQ(Message::state, 110);
        EXPECT_TRUE(shows("是否加速？"));
        EXPECT_TRUE(shows(c.offer));
        map->removeChildByTag(Message::kTagDialog);
        map->closeSubLayer();
    }
    // Read after the loop, so this is the price worked out in the last case, the only one that has
    // to pay.
    EXPECT_EQ(Lib::routeSpeed_Incom, 2);
    Lib::vip = 0;
    myDb::count_vipSpeed = 0;
}

// The visit goes to the end of the route that is not on show, together with that end's area. With
// 10041 shown on a route from 10040 to 10041, the start 10040 is visited and its area 3 loaded;
// with 10040 shown it is 10041 and area 7.
TEST_F(MapButtonTest, VisitingTheRoutesPartnerLoadsTheOtherEnd) {
    const struct {
        const char* name;
        int from, to;
        const char* shown;
        const char* visited;
        int area;
    } cases[] = {
        {"the player started it", 10023, 10031, "10023", "10031", 7},
        {"the player is its end", 10031, 10023, "10023", "10031", 3},
        {"two others, seen at its start", 10040, 10041, "10040", "10041", 7},
        {"two others, seen at its end", 10040, 10041, "10041", "10040", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::uid = c.shown;
        map->addSubLayer(128);
        map->selItem = map->spr_map;
        map->spr_map->uid = c.from;
        map->spr_map->u_to = c.to;
        map->spr_map->routeState = 1;
        map->spr_map->formScenceId = 3;
        map->spr_map->toScenceId = 7;
        // Both values are leftovers the visit must deal with: helpSliver drops to 0, and the old
        // area 1 is saved in scenceIdTemp before scenceId is overwritten.
        Lib::helpSliver = 40;
        Lib::scenceId = 1;
        tap(10);
        EXPECT_EQ(Lib::friendId, c.visited);
        EXPECT_EQ(Lib::scenceId, c.area);
        EXPECT_EQ(Lib::scenceIdTemp, 1);
        EXPECT_EQ(Lib::helpSliver, 0);
        EXPECT_EQ(queuedKind(), 142);
        map->closeSubLayer();
        MyMap::removeUntouch();
        Lib::v_url.clear();
        Lib::v_urlState.clear();
    }
    Lib::uid = Lib::myUid;
}

// The flags are compared with their values at the start, so the test holds for either setting. The
// second pair of taps checks the way back and also restores both flags.
TEST_F(MapButtonTest, SoundButtonsToggleTheirFlag) {
    const bool music = Setting::isSoundbg;
    const bool effects = Setting::isSoundEffect;
    map->addSubLayer(134);
    tap(63);
    tap(64);
    EXPECT_EQ(Setting::isSoundbg, !music);
    EXPECT_EQ(Setting::isSoundEffect, !effects);
    tap(63);
    tap(64);
    EXPECT_EQ(Setting::isSoundbg, music);
    EXPECT_EQ(Setting::isSoundEffect, effects);
}

// A box of the open panel with that text typed into it.
CursorTextField* typedBox(subLayer* panel, const char* text) {
    auto* box = engine::Node::create();
    box->setContentSize(engine::Size(400, 40));
    CursorTextField* field = CursorTextField::textFieldWithPlaceHolder("", "Arial", 20, box);
    field->maxLength = 40;
    // Set for the name box too; the name check below still expects the typed text itself in
    // txt_Name.
    field->isPassword = true;
    box->addChild(field);
    panel->addChild(box);
    // TestKeyboard::type names no receiver, so the field has to be opened before anything is
    // typed.
    field->openIME();
    engine::TestKeyboard::type(text);
    engine::TestKeyboard::enter();
    return field;
}

// Lengths count bytes, not characters: "李" takes three bytes in UTF-8 and passes, while "al" with
// two is refused. Five characters are too short for a password and six are enough.
TEST_F(MapButtonTest, RegisterChecksLengthsAndTheRepetition) {
    const struct {
        const char* name;
        const char *user, *password, *repeated;
        const char* notice; // nullptr: queued
        bool inPanel;
    } cases[] = {
        {"short password", "alice", "12345", "12345", "密码长度不够", false},
        {"two-letter name", "al", "123456", "123456", "名字长度不够！", true},
        {"repetition differs", "alice", "123456", "123457", "两次密码不一致", false},
        {"one Chinese character is three bytes", "李", "123456", "123456", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map->addSubLayer(141);
        // Kept because a successful tap clears map->openPanel, while the panel itself is still
        // needed for the cleanup.
        subLayer* panel = map->openPanel;
        panel->txt_name = typedBox(panel, c.user);
        panel->txt_password = typedBox(panel, c.password);
        panel->txt_rePassword = typedBox(panel, c.repeated);
        Message::state = 0;
        tap(50);
        if (c.notice) {
            EXPECT_EQ(Message::state, 86);
            EXPECT_TRUE(shows(c.notice));
            // The name notice hangs on the panel and the other notices on the map, which is why
            // the cleanup removes the dialog from both.
            EXPECT_EQ(panel->getChildByTag(Message::kTagDialog) != nullptr, c.inPanel);
            EXPECT_EQ(map->openPanel, panel) << "the panel keeps what was typed";
            EXPECT_TRUE(Lib::v_url.empty());
        } else {
            EXPECT_EQ(queued(), "/registerFromGuest/");
            EXPECT_EQ(queuedKind(), 141);
            EXPECT_EQ(Lib::txt_Name, c.user);
            EXPECT_EQ(map->openPanel, nullptr);
            MyMap::removeUntouch();
        }
        // Has to come before the frames are stepped, since a closing panel removes itself at the
        // end of its animation.
        panel->removeChildByTag(Message::kTagDialog);
        map->removeChildByTag(Message::kTagDialog);
        map->closeSubLayer();
        stage.stepFrames(60);
        Lib::v_url.clear();
        Lib::v_urlState.clear();
    }
}

} // namespace
