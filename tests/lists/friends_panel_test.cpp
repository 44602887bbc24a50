// The friends panel as a player reaches it from the map, against the
// scripted server: each view with its request and rows, add, accept, reject
// and delete with the request badge, a visit, the route friend chooser, the
// bag's uses and sale, the mailbox with its read marks, and the head pick
// over the account panel. After every close the touch registrations are the
// bare map's.
#include "lists/myFriend.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/input/TestKeyboard.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/ParseJson.h"
#include "tests/support/PreparedGame.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchRegistrations.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using engine::TestKeyboard;
using testsupport::parseJson;

namespace {

// One free plot, so that a building from the bag has somewhere to go.
const char* const kFreePlot = R"([{"id": 9003, "objId": -1, "types": -1, "state": -1,
  "level": 0, "x": 300, "y": 90, "scal": 0, "scenceId": 0, "times": 0, "maxTime": 0}])";

std::string text(int index) { return msgText[index][Lib::langue]; }

// Runs the panel on a map against the scripted server. Actions go through taps on nodes, the
// helpers step the stage, and the tests then read the requests sent, the rows and the Lib state.
// The helpers look the panel, its list and its dialogs up afresh on each call, because many taps
// replace them.
class FriendsPanelTest : public ::testing::Test {
protected:
    // The server address and both directories are set before the stores are purged and the game
    // prepared, so that what follows works under the temporary directory. The map comes last, as
    // it is built from the documents filled in above it.
    void SetUp() override {
        ASSERT_TRUE(server.running());
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::UserDefault::purge();
        engine::ProtectedStorage::purge();
        testsupport::prepareGame();
        Lib::isF = true;
        Lib::HeadImg = "1";
        Lib::uName = "courier";
        Lib::Lv = 10;
        Lib::jsonUser["uid"] = "10023";
        Lib::jsonUser["geo"] = 0;
        Lib::jsonUser["isGuest"] = 1;
        Lib::jsonMapInfo = parseJson(kFreePlot);
        Lib::jsonMap0Info = Json::Value();
        // -1 stands for no choice; the route friend chooser and the head pick store an index here.
        Lib::friendJsonIndex = -1;
        Lib::subState = 0;
        myFriend::searchText.clear();
        showMap();
    }
    // A new map of the documents on the stage, settled.
    void showMap() {
        engine::Scene* scene = engine::Scene::create();
        map = MyMap::create();
        testsupport::holdMapCounters(map);
        scene->addChild(map);
        stage.runScene(scene);
        // Touches count once the map has been up a little while.
        stage.stepFrames(30);
        // What the new map asked for at its start is dropped from the queue and from the server's
        // record, so sent() reports only what a test causes. The bare registrations are read last,
        // once the map has settled.
        MyMap::clearUrls();
        server.clearRequests();
        bare = testsupport::touchRegistrationLines();
    }
    // The stage goes first, while the textures its nodes use still exist. prepareGame and the two
    // flags put the static game state back for the next test.
    void TearDown() override {
        stage.teardown();
        unsetenv("COURIER_SERVER_URL");
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::UserDefault::purge();
        engine::ProtectedStorage::purge();
        testsupport::prepareGame();
        MyMap::isAntouch = false;
        Lib::touchMsg = false;
    }

