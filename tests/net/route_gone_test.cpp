// Departures and collections whose courier figure or route goes while they
// run, at the real frame step: a cancelled route and a deleted friend through
// their answers, a repaint through its answer, a new figure on the space.
#include "tests/net/AnswerFixture.h"

#include "core/Lib.h"
#include "lists/myFriend.h"
#include "map/MyMap.h"
#include "map/MySprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using answertest::AnswerTest;

namespace {

const int kRingFrames = 60; // 1 s at 1/60 s

class RouteGone : public AnswerTest {
public:
    // The answer of the request is applied within a few frames: each frame
    // waits for the worker, so little map time passes meanwhile.
    void answerSoon(int kind, const std::string& path, const std::string& body) {
        testserver::Script script;
        script.body = body;
        script.once = true;
        server.script(path.substr(0, path.find('/', 1) + 1), script);
        MyMap::addUrl(path, kind, 1);
        for (int frame = 0; frame < 20 && !Lib::v_url.empty(); ++frame) {
            stage.stepFrames(1);
            while (Lib::isThreadRunning.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(Lib::v_url.empty() || Lib::v_url.front() != path) << path;
    }
    // The route space with its courier standing on it, in that route state.
    void courierStands(int routeState) {
        route->routeState = routeState;
        route->income = 50;
        route->exp = 10;
        map->addDockShip(701, 1, 0, 0, 1, 5);
        ASSERT_NE(route->shipSprite, nullptr);
    }
};

struct Meanwhile {
    const char* name;
    void (*happen)(RouteGone&);
    bool routeStays;
};

const Meanwhile kMeanwhile[] = {
    {"route cancelled", [](RouteGone& t) { t.answerSoon(161, "/cancelRoute/10023/701/501", "ok"); },
     false},
    {"friend deleted",
     [](RouteGone& t) {
         // The friend list the deletion is asked from.
         auto* friends = new myFriend();
         friends->selectedUid = 10031;
         t.map->addChild(friends);
         friends->release();
         t.answerSoon(154, "/delfriend/", "ok");
     },
     false},
    {"courier repainted",
     [](RouteGone& t) {
         Lib::select0 = 501;
         Lib::select1 = 1;
         t.answerSoon(202, "/drawship/", "ok");
     },
     true},
    {"new figure on the space", [](RouteGone& t) { t.map->addDockShip(701, 1, 2, 0, 1, 5); }, true},
};

TEST_F(RouteGone, ADepartureEndsWhereverItsFigureGoesAndTheSpaceTakesTaps) {
    for (const Meanwhile& c : kMeanwhile) {
        SCOPED_TRACE(c.name);
        freshMap();
        courierStands(MySprite::ROUTE_READY);
        route->drawShipStart();
        ASSERT_FALSE(route->canTouch);
        stage.stepFrames(kRingFrames + 10); // the loading runs on the figure
        c.happen(*this);
        stage.stepFrames(6 * kRingFrames);
        EXPECT_TRUE(route->canTouch);
        EXPECT_EQ(route->routeState, c.routeStays ? MySprite::ROUTE_TRAVEL : MySprite::ROUTE_NONE);
        EXPECT_FALSE(route->shipShown);
        EXPECT_EQ(route->getChildByTag(MySprite::kTagShip), nullptr);
        EXPECT_EQ(Lib::v_shipStart_routeId, std::vector<int>{701});
        Lib::v_shipStart_routeId.clear();
    }
}

TEST_F(RouteGone, ACollectionRingWhoseRouteGoesCreditsAndReportsNothing) {
    for (const Meanwhile& c : kMeanwhile) {
        if (c.routeStays) continue;
        SCOPED_TRACE(c.name);
        freshMap();
        courierStands(MySprite::ROUTE_ARRIVED);
        const int silver = Lib::Sliver, exp = Lib::Exp;
        route->drawIncom();
        stage.stepFrames(10);
        c.happen(*this);
        ASSERT_EQ(route->routeId, -1);
        stage.stepFrames(kRingFrames);
        EXPECT_TRUE(route->canTouch);
        EXPECT_EQ(Lib::Sliver, silver);
        EXPECT_EQ(Lib::Exp, exp);
        EXPECT_TRUE(Lib::v_route.empty());
        EXPECT_TRUE(Lib::v_hxSliver.empty());
        EXPECT_EQ(route->routeState, MySprite::ROUTE_NONE);
        EXPECT_EQ(route->getChildByTag(MySprite::kTagRingIcon), nullptr);
    }
}

} // namespace
