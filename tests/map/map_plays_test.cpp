// The city map played with a finger on a built own city and on a friend's:
// every HUD element, bar button and map object reaches its screen (an
// in-map panel with its picture and close button, the shop, a list panel in
// its mode, a dialog or a queued request), and every screen closed by its
// own close button leaves the touch registrations of the bare map.
#include "core/Setting.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "lists/ShipTu.h"
#include "lists/ShopShip.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/map/MapPlayStage.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>

namespace {

using engine::Vec2;
using testsupport::MapPlayTest;

// What a tap opened.
struct Opened {
    int panel = 0;          // in-map panel kind, 0: none
    const char* list = "";  // list panel class, "": none
    int mode = 0;           // its mode
    int dialog = 0;         // dialog kind, 0: none
    const char* path = "-"; // request queued last
};

class MapPlays : public MapPlayTest {
protected:
    // The list panel on the map, if any.
    engine::Node* listPanel(std::string* name, int* mode) {
        for (engine::Node* child : map->getChildren()) {
            if (auto* shop = dynamic_cast<ShopShip*>(child)) {
                *name = "ShopShip";
                *mode = child->getTag();
                return shop;
            }
            if (auto* chooser = dynamic_cast<ShipTu*>(child)) {
                *name = "ShipTu";
                *mode = chooser->mode;
                EXPECT_EQ(child->getTag(), engine::Node::kInvalidTag) << "added without a tag";
                return chooser;
            }
            if (dynamic_cast<myShip*>(child) || dynamic_cast<myFriend*>(child)) {
                *name = dynamic_cast<myShip*>(child) ? "myShip" : "myFriend";
                *mode = child->getTag();
                return child;
            }
        }
        return nullptr;
    }

    // Checks what the last tap opened, takes a picture of it and closes it
    // again: panels, the shop and the chooser by their close button, the
    // other list panels (their way back is theirs) and dialogs by hand.
    void expectOpened(const std::string& name, const Opened& want) {
        SCOPED_TRACE(name);
        EXPECT_EQ(queued(), want.path);
        // Nothing is sent: the queue is the answer here.
        clearQueue();
        MyMap::removeUntouch();
        EXPECT_EQ(Message::state, want.dialog);
        EXPECT_EQ(dialog() != nullptr, want.dialog != 0);
        std::string list;
        int mode = 0;
        engine::Node* panel = listPanel(&list, &mode);
        EXPECT_EQ(list, want.list);
        if (*want.list) EXPECT_EQ(mode, want.mode);
        EXPECT_EQ(map->openPanel ? map->openPanel->state : 0, want.panel);
        // What lies on top closes first.
        if (dialog()) map->removeChildByTag(Message::kTagDialog);
        if (panel && (list == "ShopShip" || list == "ShipTu")) {
            stage.stepFrames(30);
            picture(list + "_" + std::to_string(mode));
            ASSERT_TRUE(tapButton(panel, 127)) << "close button";
        } else if (panel) {
            panel->removeFromParentAndCleanup(true);
        }
        if (want.panel && map->openPanel) {
            subLayer* open = map->openPanel;
            EXPECT_NE(open->spr_back, nullptr) << "built";
            stage.stepFrames(30);
            picture("panel_" + std::to_string(want.panel));
            // The information panels close with 119, the others with 127.
            const int close = button(open, 119) ? 119 : 127;
            ASSERT_TRUE(tapButton(open, close)) << "close button";
            EXPECT_EQ(map->openPanel, nullptr);
        }
        stage.stepFrames(30);
        EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
        Message::state = 0;
        map->isBuyBuild = false;
    }
};

TEST_F(MapPlays, OwnCityHudAndBarReachTheirScreens) {
    buildCity(Lib::myUid);
    picture("own_city");
    const struct {
        const char* name;
        int tag; // a HUD child of the map layer, or a bar button
        bool bar;
        Opened opened;
    } cases[] = {
        {"head frame, guest", MyMap::kTagHeadFrame, false, {141}},
        {"plus gold", MyMap::kTagPlusGold, false, {0, "ShopShip", 165}},
        {"plus silver", MyMap::kTagPlusSilver, false, {0, "ShopShip", 199}},
        {"plus food", MyMap::kTagPlusFood, false, {0, "ShopShip", 198}},
        {"VIP badge", 10044, false, {253}},
        {"build degree", 10045, false, {254}},
        {"shop", 18, true, {0, "ShopShip", 139}},
        {"bag", 20, true, {0, "myFriend", 219}},
        {"city areas", 21, true, {0, "ShipTu", 212}},
        {"lottery", 22, true, {0, "", 0, 0, "/getBigAward/"}},
        {"couriers", 28, true, {0, "myShip", 138}},
        {"friends", 29, true, {0, "myFriend", 166}},
        {"rankings", 242, true, {0, "", 0, 0, "/dailytop/"}},
        {"sound", 250, true, {134}},
        {"help", 251, true, {256}},
        {"about", 264, true, {265}},
    };
    for (const auto& c : cases) {
        map->selItem = object(testsupport::kDockRoute);
        if (c.bar) {
            ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagButtonBar), c.tag)) << c.name;
        } else {
            engine::Node* element = map->getChildByTag(c.tag);
            ASSERT_NE(element, nullptr) << c.name;
            stage.tapNode(element);
        }
        expectOpened(c.name, c.opened);
    }
}

