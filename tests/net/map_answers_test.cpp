// Answers of the map's requests through the loading layer and the scripted
// server: batches emptied or kept, routes opened and cancelled, speed-ups
// committed or refused, buildings bought, raised and sold.
#include "tests/net/AnswerFixture.h"

#include "core/Lib.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "tests/support/ParseJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using answertest::AnswerTest;

namespace {

// The two failure texts are kept apart because the map reacts differently: a failed HTTP status
// shows this one, while a "no" to a speed-up shows the other. The checks compare whole strings, so
// rewording a notice breaks them.
const char* const kNetworkFailure = "联网失败，请重试！";
const char* const kSpeedUpFailed = "加速失败！";

// Builds n entries with route ids counting up from 700, so entries(3) holds 700, 701 and 702. The
// same shape fills the dock, departure and income batches alike, since these tests mostly count
// what is left rather than read it.
Json::Value entries(int n) {
    Json::Value batch(Json::arrayValue);
    for (int i = 0; i < n; ++i) {
        Json::Value entry;
        entry["uid"] = "10023";
        entry["routeId"] = 700 + i;
        batch.append(entry);
    }
    return batch;
}

// The checks rely on these ids: route 702 must land on the idle space, courier 502 (the sid) must
// become busy, and friend 10031 (the u_to) must lose one free dock.
const char* const kNewRoute = R"({"id": 702, "state": 1, "shipId": 2, "sid": 502,
  "u_to": 10031, "u_from": 10023, "uid": 10023, "times": 0, "endtime": 900, "lv": 2,
  "passenger": 6, "oil": 3, "income": 60, "exp": 20})";

// One scripted exchange. The two callbacks are plain function pointers, so the lambdas in the
// tables cannot capture anything; they work on Lib's globals or on the fixture handed to them.
struct Row {
    const char* name;
    int kind;
    const char* path;
    int type;
    const char* answer;
    int status;
    // May be null when the fresh map already is the wanted starting state; run tests for that. The
    // check below is called without such a test and must be set.
    void (*prepare)(AnswerTest&);
    void (*check)(AnswerTest&);
};

