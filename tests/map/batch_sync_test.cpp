// The map's batch sync frame by frame at 1/60 s: when each counter first
// fires and how often after that, the guide and city conditions, the batch
// documents it fills, the player record's change test, the partner share,
// the VIP week and the flush before a city load.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "net/Loading.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The order matters: addDeparture numbers the vectors by position, and the members table of the
// five-departures test names them in this same order. With base 100, v_shipStart_from gets 103 and
// must arrive as "u_from", v_shipStart_time gets 104 and must arrive as "times". Swapping two
// entries here without swapping them there breaks that test.
std::vector<std::vector<int>*> departureVectors() {
    return {&Lib::v_shipStart_routeId,      &Lib::v_shipStart_lv,         &Lib::v_shipStart_drawId,
            &Lib::v_shipStart_from,         &Lib::v_shipStart_time,       &Lib::v_shipStart_to,
            &Lib::v_shipStart_formScenceId, &Lib::v_shipStart_toScenceId, &Lib::v_shipStart_oil,
            &Lib::v_shipStart_passnger,     &Lib::v_shipStart_income,     &Lib::v_shipStart_exp,
            &Lib::v_shipStart_endTime};
}

// One departure whose thirteen values are base, base + 1, ... in vector order.
void addDeparture(int base) {
    // All thirteen vectors grow by one entry, so equal indexes keep belonging to one departure.
    // addDeparture(100) pushes 100 as the route id, 108 as the oil and 112 as the end time.
    int value = base;
    for (std::vector<int>* values : departureVectors()) values->push_back(value++);
}

// Empties both ends of the sync, the vectors it reads and the documents it fills. These are static
// members of Lib, and a firing appends to a document that already has entries, so leftovers would
// show up in the next test or case.
void clearSources() {
    Lib::v_dockId.clear();
    Lib::v_dock.clear();
    Lib::v_dockDate.clear();
    Lib::v_route.clear();
    Lib::v_build.clear();
    Lib::v_hxUser.clear();
    Lib::v_hxSliver.clear();
    Lib::v_hxExp.clear();
    for (std::vector<int>* values : departureVectors()) values->clear();
    for (Json::Value* doc : {&Lib::to_jsonDockBUild, &Lib::to_jsonRouteIncome,
                             &Lib::to_jsonShipStart, &Lib::to_jsonBuildIncom, &Lib::to_jsonUser})
        *doc = Json::Value();
}

// Player values equal to their saved copies: nothing to upload.
void settleValues() {
    // Gold is held encoded, so the plain 50 goes through encodeAmount. The chained assignment
    // gives the value and its saved copy the same encoded number, which the change test then sees
    // as equal.
    Lib::Glod = Lib::GlodTemp = Lib::encodeAmount(50);
    Lib::Sliver = Lib::SliverTemp = 100;
    Lib::Exp = Lib::ExpTemp = 10;
    Lib::Lv = Lib::LvTemp = 3;
    Lib::Oil = Lib::OilTemp = 20;
    Lib::ustone = Lib::ustoneTemp = 1;
    for (int area = 0; area < 4; ++area) Lib::BuildExp[area] = Lib::BuildExpTemp[area] = 0;
}

// Gives each test an empty queue, empty sources, settled player values and a finished guide, so
// that a test only has to set what should make a counter fire. The tests drive the map by stage
// frames, by direct addSome calls that count one tick each, or by loginSome, which flushes without
// waiting for the counters.
class BatchSync : public ::testing::Test {
protected:
    void SetUp() override {
        // The writable path is set before the purge here and reset after the purge in TearDown, so
        // both purges run while the temporary directory is in place.
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::UserDefault::purge();
        MyMap::clearUrls();
        clearSources();
        settleValues();
        // A request "in flight" holds the pump, so what the sync queues stays
        // in the queue to be looked at.
        Loading::isConn = true;
        MyMap::isAntouch = false;
        Lib::isF = false;
        Lib::isFriend = false;
        Lib::isPause = false;
        Lib::myUid = Lib::uid = "10023";
        Lib::HeadImg = "1";
        // Beyond both guide conditions the tests pin down: step 19 for the player record, step 21
        // for user information, friend requests and mail.
        Lib::jxIndex = 100;
        Lib::helpSliver = 0;
        Lib::vip = 0;
        Lib::count_xin = 0;
        Lib::jsonMapInfo = Lib::jsonMap0Info = Json::Value();
    }
    void TearDown() override {
        // The stage goes first, so the map has stopped running before the queue and the sources
        // are emptied under it.
        stage.teardown();
        Loading::isConn = false;
        MyMap::clearUrls();
        clearSources();
        // Takes back the fixed clock of the VIP test, also when a failed assertion left that test
        // early.
        engine::Clock::setWallTime(nullptr);
        engine::UserDefault::purge();
        engine::FileUtils::getInstance()->setWritablePath("");
    }