    // ASSERT_NE leaves only this helper: a null node is reported as a failure, and the rest of the
    // test goes on. The frame after the tap lets its effects happen before the next look-up.
    void tapOn(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        stage.tapNode(node);
        stage.stepFrames(1);
    }
    void tapBar(int tag) {
        engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
        tapOn(bar ? bar->getChildByTag(tag) : nullptr);
    }
    static myFriend* panel() { return myFriend::instance; }
    // The backing is the panel's last child. A dialog or the courier pick is also added to the
    // panel, so button(), list() and rows() find their nodes only when nothing lies on top.
    static engine::Node* back() {
        if (!panel() || panel()->getChildren().empty()) return nullptr;
        return panel()->getChildren().back();
    }
    // A button of the panel: its own menu or the search box.
    static engine::Node* button(int tag) {
        // More than one child can carry kTagMenu, the panel's menu and the search box, so each is
        // asked; getChildByTag would stop at the first.
        if (!back()) return nullptr;
        for (engine::Node* child : back()->getChildren()) {
            if (child->getTag() != myFriend::kTagMenu) continue;
            if (engine::Node* item = child->getChildByTag(tag)) return item;
        }
        return nullptr;
    }
    void tapButton(int tag) { tapOn(button(tag)); }
    static QvCxControl::QvCxList* list() {
        return back()
                   ? dynamic_cast<QvCxControl::QvCxList*>(back()->getChildByTag(myFriend::kTagList))
                   : nullptr;
    }
    // Empty both when the list has no rows and when there is no list at all, so emptiness alone
    // does not prove that a list exists.
    static std::vector<wexItem*> rows() {
        std::vector<wexItem*> found;
        if (QvCxControl::QvCxList* l = list())
            for (engine::Node* row : l->getContentLayer()->getChildren())
                found.push_back(static_cast<wexItem*>(row));
        return found;
    }
    // Taps the row's first child rather than the row. The position counts the rows on show; a
    // row's own index names its entry in the document.
    void tapRow(std::size_t i) {
        const std::vector<wexItem*> all = rows();
        ASSERT_LT(i, all.size());
        ASSERT_FALSE(all[i]->getChildren().empty());
        tapOn(all[i]->getChildren().front());
    }
    // The dialog opened last over a node.
    static Message* dialogOver(engine::Node* owner) {
        Message* found = nullptr;
        if (owner)
            for (engine::Node* child : owner->getChildren())
                if (auto* dialog = dynamic_cast<Message*>(child)) found = dialog;
        return found;
    }
    void tapDialog(engine::Node* owner, int tag) {
        Message* dialog = dialogOver(owner);
        ASSERT_NE(dialog, nullptr) << "no dialog for button " << tag;
        engine::Node* menu =
            testsupport::findByTagPath(dialog->getChildren().front(), {Message::kTagMenu, tag});
        tapOn(menu);
    }
    // Gives the first label only, and an empty text when there is no dialog, so a wrong dialog and
    // a missing one both fail a comparison.
    static std::string dialogText(engine::Node* owner) {
        Message* dialog = dialogOver(owner);
        auto* label = dialog ? testsupport::findByType<engine::LabelTTF>(dialog) : nullptr;
        return label ? label->getString() : "";
    }
    static bool dialogShows(engine::Node* owner, const std::string& shown) {
        Message* dialog = dialogOver(owner);
        if (!dialog) return false;
        for (auto* label : testsupport::findAllByType<engine::LabelTTF>(dialog))
            if (label->getString() == shown) return true;
        return false;
    }
    // The notice an answer put over the map, read and dismissed.
    std::string takeNotice() {
        // Read before the tap, which takes the dialog away. Notices of answers lie over the map,
        // not the panel, and having none gives an empty text.
        const std::string shown = dialogText(map);
        if (dialogOver(map)) tapDialog(map, 113);
        return shown;
    }
    void type(const std::string& typed) { TestKeyboard::type(typed); }
    // Until the queue is empty and no request is out.
    bool settle() {
        // Both are asked, since an empty queue alone does not tell whether an answer is still
        // awaited.
        return stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; });
    }
    std::vector<std::string> sent() {
        // Reads and clears, so each call covers the requests since the last one; a bare sent()
        // throws away those a test does not care about.
        std::vector<std::string> targets = server.targets();
        server.clearRequests();
        return targets;
    }
    static bool panelShows(const std::string& shown) {
        if (!panel()) return false;
        for (auto* label : testsupport::findAllByType<engine::LabelTTF>(panel()))
            if (label->getString() == shown) return true;
        return false;
    }
    // One picture of the screen per view, under build/pictures/.
    void picture(const std::string& name) {
        stage.stepFrames(30);
        const std::filesystem::path dir = "../pictures/friends";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(stage.picture().writePng((dir / (name + ".png")).string(), false)) << name;
    }
    void closeAndCheck() {
        tapButton(myFriend::kTagClose);
        EXPECT_EQ(panel(), nullptr);
        stage.stepFrames(1);
        EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
    }

    // Members are destroyed in reverse order, so the stage goes before the temporary directory and
    // the server.
    testserver::ScriptedServer server;
    testsupport::TempDir writable;
    testsupport::Stage stage;
    // Not owned: the scene holds the map, and showMap or a visit puts another in its place.
    MyMap* map = nullptr;
    std::vector<std::string> bare;
};