// Rows receive the base fixture type. Casting it down to MapAnswers is valid because run passes
// its own object, so a callback may only cast when it is started through run.
class MapAnswers : public AnswerTest {
public:
    // Each row starts on a fresh map, so rows do not depend on their order. The ASSERT leaves only
    // this function: a row whose answer never arrives skips its check, and the caller's loop goes
    // on with the next row, with the trace naming the one that failed.
    void run(const Row& row) {
        SCOPED_TRACE(row.name);
        freshMap();
        attachHud();
        // Preparation has to follow the reset and come before the request, because the pending
        // amounts and the selection it sets are what the answer is applied to.
        if (row.prepare) row.prepare(*this);
        ASSERT_TRUE(answerWith(row.kind, row.path, row.answer, row.type, row.status));
        row.check(*this);
    }
    MyMap* theMap() { return map; }
    MySprite* routeSpace() { return route; }
    MySprite* idleSpace() { return idle; }
    MySprite* theBuilding() { return building; }
    std::vector<std::string> shown() { return notices(); }
    std::string text(engine::LabelAtlas* MyMap::*label) { return counter(label); }
    bool requested(const std::string& prefix) {
        for (const std::string& target : server.targets())
            if (target.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

// Returns -99 when no courier has the id, a value apart from the states compared here: 0 for an
// idle courier and 1 for one on a route. A missing record therefore fails a check instead of
// passing as idle.
int courierState(int id) {
    for (const Json::Value& c : Lib::jsonIship)
        if (Lib::jsonInt(c, "id") == id) return Lib::jsonInt(c, "state");
    return -99;
}

// Searches like courierState, with -99 for an unknown friend. Friend 10031 starts with 2 docks:
// opening a route to him gives 1, cancelling one gives 3.
int friendDocks(int uid) {
    for (const Json::Value& f : Lib::jsonFriend)
        if (Lib::jsonInt(f, "uid") == uid) return Lib::jsonInt(f, "dockNum");
    return -99;
}

// Looks at the front of the queue only, so a city load (kind 142) waiting behind another request
// does not count. The empty test must come first, as front() on an empty container is undefined.
bool reloadQueued() { return !Lib::v_urlState.empty() && Lib::v_urlState.front() == 142; }

// For the dock and income batches, "no" and a failed status keep the entries for another try,
// while other text empties them. Departures differ: any answer that arrives with status 200
// empties the batch, and anything but "ok" also reloads the city.
TEST_F(MapAnswers, BatchAndBackgroundAnswers) {
    const Row rows[] = {
        {"createdock_ok_empties", 159, "/createdock/", 0, "ok", 200,
         [](AnswerTest&) { Lib::to_jsonDockBUild = entries(2); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonDockBUild), 0); }},
        {"createdock_no_keeps", 159, "/createdock/", 0, "no", 200,
         [](AnswerTest&) { Lib::to_jsonDockBUild = entries(2); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonDockBUild), 2); }},
        {"createdock_failure_keeps", 159, "/createdock/", 0, "down", 503,
         [](AnswerTest&) { Lib::to_jsonDockBUild = entries(2); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonDockBUild), 2); }},
        {"shipincome_ok_empties", 190, "/shipincome/", 0, "ok", 200,
         [](AnswerTest&) { Lib::to_jsonRouteIncome = entries(3); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonRouteIncome), 0); }},
        {"shipincome_no_keeps", 190, "/shipincome/", 0, "no", 200,
         [](AnswerTest&) { Lib::to_jsonRouteIncome = entries(3); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonRouteIncome), 3); }},
        {"buildincome_malformed_empties", 191, "/buildincome/", 0, "{oops", 200,
         [](AnswerTest&) { Lib::to_jsonBuildIncom = entries(1); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonBuildIncom), 0); }},
        {"buildincome_no_keeps", 191, "/buildincome/", 0, "no", 200,
         [](AnswerTest&) { Lib::to_jsonBuildIncom = entries(1); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonBuildIncom), 1); }},
        {"shipstart_ok_empties_quietly", 164, "/shipstart/", 0, "ok", 200,
         [](AnswerTest&) { Lib::to_jsonShipStart = entries(2); },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // Only the exact "ok" is quiet. The notice list and the pause flag are checked too,
             // since the other answers empty the batch just the same and the size alone would not
             // tell them apart.
             EXPECT_EQ(Lib::jsonSize(Lib::to_jsonShipStart), 0);
             EXPECT_TRUE(m.shown().empty());
             EXPECT_FALSE(Lib::isPause);
         }},
        {"shipstart_other_reloads_the_city", 164, "/shipstart/", 0, "701,702", 200,
         [](AnswerTest&) { Lib::to_jsonShipStart = entries(2); },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // The batch is dropped even though the server did not confirm it: the queued city
             // load replaces the local state, so the entries are not sent again. The game stays
             // paused meanwhile.
             EXPECT_EQ(Lib::jsonSize(Lib::to_jsonShipStart), 0);
             EXPECT_EQ(m.shown(), std::vector<std::string>{"该路线已被好友取消"});
             EXPECT_TRUE(Lib::isPause);
             EXPECT_TRUE(reloadQueued());
         }},
        {"shipstart_no_also_reloads", 164, "/shipstart/", 0, "no", 200,
         [](AnswerTest&) { Lib::to_jsonShipStart = entries(1); },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonSize(Lib::to_jsonShipStart), 0);
             EXPECT_TRUE(reloadQueued());
         }},
        {"shipstart_failure_keeps", 164, "/shipstart/", 0, "down", 500,
         [](AnswerTest&) { Lib::to_jsonShipStart = entries(2); },
         [](AnswerTest&) {
             // A failed status says nothing about the routes, so both entries stay and no reload
             // is queued, unlike the "no" in the row above.
             EXPECT_EQ(Lib::jsonSize(Lib::to_jsonShipStart), 2);
             EXPECT_FALSE(reloadQueued());
         }},
        {"buybuild_no_takes_the_points_back", 163, "/buyBuild/10023/1/500/9003/11/2/2", 0, "no",
         200, [](AnswerTest&) { Lib::dBuildExp = 20; },
         [](AnswerTest&) { EXPECT_EQ(Lib::BuildExp[0], 480); }},
        {"buildup_raises_the_building", 193, "/build_up/", 0, "ok", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // The answer is applied to the selected item, so the building must be selected before
             // the request goes out.
             m.theMap()->selItem = m.theBuilding();
             // A child with tag 10009 is planted so that the check can see the successful answer
             // remove it; without it getChildByTag would return null in any case.
             m.theBuilding()->addChild(engine::Node::create(), 0, 10009);
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             EXPECT_EQ(m.theBuilding()->lv, 2);
             EXPECT_EQ(m.theBuilding()->getChildByTag(10009), nullptr);
         }},
        {"buildup_no", 193, "/build_up/", 0, "no", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             m.theMap()->selItem = m.theBuilding();
         },
         [](AnswerTest& t) { EXPECT_EQ(static_cast<MapAnswers&>(t).theBuilding()->lv, 1); }},
        {"updateroute_and_build_edit_change_nothing", 192, "/build_edit/", 0, "no", 200, nullptr,
         [](AnswerTest& t) {
             EXPECT_TRUE(static_cast<MapAnswers&>(t).shown().empty());
             EXPECT_EQ(Lib::goldAmount(), 500);
         }},
    };
    for (const Row& row : rows) run(row);
}