// A tap on each object of the fixture city, by its type and state, in the
// own city and in a friend's.
struct ObjectCase {
    const char* name;
    int object;
    Opened own, friends;
};
const ObjectCase kObjectCases[] = {
    {"free plot, nothing chosen", testsupport::kFreePlot, {0, "ShopShip", 140}, {}},
    {"building under construction", testsupport::kBuildingBuilding, {0, "", 0, 109}, {}},
    {"space under construction", testsupport::kDockBuilding, {0, "", 0, 108}, {}},
    {"idle space, no idle courier", testsupport::kDockIdle, {0, "", 0, 69}, {}},
    {"space with a route", testsupport::kDockRoute, {128}, {128}},
};

TEST_F(MapPlays, OwnCityObjectTapsByTypeAndState) {
    buildCity(Lib::myUid);
    for (const ObjectCase& c : kObjectCases) {
        MySprite* tapped = object(c.object);
        ASSERT_TRUE(tapObject(tapped)) << c.name;
        if (c.object == testsupport::kFreePlot) {
            EXPECT_TRUE(map->isBuyBuild) << "a building bought now goes here";
            EXPECT_EQ(map->selItem, tapped);
        }
        expectOpened(c.name, c.own);
    }
}

TEST_F(MapPlays, FriendsCityObjectTapsByTypeAndState) {
    buildCity("10031");
    picture("friend_city");
    for (const ObjectCase& c : kObjectCases) {
        ASSERT_TRUE(tapObject(object(c.object))) << c.name;
        expectOpened(c.name, c.friends);
    }
}

// Taps on objects that act in place: the ring menu, a collection (a
// visitor's tip in a friend's city) and a new parking space's timer.
TEST_F(MapPlays, ObjectTapsThatActInPlace_Own) {
    buildCity(Lib::myUid);
    Lib::helpSliver = 0;
    tapObject(object(testsupport::kBuildingProducing));
    EXPECT_NE(map->getChildByTag(MyMap::kTagRingMenu), nullptr);
    stage.tap(480, 500); // the next map touch only closes it
    EXPECT_EQ(map->getChildByTag(MyMap::kTagRingMenu), nullptr);
    MySprite* ready = object(testsupport::kBuildingReady);
    tapObject(ready);
    EXPECT_FALSE(ready->canTouch) << "collecting";
    EXPECT_EQ(Lib::helpSliver, 0);
    MySprite* fresh = object(testsupport::kDockNew);
    tapObject(fresh);
    EXPECT_NE(fresh->getChildByTag(MySprite::kTagTimeBg), nullptr);
}