TEST_F(FriendsPanelTest, FriendViewsFollowTheirTabsAndTheSearch) {
    tapBar(29);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(map->getChildByTag(myFriend::kViewFriends), panel());
    EXPECT_EQ(Lib::state, 166);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_TRUE(panelShows("alice"));
    EXPECT_NE(button(29), nullptr);
    picture("friends_166");

    // Recommended and requests ask the server and take the panel to their view; going back to the
    // friends uses the list already held, so its request is null and an empty record is expected.
    const struct {
        const char* name;
        int tab;
        const char* request;
        int view;
    } tabs[] = {
        {"recommended", 30, "/recommend/10023", 167},
        {"requests", 32, "/msg_friend_recommend/10023", 168},
        {"friends: no request", 29, nullptr, 166},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        tapButton(t.tab);
        // A second tap while the first request runs sends nothing more.
        if (t.request) tapButton(t.tab);
        ASSERT_TRUE(settle());
        EXPECT_EQ(Lib::state, t.view);
        EXPECT_EQ(sent(),
                  t.request ? std::vector<std::string>{t.request} : std::vector<std::string>{});
        EXPECT_EQ(rows().size(), 2u);
        if (t.view != 166) picture("friends_" + std::to_string(t.view));
    }
    // The requests view brings the count of 2, which the map's badge then shows even after the tab
    // has changed.
    EXPECT_EQ(Lib::count_friend, 2);
    ASSERT_NE(map->friendBadge, nullptr);
    EXPECT_TRUE(map->friendBadge->isVisible());

    // An empty search sends nothing.
    tapButton(33);
    EXPECT_EQ(dialogText(panel()), text(68));
    tapDialog(panel(), 113);
    // The search text leaves the account name alone.
    Lib::txt_Name = "courier";
    tapButton(34);
    type("ca rol");
    tapButton(33);
    ASSERT_TRUE(settle());
    // The typed space goes out as a plus sign, after the player's id.
    EXPECT_EQ(sent(), std::vector<std::string>{"/search/10023/ca+rol"});
    EXPECT_EQ(Lib::state, 177);
    EXPECT_EQ(Lib::txt_Name, "courier");
    EXPECT_EQ(rows().size(), 2u);
    picture("friends_177");

    // Nobody found.
    testserver::Script none;
    // This script answers one search with an empty list; after that the server's usual answer
    // applies again.
    none.body = "[]";
    none.once = true;
    server.script("/search/", none);
    tapButton(34);
    type("zed");
    tapButton(33);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(panelShows(text(118)));
    closeAndCheck();
}