// Lib::dGold holds the price while the request is under way. Only a confirmation subtracts it from
// the 500 gold of a fresh map; a refusal or a failed status leaves both the gold and the pending
// price as they were.
TEST_F(MapAnswers, SpeedUpsCommitTheGoldOrShowTheRefusal) {
    const Row rows[] = {
        {"route_ok", 189, "/route_accelerate/", 1, "ok", 200,
         [](AnswerTest&) {
             Lib::dGold = 30;
             Lib::jxIndex = 15;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // The route's elapsed time jumps from 40 to 600, and the price of 30 leaves 500 - 30
             // = 470 gold. The price is then cleared so that it cannot be charged twice, and the
             // guide moves on one step, from 15 to 16.
             EXPECT_EQ(m.routeSpace()->times, 600);
             EXPECT_EQ(Lib::goldAmount(), 470);
             EXPECT_EQ(Lib::dGold, 0);
             EXPECT_EQ(m.text(&MyMap::goldLabel), "470");
             EXPECT_EQ(Lib::jxIndex, 16);
         }},
        {"route_no", 189, "/route_accelerate/", 1, "no", 200,
         [](AnswerTest&) {
             Lib::dGold = 30;
             Lib::jxIndex = 15;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             EXPECT_EQ(m.shown(), std::vector<std::string>{kSpeedUpFailed});
             EXPECT_EQ(m.routeSpace()->times, 40);
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_EQ(Lib::dGold, 30);
             // A refused speed-up during the guide raises this flag, which marks the guide step as
             // failed.
             EXPECT_TRUE(Lib::isJxSHibai);
         }},
        {"route_failure", 189, "/route_accelerate/", 1, "down", 500,
         [](AnswerTest&) { Lib::dGold = 30; },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // The network text, not the refusal text, must be the only notice here, because the
             // server never gave a verdict.
             EXPECT_EQ(m.shown(), std::vector<std::string>{kNetworkFailure});
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_EQ(Lib::dGold, 30);
         }},
        {"production_ok", 194, "/build_accelerate/", 1, "ok", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // The route rows leave the selection alone and act on the route space, so a row about
             // a building has to select it first.
             m.theMap()->selItem = m.theBuilding();
             Lib::dGold = 12;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             EXPECT_EQ(m.theBuilding()->times, 120);
             EXPECT_EQ(Lib::goldAmount(), 488);
         }},
        {"production_no", 194, "/build_accelerate/", 1, "no", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             m.theMap()->selItem = m.theBuilding();
             Lib::dGold = 12;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             EXPECT_EQ(m.shown(), std::vector<std::string>{kSpeedUpFailed});
             EXPECT_EQ(m.theBuilding()->times, 30);
             EXPECT_EQ(Lib::goldAmount(), 500);
         }},
        {"construction_ok_runs_to_the_construction_length", 197, "/building_accelerate/", 1, "ok",
         200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             m.theMap()->selItem = m.theBuilding();
             // A maxTime of 900 is set as a decoy: finishing construction must take its time from
             // Lib::endTime2, not from the building's own maxTime as set here.
             m.theBuilding()->maxTime = 900;
             Lib::dGold = 5;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(static_cast<MapAnswers&>(t).theBuilding()->times, Lib::endTime2);
             EXPECT_EQ(Lib::goldAmount(), 495);
         }},
        {"dock_ok_drops_only_its_pending_entry", 196, "/dock_accelerate/", 1, "ok", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             m.theMap()->selItem = m.idleSpace();
             // The three lists run in parallel, one index for each pending dock. Id 302 appears
             // twice on purpose, to show that one speed-up removes one entry and not every match.
             Lib::v_dockId = {305, 302, 302};
             Lib::v_dock = {1, 2, 3};
             Lib::v_dockDate = {"a", "b", "c"};
             Lib::dGold = 8;
             Lib::jxIndex = 3;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // The first 302 sits at index 1, so 2 and "b" must go from the other lists as well.
             // Index 0 and the second 302 stay, leaving {1, 3} and {"a", "c"}; erasing at
             // different positions would pair ids with the wrong dates.
             EXPECT_EQ(Lib::v_dockId, (std::vector<int>{305, 302}));
             EXPECT_EQ(Lib::v_dock, (std::vector<int>{1, 3}));
             EXPECT_EQ(Lib::v_dockDate, (std::vector<std::string>{"a", "c"}));
             EXPECT_EQ(m.idleSpace()->state, MySprite::DOCK_IDLE);
             EXPECT_EQ(m.idleSpace()->objId, 1);
             EXPECT_EQ(Lib::goldAmount(), 492);
             EXPECT_EQ(Lib::jxIndex, 4);
         }},
        {"dock_no_restarts_the_guide", 196, "/dock_accelerate/", 1, "no", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             m.theMap()->selItem = m.idleSpace();
             Lib::v_dockId = {302};
             Lib::v_dock = {2};
             Lib::v_dockDate = {"b"};
             Lib::jxIndex = 3;
         },
         [](AnswerTest& t) {
             // After a refusal the entry must still be pending and the space still under
             // construction. The guide is flagged as failed and its index stays at 3 instead of
             // moving on.
             EXPECT_EQ(Lib::v_dockId, std::vector<int>{302});
             EXPECT_EQ(static_cast<MapAnswers&>(t).idleSpace()->state, MySprite::DOCK_BUILDING);
             EXPECT_TRUE(Lib::isJxSHibai);
             EXPECT_EQ(Lib::jxIndex, 3);
         }},
    };
    for (const Row& row : rows) run(row);
}

