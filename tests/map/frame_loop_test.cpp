// The map's per-frame step at 1/60 s: the blocking overlay of queued
// requests, the courier experience sync with its queued courier, the first
// frame's partner report and guide step, timed-item expiry, level-ups one a
// frame, the reward flights and the upgrade stone's pickup.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "map/MySprite.h"
#include "map/PlayerGuide.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchRegistrations.h"
#include "widgets/Message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// These tags must equal the ones the map gives its nodes. A check that a tag is gone would also
// pass with a wrong number, so the tests look for the node's presence as well.
const int kOverlayTag = 2009;
const int kSpinnerTag = 100;
const int kStoneTag = 1990;

// The three fields are the ones the experience request carries: courier 502 with 70 and 3 is sent
// as /502/70/3.
Json::Value courier(int id, int expShip, int lv) {
    Json::Value c;
    c["id"] = id;
    c["exp_ship"] = expShip;
    c["lv"] = lv;
    return c;
}

// Counts instead of using getChildByTag, which returns a single child and would hide a second
// overlay or stone.
int childrenWithTag(engine::Node* parent, int tag) {
    int n = 0;
    for (engine::Node* child : parent->getChildren()) n += child->getTag() == tag;
    return n;
}

// The fixture runs a real map layer on a stage against a scripted local server. Most of the state
// under test is static in Lib, MyMap, Loading and myDb and outlives a map, so it is put back to a
// known start before the body and cleaned up after it.
class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // server.
        ASSERT_TRUE(server.running());
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::UserDefault::purge();
        MyMap::clearUrls();
        Loading::isConn = false;
        MyMap::isAntouch = false;
        MyMap::isUstone = false;
        Lib::connState = 0;
        Lib::isF = false;
        Lib::isFriend = false;
        Lib::isGohome = false;
        Lib::isPause = false;
        Lib::isLvup = false;
        // Equal ids mean the player's own city is shown; several steps of the frame behave
        // differently in a friend's city.
        Lib::myUid = Lib::uid = Lib::friendId = "10023";
        Lib::HeadImg = "1";
        // Step 100 is a finished guide, so no guide overlay covers the map in tests that are about
        // something else.
        Lib::jxIndex = 100;
        // With zero help silver the first frame queues no partner report, which leaves the request
        // queue empty for tests that compare it exactly.
        Lib::helpSliver = 0;
        Lib::Lv = 1;
        Lib::Exp = 0;
        // Sets the experience needed for the next level from the level: 360 at level 1. It has to
        // follow a change of Lib::Lv, or the old limit stays.
        Lib::expGongshi(1);
        Lib::ustone = 0;
        Lib::jsonMapInfo = Lib::jsonMap0Info = Json::Value();
        Lib::jsonIship = Json::Value(Json::arrayValue);
        Lib::jsonIship.append(courier(501, 40, 2));
        Lib::jsonIship.append(courier(502, 70, 3));
        Lib::jsonIndex = 0;
        myDb::isExp = myDb::isIncome = myDb::isSpeed = false;
    }
    void TearDown() override {
        // The stage goes first, so no map steps any more when the random source, the clock and the
        // guide pointer are reset.
        stage.teardown();
        engine::Random::setSource(nullptr);
        engine::Clock::setWallTime(nullptr);
        // The guide pointer holds a reference of its own that outlives the map, so it is released
        // by hand and cleared before the next test.
        if (myDb::guid) {
            myDb::guid->release();
            myDb::guid = nullptr;
        }
        MyMap::clearUrls();
        Loading::isConn = false;
        Lib::isLvup = false;
        myDb::isExp = myDb::isIncome = myDb::isSpeed = false;
        engine::UserDefault::purge();
        unsetenv("COURIER_SERVER_URL");
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
    }

    // A map layer whose own uploads and polls are kept out of the way.
    static MyMap* quietMap() {
        MyMap* map = MyMap::create();
        // These counters decide when the map uploads or polls by itself. Starting them about a
        // billion below zero keeps them from coming due within a few hundred frames, and half of
        // INT_MIN leaves room before the lower limit.
        for (int* counter : {&map->countCreateDock, &map->countShipIncome, &map->countShipStart,
                             &map->countBuildIncome, &map->countUpUser, &map->countUpUser2,
                             &map->countMessage, &map->countRecommend, &map->countUserInfo})
            *counter = INT_MIN / 2;
        return map;
    }

    // Such a map on the stage after its first frame.
    MyMap* showMap(testsupport::Stage& on) {
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = quietMap();
        scene->addChild(map);
        on.runScene(scene);
        return map;
    }
    MyMap* showMap() { return showMap(stage); }

    // A parking space on the map picture, among the map's objects.
    MySprite* addDock(MyMap* map) {
        MySprite* dock = MySprite::spriteWithFile("bantou.png");
        dock->type = MySprite::TYPE_DOCK;
        dock->setPosition(300, 200);
        map->spr_map->addChild(dock);
        map->mapObjects.push_back(dock);
        return dock;
    }

    // Idle means no entry waiting and no request under way. Answers arrive in real time, not in
    // frames, so the loop yields between steps and gives up after 20 s instead of hanging the run.
    bool stepUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Lib::v_url.empty() || Loading::isConn) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            stage.stepFrames(1);
            std::this_thread::yield();
        }
        return true;
    }

    // Members are destroyed in reverse order, so the stage goes before the directory and the
    // server that its maps use.
    testserver::ScriptedServer server;
    testsupport::TempDir dir;
    testsupport::Stage stage;
};