// Two applicants wait: 10041 is accepted and 10042 rejected, and the count drops 2, 1, 0 as the
// answers come. The rejected player is then found again among the recommended and applied to.
TEST_F(FriendsPanelTest, AddAcceptRejectAndDeleteNameThePlayer) {
    tapBar(29);
    tapButton(32);
    ASSERT_TRUE(settle());
    sent();
    ASSERT_EQ(Lib::count_friend, 2);
    // Whatever city the state names, the player answers.
    Lib::uid = "10099";

    tapRow(0);
    EXPECT_EQ(dialogText(panel()), text(72));
    tapDialog(panel(), 113);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/agree/10023/10041"});
    EXPECT_EQ(takeNotice(), text(5));
    EXPECT_EQ(Lib::count_friend, 1);
    EXPECT_EQ(map->friendCountLabel->getString(), "1");
    EXPECT_EQ(Lib::jsonSize(Lib::jsonFriend), 3);
    ASSERT_EQ(rows().size(), 1u);

    tapRow(0);
    tapDialog(panel(), 116);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/reject/10023/10042"});
    EXPECT_EQ(takeNotice(), text(70));
    EXPECT_EQ(Lib::count_friend, 0);
    EXPECT_FALSE(map->friendBadge->isVisible());
    EXPECT_TRUE(rows().empty());

    tapButton(30);
    ASSERT_TRUE(settle());
    sent();
    tapRow(1);
    EXPECT_EQ(dialogText(panel()), text(28));
    tapDialog(panel(), 113);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/apply/10023/10042"});
    EXPECT_EQ(takeNotice(), text(4));

    tapButton(29);
    tapRow(0);
    // Deleting takes two dialogs: button 76 of the friend's dialog opens a question, and only its
    // 113 sends the request.
    tapDialog(panel(), 76);
    EXPECT_EQ(dialogText(panel()), text(97));
    tapDialog(panel(), 113);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/delfriend/10023/10031"});
    EXPECT_EQ(takeNotice(), text(73));
    EXPECT_EQ(rows().size(), 2u) << "bob and carol stay";
    Lib::uid = "10023";
    closeAndCheck();
}

TEST_F(FriendsPanelTest, AVisitLeavesThePanelAndHomeComesBack) {
    tapBar(29);
    tapRow(0);
    picture("friend_detail_72");
    tapDialog(panel(), 75);
    EXPECT_EQ(panel(), nullptr);
    // isFriend and the uid tell that the visit's data is in, the other two that nothing is still
    // under way.
    ASSERT_TRUE(stage.stepUntil([] {
        return Lib::isFriend && Lib::uid == "10031" && Lib::v_url.empty() && !Loading::isConn;
    }));
    ASSERT_NE(MyMap::instance, nullptr);
    // The visit may have put up another map, so the fixture's pointer is taken anew before the bar
    // is looked up on it.
    map = MyMap::instance;
    stage.stepFrames(30);
    tapBar(36);
    ASSERT_TRUE(stage.stepUntil([] {
        return !Lib::isFriend && Lib::uid == "10023" && Lib::v_url.empty() && !Loading::isConn;
    }));
}