TEST_F(MapAnswers, SaleAndRoutes) {
    const Row rows[] = {
        {"sale_ok", 195, "/build_sale/", 1, "ok", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             m.theMap()->selItem = m.theBuilding();
             // The points the building was worth. The sale takes them off the 500 of a fresh map,
             // which gives the 480 checked below.
             Lib::dBuildExp = 20;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             EXPECT_EQ(m.theBuilding()->type, MySprite::TYPE_GROUND);
             // The silver counter starts at 2000 and grows by the fixed sale price. The labels are
             // checked as well as the numbers, because a sale that forgets to redraw them would
             // leave the player with old figures.
             EXPECT_EQ(Lib::Sliver, 2000 + Lib::sliverSaleBuild);
             EXPECT_EQ(Lib::BuildExp[0], 480);
             EXPECT_EQ(m.text(&MyMap::silverLabel), Lib::getStr(Lib::Sliver));
             EXPECT_EQ(m.text(&MyMap::buildLabel), "480");
         }},
        {"sale_no", 195, "/build_sale/", 1, "no", 200,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             m.theMap()->selItem = m.theBuilding();
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             EXPECT_EQ(m.shown(), std::vector<std::string>{"出售失败!"});
             EXPECT_EQ(m.theBuilding()->type, MySprite::TYPE_BUILD);
             EXPECT_EQ(Lib::Sliver, 2000);
         }},
        {"open_route", 160, "/createroute/", 1, kNewRoute, 200,
         [](AnswerTest&) {
             // The answer names no dock, so the space for the new route has to come from what the
             // client stored when it asked.
             Lib::dockId = 302;
             Lib::HeadImgTemp = "3";
             Lib::to_json["dockId"] = 302;
             Lib::jxIndex = 9;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // One answer updates several records that must agree: the route list grows from 1 to
             // 2, courier 502 becomes busy, the space takes the route id, and the free couriers
             // and docks each drop from 1 to 0. The stored request is cleared last in the checks,
             // as it has been used up.
             EXPECT_EQ(Lib::jsonSize(Lib::jsonRoute), 2);
             EXPECT_EQ(courierState(502), 1);
             EXPECT_EQ(m.idleSpace()->routeId, 702);
             EXPECT_EQ(m.idleSpace()->state, 2);
             EXPECT_EQ(friendDocks(10031), 1);
             EXPECT_EQ(Lib::shipNum, 0);
             EXPECT_EQ(Lib::dockNum, 0);
             EXPECT_EQ(m.text(&MyMap::courierLabel), "0");
             EXPECT_EQ(m.shown(), std::vector<std::string>{"开启路线成功！"});
             EXPECT_EQ(Lib::jxIndex, 10);
             EXPECT_EQ(Lib::jsonSize(Lib::to_json), 0);
         }},
        {"open_route_of_an_unknown_courier", 160, "/createroute/", 1,
         R"({"id": 702, "shipId": 2, "sid": 999, "u_to": 10031, "lv": 1})", 200,
         [](AnswerTest& t) {
             Lib::dockId = 302;
             Lib::HeadImgTemp = "3";
             // Leftover values from an earlier route. They must return to 0 even when the courier
             // is not found, or the new route would inherit them.
             t.idle->drawId = 5;
             t.idle->shipExpSent = 7;
         },
         [](AnswerTest& t) {
             // The space still takes route 702 although courier 999 is not in the list. What
             // depends on the courier stays put: 501 remains busy, 502 idle, and the count of free
             // couriers at 1.
             EXPECT_EQ(t.idle->routeId, 702);
             EXPECT_EQ(t.idle->drawId, 0);
             EXPECT_EQ(t.idle->shipExpSent, 0);
             EXPECT_EQ(courierState(501), 1);
             EXPECT_EQ(courierState(502), 0);
             EXPECT_EQ(Lib::shipNum, 1) << "no idle courier took the route";
         }},
        {"open_route_of_a_busy_courier", 160, "/createroute/", 1,
         R"({"id": 703, "shipId": 1, "sid": 501, "u_to": 10031, "lv": 1})", 200,
         [](AnswerTest&) { Lib::dockId = 302; }, [](AnswerTest&) { EXPECT_EQ(Lib::shipNum, 1); }},
        {"open_route_malformed_is_taken_as_a_route", 160, "/createroute/", 1, "route?", 200,
         [](AnswerTest&) { Lib::HeadImgTemp = "3"; },
         [](AnswerTest& t) {
             // Text that is not JSON still adds a route and shows the success notice. It names no
             // courier, so the free count is unchanged.
             EXPECT_EQ(Lib::jsonSize(Lib::jsonRoute), 2);
             EXPECT_EQ(static_cast<MapAnswers&>(t).lastNotice(), "开启路线成功！");
             EXPECT_EQ(Lib::shipNum, 1);
         }},
        {"open_route_no_reloads", 160, "/createroute/", 1, "no", 200,
         [](AnswerTest&) {
             Lib::HeadImgTemp = "3";
             Lib::to_json["dockId"] = 302;
             Lib::jxIndex = 9;
         },
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // A refusal means the local picture of the docks is out of date. The stored request
             // is therefore dropped and the city reloaded, rather than the same route being asked
             // for again.
             EXPECT_EQ(m.shown().back(), "该停车位路线已被好友开启！\n或好友家没有可用停船位");
             EXPECT_TRUE(Lib::isPause);
             EXPECT_TRUE(reloadQueued());
             EXPECT_TRUE(Lib::isJxSHibai);
             EXPECT_EQ(Lib::jsonSize(Lib::to_json), 0);
             EXPECT_EQ(Lib::jsonSize(Lib::jsonRoute), 1);
         }},
        {"open_route_failure_restarts_the_guide_and_keeps_the_route", 160, "/createroute/", 1,
         "down", 502,
         [](AnswerTest&) {
             Lib::HeadImgTemp = "3";
             Lib::to_json["dockId"] = 302;
             Lib::jxIndex = 9;
         },
         [](AnswerTest&) {
             // Unlike a "no", a failed status keeps the stored request and queues no reload, so
             // the dock id 302 is still there afterwards; only the guide step is marked as failed.
             EXPECT_TRUE(Lib::isJxSHibai);
             EXPECT_EQ(Lib::to_json["dockId"].asInt(), 302);
             EXPECT_FALSE(reloadQueued());
         }},
        {"cancel_route", 161, "/cancelRoute/10023/701/501", 1, "ok", 200, nullptr,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             // The reverse of opening: courier 501 is idle again, the space loses its route id,
             // and free docks and couriers both rise from 1 to 2. The friend gets his dock back as
             // well, from 2 to 3.
             EXPECT_EQ(courierState(501), 0);
             EXPECT_EQ(m.routeSpace()->routeId, -1);
             EXPECT_EQ(m.routeSpace()->state, 1);
             EXPECT_EQ(friendDocks(10031), 3);
             EXPECT_EQ(Lib::dockNum, 2);
             EXPECT_EQ(Lib::shipNum, 2);
             EXPECT_EQ(m.text(&MyMap::courierLabel), "2");
             EXPECT_EQ(m.shown(), std::vector<std::string>{"取消路线成功！"});
         }},
        {"cancel_route_no", 161, "/cancelRoute/10023/701/501", 1, "no", 200, nullptr,
         [](AnswerTest& t) {
             auto& m = static_cast<MapAnswers&>(t);
             EXPECT_EQ(m.shown(), std::vector<std::string>{"取消路线失败！"});
             EXPECT_EQ(m.routeSpace()->routeId, 701);
             EXPECT_EQ(courierState(501), 1);
         }},
        {"cancel_route_of_a_space_that_is_gone", 161, "/cancelRoute/10023/701/501", 1, "ok", 200,
         [](AnswerTest& t) { static_cast<MapAnswers&>(t).theMap()->selItem = nullptr; },
         [](AnswerTest& t) {
             // With nothing selected there is no space to clear, but the courier and both counters
             // must still be updated. The handler may not depend on selItem for them, nor
             // dereference it unchecked.
             EXPECT_EQ(courierState(501), 0);
             EXPECT_EQ(Lib::dockNum, 2);
             EXPECT_EQ(Lib::shipNum, 2);
             EXPECT_EQ(static_cast<MapAnswers&>(t).lastNotice(), "取消路线成功！");
         }},
    };
    for (const Row& row : rows) run(row);
}

