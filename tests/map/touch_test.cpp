// The map layer's touches: the gate of the first frames, the HUD hit test,
// the map picture kept inside the screen while dragged, and the route
// precondition.
#include "map/MySprite.h"
#include "panels/subLayer.h"
#include "tests/map/MapButtonStage.h"
#include "widgets/Message.h"

namespace {

using engine::Vec2;
using testsupport::MapButtonTest;

// Each place is tapped twice, with buildFrames at 0 and then at 20. The first tap must be ignored
// and only the second may open the panel, so the frame gate and the hit zone are checked together.
TEST_F(MapButtonTest, HudTapsOpenTheirPanelsOnceTheMapHasSettled) {
    const struct {
        const char* name;
        Vec2 window; // origin top-left
        int panel;
    } cases[] = {
        {"head frame, guest account", {10, 10}, 141},
        {"VIP badge", {280, 70}, 253},
        {"build-degree zone", {850, 20}, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map->buildFrames = 0;
        stage.tap(c.window.x, c.window.y);
        EXPECT_EQ(map->openPanel, nullptr) << "the map has not settled yet";
        map->buildFrames = 20;
        stage.tap(c.window.x, c.window.y);
        ASSERT_NE(map->openPanel, nullptr);
        EXPECT_EQ(map->openPanel->state, c.panel);
        // The next row expects openPanel to be null after its first tap, so the panel has to go
        // here.
        map->closeSubLayer();
    }
}

TEST_F(MapButtonTest, ToggleArrowTapHidesAndBringsBackTheBar) {
    map->buildFrames = 20;
    engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
    // Read before the first tap, because hiding moves the bar away and the second tap must restore
    // exactly this position.
    const Vec2 shown = bar->getPosition();
    stage.tap(930, 600);
    EXPECT_FALSE(map->isMenuShow);
    // Hiding parks the bar far outside the 960 x 640 screen; the arrow itself stays tappable at
    // its old place.
    EXPECT_EQ(bar->getPosition(), Vec2(5000, 5000));
    stage.tap(930, 600);
    EXPECT_TRUE(map->isMenuShow);
    EXPECT_EQ(bar->getPosition(), shown);
}

// The picture has to cover the 960 x 640 screen, which limits its position to x from 960 - w to 0
// and y from 640 to h. With w = 2000, x may run from -1040 to 0. The two flags tell judgeMap() the
// direction of the move, and each row that crosses a limit passes the direction leading to it.
TEST_F(MapButtonTest, MapPictureStaysInsideTheScreenOnTheSideItMovesToward) {
    const engine::Size size = map->spr_map->getContentSize();
    const float w = size.width, h = size.height;
    // A picture no larger than the screen would leave no range between the limits, and the
    // expected positions would mean nothing.
    ASSERT_GT(w, 960);
    ASSERT_GT(h, 640);
    const struct {
        const char* name;
        Vec2 target;
        bool left, up;
        Vec2 placed;
    } cases[] = {
        {"inside", {-100, 700}, true, true, {-100, 700}},
        {"past the left edge", {30, 700}, false, true, {0, 700}},
        {"past the right edge", {960 - w - 30, 700}, true, true, {960 - w, 700}},
        {"past the top", {-100, 600}, true, false, {-100, 640}},
        {"past the bottom", {-100, h + 30}, true, true, {-100, h}},
        {"past a corner", {30, 600}, false, false, {0, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map->judgeMap(c.target, c.left, c.up);
        EXPECT_EQ(map->spr_map->getPosition(), c.placed);
    }
}

TEST_F(MapButtonTest, DraggingMovesTheMapOnlyOnceTheGuideIsOver) {
    const struct {
        const char* name;
        int step;
        bool moves;
    } cases[] = {{"guide over", 100, true}, {"guide running", 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jxIndex = c.step;
        map->buildFrames = 20;
        map->spr_map->setPosition(-200, 700);
        // The drag goes 50 to the left and 20 down. Window y grows downward and node y upward, so
        // (-200, 700) becomes (-250, 680).
        stage.drag(Vec2(500, 300), Vec2(450, 320));
        const Vec2 expected = c.moves ? Vec2(-250, 680) : Vec2(-200, 700);
        EXPECT_EQ(map->spr_map->getPosition(), expected);
    }
    // The guide step is a static of Lib and outlives the map, so it goes back to the value that
    // stands for a finished guide.
    Lib::jxIndex = 100;
}

// The first and last rows differ only in the appended courier, the last two only in the friends'
// number of spaces, so each dialog is tied to one missing condition.
TEST_F(MapButtonTest, RouteNeedsAnIdleCourierAndAFriendWithASpace) {
    const char* idle = R"({"id": 9, "objId": 1, "drawId": 0, "exp_ship": 0, "exp": 1,
                          "lv": 1, "state": 0, "speed": 2})";
    const struct {
        const char* name;
        bool idleCourier;
        int friendSpaces;
        bool result;
        int dialog;
    } cases[] = {
        {"no idle courier", false, 2, false, 69},
        {"no friend with a space", true, 0, false, 71},
        {"both", true, 2, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the couriers and friends anew; without it the courier appended in one row would
        // still be there in the next.
        testsupport::prepareGame();
        if (c.idleCourier) Lib::jsonIship.append(testsupport::preparedDocument(idle));
        for (Json::Value& user : Lib::jsonFriend) user["dockNum"] = c.friendSpaces;
        // 4 is a marker: success must set shipJsonIndex to -1, while a refusal must leave it as it
        // was.
        Lib::shipJsonIndex = Lib::friendJsonIndex = 4;
        // Cleared so that a 0 afterwards shows that no dialog was opened.
        Message::state = 0;
        EXPECT_EQ(map->isFreeShipFriend(), c.result);
        EXPECT_EQ(Message::state, c.dialog);
        EXPECT_EQ(Lib::shipJsonIndex, c.result ? -1 : 4);
        map->removeChildByTag(Message::kTagDialog);
    }
}

} // namespace

namespace {

// What a state means depends on the type: 1 is an idle parking space (type 6) but a building still
// under construction (type 4).
struct Tapped {
    int type, state, routeState;
};

// A space with a route opens panel 128 in either city, while the dialogs for idle or unfinished
// objects appear only in the player's own. During the guide a tap works only at the matching step:
// step 13 opens the panel and moves on to 14, step 5 does nothing.
TEST_F(MapButtonTest, TapOnAMapObjectActsByTypeStateAndCity) {
    const struct {
        const char* name;
        Tapped object;
        bool own;
        int step;
        int panel;  // 0: none
        int dialog; // 0: none
        bool ring;
        int stepAfter;
    } cases[] = {
        {"space with a route", {6, 2, 1}, true, 100, 128, 0, false, 100},
        {"space with a route, friend's city", {6, 2, 1}, false, 100, 128, 0, false, 100},
        {"space with a route, guide elsewhere", {6, 2, 1}, true, 5, 0, 0, false, 5},
        {"space with a route, guide step 13", {6, 2, 1}, true, 13, 128, 0, false, 14},
        {"idle space, no idle courier", {6, 1, -1}, true, 100, 0, 69, false, 100},
        {"idle space, friend's city", {6, 1, -1}, false, 100, 0, 0, false, 100},
        {"space under construction", {6, 4, -1}, true, 100, 0, 108, false, 100},
        {"building under construction", {4, 1, -1}, true, 100, 0, 109, false, 100},
        {"building under construction, friend's", {4, 1, -1}, false, 100, 0, 0, false, 100},
        {"producing building", {4, 2, -1}, true, 100, 0, 0, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::uid = c.own ? Lib::myUid : "10031";
        Lib::jxIndex = c.step;
        Message::state = 0;
        // The RefPtr keeps the sprite alive after it leaves the map picture at the end of the row.
        engine::RefPtr<MySprite> object(MySprite::create());
        object->type = c.object.type;
        object->state = c.object.state;
        object->routeState = c.object.routeState;
        object->idAuto = 77;
        object->objId = 2;
        map->spr_map->addChild(object.get(), 0, c.object.type == 6 ? MyMap::kTagDock : 10014);
        map->selItem = object.get();
        map->jugeSelect(object.get());
        EXPECT_EQ(map->openPanel ? map->openPanel->state : 0, c.panel);
        EXPECT_EQ(Message::state, c.dialog);
        EXPECT_EQ(map->getChildByTag(MyMap::kTagRingMenu) != nullptr, c.ring);
        EXPECT_EQ(Lib::jxIndex, c.stepAfter);
        // The panel finds its parking space through Lib::dockId, which must hold the idAuto of the
        // tapped object.
        if (c.panel) EXPECT_EQ(Lib::dockId, 77);
        if (c.ring) {
            EXPECT_TRUE(map->isBuildMenu);
            EXPECT_EQ(map->buildMenuItem, object.get());
        }
        // All rows share one map, so panel, dialog and ring menu are removed and the menu's fields
        // cleared before the sprite they refer to goes away.
        map->closeSubLayer();
        map->removeChildByTag(Message::kTagDialog);
        map->removeChildByTag(MyMap::kTagRingMenu);
        map->isBuildMenu = false;
        map->buildMenuItem = nullptr;
        object->removeFromParentAndCleanup(true);
    }
    Lib::uid = Lib::myUid;
    Lib::jxIndex = 100;
}

// The tapped figure is not a parking space. jugeSelect() has to find the space with the same
// routeId, 701, and select it before it can compare the food needed with the food in stock.
TEST_F(MapButtonTest, CourierReadyToLeaveWithoutFoodAsksForFood) {
    engine::RefPtr<MySprite> dock(MySprite::create());
    engine::RefPtr<MySprite> figure(MySprite::create());
    dock->type = 6;
    dock->routeId = 701;
    dock->routeState = 0;
    // One more than the player owns, so the route is short of food whatever the stock is.
    dock->oil = Lib::Oil + 1;
    figure->type = 0;
    figure->routeId = 701;
    map->mapObjects.push_back(dock.get());
    map->selItem = nullptr;
    map->jugeSelect(figure.get());
    EXPECT_EQ(map->selItem, dock.get());
    EXPECT_EQ(Message::state, 121);
    EXPECT_TRUE(shows("食物不足，请购买食物！"));
    // The list was given a plain pointer, so the entry has to go before the RefPtr releases the
    // sprite.
    map->mapObjects.pop_back();
}

// Both plots have type -1 and differ only in state, where -1 means free. The arrow is a child with
// tag 10019, and removeJiantou() must take it off again.
TEST_F(MapButtonTest, FreePlotArrowsMarkOnlyFreePlots) {
    engine::RefPtr<MySprite> free(MySprite::create());
    engine::RefPtr<MySprite> built(MySprite::create());
    free->type = built->type = -1;
    free->state = -1;
    built->state = 0;
    map->mapObjects.push_back(free.get());
    map->mapObjects.push_back(built.get());
    map->addJiantou();
    EXPECT_NE(free->getChildByTag(10019), nullptr);
    EXPECT_EQ(built->getChildByTag(10019), nullptr);
    map->removeJiantou();
    EXPECT_EQ(free->getChildByTag(10019), nullptr);
    // Drops exactly the two entries pushed above and leaves the map's own objects in place.
    map->mapObjects.resize(map->mapObjects.size() - 2);
}

} // namespace

namespace {

// The touch that closes the ring menu is used up by that: it also clears the selection and must
// not start a map drag, so isMapTouch stays false.
TEST_F(MapButtonTest, NextMapTouchOnlyClosesTheRingMenu) {
    engine::RefPtr<MySprite> building(MySprite::create());
    building->type = 4;
    building->state = 2;
    map->spr_map->addChild(building.get(), 0, 10014);
    map->selItem = building.get();
    map->drawBuildMenu();
    ASSERT_NE(map->getChildByTag(MyMap::kTagRingMenu), nullptr);
    // Past the gate of the first frames; otherwise the tap would be ignored and the menu would
    // stay open.
    map->buildFrames = 20;
    stage.tap(480, 400);
    EXPECT_EQ(map->getChildByTag(MyMap::kTagRingMenu), nullptr);
    EXPECT_FALSE(map->isBuildMenu);
    EXPECT_EQ(map->selItem, nullptr);
    EXPECT_FALSE(map->isMapTouch);
    building->removeFromParentAndCleanup(true);
}

} // namespace