TEST_F(FriendsPanelTest, RouteFriendChooserRefusesAFriendWithoutFreeSpaces) {
    Lib::jsonFriend[1]["dockNum"] = 0;
    // An idle, finished parking space and a free courier, on a rebuilt map.
    Lib::jsonMap0Info = parseJson(R"([{"x": 350, "y": 180, "objId": 1, "types": )" +
                                  std::to_string(MySprite::TYPE_DOCK) +
                                  R"(, "scal": 0, "scenceId": 0, "dockId": 3}])");
    // The dockId of 3 joins this record to the map object above, and its id of 303 is what the
    // object carries as idAuto.
    Lib::jsonDock = parseJson(
        R"([{"dockId": 3, "id": 303, "objId": 1, "state": 1, "times": 0, "routeId": -1}])");
    Lib::jsonIship[1]["speed"] = 2;
    // The map reads the documents when it is built, so the old stage is taken down before a new
    // map goes up.
    stage.teardown();
    showMap();

    MySprite* space = nullptr;
    for (MySprite* o : map->mapObjects)
        if (o->idAuto == 303) space = o;
    ASSERT_NE(space, nullptr);
    tapOn(space);
    ASSERT_NE(map->openPanel, nullptr);
    ASSERT_EQ(map->openPanel->state, 128);
    ASSERT_NE(map->openPanel->spr_back, nullptr);
    engine::Node* menu = map->openPanel->spr_back->getChildByTag(subLayer::kTagMenu);
    ASSERT_NE(menu, nullptr);
    tapOn(menu->getChildByTag(6));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(map->getChildByTag(170), panel());
    EXPECT_TRUE(panelShows(text(86)));
    picture("route_friend_170");
    // Friend 1 has no free space: the notice comes up and the chooser stays, so the next tap can
    // take friend 0.
    tapRow(1);
    EXPECT_EQ(dialogText(panel()), text(123));
    tapDialog(panel(), 113);
    tapRow(0);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(Lib::friendJsonIndex, 0);
    // The pick brings the route panel back, so openPanel is read again instead of reusing menu
    // from above.
    ASSERT_NE(map->openPanel, nullptr);
    EXPECT_EQ(map->openPanel->state, 128);
    tapOn(map->openPanel->spr_back->getChildByTag(subLayer::kTagMenu)
              ->getChildByTag(subLayer::kTagClose));
    stage.stepFrames(30);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

TEST_F(FriendsPanelTest, BagUsesEachItemTheWayItsKindSays) {
    Lib::jsonBig = parseJson(R"([
      {"id": 7, "objId": -100, "description": "一周VIP", "stuffType": 1, "count": 1},
      {"id": 8, "objId": -99, "description": "升级卡", "stuffType": 2, "count": 2},
      {"id": 9, "objId": -98, "description": "经验卡", "stuffType": 3, "count": 1},
      {"id": 10, "objId": -97, "description": "加速卡", "stuffType": 3, "count": 1},
      {"id": 11, "objId": -96, "description": "收入卡", "stuffType": 3, "count": 1},
      {"id": 12, "objId": 1, "description": "面包店", "stuffType": 4, "count": 1}
    ])");
    Lib::jsonShop["buildshops"] = parseJson(
        R"([{"objId": 1, "shopType": 4, "buidExp": 20, "times": 120, "sliver": 15, "exp": 2}])");
    tapBar(20);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(map->getChildByTag(myFriend::kViewBag), panel());
    ASSERT_EQ(rows().size(), 6u);
    picture("bag_219");

    // The item that tapped row names: the VIP card and the timed items go
    // out blocking and come back rebuilt.
    const struct {
        const char* name;
        const char* description;
        const char* request;
        bool* timed;
    } uses[] = {
        {"vip card", "一周VIP", "/usestuff/10023/7?json=/change2vip/10023/1", nullptr},
        {"experience", "经验卡", "/usestuff/10023/9", &myDb::isExp},
        {"speed", "加速卡", "/usestuff/10023/10", &myDb::isSpeed},
        {"income", "收入卡", "/usestuff/10023/11", &myDb::isIncome},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.name);
        // Each use removes an item and rebuilds the rows, so the position is looked up by
        // description through the row's entry index. With no match, at equals the row count and
        // tapRow fails.
        std::size_t at = 0;
        for (; at < rows().size(); ++at)
            if (Lib::jsonText(Lib::jsonElement(Lib::jsonBig, rows()[at]->index), "description") ==
                u.description)
                break;
        tapRow(at);
        EXPECT_EQ(dialogText(panel()), u.description);
        tapDialog(panel(), 117);
        ASSERT_TRUE(settle());
        EXPECT_EQ(sent(), std::vector<std::string>{u.request});
        EXPECT_EQ(takeNotice(), text(45));
        if (u.timed) EXPECT_TRUE(*u.timed);
    }
    EXPECT_EQ(Lib::vip, 1);
    // Four of the six items had a count of 1 and are gone; the upgrade card and the bakery remain.
    ASSERT_EQ(rows().size(), 2u);

    // The upgrade card opens the courier pick on the bag.
    tapRow(0);
    tapDialog(panel(), 117);
    EXPECT_EQ(Loading::shopState, 184);
    EXPECT_EQ(Lib::objIndex, -99);
    EXPECT_EQ(Lib::select0, 8);
    ASSERT_NE(panel()->getChildByTag(myFriend::kTagCourierPick), nullptr);
    // The pick lies on the panel as its last child and would hide the list from rows(), so it is
    // removed directly.
    panel()->removeChildByTag(myFriend::kTagCourierPick);

    // A sale, whatever the item, pays the one price.
    tapRow(0);
    tapDialog(panel(), 118);
    EXPECT_EQ(dialogText(panel()), "出售该物品获得50银币");
    tapDialog(panel(), 113);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/sellstuff/10023/8/50"});
    EXPECT_EQ(takeNotice(), text(49));
    // The total includes the 50 just paid, and the card's count falls from 2 to 1, so its row
    // stays.
    EXPECT_EQ(Lib::Sliver, 2050);
    EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(Lib::jsonBig, 0), "count"), 1);

    // A building without a free plot stays in the bag.
    MySprite* plot = nullptr;
    // The plot from kFreePlot is known by type and state both at -1; setting state to 0 makes it
    // count as taken.
    for (MySprite* object : map->mapObjects)
        if (object->type == -1 && object->state == -1) plot = object;
    ASSERT_NE(plot, nullptr);
    plot->state = 0;
    tapRow(1);
    tapDialog(panel(), 117);
    EXPECT_EQ(dialogText(panel()), text(95));
    tapDialog(panel(), 113);
    EXPECT_TRUE(Lib::v_url.empty());
    plot->state = -1;

    // With one, the bag closes at once and the plot waits for a tap.
    tapRow(1);
    tapDialog(panel(), 117);
    EXPECT_EQ(panel(), nullptr);
    // The flag and the child 10019 on the plot mark the wait. The 15 comes from the sliver field
    // of the shop entry whose objId matches the item's, and the request goes out without a tap on
    // the plot.
    EXPECT_TRUE(map->isBuyBuild);
    EXPECT_NE(plot->getChildByTag(10019), nullptr);
    EXPECT_EQ(Lib::objIndex, 1);
    EXPECT_EQ(Lib::income, 15);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/usestuff/10023/12"});
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