// Where only "no" refuses, any other text is taken as a confirmation.
TEST_F(MapAnswers, MalformedAnswersCountAsConfirmations) {
    // Neither "ok" nor "no" nor valid JSON, so it reaches whatever each handler does with text it
    // does not recognise.
    const char* const garbled = "{garbled";
    const Row rows[] = {
        {"createdock", 159, "/createdock/", 0, garbled, 200,
         [](AnswerTest&) { Lib::to_jsonDockBUild = entries(1); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::to_jsonDockBUild), 0); }},
        {"buybuild_gives_id_0", 163, "/buyBuild/10023/1/500/9003/11/2/2", 0, garbled, 200,
         [](AnswerTest& t) {
             // The pending purchase carries the same path as the row's request and holds the
             // building through a RefPtr. Text without a number is read as id 0, which replaces
             // the building's own id.
             t.map->pendingBuilds.push_back({"/buyBuild/10023/1/500/9003/11/2/2", 0, 20,
                                             engine::RefPtr<MySprite>(t.building)});
         },
         [](AnswerTest& t) { EXPECT_EQ(t.building->idAuto, 0); }},
        {"route_speed_up", 189, "/route_accelerate/", 1, garbled, 200,
         [](AnswerTest&) { Lib::dGold = 30; },
         [](AnswerTest&) { EXPECT_EQ(Lib::goldAmount(), 470); }},
        {"sale", 195, "/build_sale/", 1, garbled, 200,
         [](AnswerTest& t) { t.map->selItem = t.building; },
         [](AnswerTest& t) { EXPECT_EQ(t.building->type, MySprite::TYPE_GROUND); }},
        {"dock_speed_up", 196, "/dock_accelerate/", 1, garbled, 200,
         [](AnswerTest& t) { t.map->selItem = t.idle; },
         [](AnswerTest& t) { EXPECT_EQ(t.idle->state, MySprite::DOCK_IDLE); }},
        {"cancel_route", 161, "/cancelRoute/10023/701/501", 1, garbled, 200, nullptr,
         [](AnswerTest& t) { EXPECT_EQ(t.route->routeId, -1); }},
    };
    for (const Row& row : rows) run(row);
}

