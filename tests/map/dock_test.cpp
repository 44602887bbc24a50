// Parking spaces built from the dock, route, courier, shop and friends
// documents: their state seen from the player's and from a friend's side, the
// route's times and where the courier stands, the paints of the special
// city, the route distance, and a courier put on a space later.
#include "map/MyMap.h"

#include "tests/map/ObjectStage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ObjectStage;

const int kMe = 10023, kAlice = 10031, kBob = 10032;

// The dock's own row id is 400 above its dock id, so a check on idAuto can tell the two numbers
// apart. Times are milliseconds here: 30000 turns up on the space as 30.
Json::Value dockEntry(int dockId, int state, int routeId, int times = 0, int paint = 1) {
    Json::Value e;
    e["dockId"] = dockId;
    e["id"] = 400 + dockId;
    e["objId"] = paint;
    e["state"] = state;
    e["times"] = times;
    e["routeId"] = routeId;
    return e;
}

// The ids tie the documents together: shipId 1 picks the shop row and sid 501 the courier record
// that SetUp adds. The remaining time of 30000 ms and the full time of 600 s differ on purpose, so
// a test sees which of the two a space took over.
Json::Value route(int id, int state, int from, int to) {
    Json::Value r;
    r["id"] = id;
    r["u_from"] = from;
    r["u_to"] = to;
    r["state"] = state;
    r["endtime"] = 600;
    r["times"] = 30000;
    r["passenger"] = 12;
    r["oil"] = 4;
    r["income"] = 90;
    r["exp"] = 11;
    r["shipId"] = 1;
    r["sid"] = 501;
    r["formScenceId"] = 1;
    r["toScenceId"] = 2;
    r["drawId"] = 0;
    r["lv"] = 3;
    return r;
}

// The fixture fills the shared Lib documents that addDock reads, so a space can be built from
// plain records without a server. Tests add their own routes and dock entries on top.
class DockTest : public ObjectStage {
protected:
    void SetUp() override {
        ObjectStage::SetUp();
        // Nothing adds this map to a scene, so the RefPtr is what keeps it alive through the test.
        map = engine::RefPtr<MyMap>(MyMap::create());
        Lib::jsonDock = Json::Value(Json::arrayValue);
        Lib::jsonRoute = Json::Value(Json::arrayValue);
        Json::Value courier;
        courier["id"] = 501;
        courier["exp_ship"] = 44;
        Lib::jsonIship.append(courier);
        Json::Value row;
        row["objId"] = 1;
        row["speed"] = 3;
        row["passenger"] = 20;
        row["income"] = 100;
        row["oil"] = 5;
        Lib::jsonShop["shipshops"].append(row);
        // With the player's geo of 7 these two give different distances: alice at 3 is |7 - 3| + 1
        // = 5 away, bob at 9 is |7 - 9| + 1 = 3.
        for (const auto& [uid, name, head, geo] :
             {std::tuple{kAlice, "alice", "3", 3}, std::tuple{kBob, "bob", "4", 9}}) {
            Json::Value f;
            f["uid"] = uid;
            f["username"] = name;
            f["headimg"] = head;
            f["geo"] = geo;
            Lib::jsonFriend.append(f);
        }
        Lib::jsonUser["headimg"] = "2";
        Lib::jsonUser["geo"] = 7;
    }
    void TearDown() override {
        // The map is let go before the base fixture takes its stage down.
        map = engine::RefPtr<MyMap>();
        ObjectStage::TearDown();
    }
    // The entry has to be in the document before the call, because addDock gets just the dock id
    // and looks the rest up. The result is null when no entry has that id.
    MySprite* build(const Json::Value& entry) {
        Lib::jsonDock.append(entry);
        return map->addDock(10, 300, MySprite::TYPE_DOCK, 99, Lib::jsonInt(entry, "dockId"));
    }
    // Tells whether the countdown runs, by asking for the scheduled Step callback. The cast turns
    // the MySprite member pointer into the selector type that isScheduled compares.
    static bool ticking(MySprite* o) {
        return o->isScheduled(static_cast<engine::SEL_SCHEDULE>(&MySprite::Step));
    }

    engine::RefPtr<MyMap> map;
};