    MyMap* showMap() {
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        scene->addChild(map);
        stage.runScene(scene); // frame 1
        return map;
    }

    // Counts the queue entries of one kind; each comparison adds 0 or 1. Counting by kind lets a
    // test ignore uploads that other counters queued meanwhile.
    static int queued(int kind) {
        int n = 0;
        for (int k : Lib::v_urlState) n += k == kind;
        return n;
    }

    // Declared before the stage, so it is destroyed after it.
    testsupport::TempDir dir;
    testsupport::Stage stage;
};

// Expected timing of one counter, with frames counted from 1. The first firing comes sooner than
// the period when the constructor starts the counter above zero: mail starts at 7200 and fires
// past 7393, so first on frame 194, then every 7394 frames.
struct CounterCase {
    const char* name;
    int kind;
    // Keeps the counter's job supplied before every frame.
    std::function<void()> supply;
    int firstFrame;
    int period;
};

TEST_F(BatchSync, EachCounterFiresFirstAndThenPeriodicallyOnItsFrame) {
    const CounterCase cases[] = {
        {"parking-space batch", 159,
         [] {
             // The comma keeps both pushes under the if, so the two vectors stay equally long.
             if (Lib::v_dockId.empty()) Lib::v_dockId.push_back(7), Lib::v_dock.push_back(0);
         },
         101, 101},
        {"route incomes", 190,
         [] {
             if (Lib::v_route.empty()) Lib::v_route.push_back(5);
         },
         101, 101},
        {"departures", 164,
         [] {
             if (Lib::v_shipStart_routeId.empty()) addDeparture(1);
         },
         201, 201},
        {"building incomes", 191,
         [] {
             if (Lib::v_build.empty()) Lib::v_build.push_back(9);
         },
         101, 101},
        // Each upload answered before the next firing: one at a time.
        {"player record", 150,
         [] {
             // The record needs both steps to go out again: a value that differs from its saved
             // copy, and no earlier upload left in the queue to hold it back.
             Lib::Sliver = Lib::SliverTemp + 1;
             MyMap::clearUrls();
         },
         221, 221},
        {"user information", 230, [] {}, 10801, 10801},
        {"partner share", 151,
         [] {
             // The three share vectors are filled together because they are read as one entry per
             // index.
             if (Lib::v_hxSliver.empty()) {
                 Lib::v_hxUser.push_back("10024");
                 Lib::v_hxSliver.push_back(3);
                 Lib::v_hxExp.push_back(1);
             }
         },
         626, 626},
        {"friend requests", 169, [] {}, 3936, 7536},
        {"mail", 179, [] {}, 194, 7394},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage and a new map for each case, so the counters start from their constructor
        // values and not from where the previous case left them.
        testsupport::Stage caseStage;
        MyMap::clearUrls();
        clearSources();
        settleValues();
        std::vector<int> firings;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(MyMap::create());
        // Stops at the second firing, or at the last frame on which it may come. A late counter
        // therefore ends with fewer than two firings instead of looping on.
        for (int frame = 1; firings.size() < 2 && frame <= c.firstFrame + c.period; ++frame) {
            c.supply();
            // Read after supply, which may empty the queue; read before it, the player record's
            // second upload would leave the count at 1 and go unnoticed.
            const int before = queued(c.kind);
            // Running the scene already counts as frame 1, so stepping as well would shift every
            // expected frame by one.
            if (frame == 1)
                caseStage.runScene(scene);
            else
                caseStage.stepFrames(1);
            if (queued(c.kind) > before) firings.push_back(frame);
        }
        // Has to be fatal, since the next lines index both firings.
        ASSERT_EQ(firings.size(), 2u);
        EXPECT_EQ(firings[0], c.firstFrame);
        EXPECT_EQ(firings[1] - firings[0], c.period);
        Lib::Sliver = Lib::SliverTemp;
    }
}

