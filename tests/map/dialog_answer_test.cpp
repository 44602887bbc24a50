// The map's answers to its dialogs: the guide's retry, the route
// cancellation, the building sale, the accelerations with their free rules
// and prices, and cancel doing nothing.
#include "core/myDb.h"
#include "map/MySprite.h"
#include "tests/map/MapButtonStage.h"
#include "widgets/Message.h"

#include <vector>

namespace {

using testsupport::MapButtonTest;

// The rows fit income / 5000 rounded down and held between 1 and 20: 99999 gives 19, 100000 gives
// 20, and 0 is raised to 1.
TEST(SpeedGold, PriceGrowsWithIncomeFromOneToTwenty) {
    const struct {
        int income, price;
    } cases[] = {{0, 1}, {9999, 1}, {10000, 2}, {99999, 19}, {100000, 20}, {5000000, 20}};
    for (const auto& c : cases) EXPECT_EQ(MyMap::speedGold(c.income), c.price) << c.income;
}

// Confirming queues a request when the use is free or the gold suffices, and having exactly the
// price is enough. Below level 5 every kind shown is free, but a plot still counts a VIP use and a
// route does not. VIP 1 has three uses: with 2 spent the third is free, with 3 spent the price of
// 5 applies.
TEST_F(MapButtonTest, AccelerationsAreFreeOrPricedOrRefused) {
    const struct {
        const char* name;
        int kind, lv, vip, used, gold;
        const char* path; // "-": refused
        int dGold, usedAfter;
    } cases[] = {
        {"space, exactly enough gold", 108, 6, 0, 0, 2, "/dock_accelerate/", 2, 0},
        {"space, one gold short", 108, 6, 0, 0, 1, "-", 0, 0},
        {"plot, level 4 VIP counts a use", 109, 4, 1, 0, 0, "/building_accelerate/", 0, 1},
        {"route, level 4 VIP keeps its use", 110, 4, 1, 0, 0, "/route_accelerate/", 0, 0},
        {"production, VIP without gold is free", 111, 6, 1, 2, 0, "/build_accelerate/", 0, 3},
        {"production, VIP uses spent", 111, 6, 1, 3, 9, "/build_accelerate/", 5, 3},
    };
    map->selItem = map->spr_map;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::Lv = c.lv;
        Lib::vip = c.vip;
        myDb::count_vipSpeed = c.used;
        Lib::setGoldAmount(c.gold);
        Lib::buildSpeed_Incom = 5;
        Lib::routeSpeed_Incom = 5;
        // Cleared so that a refused or free row cannot pass on the price of the row before.
        Lib::dGold = 0;
        Message::state = c.kind;
        answer(113);
        EXPECT_EQ(queued(), c.path);
        EXPECT_EQ(Lib::dGold, c.dGold);
        EXPECT_EQ(myDb::count_vipSpeed, c.usedAfter);
        if (std::string(c.path) == "-") EXPECT_TRUE(shows("钞票不足，请充值！"));
        EXPECT_EQ(Lib::goldAmount(), c.gold) << "the answer deducts it";
        map->removeChildByTag(Message::kTagDialog);
        MyMap::removeUntouch();
        Lib::v_url.clear();
        Lib::v_urlState.clear();
    }
    Lib::vip = 0;
    myDb::count_vipSpeed = 0;
}