// State 2 on the space marks a route the player takes part in, 3 one shared otherwise. In a
// friend's city the entry's value is read from the other side: an entry of 3 becomes 2 when the
// player is at either end, and an entry of 2 becomes 3.
TEST_F(DockTest, StateFromThePlayersAndFromAFriendsSide) {
    const struct {
        const char* name;
        int shownCity, entryState, from, to;
        int state;
    } cases[] = {
        {"own city, own route of state 1", kMe, 1, kMe, kAlice, 3},
        {"own city, own route of state 2", kMe, 2, kMe, kAlice, 2},
        {"own city, route to the player", kMe, 2, kAlice, kMe, 2},
        {"own city, route of others", kMe, 2, kAlice, kBob, 3},
        {"friend's city, route to the player of state 3", kAlice, 3, kAlice, kMe, 2},
        {"friend's city, route from the player of state 3", kAlice, 3, kMe, kAlice, 2},
        {"friend's city, state 2", kAlice, 2, kAlice, kMe, 3},
    };
    // The documents grow through the loop, so each case takes fresh dock and route ids; a repeated
    // id could find the record of an earlier case.
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shown city must be set before the build, since the state is worked out against it
        // while the space is made.
        Lib::uid = std::to_string(c.shownCity);
        Lib::jsonRoute.append(route(700 + id, 1, c.from, c.to));
        MySprite* d = build(dockEntry(id, c.entryState, 700 + id));
        ++id;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->state, c.state);
        ASSERT_NE(d->maoSprite, nullptr);
        // The full-pay marker lies under the other children, the shared one above.
        EXPECT_EQ(d->maoSprite->getZOrder(), c.state == 2 ? 0 : 10002);
    }
}

// The courier stands here when its route starts here and is ready, or ends here and has arrived or
// waits. A travelling courier stands at neither end, and the same route state gives the opposite
// answer at the other end.
TEST_F(DockTest, RouteRecordTimesAndWhereTheCourierStands) {
    const struct {
        const char* name;
        int routeState;
        bool startsHere;
        int times;
        bool courierHere;
        int icon; // icon tag over the space, 0 none
    } cases[] = {
        {"travelling from here", MySprite::ROUTE_TRAVEL, true, 30, false, 0},
        {"arrived at the other end", MySprite::ROUTE_ARRIVED, true, 600, false, 0},
        {"ready here", MySprite::ROUTE_READY, true, 600, true, MySprite::kTagStartIcon},
        {"arrived here", MySprite::ROUTE_ARRIVED, false, 600, true, MySprite::kTagIncomeIcon},
        {"waiting here", MySprite::ROUTE_WAITING, false, 600, true, MySprite::kTagStartIcon},
        {"ready at the other end", MySprite::ROUTE_READY, false, 600, false, 0},
    };
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jsonRoute.append(route(700 + id, c.routeState, c.startsHere ? kMe : kAlice,
                                    c.startsHere ? kAlice : kMe));
        MySprite* d = build(dockEntry(id, 2, 700 + id));
        ++id;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->routeState, c.routeState);
        // A travelling route takes its remaining 30000 ms as 30 s. In the other states the space
        // shows the full 600 s, and no countdown is scheduled.
        EXPECT_EQ(d->times, c.times);
        EXPECT_EQ(d->maxTime, 600);
        EXPECT_EQ(ticking(d), c.routeState == MySprite::ROUTE_TRAVEL);
        EXPECT_EQ(d->shipShown, c.courierHere);
        engine::Node* figure = d->getChildByTag(MySprite::kTagShip);
        EXPECT_EQ(figure != nullptr, c.courierHere);
        // One comparison covers both outcomes: the member points at the tagged child, or both are
        // null.
        EXPECT_EQ(d->shipSprite, figure);
        // Going through both tags also proves that the wrong icon is absent, and that a case with
        // 0 has neither.
        for (int tag : {MySprite::kTagStartIcon, MySprite::kTagIncomeIcon})
            EXPECT_EQ(d->getChildByTag(tag) != nullptr, tag == c.icon) << tag;

        // The record, the courier, its type and both users.
        EXPECT_EQ(d->uid, c.startsHere ? kMe : kAlice);
        EXPECT_EQ(d->u_to, c.startsHere ? kAlice : kMe);
        EXPECT_EQ(d->objId, 1);
        // The counter has already moved on, so the first case runs this with id 2 and expects 401.
        EXPECT_EQ(d->idAuto, 400 + id - 1);
        EXPECT_EQ(d->passenger, 12);
        EXPECT_EQ(d->oil, 4);
        EXPECT_EQ(d->income, 90);
        EXPECT_EQ(d->exp, 11);
        EXPECT_EQ(d->sid, 501);
        EXPECT_EQ(d->lv, 3);
        EXPECT_EQ(d->formScenceId, 1);
        EXPECT_EQ(d->toScenceId, 2);
        EXPECT_EQ(d->shipExp, 44);
        EXPECT_EQ(d->shipExpSent, 44);
        EXPECT_EQ(d->speed, 3);
        EXPECT_EQ(d->capacity, 20);
        EXPECT_EQ(d->baseIncome, 100);
        EXPECT_EQ(d->oilPerTrip, 5);
        EXPECT_EQ(d->distance, 5); // geo 7 here, 3 at alice's
        EXPECT_EQ(d->buildw, 192);
        EXPECT_EQ(d->buildH, 96 + 20); // courier picture height + 10 doubled
        // Alice is the far end in each case, so her name, head and level are looked for on
        // whichever side is not the player's.
        EXPECT_EQ(c.startsHere ? d->u_toName : d->u_fromName, "alice");
        EXPECT_EQ(c.startsHere ? d->u_toHead : d->u_fromHead, "3");
        EXPECT_EQ(c.startsHere ? d->u_fromName : d->u_toName, "me");
        EXPECT_EQ(c.startsHere ? d->u_fromLv : d->u_toLv, Lib::Lv);
        // Alice's friend record carries no level, which reads as 0.
        EXPECT_EQ(c.startsHere ? d->u_toLv : d->u_fromLv, 0);
        // The geo kept on the space is the partner's 3, not the player's own 7.
        EXPECT_EQ(d->geo, 3);
    }
}