// One counter and the condition it waits for. The member pointer lets the same loop read a
// different counter of the map in each case.
struct WaitCase {
    const char* name;
    int kind;
    int MyMap::*counter;
    int start; // the constructor's value
    // The counter value the tick has to go beyond: with a start of 0 and a threshold of 220, the
    // firing comes on call 221.
    int threshold;
    std::function<void()> block, allow;
};

// Blocks each counter until 50 calls past its threshold, then lifts the condition. The overdue
// firing must come on the very next call, once, and put the counter back to 0.
TEST_F(BatchSync, CountersWithAConditionKeepGrowingUntilItHolds) {
    const auto step = [](int n) { return [n] { Lib::jxIndex = n; }; };
    // Capturing the bare pointer works because the callers pass string literals, which outlive the
    // lambdas.
    const auto city = [](const char* uid) { return [uid] { Lib::uid = uid; }; };
    const WaitCase cases[] = {
        {"player record waits for guide step 19", 150, &MyMap::countUpUser, 0, 220, step(18),
         step(19)},
        {"user information waits for the finished guide", 230, &MyMap::countUserInfo, 0, 10800,
         step(20), step(21)},
        {"user information waits for the own city", 230, &MyMap::countUserInfo, 0, 10800,
         city("555"), city("10023")},
        {"friend requests wait for the finished guide", 169, &MyMap::countRecommend, 3600, 7535,
         step(20), step(21)},
        {"mail waits for the finished guide", 179, &MyMap::countMessage, 7200, 7393, step(20),
         step(21)},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyMap::clearUrls();
        Lib::jxIndex = 100;
        Lib::uid = "10023";
        // Only the player record case needs this difference; without it the record would stay home
        // even after the guide step is reached.
        Lib::Sliver = Lib::SliverTemp + 1;
        engine::RefPtr<MyMap> map(MyMap::create());
        c.block();
        // For mail this is 7393 - 7200 + 50 = 243 calls, for the player record 220 - 0 + 50 = 270.
        const int calls = c.threshold - c.start + 50;
        for (int call = 0; call < calls; ++call) map->addSome();
        EXPECT_EQ(queued(c.kind), 0);
        // The exact sum shows that a blocked counter is neither restarted nor capped at its
        // threshold.
        EXPECT_EQ(map.get()->*c.counter, c.start + calls);
        c.allow();
        map->addSome();
        EXPECT_EQ(queued(c.kind), 1);
        EXPECT_EQ(map.get()->*c.counter, 0);
    }
    Lib::Sliver = Lib::SliverTemp;
    Lib::uid = "10023";
}

// In a friend's city mail and friend requests restart at their usual ticks, 194 and 3936, without
// queuing anything. The second loop continues the count of the first, so both are checked on the
// exact call.
TEST_F(BatchSync, FiringsWithoutWorkAndPollsInAFriendsCityOnlyRestartTheCounter) {
    Lib::isFriend = true;
    engine::RefPtr<MyMap> map(MyMap::create());
    for (int call = 0; call < 194; ++call) map->addSome();
    EXPECT_EQ(map->countMessage, 0);
    for (int call = 194; call < 3936; ++call) map->addSome();
    EXPECT_EQ(map->countRecommend, 0);
    // Every batch counter has fired with an empty source.
    EXPECT_TRUE(Lib::v_url.empty());
    // Still null and not an empty array: a firing with an empty source leaves its document
    // untouched.
    EXPECT_TRUE(Lib::to_jsonDockBUild.isNull());
    EXPECT_TRUE(Lib::to_jsonShipStart.isNull());
}