TEST_F(MapPlays, ObjectTapsThatActInPlace_Friends) {
    buildCity("10031");
    Lib::helpSliver = 0;
    tapObject(object(testsupport::kBuildingProducing));
    EXPECT_EQ(map->getChildByTag(MyMap::kTagRingMenu), nullptr);
    MySprite* ready = object(testsupport::kBuildingReady);
    tapObject(ready);
    EXPECT_FALSE(ready->canTouch) << "collecting";
    EXPECT_EQ(Lib::helpSliver, 10);
    MySprite* fresh = object(testsupport::kDockNew);
    tapObject(fresh);
    EXPECT_EQ(fresh->getChildByTag(MySprite::kTagTimeBg), nullptr);
}

// The route panel's buttons, tapped on the panel opened by a tap on a
// parking space: one with a route, and an idle one with a courier free.
TEST_F(MapPlays, RoutePanelButtonsReachTheirScreens) {
    using namespace testsupport;
    const struct {
        const char* name;
        int dock, tag;
        Opened opened; // panel 128 stays open under what it opened
    } cases[] = {
        {"paint chooser", kDockRoute, 0, {128, "ShipTu", 208}},
        {"cancel the route", kDockRoute, 8, {128, "", 0, 88}},
        {"accelerate", kDockRoute, 9, {128, "", 0, 110}},
        {"visit the partner", kDockRoute, 10, {128, "", 0, 0, ""}},
        {"courier chooser", kDockIdle, 5, {128, "myShip", 183}},
        {"friend chooser", kDockIdle, 6, {128, "myFriend", 170}},
    };
    // The second courier is free.
    Lib::jsonIship[1]["speed"] = 2;
    buildCity(Lib::myUid);
    for (const auto& c : cases) {
        ASSERT_TRUE(tapObject(object(c.dock))) << c.name;
        ASSERT_NE(map->openPanel, nullptr) << c.name;
        ASSERT_TRUE(tapButton(map->openPanel, c.tag)) << c.name;
        stage.stepFrames(1);
        if (c.tag == 10) EXPECT_EQ(Lib::friendId, "10031");
        expectOpened(c.name, c.opened);
    }
}

// Dialogs answered by a tap on their OK button open the shop tab they offer.
TEST_F(MapPlays, DialogOkOpensTheShopItOffers) {
    buildCity(Lib::myUid);
    const struct {
        const char* name;
        int kind;
        int mode;
    } cases[] = {{"no idle courier", 69, 139}, {"no gold", 100, 165}, {"no food", 121, 198}};
    for (const auto& c : cases) {
        map->selItem = object(testsupport::kDockIdle);
        Lib::addMessage("?", map, c.kind);
        stage.stepFrames(1);
        ASSERT_TRUE(tapButton(dialog(), 113)) << c.name;
        stage.stepFrames(1);
        Message::state = 0; // the kind of the dialog built last stays
        expectOpened(c.name, {0, "ShopShip", c.mode});
    }
}

// A friend's city shows the visitor's bar; its HUD takes no taps.
TEST_F(MapPlays, FriendsCityBarReachesItsScreens) {
    for (bool stranger : {false, true}) {
        SCOPED_TRACE(stranger ? "not yet a friend" : "a friend");
        Lib::isFriend_f = stranger;
        buildCity("10031");
        engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
        ASSERT_TRUE(tapButton(bar, 21));
        expectOpened("city areas", {0, "ShipTu", 212});
        if (stranger) {
            ASSERT_TRUE(tapButton(bar, 35));
            expectOpened("ask to be friends", {0, "", 0, 0, "/apply/10023/10031"});
        } else {
            EXPECT_EQ(button(bar, 35), nullptr);
        }
        stage.tap(10, 10); // where the own city has its head frame
        expectOpened("head frame", {});
        ASSERT_TRUE(tapButton(bar, 36));
        EXPECT_EQ(Lib::friendId, Lib::myUid);
        expectOpened("home", {0, "", 0, 0, ""});
        stage.teardown();
    }
}