TEST_F(DockTest, EntryWithoutRouteOrUnderConstruction) {
    // State 4 is a space under construction: it counts down its own 30 s without a route and shows
    // the first picture, while objId already holds paint 3.
    MySprite* building = build(dockEntry(1, 4, -1, 30000, 3));
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->times, 30);
    EXPECT_TRUE(ticking(building));
    EXPECT_EQ(Lib::ping, "ping1.png");
    EXPECT_EQ(building->objId, 3);
    EXPECT_EQ(building->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(building->getPosition(), engine::Vec2(20, 300));

    // The same 30000 ms and paint in state 1: the time is ignored, nothing ticks and the picture
    // is the one of paint 3.
    MySprite* idle = build(dockEntry(2, 1, -1, 30000, 3));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->times, 0);
    EXPECT_FALSE(ticking(idle));
    EXPECT_EQ(Lib::ping, "ping3.png");
    EXPECT_NE(idle->maoSprite, nullptr);
    EXPECT_EQ(idle->routeState, MySprite::ROUTE_NONE);

    // A route the route document does not hold: no route data, no marker.
    MySprite* lost = build(dockEntry(3, 2, 777));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->state, 2);
    EXPECT_EQ(lost->maoSprite, nullptr);
    EXPECT_EQ(lost->uid, -1);

    EXPECT_EQ(map->addDock(0, 0, MySprite::TYPE_DOCK, 1, 55), nullptr); // no entry
    // The failed call for dock 55 left no object behind; the three built before it are still
    // counted.
    EXPECT_EQ(map->mapObjects.size(), 3u);
}

// The pictures change at multiples of 2^31 / 5 = 429496729.6, and the draws sit on either side of
// the first edge and just past the others. Fifths 0 and 1 both give ping1; the largest draw stays
// in the last fifth and gives ping4.
TEST_F(DockTest, SpecialCityDrawsEachPaint) {
    Lib::HeadImg = "0";
    const struct {
        long draw;
        const char* picture;
    } cases[] = {
        {0, "ping1.png"},          {429496729, "ping1.png"},  {429496730, "ping1.png"},
        {858993460, "ping2.png"},  {1288490189, "ping3.png"}, {1717986919, "ping4.png"},
        {2147483647, "ping4.png"},
    };
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        int draws = 0;
        // The source counts its calls as well as fixing the value, so a build that drew twice
        // would fail even with the right picture.
        engine::Random::setSource([&] {
            ++draws;
            return c.draw;
        });
        MySprite* d = build(dockEntry(id++, 1, -1, 0, 2));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Lib::ping, c.picture);
        EXPECT_EQ(d->objId, 2); // the entry's paint, not the drawn one
        EXPECT_EQ(draws, 1);
    }
}

