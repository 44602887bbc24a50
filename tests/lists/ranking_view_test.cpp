// The ranking and activity views played from the map: the bar's rankings
// button, each tab with its request, the frame-counted cache of the lists, a
// refused or failed tab, the player dialog, the award and activity claims,
// and the close button back to the bare map, on the scripted server's own
// rankings, activities and rewards.
#include "lists/myShip.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/nodes/LabelTTF.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "tests/lists/ListPanelStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kClose = 127;

class RankingViewTest : public listpanels::ListPanelTest {
protected:
    void SetUp() override {
        ListPanelTest::SetUp();
        resetCounters();
    }
    void TearDown() override {
        resetCounters();
        ListPanelTest::TearDown();
    }
    static void resetCounters() {
        Lib::topTime = Lib::topTimeGold = Lib::topTimeSliver = Lib::topTimeLv = 0;
        Lib::isTopTime = Lib::isTopTimeGold = Lib::isTopTimeSliver = Lib::isTopTimeLv = false;
    }

    // The awards tab, opened by the bar's rankings button.
    myShip* openRankings() {
        EXPECT_TRUE(tapBar(242));
        EXPECT_TRUE(settle());
        EXPECT_EQ(lastTarget(), "/dailytop/10023");
        return myShip::instance;
    }
    bool tapTab(int tag) { return tapOn(button(myShip::instance, tag)); }
    // The texts of a row's labels, in child order.
    static std::vector<std::string> texts(wexItem* row) {
        std::vector<std::string> found;
        for (engine::Node* child : row->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
                found.push_back(label->getString());
        return found;
    }
    // Closes the panel by its button; the map's registrations are back.
    void closeAndCheck() {
        ASSERT_TRUE(tapOn(button(myShip::instance, kClose)));
        stage.stepFrames(2);
        EXPECT_EQ(myShip::instance, nullptr);
        EXPECT_TRUE(testsupport::findAllByType<myShip>(map).empty());
        EXPECT_EQ(testsupport::touchRegistrationLines(), bareMap);
    }
};

TEST_F(RankingViewTest, EachTabAsksForItsList) {
    myShip* panel = openRankings();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(map->getChildByTag(242), panel);
    ASSERT_EQ(rows(panel).size(), 2u);
    EXPECT_EQ(texts(rows(panel)[0]), (std::vector<std::string>{"1", "courier", "500"}));
    picture("ranking_awards");

    const struct {
        int tab;
        const char* target;
        const char* firstValue;
    } tabs[] = {
        {234, "/itop/10023/1/1", "900"},  {235, "/itop/10023/1/4", "70"},
        {236, "/itop/10023/1/2", "8000"}, {237, "/itop/10023/1/3", "12"},
        {242, "/dailytop/10023", "500"},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        ASSERT_TRUE(tapTab(t.tab));
        // Empty until the answer comes.
        EXPECT_EQ(myShip::instance->getChildrenCount(), 0u);
        ASSERT_TRUE(settle());
        EXPECT_EQ(lastTarget(), t.target);
        EXPECT_EQ(myShip::instance, panel);
        EXPECT_EQ(Loading::shopState, t.tab);
        ASSERT_EQ(rows(panel).size(), 2u);
        EXPECT_EQ(texts(rows(panel)[0]).back(), t.firstValue);
        if (t.tab == 234) picture("ranking_today");
    }
    closeAndCheck();
}

TEST_F(RankingViewTest, AHeldListIsShownUntilItsCounterPassesTheLimit) {
    const struct {
        int tab;
        int* counter;
        int limit;
    } tabs[] = {
        {234, &Lib::topTime, 18000},
        {235, &Lib::topTimeGold, 3600},
        {236, &Lib::topTimeSliver, 18000},
        {237, &Lib::topTimeLv, 18000},
    };
    myShip* panel = openRankings();
    ASSERT_NE(panel, nullptr);
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        // The first tap always asks, and the map's frames count from then on.
        std::size_t asked = requestCount();
        ASSERT_TRUE(tapTab(t.tab));
        ASSERT_TRUE(settle());
        EXPECT_EQ(requestCount(), asked + 1);
        stage.stepFrames(3);
        EXPECT_GE(*t.counter, 3);

        for (int preset : {5, t.limit}) {
            *t.counter = preset;
            asked = requestCount();
            ASSERT_TRUE(tapTab(t.tab));
            EXPECT_FALSE(MyMap::isAntouch);
            EXPECT_EQ(rows(panel).size(), 2u) << "rebuilt from the held list at " << preset;
            stage.stepFrames(1);
            EXPECT_EQ(requestCount(), asked);
        }

        *t.counter = t.limit + 1;
        ASSERT_TRUE(tapTab(t.tab));
        EXPECT_EQ(*t.counter, 1);
        ASSERT_TRUE(settle());
        EXPECT_EQ(requestCount(), asked + 1);
        EXPECT_EQ(rows(panel).size(), 2u);
    }
    // The awards tab keeps no counter.
    const std::size_t asked = requestCount();
    ASSERT_TRUE(tapTab(242));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestCount(), asked + 1);
    closeAndCheck();
}