TEST_F(FriendsPanelTest, AnEmptyBagSaysSo) {
    Lib::jsonBig = Json::Value(Json::arrayValue);
    tapBar(20);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(panelShows(text(128)));
    closeAndCheck();
}

TEST_F(FriendsPanelTest, MailIsWrittenFromAFriendAndTheMailboxReadsRepliesAndDeletes) {
    Lib::jsonMessage = parseJson(R"([
      {"id": 12, "send_from": 10031, "isread": false, "name": "alice", "content": "你好",
       "times": "12:00", "description": "d12"},
      {"id": 15, "send_from": 10077, "isread": false, "name": "x", "content": "在吗",
       "times": "12:05", "description": "d15"},
      {"id": 16, "send_from": 10031, "name": "alice", "content": "旧信", "times": "11:00"}
    ])");
    Lib::count_xin = 2;
    tapBar(29);
    tapRow(0);
    tapDialog(panel(), 79);
    picture("write_mail_79");
    tapDialog(panel(), 81);
    EXPECT_EQ(dialogText(panel()), text(68)) << "nothing typed";
    tapDialog(panel(), 113);
    // The refusal has closed the writing dialog, so it is opened again from the friend's row.
    tapRow(0);
    tapDialog(panel(), 79);
    // The text area must be tapped first, so that the keyboard's text goes to it.
    tapOn(testsupport::findByTagPath(dialogOver(panel())->getChildren().front(),
                                     {Message::kTagMenu, Message::kTagMailArea}));
    type("hi there");
    tapDialog(panel(), 81);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/sendmessage/10023/10031/hi+there"});
    EXPECT_EQ(takeNotice(), text(76));
    // A sent mail moves the panel to the mailbox, so the rows from here on are messages.
    EXPECT_EQ(Lib::state, 225);
    ASSERT_EQ(rows().size(), 3u);
    auto envelope = [](std::size_t i) {
        return static_cast<engine::Sprite*>(rows()[i]->getChildren().front())->getTexture();
    };
    auto* unread = engine::TextureCache::getInstance()->addImage("xin0.png");
    auto* read = engine::TextureCache::getInstance()->addImage("xin1.png");
    EXPECT_EQ(envelope(0), unread);
    EXPECT_EQ(envelope(2), read) << "no read flag: read";
    picture("mailbox_225");

    // Read twice: marked once.
    for (int pass = 0; pass < 2; ++pass) {
        tapRow(0);
        EXPECT_NE(dialogText(panel()).find("你好"), std::string::npos);
        if (pass == 0) picture("mail_85");
        tapDialog(panel(), 119);
    }
    EXPECT_EQ(Lib::readId, "12");
    // Had the second reading counted too, readId would be "12,12" and the count 0.
    EXPECT_EQ(Lib::count_xin, 1);
    EXPECT_EQ(envelope(0), read);

    // A reply goes to the sender, a friend or not.
    Lib::name_duanxin = "发送给：alice";
    // Message 15 comes from 10077, who is not in the friend list; the reply takes its recipient
    // from the message.
    tapRow(1);
    tapDialog(panel(), 114);
    EXPECT_TRUE(dialogShows(panel(), "发送给：alice")) << "not a friend: the line stays";
    tapOn(testsupport::findByTagPath(dialogOver(panel())->getChildren().front(),
                                     {Message::kTagMenu, Message::kTagMailArea}));
    type("yes");
    tapDialog(panel(), 81);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/sendmessage/10023/10077/yes"});
    takeNotice();
    // Opening the second mail to reply has marked it as read, so its id joins the list after a
    // comma.
    EXPECT_EQ(Lib::readId, "12,15");

    // Delete the read one.
    tapRow(2);
    tapDialog(panel(), 115);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/delmessage/16"});
    EXPECT_EQ(takeNotice(), text(93));
    EXPECT_EQ(rows().size(), 2u);

    // Closing reports the marks in the background; the answer clears them.
    tapButton(myFriend::kTagClose);
    EXPECT_EQ(panel(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/readed/12,15"});
    EXPECT_EQ(Lib::readId, "");
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

// The mailbox as the map's mail opener makes it: no recipient picked yet.
myFriend* openMailbox(MyMap* map) {
    // myFriend takes no view as an argument, so Lib::state must be set before it is created. After
    // addChild the map holds the mailbox and the creator's reference is released; the returned
    // pointer is good only while the panel stays on the map.
    Lib::txt.clear();
    Lib::name_duanxin.clear();
    Lib::state = myFriend::kViewMailbox;
    auto* mailbox = new myFriend();
    map->addChild(mailbox, 0, myFriend::kViewMailbox);
    mailbox->release();
    return mailbox;
}

TEST_F(FriendsPanelTest, AMailWithoutRecipientIsRefusedAndTheChooserPicksOne) {
    Lib::jsonMessage = Json::Value(Json::arrayValue);
    myFriend* mailbox = openMailbox(map);
    stage.stepFrames(1);
    EXPECT_TRUE(rows().empty());
    tapButton(62);
    tapOn(testsupport::findByTagPath(dialogOver(mailbox)->getChildren().front(),
                                     {Message::kTagMenu, Message::kTagMailArea}));
    type("hello");
    tapDialog(mailbox, 81);
    EXPECT_EQ(dialogText(mailbox), text(86));
    tapDialog(mailbox, 113);
    EXPECT_TRUE(Lib::v_url.empty());

    // The recipient button turns the panel into the chooser, which leaves
    // out a friend without a head picture.
    tapButton(62);
    tapDialog(mailbox, 83);
    EXPECT_EQ(Lib::state, 173);
    ASSERT_EQ(rows().size(), 1u);
    picture("recipient_173");
    tapRow(0);
    // The pick makes a new mailbox panel, so the old pointer must not be used from here on; the
    // checks go through fresh. It opens the writing dialog at once, with the recipient set.
    myFriend* fresh = panel();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(map->getChildByTag(225), fresh);
    EXPECT_EQ(fresh->selectedUid, 10031);
    EXPECT_EQ(Lib::name_duanxin, "发送给：alice");
    ASSERT_NE(dialogOver(fresh), nullptr);
    EXPECT_EQ(dialogOver(fresh)->getKind(), 80);
    tapDialog(fresh, 119);
    closeAndCheck();
}

TEST_F(FriendsPanelTest, ReadMarksAddedWhileAReportIsOutWaitForTheNext) {
    Lib::jsonMessage = parseJson(R"([
      {"id": 12, "send_from": 10031, "isread": false, "content": "a"},
      {"id": 15, "send_from": 10031, "isread": false, "content": "b"}
    ])");
    testserver::Script slow;
    slow.body = "ok";
    // Half a second leaves time to open the mailbox again and read a second mail before the first
    // report is answered.
    slow.delaySeconds = 0.5;
    slow.once = true;
    server.script("/readed/", slow);
    openMailbox(map);
    stage.stepFrames(1);
    tapRow(0);
    tapDialog(panel(), 119);
    tapButton(myFriend::kTagClose);
    // Waits until the report with 12 is out; a mark made sooner could still travel with it.
    ASSERT_TRUE(stage.stepUntil([] { return Loading::isConn; }));

    openMailbox(map);
    stage.stepFrames(1);
    tapRow(1);
    tapDialog(panel(), 119);
    EXPECT_EQ(Lib::readId, "12,15");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Lib::readId, "15") << "the answer confirms only what its request carried";
    tapButton(myFriend::kTagClose);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), (std::vector<std::string>{"/readed/12", "/readed/15"}));
    EXPECT_EQ(Lib::readId, "");

    // A failed report keeps them.
    testserver::Script broken;
    broken.drop = true;
    broken.once = true;
    server.script("/readed/", broken);
    openMailbox(map);
    stage.stepFrames(1);
    // Message 12 was read above, and a read mail adds no mark, so its flag is set back first.
    Lib::jsonMessage[0]["isread"] = false;
    tapRow(0);
    tapDialog(panel(), 119);
    tapButton(myFriend::kTagClose);
    ASSERT_TRUE(settle());
    EXPECT_EQ(Lib::readId, "12");
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);

    // A mailbox closed with nothing new read sends nothing new.
    Lib::readId.clear();
    sent();
    openMailbox(map);
    stage.stepFrames(1);
    closeAndCheck();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sent().empty());
}