// A request of type 1 blocks touches, one of type 0 does not. Two blocking ones queued together
// must raise a single overlay and spinner, because one call to removeUntouch has to clear the
// screen.
TEST_F(FrameLoop, TwoBlockingRequestsShareOneOverlayUntilItComesDown) {
    MyMap* map = showMap();
    // While a request counts as in flight the queue sends nothing, so the entries stay there to be
    // checked.
    Loading::isConn = true; // a request in flight: both wait
    MyMap::addUrl("/recommend/", 167, 0);
    MyMap::addUrl("/dailytop/", 233, 1);
    MyMap::addUrl("/getBigAward/", 226, 1);
    stage.stepFrames(1);
    EXPECT_TRUE(MyMap::isAntouch);
    EXPECT_EQ(childrenWithTag(map, kOverlayTag), 1);
    EXPECT_EQ(childrenWithTag(map, kSpinnerTag), 1);
    EXPECT_EQ(Lib::v_urlType, (std::vector<int>{0, 1, 1}));
    MyMap::removeUntouch(); // what the first blocking answer does
    EXPECT_FALSE(MyMap::isAntouch);
    EXPECT_EQ(childrenWithTag(map, kOverlayTag), 0);
    EXPECT_EQ(childrenWithTag(map, kSpinnerTag), 0);
}