TEST_F(RankingViewTest, ARefusedOrFailedTabShowsItsHeldListAndCanBeClosed) {
    myShip* panel = openRankings();
    ASSERT_NE(panel, nullptr);
    // The level list is held from an earlier answer.
    ASSERT_TRUE(tapTab(237));
    ASSERT_TRUE(settle());

    for (const char* how : {"no", "failed"}) {
        SCOPED_TRACE(how);
        Lib::topTimeLv = 18001;
        if (std::string(how) == "no") {
            testserver::Script refusal;
            refusal.body = "no";
            refusal.once = true;
            server.script("/itop/", refusal);
        } else {
            failOnce("/itop/");
        }
        ASSERT_TRUE(tapTab(237));
        ASSERT_TRUE(settle());
        EXPECT_EQ(myShip::instance, panel);
        EXPECT_EQ(rows(panel).size(), 2u);
        EXPECT_NE(button(panel, kClose), nullptr);
    }
    // The failure's notice over the map goes first.
    ASSERT_TRUE(tapDialog(map, 113));
    // The awards tab, which always asks, falls back on its held list too.
    testserver::Script awardsRefused;
    awardsRefused.body = "no";
    awardsRefused.once = true;
    server.script("/dailytop/", awardsRefused);
    ASSERT_TRUE(tapTab(242));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Loading::shopState, 242);
    EXPECT_EQ(rows(panel).size(), 2u);
    // A tab never asked before holds nothing: an empty list, still closable.
    testserver::Script refusal;
    refusal.body = "no";
    refusal.once = true;
    server.script("/itop/", refusal);
    ASSERT_TRUE(tapTab(236));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(rows(panel).empty());
    closeAndCheck();
}

TEST_F(RankingViewTest, AHeadOpensThePlayerDialog) {
    myShip* panel = openRankings();
    ASSERT_NE(panel, nullptr);
    std::vector<wexItem*> shown = rows(panel);
    ASSERT_EQ(shown.size(), 2u);
    // The player's own row carries the VIP badge, the other none.
    EXPECT_NE(testsupport::findByType<engine::LabelAtlas>(shown[0]), nullptr);
    EXPECT_EQ(testsupport::findByType<engine::LabelAtlas>(shown[1]), nullptr);

    ASSERT_TRUE(tapRowPart(shown[1], wexItem::kTagHead));
    EXPECT_EQ(Message::state, 74);
    EXPECT_EQ(Lib::topIndex, 10031);
    EXPECT_EQ(Lib::HeadImgTemp, "3");
    EXPECT_EQ(myShip::touchItem, 1);
    picture("ranking_player_dialog");
    ASSERT_TRUE(tapDialog(panel, 78));
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastTarget(), "/apply/10023/10031");
    EXPECT_EQ(lastNotice(), msgText[4][0]);
    ASSERT_TRUE(tapDialog(map, 113));
    EXPECT_EQ(myShip::instance, panel);

    // A blocking request ignores the tap, not even the row is noted.
    myShip::touchItem = 5;
    MyMap::isAntouch = true;
    ASSERT_TRUE(tapRowPart(shown[0], wexItem::kTagHead));
    MyMap::isAntouch = false;
    EXPECT_EQ(myShip::touchItem, 5);
    EXPECT_EQ(dialogOver(panel), nullptr);

    // Visiting closes the panel and loads area 0 of the player's city.
    Lib::scenceId = 1;
    ASSERT_TRUE(tapRowPart(shown[0], wexItem::kTagHead));
    ASSERT_TRUE(tapDialog(panel, 75));
    EXPECT_EQ(myShip::instance, nullptr);
    EXPECT_EQ(Lib::scenceIdTemp, 1);
    EXPECT_EQ(Lib::scenceId, 0);
    EXPECT_EQ(Lib::friendId, "10023");
    ASSERT_FALSE(Lib::v_urlState.empty());
    EXPECT_EQ(Lib::v_urlState.back(), 142);
    EXPECT_TRUE(settle());
}