// The head frame opens the own account panel once the account is no guest's.
TEST_F(MapPlays, HeadFrameOfARegisteredAccountOpensItsPanel) {
    Lib::jsonUser["isGuest"] = 1;
    buildCity(Lib::myUid);
    stage.tapNode(map->getChildByTag(MyMap::kTagHeadFrame));
    expectOpened("head frame, registered", {148});
}

// The ring menu's sell button asks first; OK sells the building.
TEST_F(MapPlays, RingMenuSellAsksThenSells) {
    buildCity(Lib::myUid);
    MySprite* building = object(testsupport::kBuildingProducing);
    ASSERT_TRUE(tapObject(building));
    ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagRingMenu), 45));
    EXPECT_EQ(Message::state, 92);
    ASSERT_TRUE(tapButton(dialog(), 113));
    EXPECT_EQ(map->getChildByTag(MyMap::kTagRingMenu), nullptr);
    EXPECT_FALSE(map->isBuildMenu);
    Message::state = 0;
    expectOpened("sale", {0, "", 0, 0, "/build_sale/"});
}

// Buttons of the account and sound panels, tapped on the panels the head
// frame and the bar open.
TEST_F(MapPlays, AccountAndSoundPanelButtons) {
    buildCity(Lib::myUid);
    stage.tapNode(map->getChildByTag(MyMap::kTagHeadFrame));
    ASSERT_TRUE(tapButton(map->openPanel, 49));
    expectOpened("head chooser over the registration", {141, "myFriend", 155});

    Lib::jsonUser["isGuest"] = 1;
    stage.tapNode(map->getChildByTag(MyMap::kTagHeadFrame));
    ASSERT_TRUE(tapButton(map->openPanel, 50));
    expectOpened("save the head", {148, "", 0, 0, "/editheadimg/"});

    Setting::isSoundEffect = true;
    ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagButtonBar), 250));
    ASSERT_TRUE(tapButton(map->openPanel, 64));
    EXPECT_FALSE(Setting::isSoundEffect);
    EXPECT_EQ(button(map->openPanel, 64)->getChildByTag(subLayer::kTagCheckMark), nullptr);
    ASSERT_TRUE(tapButton(map->openPanel, 64));
    EXPECT_TRUE(Setting::isSoundEffect);
    // The mark put back is the sheet's frame, as the panel's own are.
    auto* mark = dynamic_cast<engine::Sprite*>(
        button(map->openPanel, 64)->getChildByTag(subLayer::kTagCheckMark));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("duihao1.png")));
    expectOpened("sound", {134});
}

// The same city, its requests sent to the scripted server.
class MapPlaysServed : public MapPlays {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::UserDefault::purge();
        MapPlays::SetUp();
    }
    void TearDown() override {
        MapPlays::TearDown();
        clearQueue();
        Loading::isConn = false;
        Lib::isJiangOk = 0;
        Lib::jsonJiang = Lib::jsonJiangok = Json::Value();
        engine::UserDefault::purge();
        unsetenv("COURIER_SERVER_URL");
        engine::FileUtils::getInstance()->setWritablePath("");
    }
    bool idle() const { return Lib::v_url.empty() && !Loading::isConn; }
    static bool shows(engine::Node* root, const std::string& text) {
        for (engine::LabelTTF* label : testsupport::findAllByType<engine::LabelTTF>(root))
            if (label->getString() == text) return true;
        return false;
    }
    static std::vector<engine::Node*> eggs(subLayer* panel) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : panel->getChildren())
            if (child->getTag() == subLayer::kTagMenu) found.push_back(child);
        return found;
    }

    testserver::ScriptedServer server;
    testsupport::TempDir dir;
};