// The entry names its courier by id: a sale that rebuilds the couriers
// before the send moves indexes, not couriers; a courier sold meanwhile gets
// no request.
TEST_F(FrameLoop, ExperienceSyncSendsTheCourierItWasQueuedFor) {
    const struct {
        const char* name;
        int sold; // index of the courier sold before the send
        std::vector<std::string> sent;
    } cases[] = {
        {"another courier sold", 0, {"/recommend/10023", "/upgradeship/10023/502/70/3/0/0"}},
        {"this courier sold", 1, {"/recommend/10023"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's stage, so the earlier map is taken down and the server's
        // log emptied before the next one starts.
        stage.teardown();
        server.clearRequests();
        Lib::jsonIship = Json::Value(Json::arrayValue);
        Lib::jsonIship.append(courier(501, 40, 2));
        Lib::jsonIship.append(courier(502, 70, 3));
        MyMap* map = showMap();
        // The delayed answer holds the queue for 0.2 s, time enough to change the courier list
        // before the sync is sent. It applies once, so later requests are not slowed.
        server.script("/recommend/", [] {
            testserver::Script slow;
            slow.body = "ok";
            slow.delaySeconds = 0.2;
            slow.once = true;
            return slow;
        }());
        MyMap::addUrl("/recommend/", 167, 0); // keeps the pump busy for a while
        MySprite* dock = addDock(map);
        // The space knows its courier both by id 502 and by index 1. After the courier at index 0
        // is sold, index 1 points past the end, and the id alone still finds it.
        dock->sid = 502;
        dock->shipIndex = 1;
        dock->shipExp = 20; // two arrivals since the last frame
        dock->shipExpSent = 0;
        stage.stepFrames(1);
        // The sent value moves up when the request is queued, not when it is answered; otherwise
        // the next frame would see the same gap of 20 and queue it again.
        EXPECT_EQ(dock->shipExpSent, 20);
        EXPECT_EQ(Lib::v_urlState, (std::vector<int>{167, 207}));
        // A request that concerns no courier carries -1.
        EXPECT_EQ(Lib::v_urlShipId, (std::vector<int>{-1, 502}));
        // Rebuilding the array shifts the couriers that follow the sold one, as a real sale does.
        Json::Value kept(Json::arrayValue);
        for (Json::ArrayIndex i = 0; i < Lib::jsonIship.size(); ++i)
            if (static_cast<int>(i) != c.sold) kept.append(Lib::jsonIship[i]);
        Lib::jsonIship = kept;
        Lib::jsonIndex = 0;
        ASSERT_TRUE(stepUntilIdle());
        // The numbers sent are read from the courier's record, 70 and 3, not from the space's 20.
        // When the courier is gone the entry leaves the queue without a request, and the queue
        // still runs empty.
        EXPECT_EQ(server.targets(), c.sent);
    }
}

// The report is sent from the amount without using it up: 30 stays in place, so a second map
// reports it again and the queue holds two entries.
TEST_F(FrameLoop, FirstFrameOfTheOwnCityReportsHelpSilverEveryTime) {
    Lib::helpSliver = 30;
    // Keeps the report in the queue, where it can be compared before anything is sent.
    Loading::isConn = true;
    showMap();
    EXPECT_EQ(Lib::v_url, std::vector<std::string>{"/upuser2/10023/30/0/0"});
    EXPECT_EQ(Lib::v_urlState, std::vector<int>{151});
    EXPECT_EQ(Lib::helpSliver, 30);
    stage.teardown();
    // The queue is static and survives the first stage, which is why the second map's entry adds
    // to the first.
    testsupport::Stage next;
    showMap(next);
    EXPECT_EQ(Lib::v_url.size(), 2u);
    next.teardown();
    Lib::helpSliver = 0;
}

// The stored step moves on by one before it is shown, so -1 becomes 0 and 17 becomes 18. Step 21
// neither advances nor opens an overlay, and a finished guide at 100 is left alone.
TEST_F(FrameLoop, FirstFrameRaisesAnUnfinishedGuideStepAndShowsItsOverlay) {
    const struct {
        const char* name;
        int stored, shown;
        bool overlay;
    } cases[] = {
        {"new player", -1, 0, true},
        {"after a visit at step 17", 17, 18, true},
        {"last step shows nothing", 21, 21, false},
        {"finished", 100, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        Lib::jxIndex = c.stored;
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        scene->addChild(map);
        caseStage.runScene(scene);
        EXPECT_EQ(Lib::jxIndex, c.shown);
        auto* guide = testsupport::findByType<PlayerGuide>(map);
        EXPECT_EQ(guide != nullptr, c.overlay);
        if (guide) {
            EXPECT_EQ(myDb::guid, guide);
            EXPECT_EQ(guide->getZOrder(), 2456);
            // Column 6 of the step table gives the overlay's touch setting. It is read for the
            // step after the advance, so an overlay built from the stored step would show up here.
            EXPECT_EQ(guide->touchFlag, MyMap::jx_size[c.shown][6]);
        }
        caseStage.teardown();
    }
}

// Four hours are 4 * 3600 = 14400 s. An item is still on at exactly that age and goes off at
// 14401.
TEST_F(FrameLoop, TimedItemsExpireOnlyPastTheirFourHours) {
    // A fixed clock keeps the ages exact. With real time a second could pass between setting the
    // start and running the frame, and the 14400 case would tip over.
    engine::Clock::setWallTime([] { return 1.7e9; });
    const int now = static_cast<int>(Lib::diffTime());
    const struct {
        const char* name;
        int expAge, incomeAge;
        bool expOn, incomeOn;
    } cases[] = {
        {"exactly 14400 s", 14400, 14400, true, true},
        {"one second later", 14401, 14400, false, true},
        {"both in the same second", 14401, 14401, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        MyMap* map = showMap(caseStage);
        myDb::setIsexp(now - c.expAge, true);
        myDb::setIsIncome(now - c.incomeAge, true);
        map->expIcon = engine::Sprite::create("bantou.png");
        map->incomeIcon = engine::Sprite::create("bantou.png");
        // The map drops its pointer and removes the icon on expiry. The extra reference keeps the
        // icon alive so that its parent can still be asked for.
        engine::RefPtr<engine::Sprite> expIcon(map->expIcon);
        engine::RefPtr<engine::Sprite> incomeIcon(map->incomeIcon);
        map->addChild(expIcon.get());
        map->addChild(incomeIcon.get());
        caseStage.stepFrames(1);
        EXPECT_EQ(myDb::isExp, c.expOn);
        EXPECT_EQ(myDb::isIncome, c.incomeOn);
        // Expiry also zeroes the stored start time; an item that is still on keeps it.
        EXPECT_EQ(myDb::time_isExp, c.expOn ? now - c.expAge : 0);
        EXPECT_EQ(map->expIcon != nullptr, c.expOn);
        EXPECT_EQ(map->incomeIcon != nullptr, c.incomeOn);
        EXPECT_EQ(expIcon->getParent() == map, c.expOn);
        EXPECT_EQ(incomeIcon->getParent() == map, c.incomeOn);
        caseStage.teardown();
        myDb::isExp = myDb::isIncome = false;
    }
}

// A level-up takes the level's limit off the experience and carries the rest over: 400 - 360 = 40
// at level 2, whose limit is 390. The flag falls on the frame that finds too little experience,
// not on the one that gives the level.
TEST_F(FrameLoop, LevelUpFromTheExperienceWithItsDialogOneLevelAFrame) {
    MyMap* map = showMap();
    EXPECT_EQ(Lib::exp_Max, 360);
    Lib::Exp = 400;
    Lib::isLvup = true;
    stage.stepFrames(1);
    EXPECT_EQ(Lib::Lv, 2);
    EXPECT_EQ(Lib::Exp, 40);
    EXPECT_EQ(Lib::exp_Max, 390);
    auto* dialog = dynamic_cast<Message*>(map->getChildByTag(Message::kTagDialog));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getKind(), 97);
    stage.stepFrames(1); // 40 < 390: done
    EXPECT_EQ(Lib::Lv, 2);
    EXPECT_FALSE(Lib::isLvup);

    // Worth three more levels: one on each of the next three frames.
    Lib::Exp = 390 + 462 + 626 + 5;
    Lib::isLvup = true;
    std::vector<int> levels;
    for (int frame = 0; frame < 4; ++frame) {
        stage.stepFrames(1);
        levels.push_back(Lib::Lv);
    }
    EXPECT_EQ(levels, (std::vector<int>{3, 4, 5, 5}));
    EXPECT_EQ(Lib::Exp, 5);
}

// Both situations hold the level back but treat the flag differently: in a friend's city it stays
// up, so the level remains owed, while during the load of the own city it is cleared.
TEST_F(FrameLoop, NoLevelUpInAFriendsCityOrDuringTheLoadHome) {
    const struct {
        const char* name;
        bool friendCity, goingHome, flagStays;
    } cases[] = {
        {"friend's city", true, false, true},
        {"own city being loaded", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier case leaves shared values behind, so level, experience and limit start over
        // together.
        Lib::Lv = 1;
        Lib::Exp = 0;
        Lib::expGongshi(1);
        testsupport::Stage caseStage;
        showMap(caseStage);
        Lib::isFriend = c.friendCity;
        Lib::isGohome = c.goingHome;
        // 1000 is enough for two levels, 360 and 390, so three frames without a change show that
        // the level-up was held back and not merely unaffordable.
        Lib::Exp = 1000;
        Lib::isLvup = true;
        caseStage.stepFrames(3);
        EXPECT_EQ(Lib::Lv, 1);
        EXPECT_EQ(Lib::isLvup, c.flagStays);
        caseStage.teardown();
        // These flags are static and would otherwise reach the next case's first frame.
        Lib::isFriend = Lib::isGohome = Lib::isLvup = false;
    }
}

// At home a collected space sends off an experience icon and a coin icon, plus a stone if the draw
// is low. In a friend's city nothing flies, not even with the draw that gives a stone at home.
TEST_F(FrameLoop, CollectedSpaceFliesItsRewardsAtHomeAndKeepsItselfInAFriendsCity) {
    const struct {
        const char* name;
        bool friendCity;
        long draw;
        int flyingIcons;
        bool stone;
    } cases[] = {
        {"own city, stone drawn", false, 0, 2, true},
        {"own city, no stone", false, 0x7fffffff, 2, false},
        {"friend's city", true, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        MyMap* map = showMap(caseStage);
        Lib::isFriend = c.friendCity;
        // The source fixes the chance: 0 lies on the side that drops a stone, the largest 31-bit
        // value on the side that does not.
        engine::Random::setSource([&c] { return c.draw; });
        MySprite* dock = addDock(map);
        auto* text = engine::Node::create();
        dock->addChild(text, 0, Lib::kTagFloatingText);
        dock->income = 10;
        dock->expGot = 5;
        dock->silverGot = 10;
        dock->collected = true;
        // The space hangs under the map picture and not under the map itself, so the difference
        // counts just the flying icons and the stone.
        const std::size_t before = map->getChildrenCount();
        caseStage.stepFrames(1);
        EXPECT_FALSE(dock->collected);
        EXPECT_EQ(dock->getParent(), map->spr_map);
        EXPECT_EQ(static_cast<int>(map->getChildrenCount() - before),
                  c.flyingIcons + (c.stone ? 1 : 0));
        EXPECT_EQ(map->getChildByTag(kStoneTag) != nullptr, c.stone);
        EXPECT_EQ(MyMap::isUstone, c.stone);
        // In a friend's city the floating text is taken off the space, while the space stays where
        // it is.
        if (c.friendCity) {
            EXPECT_EQ(dock->getChildByTag(Lib::kTagFloatingText), nullptr);
        }
        // The flights end at the HUD and take their icons with them; a stone
        // lands, is picked up and flies off too.
        caseStage.stepFrames(300);
        EXPECT_EQ(map->getChildrenCount(), before);
        // The space keeps pointers to its two flying icons, and they must be cleared once the
        // icons are gone, or a later collection could touch freed nodes.
        EXPECT_EQ(dock->expFlySprite, nullptr);
        EXPECT_EQ(dock->coinFlySprite, nullptr);
        caseStage.teardown();
        Lib::isFriend = false;
        MyMap::isUstone = false;
    }
}

// The gain is 6 * level + 3, so level 2 gives 15 and level 9 gives 57. The level comes from the
// courier record at jsonIndex, which is why both are set for each case.
TEST_F(FrameLoop, StonePickupGivesSixTimesTheCourierLevelPlusThree) {
    const struct {
        const char* name;
        int lv;
        int gain;
    } cases[] = {{"level 0", 0, 3}, {"level 2", 2, 15}, {"level 9", 9, 57}};
    MyMap* map = showMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jsonIship[0]["lv"] = c.lv;
        Lib::jsonIndex = 0;
        // Starting from 1 instead of 0 shows that the gain is added to the stock and does not
        // replace it.
        Lib::ustone = 1;
        MyMap::isUstone = true;
        map->addChild(engine::Sprite::create("bantou.png"), 0, kStoneTag);
        map->callUstone(nullptr);
        // Seven frames are about 0.117 s, just past the first tick.
        stage.stepFrames(7); // the first 0.1 s tick collects it
        EXPECT_EQ(Lib::ustone, 1 + c.gain);
        EXPECT_FALSE(MyMap::isUstone);
        // Two more seconds cover the flight and further ticks. The unchanged stock afterwards
        // shows that the stone was not counted a second time on its way out.
        stage.stepFrames(120); // it flies off and is removed
        EXPECT_EQ(map->getChildByTag(kStoneTag), nullptr);
        EXPECT_EQ(Lib::ustone, 1 + c.gain);
    }
}

// The tick has to cope with a stone that is already gone: it gives nothing, lowers the flag and
// stops itself.
TEST_F(FrameLoop, StoneTickWithNoStoneStopsAndClearsTheFlag) {
    MyMap* map = showMap();
    MyMap::isUstone = true;
    Lib::ustone = 4;
    map->callUstone(nullptr);
    stage.stepFrames(7);
    EXPECT_FALSE(MyMap::isUstone);
    // Unscheduled: a stone that drops later is not picked up by the old tick.
    map->addChild(engine::Sprite::create("bantou.png"), 0, kStoneTag);
    // Half a second would hold about five more ticks if the old one were still running.
    stage.stepFrames(30);
    EXPECT_NE(map->getChildByTag(kStoneTag), nullptr);
    EXPECT_EQ(Lib::ustone, 4);
}

// Each dropped stone is its own pickup: collected once and gone, however
// close the drops, and a tap takes the stone it lands on.
TEST_F(FrameLoop, StonesDroppedCloseTogetherAreEachCollectedOnce) {
    const struct {
        const char* name;
        // Three frames are 0.05 s, so both stones are there before the first tick; thirty are 0.5
        // s, so the second drops while the first is well under way.
        int framesApart;
        bool tapSecond;
    } cases[] = {
        {"landing within the 0.1 s tick", 3, false},
        {"half a second apart", 30, false},
        {"the second one tapped in the air", 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        MyMap* map = showMap(caseStage);
        engine::Random::setSource([] { return 0L; }); // a stone on every collection
        Lib::jsonIship[0]["lv"] = 1;                  // 9 stones a pickup
        Lib::ustone = 0;
        const std::size_t before = map->getChildrenCount();
        MySprite* first = addDock(map);
        MySprite* second = addDock(map);
        // Placed apart from the first, so the tap below hits one stone and not both.
        second->setPosition(600, 300);
        for (MySprite* dock : {first, second}) {
            dock->income = 10;
            dock->expGot = 5;
        }
        first->collected = true;
        caseStage.stepFrames(c.framesApart);
        second->collected = true;
        caseStage.stepFrames(1);
        // The first stone is still on the map when the second one drops, even half a second later,
        // so the two pickups really overlap.
        EXPECT_EQ(childrenWithTag(map, kStoneTag), 2);
        if (c.tapSecond) {
            engine::Node* stone = nullptr;
            for (engine::Node* child : map->getChildren())
                if (child->getTag() == kStoneTag) stone = child; // the later one
            const engine::Vec2 at = stone->getPosition();
            // Nodes measure height from the bottom and taps from the top, so the y value is turned
            // over.
            caseStage.tap(at.x, Lib::getWinSize().height - at.y);
            // The tap pays out 9 at once. The total would be 18 already if the tap had taken both
            // stones, or if the first had been collected before it.
            EXPECT_EQ(Lib::ustone, 9);
            EXPECT_EQ(childrenWithTag(map, kStoneTag), 1);
        }
        caseStage.stepFrames(300);
        // Two stones at courier level 1 give 2 * (6 + 3) = 18. The tapped stone's own tick finds
        // nothing left to collect, or the sum would be higher.
        EXPECT_EQ(Lib::ustone, 18);
        EXPECT_EQ(childrenWithTag(map, kStoneTag), 0);
        EXPECT_FALSE(MyMap::isUstone);
        EXPECT_EQ(map->getChildrenCount(), before);
        caseStage.teardown();
        MyMap::isUstone = false;
    }
}

// The owed test and a collection's test in one frame give one level.
TEST_F(FrameLoop, TwoLevelUpTestsInOneFrameGiveOneLevel) {
    // Two tests for a level meet here: the one owed by isLvup and the one a collected building
    // makes. The first frame turns 755 into 395 at level 2. That still covers the limit of 390, so
    // the flag stays up and the second frame gives level 3 with 5 left.
    MyMap* map = showMap();
    MySprite* building = addDock(map);
    // The helper makes a parking space; the type is changed because the test needs a building's
    // collection.
    building->type = MySprite::TYPE_BUILD;
    building->exp = 5;
    Lib::Exp = 360 + 390 + 5; // two levels' worth
    Lib::isLvup = true;
    building->collected = true;
    stage.stepFrames(1);
    EXPECT_EQ(Lib::Lv, 2);
    EXPECT_TRUE(Lib::isLvup);
    stage.stepFrames(1);
    EXPECT_EQ(Lib::Lv, 3);
    EXPECT_EQ(Lib::Exp, 5);
}

// Both refresh flags are raised together, but a frame handles one: gold first, silver on the next.
// The flag not yet handled must survive the first frame.
TEST_F(FrameLoop, PanelRefreshFlagsAreHandledOneAFrame) {
    MyMap* map = showMap();
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    // A panel counts as open through both its tag among the map's children and the openPanel
    // pointer, so a test that skips addSubLayer sets the two by hand.
    map->addChild(panel, 0, MyMap::kTagPanel);
    map->openPanel = panel;
    panel->isUpGold = true;
    panel->isUpSliver = true;
    stage.stepFrames(1);
    EXPECT_FALSE(panel->isUpGold);
    EXPECT_TRUE(panel->isUpSliver);
    stage.stepFrames(1);
    EXPECT_FALSE(panel->isUpSliver);
    map->removeLookFriend();
}

// Lib::isJiangOk carries the draw from step to step: 1 is a hit on the panel, 2 a draw that has
// been queued, 3 a prize that has come in, 4 a prize on show, and 0 a refusal. A draw goes out for
// enough gold or for a VIP draw that is left.
TEST_F(FrameLoop, LotteryDrawIsSentWhenPaidOrFreeAndRefusedOtherwise) {
    const struct {
        const char* name;
        // A VIP level allows three draws a week, so level 1 with two used has one left, which
        // raises the count to 3 and sets the price to 0 even when there is gold. The large level
        // checks the product: 3 * 715827883 = 2147483649 is just above the largest int and must
        // not wrap to a negative allowance.
        int gold, price, vip, vipDrawsUsed;
        bool sent;
        int priceAfter, vipDrawsAfter;
    } cases[] = {
        {"gold enough", 10, 4, 0, 0, true, 4, 0},
        {"VIP draw left, also with gold", 10, 4, 1, 2, true, 0, 3},
        {"VIP draws used up, no gold", 3, 4, 1, 3, false, 4, 3},
        {"no gold", 3, 4, 0, 0, false, 4, 0},
        {"VIP level past the int range, no gold", 3, 4, 715827883, 0, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        MyMap* map = showMap(caseStage);
        subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
        map->addChild(panel, 0, MyMap::kTagPanel);
        map->openPanel = panel;
        panel->state = 226;
        panel->isHit = true;
        // Holds the draw in the queue, so its code 227 can be checked without an answer coming in.
        Loading::isConn = true;
        Lib::setGoldAmount(c.gold);
        Lib::dGold = c.price;
        Lib::vip = c.vip;
        // A start time within the current week keeps the used draws from being counted anew.
        myDb::setVipTime(static_cast<int>(Lib::diffTime())); // this VIP week
        myDb::setVipChoujiang(c.vipDrawsUsed);
        Lib::isJiangOk = 1;
        caseStage.stepFrames(1);
        EXPECT_EQ(Lib::isJiangOk, c.sent ? 2 : 0);
        EXPECT_EQ(Lib::v_urlState, c.sent ? std::vector<int>{227} : std::vector<int>{});
        EXPECT_EQ(MyMap::isAntouch, c.sent);
        // The panel is hidden while its draw is out. A refusal leaves it visible and lowers isHit,
        // so the player can hit again.
        EXPECT_EQ(panel->isVisible(), !c.sent);
        EXPECT_EQ(panel->isHit, c.sent);
        EXPECT_EQ(Lib::dGold, c.priceAfter);
        EXPECT_EQ(myDb::count_vipChoujiang, c.vipDrawsAfter);
        auto* dialog = dynamic_cast<Message*>(map->getChildByTag(Message::kTagDialog));
        EXPECT_EQ(dialog != nullptr && dialog->getKind() == 100, !c.sent);
        // The stored prize is shown on the panel again.
        Lib::isJiangOk = 3;
        caseStage.stepFrames(1);
        EXPECT_EQ(Lib::isJiangOk, 4);
        EXPECT_TRUE(panel->isVisible());
        map->removeLookFriend();
        // The overlay flag, the queue and the connection flag are static and must not reach the
        // next case's map.
        MyMap::removeUntouch();
        MyMap::clearUrls();
        Loading::isConn = false;
        caseStage.teardown();
    }
    Lib::isJiangOk = 0;
    Lib::vip = 0;
    Lib::dGold = 0;
}

// A lottery closed right after its hit queues no draw; a draw already out
// applies its prize when it returns, panel or not.
TEST_F(FrameLoop, ALotteryClosedBeforeItsDrawQueuesNothing) {
    const struct {
        const char* name;
        bool drawOut; // closed only once the draw is queued
    } cases[] = {
        {"closed by its button right after the hit", false},
        {"closed while its draw is out", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        MyMap* map = showMap(caseStage);
        Lib::jsonJiang = Json::Value(Json::objectValue);
        Lib::jsonJiang["times"] = 0;
        Lib::jsonJiang["award"]["awardtype"] = 3;
        Lib::jsonJiang["award"]["objId"] = 30;
        Lib::setGoldAmount(10);
        Lib::Sliver = 7;
        Lib::vip = 0;
        // Unlike the test above, this one lets the draw really go out to the server and come back.
        Loading::isConn = false;
        // Taken before the panel opens, so that an equal list after closing proves the panel left
        // no touch handler behind.
        const std::vector<std::string> below = testsupport::touchRegistrationLines();
        map->addSubLayer(226); // as the lottery button's answer opens it
        subLayer* panel = map->openPanel;
        ASSERT_NE(panel, nullptr);
        caseStage.stepFrames(30);
        // Two menus carry the same tag: the egg's sits on the panel itself, the close button's on
        // spr_back. Searching the panel's direct children picks the first of them.
        engine::Node* egg = nullptr;
        for (engine::Node* child : panel->getChildren())
            if (child->getTag() == subLayer::kTagMenu) egg = child;
        ASSERT_NE(egg, nullptr);
        caseStage.tapNode(egg);
        // Waits for the hit alone. The draw is queued on a later frame, and that gap is where the
        // first case closes the panel.
        ASSERT_TRUE(caseStage.stepUntil([] { return Lib::isJiangOk == 1; }));

        if (!c.drawOut) {
            engine::Node* menu = panel->spr_back->getChildByTag(subLayer::kTagMenu);
            ASSERT_NE(menu, nullptr);
            caseStage.tapNode(menu->getChildByTag(subLayer::kTagClose));
            EXPECT_EQ(map->openPanel, nullptr);
            // Two frames give a leftover hit the chance to be queued. The empty queue and the
            // untouched 10 gold show that it was dropped with the panel.
            caseStage.stepFrames(2);
            EXPECT_TRUE(Lib::v_url.empty());
            EXPECT_EQ(Lib::goldAmount(), 10);
            EXPECT_EQ(testsupport::touchRegistrationLines(), below);
        } else {
            // The server's prize: 30 silver.
            caseStage.stepFrames(1);
            ASSERT_EQ(Lib::v_urlState, std::vector<int>{227});
            // Something else closes the hidden panel while the draw is out.
            map->removeLookFriend();
            ASSERT_TRUE(caseStage.stepUntil([] { return Lib::v_url.empty(); }));
            // The queue empties when the answer is in, and one more frame applies it: 7 + 30 = 37
            // silver, with 4 of the 10 gold paid.
            caseStage.stepFrames(1);
            EXPECT_EQ(Lib::Sliver, 37);
            EXPECT_EQ(Lib::goldAmount(), 6);
        }
        // Both ways end at 0. A hit left at 1 could be taken for a new one when a panel opens
        // again.
        EXPECT_EQ(Lib::isJiangOk, 0);
        MyMap::removeUntouch();
        MyMap::clearUrls();
        Loading::isConn = false;
        caseStage.teardown();
    }
    Lib::isJiangOk = 0;
    Lib::jsonJiang = Lib::jsonJiangok = Json::Value();
}

// With a panel open, the two flying nodes are added to the panel instead of the map, which keeps
// them above it. They must remove themselves at the end.
TEST_F(FrameLoop, BuildDegreeFlightOverThePanelEndsWithALevelUpTest) {
    MyMap* map = showMap();
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    map->addChild(panel, 0, MyMap::kTagPanel);
    map->openPanel = panel;
    const std::size_t before = panel->getChildrenCount();
    Lib::dBuildExp = 7;
    map->addBuildExp();
    ASSERT_EQ(panel->getChildrenCount(), before + 2);
    engine::Node* text = panel->getChildByTag(10021);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getChildByTag(Lib::kTagFloatingText), nullptr);
    // Reaching the limit exactly is enough for a level. Lib::isLvup stays down here, so the level
    // can come only from the flights, and with 0 experience left no second one follows.
    Lib::Exp = Lib::exp_Max; // the ends of the flights test for a level
    // 125 frames are a little over two seconds.
    stage.stepFrames(125);
    EXPECT_EQ(panel->getChildrenCount(), before);
    EXPECT_EQ(Lib::Lv, 2);
    map->removeLookFriend();
}

// Objects and Lib raise these flags to hand work to the map, and the frame lowers each one as it
// acts. A flag left up would repeat its work on the next frame, which the second look at the
// courier count would show as 4.
TEST_F(FrameLoop, HandOverFlagsAreActedOnOnceAndCleared) {
    MyMap* map = showMap();
    MySprite* dock = addDock(map);
    MySprite* building = MySprite::spriteWithFile("bantou.png");
    building->type = MySprite::TYPE_BUILD;
    map->spr_map->addChild(building);
    map->mapObjects.push_back(building);
    // Set after the map's first frame, so no guide overlay is raised for the step.
    Lib::jxIndex = 9; // a step whose action sends a request
    // Column 7 says that the step's request is still to be sent. The frame sets it to 0, so it
    // must be 1 here for the check below to mean anything.
    ASSERT_EQ(MyMap::jx_size[9][7], 1);
    dock->departed = true;
    dock->arrivedHere = true;
    dock->valuesChanged = true;
    building->valuesChanged = true;
    building->collected = true;
    building->exp = 30;
    // Exactly one level's worth; the level 2 checked below shows that the building's collection
    // was acted on and not just its flag lowered.
    Lib::Exp = Lib::exp_Max; // the building's collection tests for a level
    Lib::shipNum = 2;
    Lib::isupShipNum = true;
    Lib::isUpXinCount = true;
    stage.stepFrames(1);
    EXPECT_EQ(MyMap::jx_size[9][7], 0);
    EXPECT_FALSE(dock->departed);
    EXPECT_FALSE(dock->arrivedHere);
    EXPECT_FALSE(dock->valuesChanged);
    EXPECT_FALSE(building->valuesChanged);
    EXPECT_FALSE(building->collected);
    EXPECT_EQ(Lib::Lv, 2);
    EXPECT_EQ(Lib::shipNum, 3);
    EXPECT_FALSE(Lib::isupShipNum);
    EXPECT_FALSE(Lib::isUpXinCount);
    stage.stepFrames(1);
    EXPECT_EQ(Lib::shipNum, 3);
    // The step table is static, so the used-up entry is put back for tests that run later in the
    // same process.
    map->upJxValue(9, 1);
    Lib::jxIndex = 100;
}

} // namespace