// The departures are added on calls 190 to 194 with bases 100 to 500, shortly before the counter
// fires on call 201. One request must carry all five.
TEST_F(BatchSync, FiveDeparturesBetweenTwoFlushesGoOutAsOneDocument) {
    engine::RefPtr<MyMap> map(MyMap::create());
    for (int call = 0; call < 201; ++call) {
        if (call >= 190 && call < 195) addDeparture(100 * (call - 189));
        map->addSome();
    }
    ASSERT_EQ(queued(164), 1);
    EXPECT_EQ(Lib::v_url.back(), "/shipstart/");
    EXPECT_EQ(Lib::v_urlType.back(), 0);
    for (std::vector<int>* values : departureVectors()) EXPECT_TRUE(values->empty());
    const Json::Value& doc = Lib::to_jsonShipStart;
    ASSERT_TRUE(doc.isArray());
    ASSERT_EQ(doc.size(), 5u);
    const char* members[] = {"routeId", "lv",           "drawId",     "u_from", "times",
                             "u_to",    "formScenceId", "toScenceId", "oil",    "passenger",
                             "income",  "exp",          "endtime"};
    for (Json::ArrayIndex i = 0; i < 5; ++i) {
        // Exactly thirteen members, so an extra one fails too. The third departure's oil, member
        // 8, has to read 100 * 3 + 8 = 308.
        EXPECT_EQ(doc[i].size(), 13u);
        for (int m = 0; m < 13; ++m)
            EXPECT_EQ(doc[i][members[m]].asInt(), 100 * (static_cast<int>(i) + 1) + m)
                << "departure " << i << " member " << members[m];
    }
}

TEST_F(BatchSync, BatchDocumentsKeepWhatTheyHadAndTakeTheNewEntries) {
    Lib::to_jsonRouteIncome = Json::Value(Json::arrayValue);
    Lib::to_jsonRouteIncome.append(Json::Value());
    // Indexing the appended null by name turns it into an object.
    Lib::to_jsonRouteIncome[0]["routeId"] = 1; // left by an answer "no"
    Lib::v_route = {2, 3};
    Lib::v_build = {8};
    // Differs from myUid, which stays "10023", so the expected text below shows that the
    // parking-space entry carries the shown city's uid.
    Lib::uid = "777";
    Lib::v_dockId = {41};
    Lib::v_dock = {0};
    Lib::v_dockDate = {"Sat Dec 26 12:00:00 2026\n"};
    engine::RefPtr<MyMap> map(MyMap::create());
    map->loginSome();
    const std::vector<int> kinds = {159, 190, 191};
    // Departures, kind 164, are missing because their vectors are empty; a flush queues only the
    // batches that have work.
    EXPECT_EQ(Lib::v_urlState, kinds);
    EXPECT_EQ(Lib::v_url,
              (std::vector<std::string>{"/createdock/", "/shipincome/", "/buildincome/"}));
    EXPECT_EQ(Json::FastWriter().write(Lib::to_jsonRouteIncome),
              "[{\"routeId\":1},{\"routeId\":2},{\"routeId\":3}]\n");
    EXPECT_EQ(Json::FastWriter().write(Lib::to_jsonBuildIncom), "[{\"id\":8}]\n");
    EXPECT_EQ(Json::FastWriter().write(Lib::to_jsonDockBUild),
              "[{\"dockId\":41,\"times\":0,\"uid\":\"777\"}]\n");
    EXPECT_TRUE(Lib::v_route.empty());
    EXPECT_TRUE(Lib::v_dockId.empty());
    // The dates are emptied with the ids although the document has no member for them; otherwise
    // the vectors would drift apart.
    EXPECT_TRUE(Lib::v_dockDate.empty());
}

// One change to the settled player values and whether it must cause an upload.
struct ChangeCase {
    const char* name;
    std::function<void()> change;
    bool sent;
};

