// Collections and departures at the real frame step: the credit of a route's
// and a building's income with the partner's share, the ring that holds off a
// second tap, the reward icons with their numbers, and a courier's departure
// with its trip record and food.
#include "tests/map/ObjectStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ObjectStage;

const int kMe = 10023, kAlice = 10031, kBob = 10032;
const int kRingFrames = 60; // 1 s at 1/60 s

// Timed steps are checked twice, one frame before they are due and on the frame itself, so a
// change of any duration shows up as a failure on one side.
class CollectTest : public ObjectStage {
protected:
    // A parking space of a route with its courier standing on it.
    MySprite* space(int state, int routeState, int from, int to) {
        MySprite* d = place("ping1.png", MySprite::TYPE_DOCK, state);
        d->routeState = routeState;
        d->uid = from;
        d->u_to = to;
        d->routeId = 701;
        d->shipId = 1;
        // Reward icons are placed from the middle of this width, here 192 / 2 = 96.
        d->buildw = 192;
        d->buildH = 116;
        MySprite* figure = MySprite::spriteWithFile("diji_dock.png");
        engine::Sprite* ship = MySprite::createSpr("ship1_0.png");
        figure->addChild(ship, 0, MySprite::kTagShipPicture);
        // The figure is registered three ways: as a child under kTagShip, in shipSprite and
        // through shipShown. A space without its courier needs the child and the flag taken back.
        d->addChild(figure, 0, MySprite::kTagShip);
        d->shipSprite = figure;
        d->shipShown = true;
        return d;
    }
    void showFriendsCity() {
        // A friend's city takes both globals: the uid whose city is shown and the flag that it is
        // not the player's own.
        Lib::uid = std::to_string(kAlice);
        Lib::isFriend = true;
    }
    // Gathers entry i of the parallel departure vectors into one record. A vector too short for i
    // gives -999, so a missing push shows up in its own column instead of reading past the end.
    static std::vector<int> departureRecord(std::size_t i) {
        std::vector<int> record;
        for (std::vector<int>* v : departureVectors())
            record.push_back(i < v->size() ? (*v)[i] : -999);
        return record;
    }
};

