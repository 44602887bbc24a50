// The map object's timer at the real frame step: building construction and
// production, parking-space construction with its one build-batch entry, a
// courier's trip with its experience and arrival flag, and the route status
// words by where the route runs.
#include "tests/map/ObjectStage.h"

#include "core/TextTables.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ObjectStage;

// The timer ticks once a second, so the tests step one frame short of a multiple of this, check
// that nothing has changed, then step the last frame.
const int kFramesPerTick = 60; // 1 s at 1/60 s

class ObjectTimerTest : public ObjectStage {
protected:
    // Places a building with its site picture. The meaning of times depends on the state:
    // construction (1) runs until times reaches Lib::endTime2, production (2) until it reaches
    // maxTime.
    MySprite* building(int state, int times, int maxTime) {
        MySprite* o = place("diji.png", MySprite::TYPE_BUILD, state);
        o->objId = 1;
        o->times = times;
        o->maxTime = maxTime;
        // The site picture a placed building stands on.
        engine::Sprite* site = MySprite::createSpr("build1.png");
        // An arbitrary place away from the centre, so that both the lift at the start and the
        // centring after the rebuild can be seen.
        site->setPosition(10, 20);
        o->addChild(site, 0, MySprite::kTagPicture);
        return o;
    }
    // Places a parking space whose route runs from uid to uTo. In these tests 10023 is the city
    // shown, and it decides the status words and the arrival flag.
    MySprite* dock(int state, int routeState, int uid, int uTo) {
        MySprite* o = place("ping1.png", MySprite::TYPE_DOCK, state);
        o->routeState = routeState;
        o->uid = uid;
        o->u_to = uTo;
        return o;
    }
    // Looks the background up by its tag instead of reading timeBg, which shows that it really
    // hangs on the object.
    static engine::Node* timerBg(MySprite* o) { return o->getChildByTag(MySprite::kTagTimeBg); }
};

// One startTime call carries the building through all stages: two ticks of construction, a
// rebuild, two ticks of production, then the income icon and the end of the tick.
TEST_F(ObjectTimerTest, BuildingConstructionThenProductionThenIncome) {
    // With two seconds missing to Lib::endTime2 the label starts at 2. The maxTime of 2 then gives
    // the production its two ticks.
    MySprite* b = building(1, Lib::endTime2 - 2, 2);
    // An unusual anchor, so the check on the finished building cannot pass with a default one.
    b->buildAnchor = engine::Vec2(0.25f, 0.75f);
    b->startTime();
    ASSERT_NE(b->timeBg, nullptr);
    EXPECT_EQ(b->timeBg->getParent(), b);
    EXPECT_EQ(b->timeBg->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(timerText(b->timeBg), "0'0\"2");
    EXPECT_EQ(b->timeLabel->getColor(), Lib::colorHei);
    // The site is lifted onto the foundation and plays the construction.
    engine::Node* site = b->getChildByTag(MySprite::kTagPicture);
    // Lifted from (10, 20) by (-2, +10).
    EXPECT_EQ(site->getPosition(), engine::Vec2(8, 30));
    EXPECT_EQ(site->numberOfRunningActions(), 1u);

    stage.stepFrames(kFramesPerTick);
    EXPECT_EQ(b->state, 1);
    EXPECT_EQ(b->times, Lib::endTime2 - 1);
    EXPECT_EQ(timerText(b->timeBg), "0'0\"1");
    stage.stepFrames(kFramesPerTick - 1);
    EXPECT_EQ(b->state, 1);
    stage.stepFrames(1);
    // Rebuilt: the finished building on the foundation, production from 0.
    EXPECT_EQ(b->state, 2);
    EXPECT_EQ(b->times, 0);
    EXPECT_EQ(b->timeBg, nullptr);
    // Timer and site are gone, so the rebuild replaced the old picture and did not add a second
    // one.
    ASSERT_EQ(b->getChildrenCount(), 1u);
    engine::Node* built = b->getChildByTag(MySprite::kTagPicture);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getPosition(),
              engine::Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2));
    EXPECT_EQ(built->getAnchorPoint(), b->buildAnchor);
    EXPECT_EQ(built->numberOfRunningActions(), 0u);
    EXPECT_EQ(b->getTexture(), engine::TextureCache::getInstance()->addImage("diji.png"));

    stage.stepFrames(2 * kFramesPerTick - 1);
    EXPECT_EQ(b->state, 2);
    EXPECT_EQ(b->times, 1);
    stage.stepFrames(1);
    EXPECT_EQ(b->state, 3);
    EXPECT_NE(b->getChildByTag(MySprite::kTagIncomeIcon), nullptr);
    // Income waits to be collected, so nothing is left to count and the tick must have stopped.
    EXPECT_FALSE(b->isScheduled(static_cast<engine::SEL_SCHEDULE>(&MySprite::Step)));
}