// Entries added while the batch was on its way wait for the next flush.
TEST_F(MapAnswers, BatchEntriesAddedInFlightStay) {
    // Holding the address of the batch lets one loop cover four separate Lib members; the late
    // entry is appended through the same pointer.
    struct Case {
        const char* name;
        int kind;
        const char* path;
        Json::Value* batch;
    } cases[] = {
        {"createdock", 159, "/createdock/", &Lib::to_jsonDockBUild},
        {"shipstart", 164, "/shipstart/", &Lib::to_jsonShipStart},
        {"shipincome", 190, "/shipincome/", &Lib::to_jsonRouteIncome},
        {"buildincome", 191, "/buildincome/", &Lib::to_jsonBuildIncom},
    };
    for (const Case& c : cases) {
        *c.batch = entries(2);
        testserver::Script slow;
        slow.body = "ok";
        // The delay keeps the answer back long enough for an entry to be added while the request
        // is still open.
        slow.delaySeconds = 0.3;
        slow.once = true;
        server.script(c.path, slow);
        MyMap::addUrl(c.path, c.kind, 0);
        // The server must have received the request before the late entry is added, otherwise that
        // entry would travel with the first two. Waiting for exactly one target also needs the
        // list to be empty at the start of each case.
        ASSERT_TRUE(stage.stepUntil([&] { return server.targets().size() == 1; })) << c.name;
        Json::Value late;
        late["uid"] = "10023";
        late["routeId"] = 799;
        c.batch->append(late);
        ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; }))
            << c.name;
        // Two entries were sent and one came later, so exactly 799 must remain. Clearing the whole
        // batch would leave 0 and lose it; clearing nothing would leave 3 and send two of them
        // twice.
        ASSERT_EQ(Lib::jsonSize(*c.batch), 1) << c.name;
        EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(*c.batch, 0), "routeId"), 799) << c.name;
        freshMap();
    }
}