// State 2 pays the player in full and the partner a flat 2 silver. State 3 gives the partner the
// whole income and experience, 37 and 9, and the player 7 and 10. The partner is the route's uid
// in the player's own city, even when that is the player, but the shown user in a friend's city:
// the last row starts at kBob and still credits 10031.
TEST_F(CollectTest, RouteCollectionCredit) {
    const struct {
        const char* name;
        bool friendsCity;
        int state, income, exp, from;
        int silver, expGain; // the player's
        int partnerSilver, partnerExp;
        std::string partner;
    } cases[] = {
        {"own city, full pay", false, 2, 12, 5, kAlice, 12, 5, 2, 0, "10031"},
        {"own city, shared", false, 3, 37, 9, kAlice, 7, 10, 37, 9, "10031"},
        {"own city, own route's start", false, 2, 12, 5, kMe, 12, 5, 2, 0, "10023"},
        {"friend's city, full pay", true, 2, 12, 5, kAlice, 12, 5, 2, 0, "10031"},
        {"friend's city, shared", true, 3, 37, 9, kBob, 7, 10, 37, 9, "10031"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGame();
        if (c.friendsCity) showFriendsCity();
        // Starting from amounts other than zero shows that the credit is added and does not
        // overwrite them.
        Lib::Sliver = 100;
        Lib::Exp = 50;
        MySprite* d = space(c.state, MySprite::ROUTE_ARRIVED, c.from, kMe);
        d->drawInco_Incom();
        d->income = c.income;
        d->exp = c.exp;

        // The tap only starts the ring. The credit, the route's new state and its report all wait
        // for the ring's end one second later.
        d->drawIncom();
        EXPECT_FALSE(d->canTouch);
        EXPECT_EQ(d->getChildByTag(MySprite::kTagIncomeIcon), nullptr);
        ASSERT_NE(d->getChildByTag(MySprite::kTagRingIcon), nullptr);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"collect_money.wav"});
        // This is frame 59 of 60: nothing is credited yet, and canTouch is what keeps a second tap
        // from collecting twice.
        stage.stepFrames(kRingFrames - 1);
        EXPECT_FALSE(d->canTouch); // a second tap finds nothing to collect
        EXPECT_EQ(Lib::Sliver, 100);
        EXPECT_EQ(d->routeState, MySprite::ROUTE_ARRIVED);

        stage.stepFrames(1);
        EXPECT_TRUE(d->canTouch);
        EXPECT_TRUE(d->collected);
        EXPECT_TRUE(d->valuesChanged);
        EXPECT_EQ(d->routeState, MySprite::ROUTE_WAITING);
        EXPECT_EQ(d->getChildByTag(MySprite::kTagRingIcon), nullptr);
        EXPECT_NE(d->getChildByTag(MySprite::kTagStartIcon), nullptr);
        EXPECT_EQ(Lib::v_route, std::vector<int>{701});
        EXPECT_EQ(Lib::Sliver, 100 + c.silver);
        EXPECT_EQ(Lib::Exp, 50 + c.expGain);
        EXPECT_EQ(d->silverGot, c.silver);
        EXPECT_EQ(d->expGot, c.expGain);
        EXPECT_EQ(Lib::isRenwu20, c.silver);
        EXPECT_EQ(Lib::v_hxSliver, std::vector<int>{c.partnerSilver});
        EXPECT_EQ(Lib::v_hxExp, std::vector<int>{c.partnerExp});
        EXPECT_EQ(Lib::v_hxUser, std::vector<std::string>{c.partner});
        EXPECT_EQ(d->maxTime, 120); // the next trip was computed

        engine::Node* expIcon = d->getChildByTag(MySprite::kTagExpReward);
        engine::Node* silverIcon = d->getChildByTag(MySprite::kTagSilverReward);
        ASSERT_NE(expIcon, nullptr);
        ASSERT_NE(silverIcon, nullptr);
        EXPECT_EQ(floatingText(expIcon), "+" + std::to_string(c.expGain));
        EXPECT_EQ(floatingText(silverIcon), "+" + std::to_string(c.silver));
        // The two icons sit 60 to either side of the middle: 36 for experience and 156 for silver
        // on a space 192 wide.
        EXPECT_EQ(expIcon->getPositionX() + 120, silverIcon->getPositionX());
        // Both go when the silver text has risen, 2 s later.
        stage.stepFrames(2 * kRingFrames - 1);
        EXPECT_NE(d->getChildByTag(MySprite::kTagSilverReward), nullptr);
        stage.stepFrames(1);
        EXPECT_EQ(d->getChildByTag(MySprite::kTagSilverReward), nullptr);
        EXPECT_EQ(d->getChildByTag(MySprite::kTagExpReward), nullptr);
    }
}

// However many collections are pending, the partner lists keep one entry and add to it: 37 + 2 +
// 20 = 59 silver and 9 + 0 + 4 = 13 experience. The middle term is the flat 2 of a state 2 route,
// not its income of 12. v_route gets an entry per collection instead, even for a repeated id.
TEST_F(CollectTest, PartnerShareSumsIntoTheFirstEntry) {
    const struct {
        int state, income, exp, from;
    } collections[] = {{3, 37, 9, kAlice}, {2, 12, 5, kBob}, {3, 20, 4, kBob}};
    for (const auto& c : collections) {
        MySprite* d = space(c.state, MySprite::ROUTE_ARRIVED, c.from, kMe);
        d->income = c.income;
        d->exp = c.exp;
        d->drawIncom();
        stage.stepFrames(kRingFrames);
    }
    EXPECT_EQ(Lib::v_hxSliver, std::vector<int>{37 + 2 + 20});
    EXPECT_EQ(Lib::v_hxExp, std::vector<int>{9 + 0 + 4});
    // Credited to the user of the first collection, whoever the later ones concern.
    EXPECT_EQ(Lib::v_hxUser, std::vector<std::string>{"10031"});
    EXPECT_EQ(Lib::v_route, (std::vector<int>{701, 701, 701}));
}

// With an income of 0 there is no silver icon. Normally both icons go when the silver text has
// risen, so here the experience icon has to see to its own removal or it would stay on the space.
TEST_F(CollectTest, ExperienceWithoutSilverRemovesItsOwnIcon) {
    MySprite* d = space(2, MySprite::ROUTE_ARRIVED, kAlice, kMe);
    d->income = 0;
    d->exp = 5;
    d->drawIncom();
    stage.stepFrames(kRingFrames);
    EXPECT_EQ(d->getChildByTag(MySprite::kTagSilverReward), nullptr);
    ASSERT_NE(d->getChildByTag(MySprite::kTagExpReward), nullptr);
    EXPECT_EQ(d->getChildByTag(MySprite::kTagExpReward)->getPositionX(), 96 - 60);
    stage.stepFrames(2 * kRingFrames);
    EXPECT_EQ(d->getChildByTag(MySprite::kTagExpReward), nullptr);
}