TEST_F(BatchSync, PlayerRecordGoesOutOnlyWhenAValueDiffersFromItsSavedCopy) {
    const ChangeCase cases[] = {
        {"unchanged", [] {}, false},
        {"gold", [] { Lib::setGoldAmount(51); }, true},
        {"silver", [] { Lib::Sliver = 1; }, true},
        {"experience", [] { Lib::Exp = 11; }, true},
        {"level", [] { Lib::Lv = 4; }, true},
        {"food", [] { Lib::Oil = 0; }, true},
        {"upgrade stones", [] { Lib::ustone = 7; }, true},
        {"build degree of the last area", [] { Lib::BuildExp[3] = 5; }, true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyMap::clearUrls();
        settleValues();
        Lib::to_jsonUser = Json::Value();
        // Has to follow settleValues, which would overwrite the change.
        c.change();
        engine::RefPtr<MyMap> map(MyMap::create());
        map->loginSome();
        EXPECT_EQ(queued(150), c.sent ? 1 : 0);
    }
    // The record as sent after the last case: the build degree is not in it.
    EXPECT_EQ(Json::FastWriter().write(Lib::to_jsonUser),
              "{\"buildup\":0,\"exp\":10,\"gold\":50,\"lv\":3,\"oil\":20,\"sliver\":100,"
              "\"step\":0,\"ustone\":1}\n");
}

// One upload at a time: while one is queued or in flight the record it
// carries stays as it is; the entry's drop by a city load or its failure
// lets the next firing upload again.
TEST_F(BatchSync, APlayerUploadQueuedHoldsBackTheNext) {
    engine::RefPtr<MyMap> map(MyMap::create());
    Lib::Sliver = 101;
    map->loginSome();
    ASSERT_EQ(queued(150), 1);
    // A newer value while the first upload still waits: the flush may neither queue a second entry
    // nor rewrite the record, so 101 stays until the entry is gone.
    Lib::Sliver = 102;
    map->loginSome();
    EXPECT_EQ(queued(150), 1);
    EXPECT_EQ(Lib::jsonInt(Lib::to_jsonUser, "sliver"), 101) << "the record queued is kept";
    MyMap::clearUrls(); // dropped by a city load
    map->loginSome();
    EXPECT_EQ(queued(150), 1);
    EXPECT_EQ(Lib::jsonInt(Lib::to_jsonUser, "sliver"), 102);
    MyMap::popUrl(); // failed: the request cycle drops it
    Lib::Sliver = 103;
    map->loginSome();
    EXPECT_EQ(queued(150), 1);
    EXPECT_EQ(Lib::jsonInt(Lib::to_jsonUser, "sliver"), 103);
}

// One partner id and what becomes of its share: sent as a path, dropped, or kept in the vectors.
struct ShareCase {
    const char* name;
    std::string partner;
    const char* head;
    std::string path; // "" when nothing is queued
    bool kept;
};

// Ids up to 999999999 are sent; 1000000000, overlong, non-decimal and empty ones queue nothing,
// and their shares are dropped. Head "0" is the one case that queues nothing and keeps the
// vectors.
TEST_F(BatchSync, PartnerShareGoesOutForAPlayerIdOnly) {
    const ShareCase cases[] = {
        {"player", "10024", "1", "/upuser2/10024/30/5/0", false},
        {"largest player id", "999999999", "1", "/upuser2/999999999/30/5/0", false},
        {"first id past the players", "1000000000", "1", "", false},
        {"id past every integer", "123456789012345678901234567890", "1", "", false},
        {"not a decimal id", "10024/../x", "1", "", false},
        {"empty id", "", "1", "", false},
        {"city of head 0 keeps it", "10024", "0", "", true},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyMap::clearUrls();
        Lib::HeadImg = c.head;
        // With two entries the path shows which one is used: partner, 30 and 5 come from index 0,
        // while the flush empties the vectors whole.
        Lib::v_hxUser = {c.partner, "20000"};
        Lib::v_hxSliver = {30, 40};
        Lib::v_hxExp = {5, 6};
        engine::RefPtr<MyMap> map(MyMap::create());
        map->loginSome();
        EXPECT_EQ(Lib::v_url,
                  c.path.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.path});
        EXPECT_EQ(Lib::v_hxSliver.size(), c.kept ? 2u : 0u);
        EXPECT_EQ(Lib::v_hxUser.size(), Lib::v_hxSliver.size());
        EXPECT_EQ(Lib::v_hxExp.size(), Lib::v_hxSliver.size());
        EXPECT_EQ(map->countUpUser2, 0);
    }
}

struct VipCase {
    const char* name;
    int vip;
    int age; // seconds since the stored week start
    bool restarts;
};