TEST_F(FriendsPanelTest, AHeadPickedOverTheAccountPanelIsShownAndSent) {
    tapOn(map->getChildByTag(MyMap::kTagHeadFrame));
    ASSERT_NE(map->openPanel, nullptr);
    ASSERT_EQ(map->openPanel->state, 148);
    ASSERT_NE(map->openPanel->spr_back, nullptr);
    engine::Node* menu = map->openPanel->spr_back->getChildByTag(subLayer::kTagMenu);
    ASSERT_NE(menu, nullptr);
    tapOn(menu->getChildByTag(49));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(map->getChildByTag(155), panel());
    ASSERT_EQ(rows().size(), 10u);
    picture("heads_155");
    tapRow(3);
    EXPECT_EQ(panel(), nullptr);
    // The pick shares friendJsonIndex with the friend chooser; here it holds the number of the
    // head, as in ui-touxiang3.png.
    EXPECT_EQ(Lib::friendJsonIndex, 3);
    auto* head =
        dynamic_cast<engine::Sprite*>(map->openPanel->spr_back->getChildByTag(subLayer::kTagHead));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getTexture(),
              engine::TextureCache::getInstance()->addImage("ui-touxiang3.png"));
    // menu was found before the pick and still serves, because the account panel stayed open
    // underneath.
    tapOn(menu->getChildByTag(50));
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), std::vector<std::string>{"/editheadimg/10023/3"});
    takeNotice();
    // The answer may or may not have closed the account panel, so it is closed only if still
    // there.
    if (map->openPanel)
        tapOn(map->openPanel->spr_back->getChildByTag(subLayer::kTagMenu)
                  ->getChildByTag(subLayer::kTagClose));
    stage.stepFrames(30);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

} // namespace