// Construction that is due, or 30 seconds overdue, is not finished inside startTime. It takes two
// frames rather than a full second, and the overdue time is not carried into production, which
// starts from 0.
TEST_F(ObjectTimerTest, ConstructionAlreadyDueEndsOnTheSecondFrame) {
    for (int times : {Lib::endTime2, Lib::endTime2 + 30}) {
        SCOPED_TRACE(times);
        MySprite* b = building(1, times, 50);
        b->startTime();
        EXPECT_EQ(timerText(b->timeBg), Lib::getTime(Lib::endTime2 - times));
        stage.stepFrames(1);
        EXPECT_EQ(b->state, 1);
        stage.stepFrames(1);
        EXPECT_EQ(b->state, 2);
        EXPECT_EQ(b->times, 0);
    }
}

// The label is only a view of the timer: adding it shows the time left, 100 s as 0'1"40, and
// removing it leaves the count running.
TEST_F(ObjectTimerTest, ProductionLabelOverTheRingMenuFollowsTheTick) {
    MySprite* b = building(2, 0, 100);
    b->startTime();
    EXPECT_EQ(b->timeBg, nullptr); // production shows no label of its own
    b->menuH = 50;
    b->addLabel();
    ASSERT_NE(timerBg(b), nullptr);
    EXPECT_EQ(timerBg(b)->getPosition(), engine::Vec2(b->getContentSize().width / 2, 90));
    EXPECT_EQ(timerText(timerBg(b)), "0'1\"40");
    stage.stepFrames(kFramesPerTick);
    EXPECT_EQ(timerText(timerBg(b)), "0'1\"39");
    b->removeLabel2();
    EXPECT_EQ(timerBg(b), nullptr);
    stage.stepFrames(kFramesPerTick);
    EXPECT_EQ(b->times, 2); // the tick goes on
}

// Starting a space in state 0 orders it and moves it to state 4. The order is spread over three
// lists that belong together by index: the dock id, its value 0 and a date text ending in a
// newline.
TEST_F(ObjectTimerTest, NewParkingSpaceIsBuiltWithOneBatchEntry) {
    MySprite* d = dock(0, MySprite::ROUTE_NONE, -1, -1);
    d->dockId = 31;
    d->maxTime = 2;
    d->startTime();
    EXPECT_EQ(d->state, 4);
    EXPECT_EQ(Lib::v_dockId, std::vector<int>{31});
    EXPECT_EQ(Lib::v_dock, std::vector<int>{0});
    ASSERT_EQ(Lib::v_dockDate.size(), 1u);
    EXPECT_EQ(Lib::v_dockDate[0].back(), '\n');
    ASSERT_NE(timerBg(d), nullptr);
    EXPECT_EQ(timerText(timerBg(d)), "0'0\"2");
    EXPECT_EQ(d->numberOfRunningActions(), 1u); // the construction animation

    // A later start finds state 4 and orders nothing more.
    d->removeLabel();
    // The label was removed first because startTime puts up a new one. No frame has passed in
    // between, so the full two seconds are still ahead.
    d->startTime();
    EXPECT_EQ(Lib::v_dockId.size(), 1u);

    stage.stepFrames(2 * kFramesPerTick - 1);
    EXPECT_EQ(d->state, 4);
    stage.stepFrames(1);
    EXPECT_EQ(d->state, 1);
    EXPECT_EQ(d->objId, 1);
    EXPECT_EQ(Lib::dockNum, 1);
    EXPECT_EQ(d->numberOfRunningActions(), 0u);
    EXPECT_EQ(d->timeBg, nullptr);
    ASSERT_EQ(d->getChildrenCount(), 1u); // the idle marker alone
    EXPECT_EQ(d->getChildren()[0], d->maoSprite);
    // The construction animation must leave the space with its own picture again.
    EXPECT_EQ(d->getTexture(), engine::TextureCache::getInstance()->addImage("ping1.png"));
}