// Unlike a route, a building credits at the tap, and the ring only holds back its return to
// production. In a friend's city the visitor gets 10 silver and no experience, and the owner is
// owed the full 15 and 7. That tip leaves isRenwu20 at 0, whereas a route's silver counts there
// even in a friend's city.
TEST_F(CollectTest, BuildingCollectionCredit) {
    const struct {
        const char* name;
        bool friendsCity;
        int silver, exp, isRenwu20;
        std::vector<int> partnerSilver, partnerExp;
        std::vector<std::string> partner;
    } cases[] = {
        {"own city", false, 15, 7, 15, {}, {}, {}},
        {"friend's city: a tip for the visitor, the income for the owner",
         true,
         10,
         0,
         0,
         {15},
         {7},
         {"10031"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGame();
        if (c.friendsCity) showFriendsCity();
        MySprite* b = place("diji.png", MySprite::TYPE_BUILD, 3);
        b->idAuto = 9001;
        b->income = 15;
        b->exp = 7;
        // times equal to maxTime means production has finished, so startTime shows the income icon
        // at once instead of counting.
        b->maxTime = 30;
        b->times = 30;
        b->startTime();
        ASSERT_NE(b->getChildByTag(MySprite::kTagIncomeIcon), nullptr);

        b->drawBuildIncom();
        // Credited at the tap, before the ring ends.
        EXPECT_FALSE(b->canTouch);
        EXPECT_EQ(b->getChildByTag(MySprite::kTagIncomeIcon), nullptr);
        EXPECT_EQ(Lib::Sliver, c.silver);
        EXPECT_EQ(Lib::Exp, c.exp);
        EXPECT_EQ(Lib::isRenwu20, c.isRenwu20);
        EXPECT_EQ(Lib::v_hxSliver, c.partnerSilver);
        EXPECT_EQ(Lib::v_hxExp, c.partnerExp);
        EXPECT_EQ(Lib::v_hxUser, c.partner);
        EXPECT_TRUE(b->valuesChanged);
        EXPECT_TRUE(b->collected);
        // Reported with the credit.
        EXPECT_EQ(Lib::v_build, std::vector<int>{9001});

        stage.stepFrames(kRingFrames - 1);
        EXPECT_EQ(b->state, 3);
        stage.stepFrames(1);
        EXPECT_TRUE(b->canTouch);
        EXPECT_EQ(b->state, 2);
        EXPECT_EQ(b->times, 0);
        // Still a single entry: the end of the ring must not report the building a second time.
        EXPECT_EQ(Lib::v_build, std::vector<int>{9001});
        EXPECT_EQ(b->getChildByTag(MySprite::kTagRingIcon), nullptr);
        stage.stepFrames(kRingFrames);
        EXPECT_EQ(b->times, 1); // production runs again
    }
}

// A departure takes six seconds: one for the ring, one for loading, two while the food text rises
// and two for the courier to leave. Food is charged only for a state 2 route in the player's own
// city; otherwise oil on the space is set to 0 as well.
TEST_F(CollectTest, DepartureRecordFoodAndTrip) {
    const struct {
        const char* name;
        bool friendsCity;
        int state;
        int food;
        std::string text;
    } cases[] = {
        {"own city, full pay", false, 2, 4, "-4"},
        {"own city, shared route", false, 3, 0, "0"},
        {"friend's city", true, 2, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGame();
        if (c.friendsCity) showFriendsCity();
        Lib::Oil = 50;
        MySprite* d = space(c.state, MySprite::ROUTE_READY, kMe, kAlice);
        d->lv = 3;
        d->drawId = 2;
        d->formScenceId = 1;
        d->toScenceId = 2;
        d->oil = 4;
        d->passenger = 12;
        d->income = 90;
        d->exp = 11;
        d->maxTime = 420;
        d->times = 420;
        d->drawInco_ShipStart();
        // Fetched before the departure, which ends by clearing d->shipSprite. The figure is not
        // used after that point.
        MySprite* figure = d->shipSprite;

        d->drawShipStart();
        EXPECT_FALSE(d->canTouch);
        EXPECT_EQ(d->getChildByTag(MySprite::kTagStartIcon), nullptr);
        EXPECT_NE(d->getChildByTag(MySprite::kTagRingIcon), nullptr);
        // The record is written at the tap, before the food rule applies, so it holds the 4 units
        // of oil even in the cases that end up paying 0.
        EXPECT_EQ(departureRecord(0),
                  (std::vector<int>{701, 3, 2, 0, kMe, kAlice, 1, 2, 4, 12, 90, 11, 420}));
        EXPECT_EQ(Lib::v_shipStart_routeId.size(), 1u);

        stage.stepFrames(kRingFrames); // the ring, then the loading
        EXPECT_EQ(d->getChildByTag(MySprite::kTagRingIcon), nullptr);
        EXPECT_NE(figure->getChildByTag(MySprite::kTagLoadingIcon), nullptr);
        stage.stepFrames(kRingFrames - 1);
        // Frame 119 of the sequence: the food is taken when loading ends, not at the tap.
        EXPECT_EQ(Lib::Oil, 50);
        stage.stepFrames(1); // the food
        EXPECT_EQ(figure->getChildByTag(MySprite::kTagLoadingIcon), nullptr);
        EXPECT_EQ(Lib::Oil, 50 - c.food);
        EXPECT_EQ(d->oil, c.food);
        EXPECT_TRUE(d->valuesChanged);
        EXPECT_EQ(floatingText(figure->getChildByTag(MySprite::kTagFoodIcon)), c.text);
        stage.stepFrames(2 * kRingFrames); // the text rises, the courier leaves
        EXPECT_EQ(figure->getChildByTag(MySprite::kTagFoodIcon), nullptr);
        EXPECT_EQ(effectsPlayed().back(), "qihang.mp3");
        // One frame short of the full six seconds, 359 of 360, the route has not changed state and
        // the space still refuses taps.
        stage.stepFrames(2 * kRingFrames - 1);
        EXPECT_EQ(d->routeState, MySprite::ROUTE_READY);
        EXPECT_FALSE(d->canTouch);
        EXPECT_FALSE(d->departed);

        stage.stepFrames(1);
        EXPECT_TRUE(d->departed);
        EXPECT_TRUE(d->canTouch);
        EXPECT_EQ(d->routeState, MySprite::ROUTE_TRAVEL);
        EXPECT_EQ(d->times, 0);
        EXPECT_FALSE(d->shipShown);
        EXPECT_EQ(d->shipSprite, nullptr);
        EXPECT_EQ(d->getChildByTag(MySprite::kTagShip), nullptr);
        ASSERT_NE(d->getChildByTag(MySprite::kTagTimeBg), nullptr);
        // times has just restarted at 0, so the whole maxTime is left: 420 s make 7 minutes and 0
        // seconds.
        EXPECT_EQ(timerText(d->getChildByTag(MySprite::kTagTimeBg)), "0'7\"0");
        EXPECT_EQ(Lib::v_shipStart_routeId.size(), 1u);
        stage.stepFrames(kRingFrames);
        EXPECT_EQ(d->times, 1);
    }
}

// shipSprite is still set here, so the refusal has to rest on shipShown or the missing child. It
// must come before anything changes: no lock, no ring and no partial record in the parallel
// vectors.
TEST_F(CollectTest, NoDepartureWithoutTheCourierOnTheSpace) {
    MySprite* d = space(2, MySprite::ROUTE_WAITING, kMe, kAlice);
    d->removeChildByTag(MySprite::kTagShip);
    d->shipShown = false;
    d->drawShipStart();
    EXPECT_TRUE(d->canTouch);
    EXPECT_EQ(d->getChildByTag(MySprite::kTagRingIcon), nullptr);
    for (std::vector<int>* v : departureVectors()) EXPECT_TRUE(v->empty());
}

// The icon shows Lib::dBuildExp in the middle of the building, 100 / 2 = 50, and removes itself
// after 120 frames.
TEST_F(CollectTest, BuildDegreeRewardRisesAndGoes) {
    Lib::dBuildExp = 20;
    MySprite* b = place("diji.png", MySprite::TYPE_BUILD, 1);
    b->buildw = 100;
    b->drawBuildExp();
    engine::Node* icon = b->getChildByTag(MySprite::kTagBuildExpReward);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(floatingText(icon), "+20");
    EXPECT_EQ(icon->getPositionX(), 50);
    stage.stepFrames(2 * kRingFrames - 1);
    EXPECT_NE(b->getChildByTag(MySprite::kTagBuildExpReward), nullptr);
    stage.stepFrames(1);
    EXPECT_EQ(b->getChildByTag(MySprite::kTagBuildExpReward), nullptr);
}

} // namespace