// Two purchases in quick succession: each answer reaches the building its
// request was for, and a refusal takes back that purchase's own points.
TEST_F(MapAnswers, BoughtBuildingsGetTheirOwnIdsAndRefusalsTheirOwnPoints) {
    struct Case {
        const char* name;
        const char* firstAnswer;
        const char* secondAnswer;
        // The ids and points expected at the end. Both purchases bring the points to 500 + 20 + 7
        // = 527; refusing the first leaves 507, refusing the second 520. A refused plot keeps its
        // local id, 9003 or 9004.
        int firstId, secondId, points;
    } cases[] = {
        {"both_answered", "9101", "9102", 9101, 9102, 527},
        {"first_refused", "no", "9102", 9003, 9102, 507},
        {"second_refused", "9101", "no", 9101, 9004, 520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::objIndex = 5;
        Lib::typeIndex = 4;
        Lib::maxTimes = 60;
        Lib::income = 30;
        Lib::getExp = 5;
        MySprite* plotA = addObject(MySprite::TYPE_GROUND, 9003);
        MySprite* plotB = addObject(MySprite::TYPE_GROUND, 9004);
        // A later object: the answer must not fall on the newest one.
        MySprite* other = addObject(MySprite::TYPE_BUILD, 9005);
        plotA->state = plotB->state = -1;
        Lib::dBuildExp = 20;
        map->selItem = plotA;
        map->addBuyBuild();
        // The shared dBuildExp is overwritten before the first answer arrives. A refusal of the
        // first purchase that read it then would take back 7 and end at 520 instead of 507, so
        // each purchase needs its own record.
        Lib::dBuildExp = 7;
        map->selItem = plotB;
        map->addBuyBuild();
        // Points are granted when the purchase is made, not when it is confirmed, which is why a
        // refusal has to take them back.
        EXPECT_EQ(Lib::BuildExp[0], 527);
        testserver::Script answer;
        answer.once = true;
        // The later script for a path is served first, so the second answer is registered before
        // the first. Each is used once; swapping the two blocks would swap the answers.
        answer.body = c.secondAnswer;
        server.script("/buyBuild/", answer);
        answer.body = c.firstAnswer;
        server.script("/buyBuild/", answer);
        // Moves the selection away from both plots, so an answer applied to the selected item
        // would miss its building.
        map->selItem = route;
        ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; }));
        EXPECT_EQ(plotA->idAuto, c.firstId);
        EXPECT_EQ(plotB->idAuto, c.secondId);
        EXPECT_EQ(other->idAuto, 9005);
        EXPECT_EQ(Lib::BuildExp[0], c.points);
        // The path carries the running total at the time of each purchase, 520 and then 527,
        // followed by the plot's local id. The order shows that the requests left in the order of
        // buying.
        EXPECT_EQ(server.targets(), (std::vector<std::string>{"/buyBuild/10023/1/520/9003/5/4/2",
                                                              "/buyBuild/10023/1/527/9004/5/4/2"}));
        // Refused purchases must leave the list too, or a later answer could be matched with an
        // old one.
        EXPECT_TRUE(map->pendingBuilds.empty());
        freshMap();
    }
}

} // namespace