// The lottery button asks for the prizes; their answer opens the panel; an
// egg tapped runs one paid draw through the server to its shown prize. The
// panel after the again button, and one opened again after a close on the
// result, draw on their first egg tap; each close leaves the bare map.
TEST_F(MapPlaysServed, LotteryButtonOpensThePanelAndAnEggDraws) {
    buildCity(Lib::myUid);
    const int gold = Lib::goldAmount();
    const int silver = Lib::Sliver;
    // The server's free draw was an hour ago: this one costs the first draw's
    // price, and its prize is 30 silver.

    ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagButtonBar), 22));
    EXPECT_EQ(queued(), "/getBigAward/");
    EXPECT_EQ(queuedKind(), 226);
    ASSERT_TRUE(stage.stepUntil([&] { return idle() && map->openPanel; }));
    subLayer* panel = map->openPanel;
    EXPECT_EQ(panel->state, 226);
    ASSERT_NE(panel->spr_back, nullptr);
    ASSERT_NE(button(panel, 127), nullptr) << "close button";
    EXPECT_TRUE(shows(panel, "银币大奖"));
    EXPECT_TRUE(shows(panel, "本次抽奖花费4钞票"));
    EXPECT_EQ(Lib::dGold, 4);
    ASSERT_EQ(eggs(panel).size(), 12u);
    stage.stepFrames(30);
    picture("panel_226");

    // The hammer swings at the real frame step; each state of the draw is
    // seen on its own frame, the panel hidden while the draw is out.
    stage.tapNode(eggs(panel)[5]);
    EXPECT_TRUE(panel->isHit);
    std::vector<int> states{Lib::isJiangOk};
    bool hiddenWhileOut = true;
    ASSERT_TRUE(stage.stepUntil([&] {
        if (Lib::isJiangOk != states.back()) states.push_back(Lib::isJiangOk);
        if (Lib::isJiangOk == 2 && panel->isVisible()) hiddenWhileOut = false;
        return Lib::isJiangOk == 4 && idle();
    }));
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(hiddenWhileOut);
    const std::vector<std::string> targets = server.targets();
    EXPECT_NE(std::find(targets.begin(), targets.end(), "/getAward/10023/4"), targets.end());
    EXPECT_EQ(map->openPanel, panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(eggs(panel).empty());
    EXPECT_TRUE(shows(panel, "银币X30"));
    EXPECT_NE(button(panel, 4), nullptr) << "again button";
    EXPECT_EQ(Lib::goldAmount(), gold - 4);
    EXPECT_EQ(Lib::Sliver, silver + 30);
    stage.stepFrames(2);
    EXPECT_EQ(map->silverLabel->getString(), std::to_string(silver + 30));
    stage.stepFrames(30);
    picture("panel_226_prize");

    // Again: a fresh panel at the paid price, whose first egg tap draws.
    ASSERT_TRUE(tapButton(panel, 4)) << "again button";
    stage.stepFrames(1);
    panel = map->openPanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(eggs(panel).size(), 12u);
    EXPECT_TRUE(shows(panel, "本次抽奖花费4钞票"));
    stage.stepFrames(30);
    stage.tapNode(eggs(panel)[0]);
    ASSERT_TRUE(panel->isHit) << "the first tap swings";
    ASSERT_TRUE(stage.stepUntil([&] { return Lib::isJiangOk == 4 && idle(); }));
    EXPECT_EQ(Lib::goldAmount(), gold - 8);
    EXPECT_EQ(Lib::Sliver, silver + 60);

    ASSERT_TRUE(tapButton(panel, 127)) << "close button";
    EXPECT_EQ(map->openPanel, nullptr);
    stage.stepFrames(30);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
    // Closed on its result, the lottery opened again takes its first tap.
    ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagButtonBar), 22));
    ASSERT_TRUE(stage.stepUntil([&] { return idle() && map->openPanel; }));
    stage.stepFrames(30);
    stage.tapNode(eggs(map->openPanel)[0]);
    ASSERT_TRUE(map->openPanel->isHit) << "the first tap swings";
    ASSERT_TRUE(stage.stepUntil([&] { return Lib::isJiangOk == 4 && idle(); }));
    ASSERT_TRUE(tapButton(map->openPanel, 127)) << "close button";
    stage.stepFrames(30);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

} // namespace