TEST_F(RankingViewTest, TheAwardIsClaimedOnceFromThePlayersOwnRow) {
    myShip* panel = openRankings();
    ASSERT_NE(panel, nullptr);
    std::vector<wexItem*> shown = rows(panel);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->getChildByTag(wexItem::kTagClaim), nullptr) << "not the player's row";
    ASSERT_TRUE(tapRowPart(shown[0], wexItem::kTagClaim));
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastTarget(), "/givetopbyrank/10023/1");
    EXPECT_EQ(Lib::jsonInt(Lib::jsonTopJiang, "isGived"), 1);
    EXPECT_EQ(Lib::Sliver, 2100);
    EXPECT_EQ(lastNotice(), "领奖成功");
    for (wexItem* row : rows(panel)) EXPECT_EQ(row->getChildByTag(wexItem::kTagClaim), nullptr);
    ASSERT_TRUE(tapDialog(map, 113));
    closeAndCheck();
}

TEST_F(RankingViewTest, AnAwardsListSentWithANumberOrEmptyShowsNoClaim) {
    answerAlways("/dailytop/", R"({"isGived": 0, "top": [
        {"uid": 10023, "username": "courier", "headimg": "2", "daymoney": "500"}]})");
    myShip* panel = openRankings();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(rows(panel).size(), 1u);
    EXPECT_EQ(rows(panel)[0]->getChildByTag(wexItem::kTagClaim), nullptr);

    answerAlways("/dailytop/", R"({"isGived": "0", "top": []})");
    ASSERT_TRUE(tapTab(242));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(rows(panel).empty());
    bool told = false;
    testsupport::forEachNode(panel, [&](engine::Node* node) {
        auto* label = dynamic_cast<engine::LabelTTF*>(node);
        if (label && label->getString() == "现在还没有排名，赶紧去玩游戏吧！") told = true;
        return !told;
    });
    EXPECT_TRUE(told);
    closeAndCheck();
}

TEST_F(RankingViewTest, AnActivityIsClaimedFromTheActivityList) {
    // The activity view has no button of its own: its dispatch case opens it.
    engine::RefPtr<engine::Node> opener(engine::Node::create());
    opener->setTag(243);
    map->CallBack(opener.get());
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastTarget(), "/iactivitylist/10023");
    auto* panel = dynamic_cast<myShip*>(map->getChildByTag(243));
    ASSERT_NE(panel, nullptr);
    std::vector<wexItem*> shown = rows(panel);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(texts(shown[0]), (std::vector<std::string>{"每日登录", "12-31", "登录就送银币"}));
    EXPECT_EQ(shown[1]->getChildByTag(wexItem::kTagClaim), nullptr);
    picture("activities");

    ASSERT_TRUE(tapRowPart(shown[0], wexItem::kTagClaim));
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastTarget(), "/giveactivity/10023/7");
    EXPECT_EQ(Lib::select3, 0);
    EXPECT_EQ(lastNotice(), msgText[115][0]);
    shown = rows(panel);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getChildByTag(wexItem::kTagClaim), nullptr);
    EXPECT_EQ(Lib::jsonInt(Lib::jsonHuodong[0], "lingqu"), 0);
    ASSERT_TRUE(tapDialog(map, 113));
    closeAndCheck();
}

} // namespace