// The limit is inclusive: 7 * 86400 = 604800 seconds restart the week, one second less does not.
// An age of -5 puts the start five seconds ahead of now, which must leave it alone.
TEST_F(BatchSync, VipWeekRestartsAfterAWeekForAVipPlayer) {
    engine::Clock::setWallTime([] { return 1.7e9; });
    // Read after the clock is fixed, so it equals the time the map sees in every case.
    const int now = static_cast<int>(Lib::diffTime());
    const VipCase cases[] = {
        {"no VIP, however old", 0, 100000000, false},
        {"one second short", 2, 604799, false},
        {"a week", 2, 604800, true},
        {"start in the future", 1, -5, false},
    };
    for (const VipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::vip = c.vip;
        myDb::setVipTime(now - c.age);
        // Non-zero counts, so that a restart shows as a drop to 0.
        myDb::setVipSpeed(4);
        myDb::setVipChoujiang(2);
        engine::RefPtr<MyMap> map(MyMap::create());
        map->addSome();
        EXPECT_EQ(myDb::vipTime, c.restarts ? now : now - c.age);
        EXPECT_EQ(myDb::count_vipSpeed, c.restarts ? 0 : 4);
        EXPECT_EQ(myDb::count_vipChoujiang, c.restarts ? 0 : 2);
    }
    Lib::vip = 0;
}

// The queue order is fixed and does not follow the kind numbers: 164 comes between 190 and 191.
// Step 19 is the lowest that lets the record go, and Oil at 0 against a saved 20 gives it a reason
// to.
TEST_F(BatchSync, FlushBeforeACityLoadQueuesEveryBatchInOrder) {
    Lib::jxIndex = 19;
    Lib::v_dockId = {1};
    Lib::v_dock = {0};
    Lib::v_route = {2};
    addDeparture(3);
    Lib::v_build = {4};
    Lib::v_hxUser = {"10024"};
    Lib::v_hxSliver = {5};
    Lib::v_hxExp = {6};
    Lib::Oil = 0;
    engine::RefPtr<MyMap> map(MyMap::create());
    map->loginSome();
    EXPECT_EQ(Lib::v_urlState, (std::vector<int>{159, 190, 164, 191, 150, 151}));
    EXPECT_EQ(Lib::v_urlType, std::vector<int>(6, 0));
    EXPECT_EQ(Lib::v_urlShipId, std::vector<int>(6, -1));
    // Below step 19 the record stays home.
    MyMap::clearUrls();
    // Oil still differs and the queue is empty, so the guide step alone keeps the record back.
    Lib::jxIndex = 18;
    map->loginSome();
    EXPECT_EQ(queued(150), 0);
}

// Each counter follows its own flag, one per addSome call: five calls bring the two flagged ones
// to 5 and leave the others at 0.
TEST_F(BatchSync, RankingCountersGrowWhileTheirPanelsAskForIt) {
    Lib::isTopTime = true;
    Lib::isTopTimeGold = false;
    Lib::isTopTimeSliver = true;
    Lib::isTopTimeLv = false;
    Lib::topTime = Lib::topTimeGold = Lib::topTimeSliver = Lib::topTimeLv = 0;
    engine::RefPtr<MyMap> map(MyMap::create());
    for (int call = 0; call < 5; ++call) map->addSome();
    EXPECT_EQ(Lib::topTime, 5);
    EXPECT_EQ(Lib::topTimeGold, 0);
    EXPECT_EQ(Lib::topTimeSliver, 5);
    EXPECT_EQ(Lib::topTimeLv, 0);
    // SetUp does not reset these flags, so they would stay on for later tests.
    Lib::isTopTime = Lib::isTopTimeSliver = false;
}

// Both ways into a city, visiting and going home, must flush first, so the pending incomes stand
// in the queue ahead of the load, kind 142. The load has type 1, the uploads type 0.
TEST_F(BatchSync, CityLoadsQueueThePendingUploadsFirst) {
    const struct {
        const char* name;
        bool home;
    } cases[] = {{"visit", false}, {"way home", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyMap::clearUrls();
        // Refilled for each case, because the flush of the previous one emptied them.
        Lib::v_route = {12};
        Lib::v_build = {13};
        engine::RefPtr<MyMap> map(MyMap::create());
        if (c.home)
            map->loginMy(1);
        else
            map->lookFriend("20000", 1);
        EXPECT_EQ(Lib::v_urlState, (std::vector<int>{190, 191, 142}));
        EXPECT_EQ(Lib::v_urlType, (std::vector<int>{0, 0, 1}));
        EXPECT_TRUE(Lib::v_route.empty());
        MyMap::removeUntouch();
    }
    // Put back by hand, since the fixture does not reset it.
    Lib::isGohome = false;
}

} // namespace