// stopTime finishes the construction with no frame stepped. The space is placed in state 4, past
// the ordering step, so the batch list stays empty.
TEST_F(ObjectTimerTest, AcceleratedConstructionEndsAtOnce) {
    MySprite* d = dock(4, MySprite::ROUTE_NONE, -1, -1);
    d->startTime();
    d->stopTime();
    EXPECT_EQ(d->state, 1);
    EXPECT_EQ(Lib::dockNum, 1);
    EXPECT_TRUE(Lib::v_dockId.empty());
}

// Setting times to maxTime does not end the timer by itself; the end is noticed only at a tick.
// The production case also restarts the timer, and must still take a whole second and not count
// twice.
TEST_F(ObjectTimerTest, AccelerationEndsTheRunningTimerAtItsNextTick) {
    const struct {
        const char* name;
        int type, state, routeState;
        bool restart; // the answer restarts the timer (removeLabel, startTime)
        int endState, endRouteState;
    } cases[] = {
        {"trip", MySprite::TYPE_DOCK, 2, MySprite::ROUTE_TRAVEL, false, 2, MySprite::ROUTE_ARRIVED},
        {"production", MySprite::TYPE_BUILD, 2, MySprite::ROUTE_NONE, true, 3,
         MySprite::ROUTE_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MySprite* o = c.type == MySprite::TYPE_DOCK ? dock(c.state, c.routeState, 10023, 10031)
                                                    : building(c.state, 0, 600);
        o->maxTime = 600;
        o->startTime();
        stage.stepFrames(kFramesPerTick);
        EXPECT_EQ(o->times, 1);
        o->times = o->maxTime;
        if (c.restart) {
            o->removeLabel();
            o->startTime();
        }
        stage.stepFrames(kFramesPerTick - 1);
        EXPECT_EQ(o->state, c.state);
        EXPECT_EQ(o->routeState, c.routeState);
        stage.stepFrames(1);
        EXPECT_EQ(o->state, c.endState);
        EXPECT_EQ(o->routeState, c.endRouteState);
        // The tick adds one before it compares, so the count ends at 601 and not at 600. An end
        // test for exact equality would miss this case.
        EXPECT_EQ(o->times, 601);
    }
}

// A full-pay arrival adds 10 if the experience is still below the limit. The limit is checked
// before the gain and does not cap it, so 95 becomes 105 while 100 stays 100. The last case swaps
// the ends so that the route finishes in the city shown.
TEST_F(ObjectTimerTest, TripEndsWithCourierExperienceAndArrival) {
    const struct {
        const char* name;
        int state;    // 2 full pay, 3 shared
        int startExp; // the courier's "exp_ship"; the limit at level 1 is 100
        bool endsHere;
        int endExp;
        bool arrivedHere;
        std::string word; // status word after the arrival
    } cases[] = {
        {"below the limit, past it by one arrival", 2, 95, false, 105, false, "已到达"},
        {"at the limit", 2, 100, false, 100, false, "已到达"},
        {"shared route gains nothing", 3, 10, false, 10, false, "已到达"},
        {"ends in the city shown", 2, 0, true, 10, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jsonIship = Json::Value(Json::arrayValue);
        // An entry for another courier comes first, so the right one is at index 1 and a lookup
        // that just took index 0 would fail.
        Lib::jsonIship.append(Json::objectValue)["id"] = 500;
        Json::Value& courier = Lib::jsonIship.append(Json::objectValue);
        courier["id"] = 501;
        courier["exp_ship"] = c.startExp;
        MySprite* d = c.endsHere ? dock(c.state, MySprite::ROUTE_TRAVEL, 10031, 10023)
                                 : dock(c.state, MySprite::ROUTE_TRAVEL, 10023, 10031);
        d->sid = 501;
        d->lv = 1;
        // The experience is held twice, on the object and in the courier's JSON entry, and an
        // arrival has to raise both alike.
        d->shipExp = c.startExp;
        d->maxTime = 3;
        // The trip is already one second under way, so two of its three seconds remain.
        d->times = 1;
        d->startTime();
        EXPECT_EQ(timerText(timerBg(d)), "0'0\"2");

        stage.stepFrames(2 * kFramesPerTick - 1);
        EXPECT_EQ(d->routeState, MySprite::ROUTE_TRAVEL);
        EXPECT_EQ(timerText(timerBg(d)), "0'0\"1");
        stage.stepFrames(1);
        EXPECT_EQ(d->routeState, MySprite::ROUTE_ARRIVED);
        // Only a full-pay arrival looks its courier up.
        EXPECT_EQ(d->shipIndex, c.state == 2 ? 1 : 0);
        EXPECT_EQ(d->shipExp, c.endExp);
        EXPECT_EQ(Lib::jsonIship[1]["exp_ship"].asInt(), c.endExp);
        EXPECT_EQ(d->arrivedHere, c.arrivedHere);
        EXPECT_EQ(timerText(timerBg(d)), c.word);
        EXPECT_FALSE(d->isScheduled(static_cast<engine::SEL_SCHEDULE>(&MySprite::Step)));

        // The flag is set once; the frame loop clears it.
        d->arrivedHere = false;
        // Two more seconds must neither raise the flag again nor pay the experience a second time.
        stage.stepFrames(2 * kFramesPerTick);
        EXPECT_FALSE(d->arrivedHere);
        EXPECT_EQ(d->shipExp, c.endExp);
    }
}

// The word depends on the route state and on which end is the city shown. A ready route, for
// example, shows nothing where it starts but the waiting word everywhere else. Travelling and
// having no route never give a word.
TEST_F(ObjectTimerTest, RouteStatusWordByWhereTheRouteRuns) {
    const std::string arrived = msgText[11][0], waiting = msgText[12][0], none;
    const struct {
        const char* name;
        int uid, uTo;
        std::string ready, arrivedWord, waitingWord;
    } rows[] = {
        {"starts in the city shown", 10023, 10031, none, arrived, waiting},
        {"ends in the city shown", 10031, 10023, waiting, none, none},
        {"neither end", 10031, 10032, waiting, arrived, waiting},
    };
    const int states[] = {MySprite::ROUTE_READY, MySprite::ROUTE_ARRIVED, MySprite::ROUTE_WAITING,
                          MySprite::ROUTE_TRAVEL, MySprite::ROUTE_NONE};
    for (const auto& row : rows) {
        for (int routeState : states) {
            SCOPED_TRACE(std::string(row.name) + ", route state " + std::to_string(routeState));
            MySprite* d = dock(2, routeState, row.uid, row.uTo);
            // Long enough that a travelling route cannot arrive during the test.
            d->maxTime = 600;
            d->startTime();
            d->stopTime(); // the rule, also where the start left a trip's count-down
            const std::string expected = routeState == MySprite::ROUTE_READY     ? row.ready
                                         : routeState == MySprite::ROUTE_ARRIVED ? row.arrivedWord
                                         : routeState == MySprite::ROUTE_WAITING ? row.waitingWord
                                                                                 : none;
            EXPECT_EQ(timerText(timerBg(d)), expected);
            EXPECT_EQ(d->timeBg, timerBg(d));
            // The position is checked only when there is a word: centred, 16 above the top edge of
            // the space.
            if (!expected.empty()) {
                EXPECT_EQ(timerBg(d)->getPosition(), engine::Vec2(d->getContentSize().width / 2,
                                                                  d->getContentSize().height + 16));
            }
        }
    }
}

} // namespace