// The pending trips lie in parallel vectors, one index per trip. Route 701 is at index 1, so that
// index must go from every vector; missing one would pair the later trips with wrong values.
TEST_F(MapButtonTest, RouteAccelerationDropsItsPendingTripRecordAndClosesThePanel) {
    std::vector<int>* vectors[] = {
        &Lib::v_shipStart_from,    &Lib::v_shipStart_to,           &Lib::v_shipStart_time,
        &Lib::v_shipStart_routeId, &Lib::v_shipStart_formScenceId, &Lib::v_shipStart_toScenceId,
        &Lib::v_shipStart_oil,     &Lib::v_shipStart_passnger,     &Lib::v_shipStart_income,
        &Lib::v_shipStart_exp,     &Lib::v_shipStart_endTime,      &Lib::v_shipStart_lv,
        &Lib::v_shipStart_drawId};
    for (std::vector<int>* v : vectors) *v = {1, 2, 3};
    // Has to follow the loop above, which fills this vector with 1, 2, 3 as well.
    Lib::v_shipStart_routeId = {700, 701, 702};
    map->selItem = map->spr_map;
    map->spr_map->routeId = 701;
    map->addSubLayer(128);
    Lib::Lv = 3;
    Message::state = 110;
    answer(113);
    EXPECT_EQ(queued(), "/route_accelerate/");
    EXPECT_EQ(map->openPanel, nullptr);
    EXPECT_EQ(Lib::v_shipStart_routeId, (std::vector<int>{700, 702}));
    for (std::vector<int>* v : vectors)
        if (v != &Lib::v_shipStart_routeId) EXPECT_EQ(*v, (std::vector<int>{1, 3}));
    for (std::vector<int>* v : vectors) v->clear();
}

TEST_F(MapButtonTest, CancelDoesNothingOnTheOkOnlyDialogs) {
    for (int kind : {69, 88, 92, 100, 108, 109, 110, 111, 121}) {
        SCOPED_TRACE(kind);
        // The panel is opened so that a cancel wrongly handled as a confirmation would show by
        // closing it.
        map->addSubLayer(128);
        Message::state = kind;
        answer(119);
        EXPECT_TRUE(Lib::v_url.empty());
        EXPECT_NE(map->openPanel, nullptr);
        map->closeSubLayer();
    }
}

// After a failure, step 9 goes back to 4 and step 20 repeats itself, while step 5 moves on like a
// plain notice. Step 21 is the end and never advances. The failure flag is cleared in every case,
// or the next notice would count as a retry.
TEST_F(MapButtonTest, NoticeAnswerRetriesOrAdvancesTheGuide) {
    const struct {
        const char* name;
        int step;
        bool failed;
        int after;
    } cases[] = {
        {"retry at step 9 resumes at 4", 9, true, 4},
        {"retry at step 20 resumes at 20", 20, true, 20},
        {"retry at step 5 moves on", 5, true, 6},
        {"a plain notice moves on", 3, false, 4},
        {"a finished guide stays finished", 21, true, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jxIndex = c.step;
        Lib::isJxSHibai = c.failed;
        Message::state = 86;
        // For notice 86 the cancel tag does advance the guide, unlike on the dialogs of the test
        // above.
        answer(119);
        EXPECT_EQ(Lib::jxIndex, c.after);
        EXPECT_FALSE(Lib::isJxSHibai);
    }
    // Any step past 21 leaves the guide finished for whatever runs next.
    Lib::jxIndex = 100;
}

// The cancellation path is built from the shown uid, the route id and sid, in that order. No
// frames are stepped, so the panel has to be gone as soon as the answer returns.
TEST_F(MapButtonTest, RouteCancellationAndSaleQueueTheirRequests) {
    Lib::uid = "10023";
    map->selItem = map->spr_map;
    map->spr_map->routeId = 701;
    map->spr_map->sid = 501;
    map->addSubLayer(128);
    Message::state = 88;
    answer(113);
    EXPECT_EQ(map->openPanel, nullptr);
    EXPECT_EQ(map->getChildByTag(MyMap::kTagPanel), nullptr);
    EXPECT_EQ(queued(), "/cancelRoute/10023/701/501");
    EXPECT_EQ(queuedKind(), 161);

    MyMap::removeUntouch();
    map->isBuildMenu = true;
    // An empty node is enough here, since the check looks for the ring menu only by its tag.
    map->addChild(engine::Node::create(), 0, MyMap::kTagRingMenu);
    Message::state = 92;
    answer(113);
    EXPECT_FALSE(map->isBuildMenu);
    EXPECT_EQ(map->getChildByTag(MyMap::kTagRingMenu), nullptr);
    EXPECT_EQ(queued(), "/build_sale/");
    EXPECT_EQ(queuedKind(), 195);
}

} // namespace