// The distance is the gap between the two geos plus one. A partner who is not a friend counts as
// geo 0, hence 7 - 0 + 1 = 8, and the special city gives 1 whatever the geos are.
TEST_F(DockTest, DistanceOfTheRoute) {
    const struct {
        const char* name;
        const char* userHead;
        int uid, uTo;
        int distance;
    } cases[] = {
        {"special city", "0", kMe, kAlice, 1},
        {"to a friend", "2", kMe, kAlice, 5},
        {"from a friend to the shown city", "2", kBob, kMe, 3},
        {"partner not among the friends", "2", kMe, 99, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jsonUser["headimg"] = c.userHead;
        // A bare space with its two ends set by hand keeps the route and dock documents out of the
        // calculation.
        MySprite* d = place("ping1.png", MySprite::TYPE_DOCK, 2);
        d->uid = c.uid;
        d->u_to = c.uTo;
        map->Jugedistance(d);
        EXPECT_EQ(d->distance, c.distance);
        EXPECT_EQ(Lib::hx_distance, c.distance);
    }
}

TEST_F(DockTest, CourierPutOnTheSpaceOfItsRoute) {
    Lib::jsonRoute.append(route(701, MySprite::ROUTE_ARRIVED, kAlice, kMe));
    MySprite* d = build(dockEntry(1, 2, 701));
    ASSERT_NE(d, nullptr);
    // The build has already put the courier here. Figure, icon, flags and distance are taken off
    // again so that the later checks can pass only through addDockShip.
    d->removeChildByTag(MySprite::kTagShip);
    d->removeChildByTag(MySprite::kTagIncomeIcon);
    d->shipShown = false;
    d->shipSprite = nullptr;
    d->distance = 0;

    // No space has route 999, so the call must change nothing: no sound, no figure, and the level
    // stays at the route's 3.
    map->addDockShip(999, 1, 1, 7, 4, 60);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(d->getChildByTag(MySprite::kTagShip), nullptr);
    EXPECT_EQ(d->lv, 3);

    map->addDockShip(701, 1, 1, 7, 4, 60);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"warning.caf"});
    auto* figure = dynamic_cast<MySprite*>(d->getChildByTag(MySprite::kTagShip));
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(d->shipShown);
    EXPECT_EQ(d->shipSprite, figure);
    EXPECT_EQ(figure->type, MySprite::TYPE_SHIP);
    EXPECT_EQ(figure->objId, 1);
    EXPECT_EQ(figure->routeId, 701);
    EXPECT_EQ(figure->capacity, 20);
    EXPECT_NE(figure->getChildByTag(MySprite::kTagShipPicture), nullptr);
    // Level 4 and experience 60 come from the arguments and replace the 3 and 44 read from the
    // documents. The experience also counts as sent, so it does not look like a fresh gain.
    EXPECT_EQ(d->lv, 4);
    EXPECT_EQ(d->shipExpSent, 60);
    EXPECT_EQ(d->drawId, 1);
    EXPECT_EQ(d->distance, 5); // its own, not the one passed
    EXPECT_NE(d->getChildByTag(MySprite::kTagIncomeIcon), nullptr);
    EXPECT_EQ(d->u_fromName, "alice");
}

TEST_F(DockTest, CityBuildShowsTheSpacesWithTheirCouriers) {
    for (const auto& [dockId, x, y] : {std::tuple{301, 60, 200}, std::tuple{302, 110, 230}}) {
        Json::Value place;
        place["dockId"] = dockId;
        place["objId"] = 1;
        place["types"] = MySprite::TYPE_DOCK;
        place["x"] = x;
        place["y"] = y;
        place["scenceId"] = 0;
        Lib::jsonMap0Info.append(place);
    }
    Lib::jsonMapInfo = Json::Value(Json::arrayValue);
    Lib::jsonRoute.append(route(701, MySprite::ROUTE_READY, kMe, kAlice));
    Lib::jsonDock.append(dockEntry(301, 2, 701, 0, 2));
    Lib::jsonDock.append(dockEntry(302, 1, -1));
    // The fixture's map was made before these documents were filled, so it is dropped and a new
    // one is built from them.
    map = engine::RefPtr<MyMap>();
    MyMap* shown = MyMap::create();
    layer->addChild(shown);
    stage.stepFrames(1);

    ASSERT_EQ(shown->mapObjects.size(), 2u);
    MySprite* ready = shown->mapObjects[0];
    MySprite* idle = shown->mapObjects[1];
    EXPECT_EQ(ready->getParent(), shown->spr_map);
    EXPECT_EQ(ready->getTag(), MyMap::kTagDock);
    EXPECT_EQ(ready->dockId, 301);
    EXPECT_EQ(Lib::ping, "ping1.png"); // the last space built
    // Lib::ping is shared and already holds the second space's picture. The cache hands back the
    // same texture for the same file, so comparing textures still shows which picture the first
    // space got.
    EXPECT_EQ(ready->getTexture(), engine::TextureCache::getInstance()->addImage("ping2.png"));
    EXPECT_TRUE(ready->shipShown);
    EXPECT_NE(ready->getChildByTag(MySprite::kTagStartIcon), nullptr);
    EXPECT_EQ(ready->state, 2);
    EXPECT_EQ(idle->routeState, MySprite::ROUTE_NONE);
    EXPECT_EQ(idle->getChildByTag(MySprite::kTagShip), nullptr);

    // The courier figure outlives the frame only where it stands.
    stage.stepFrames(1);
    ASSERT_NE(ready->shipSprite, nullptr);
    EXPECT_EQ(ready->shipSprite->getParent(), ready);
    EXPECT_NE(ready->shipSprite->getChildByTag(MySprite::kTagShipPicture), nullptr);
}

} // namespace