namespace {

struct RestCase {
    const char* name;
    int kind;
    const char* path;
    Json::Value* batch;
    // The map's own counter for this batch. Setting it to the threshold makes the next frame fire,
    // which spares the test from running all the frames in between.
    int MyMap::*counter;
    int threshold;
    const char* answer;
    bool restSent; // the next firing sends the rest without a new entry
};

} // namespace

// A batch too long for one URL goes out in part; its rest goes with the next
// firing, new entries or not. After a "no" a firing without entries sends
// nothing.
TEST_F(MapAnswers, ABatchRestGoesOutAtTheNextFiring) {
    const RestCase cases[] = {
        {"route incomes in part", 190, "/shipincome/", &Lib::to_jsonRouteIncome,
         &MyMap::countShipIncome, 100, "ok", true},
        {"building incomes in part", 191, "/buildincome/", &Lib::to_jsonBuildIncom,
         &MyMap::countBuildIncome, 100, "ok", true},
        {"departures in part", 164, "/shipstart/", &Lib::to_jsonShipStart, &MyMap::countShipStart,
         200, "ok", true},
        {"route incomes refused", 190, "/shipincome/", &Lib::to_jsonRouteIncome,
         &MyMap::countShipIncome, 100, "no", false},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshMap();
        *c.batch = entries(200);
        ASSERT_TRUE(answerWith(c.kind, std::string(c.path) + "10023", c.answer, 0));
        ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; }));
        // How many entries fit depends on the length of the URL, so a partial send is checked only
        // by its bounds: something went out and something stayed.
        const int left = Lib::jsonSize(*c.batch);
        if (c.restSent) {
            ASSERT_GT(left, 0);
            ASSERT_LT(left, 200);
        } else {
            ASSERT_EQ(left, 200);
        }
        // Forgets the first request, so that the count below covers the next firing alone.
        server.clearRequests();
        map->*c.counter = c.threshold;
        stage.stepFrames(1);
        ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; }));
        // The whole rest has to fit into one request. With many more than 200 entries a third
        // would be needed, and the size check after this would fail.
        EXPECT_EQ(server.targets().size(), c.restSent ? 1u : 0u);
        if (c.restSent) EXPECT_EQ(Lib::jsonSize(*c.batch), 0);
        // Nothing more is owed: the following firing is quiet.
        server.clearRequests();
        // After a full send or a refusal, reaching the threshold again must queue nothing, as no
        // rest is left waiting to go out.
        map->*c.counter = c.threshold;
        stage.stepFrames(1);
        EXPECT_TRUE(Lib::v_url.empty());
    }
}

// A batch request that a city load drops unsent goes out at the next firing.
TEST_F(MapAnswers, ABatchDroppedByACityLoadGoesOutAtTheNextFiring) {
    freshMap();
    Lib::isPause = true; // the city is rebuilt on this map
    Json::Value income(Json::arrayValue);
    // A single short entry, so that the complete request text can be compared at the end.
    income.append(testsupport::parseJson(R"({"routeId": 701})"));
    Lib::to_jsonRouteIncome = income;
    // The order matters: the city load is queued ahead of the income request, which is thus still
    // waiting when the load clears the queue.
    MyMap::addUrl("", 142, 1);
    MyMap::addUrl("/shipincome/", 190, 0);
    ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; }));
    // Both requests belong to the load itself, which shows that the income request was dropped and
    // not merely delayed.
    ASSERT_EQ(server.targets().size(), 2u) << "the login and its friends step";
    // The load must have reused this map. Had it made another, setting the counter through the old
    // pointer below would not fire anything on the live one.
    ASSERT_EQ(MyMap::instance, map);
    server.clearRequests();
    map->countShipIncome = 100;
    stage.stepFrames(1);
    ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; }));
    EXPECT_EQ(server.targets(),
              (std::vector<std::string>{R"(/shipincome/10023/[{"routeId":701}])"}));
    EXPECT_EQ(Lib::jsonSize(Lib::to_jsonRouteIncome), 0);
}
