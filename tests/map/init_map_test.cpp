// The city area build on a small fixture city put straight into the map
// documents: the order from the top of the map down and the area filter, each
// record's object, the anchor table, what a missing picture leaves out, and
// the objects-only rebuild that keeps the layer and re-points the selection.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngBytes.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// One "mapinfo_user" entry.
struct Obj {
    // Values are listed in this order, so a test's row reads id, x, y, objId, types, state and so
    // on. x and y are design units, y counted down from the top of the map. times is in
    // milliseconds: 5000 is expected back from the build as 5. area goes out as "scenceId".
    int id, x, y, objId, types, state = 1, times = 0, maxTime = 0, scal = 0, area = 0;
};
// One "map0info_user" entry with its "dock" entry.
struct Dock {
    int dockId, id, x, y, state = 1, paint = 1, area = 0;
};

// Writes one entry for each object in the given order, which matters because objects with equal y
// end up in an order that depends on it. The level is fixed at 1, the lv that the record test
// expects.
Json::Value mapInfo(const std::vector<Obj>& objects) {
    Json::Value doc(Json::arrayValue);
    for (const Obj& o : objects) {
        Json::Value e;
        e["id"] = o.id;
        e["x"] = o.x;
        e["y"] = o.y;
        e["objId"] = o.objId;
        e["types"] = o.types;
        e["state"] = o.state;
        e["times"] = o.times;
        e["maxTime"] = o.maxTime;
        e["scal"] = o.scal;
        e["level"] = 1;
        e["scenceId"] = o.area;
        doc.append(e);
    }
    return doc;
}

// Replaces the three city documents whole, so nothing of an earlier case stays behind. It must run
// before the map is built or rebuilt, since the build takes its objects from them. A parking space
// needs two entries joined by dockId: its place on the map, and its state in the dock list.
void setCity(const std::vector<Obj>& objects, const std::vector<Dock>& docks) {
    Lib::jsonMapInfo = mapInfo(objects);
    Lib::jsonMap0Info = Json::Value(Json::arrayValue);
    Lib::jsonDock = Json::Value(Json::arrayValue);
    for (const Dock& d : docks) {
        Json::Value place;
        place["x"] = d.x;
        place["y"] = d.y;
        place["objId"] = d.paint;
        place["types"] = MySprite::TYPE_DOCK;
        place["scal"] = 0;
        place["scenceId"] = d.area;
        place["dockId"] = d.dockId;
        Lib::jsonMap0Info.append(place);
        Json::Value entry;
        entry["dockId"] = d.dockId;
        entry["id"] = d.id;
        entry["objId"] = d.paint;
        entry["state"] = d.state;
        entry["times"] = 0;
        entry["routeId"] = -1;
        Lib::jsonDock.append(entry);
    }
}

// "b<idAuto>" for objects, "d<dockId>" for parking spaces.
std::string label(const MySprite* o) {
    // Gives null the same text that the rebuild cases use for a pointer to nothing, so a lost
    // selection can be compared like any other.
    if (!o) return "none";
    // The letter keeps the two number ranges apart: building 7 is "b7" and parking space 7 is
    // "d7". A space goes by its dockId and not by idAuto, because its id may change between two
    // builds.
    return o->type == MySprite::TYPE_DOCK ? "d" + std::to_string(o->dockId)
                                          : "b" + std::to_string(o->idAuto);
}

std::vector<std::string> labels(const std::vector<MySprite*>& objects) {
    std::vector<std::string> out;
    for (const MySprite* o : objects) out.push_back(label(o));
    return out;
}

class InitMapTest : public ::testing::Test {
protected:
    // Puts a black picture of each listed size into a package directory of the test's own, then
    // clears the shared state, then fills the shop. The shop comes last because reset() empties
    // jsonShop.
    void SetUp() override {
        const std::string package = root.path() + "package/";
        std::filesystem::create_directories(package);
        for (const Picture& p : kPictures)
            root.write(
                "package/" + p.name,
                testsupport::pngBytes(p.w, p.h, 3, std::vector<unsigned char>(p.w * p.h * 3)));
        engine::FileUtils::getInstance()->setPackageDirectory(package);
        engine::FileUtils::getInstance()->setWritablePath(root.path());
        reset();
        Json::Value rows(Json::arrayValue);
        // Each row is type, id, times, silver and exp. Id 3 appears twice on purpose: the build is
        // expected to apply both rows in turn, so the later one (50, 5, 2) wins. Id 1 has no row
        // and shows what stays when the shop knows nothing.
        for (const auto& [type, id, times, silver, exp] : std::vector<std::array<int, 5>>{
                 {4, 2, 60, 15, 7}, {4, 3, 40, 4, 1}, {4, 3, 50, 5, 2}}) {
            Json::Value row;
            row["shopType"] = type;
            row["objId"] = id;
            row["times"] = times;
            row["sliver"] = silver;
            row["exp"] = exp;
            rows.append(row);
        }
        Lib::jsonShop["buildshops"] = rows;
    }
    // The caches and Lib's values are global to the process. Without this, a later test would find
    // pictures cached from a directory that is no longer in use.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::FileUtils::getInstance()->setWritablePath("");
        reset();
    }
    // Sets the Lib values the build depends on to a plain city: area 0, not paused, and HeadImg
    // "1", since "0" makes each building produce. Values not named here, such as v_build and
    // Sliver, stay as they are, so a test that changes them has to restore them itself.
    static void reset() {
        Lib::isPause = false;
        Lib::isrouteFlsh = false;
        Lib::isF = true;
        Lib::HeadImg = "1";
        Lib::scenceId = 0;
        Lib::uid = "a";
        Lib::jsonMapInfo = Lib::jsonMap0Info = Lib::jsonDock = Lib::jsonShop = Json::Value();
    }
    // Deletes the file only. A texture already in the cache would still be found, so the cache has
    // to be emptied before the next build.
    void removePicture(const std::string& name) {
        std::filesystem::remove(root.path() + "package/" + name);
    }
    // A map scene on its own stage, run for its first frame (the build).
    MyMap* showMap(testsupport::Stage& stage) {
        // The map hangs in the scene that the caller's stage runs, so the returned pointer is good
        // only while that stage lives. Documents, area and HeadImg have to be set before this
        // call.
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        scene->addChild(map);
        stage.runScene(scene);
        EXPECT_FALSE(map->isNotBuilt);
        return map;
    }

    struct Picture {
        std::string name;
        int w, h;
    };
    // The sizes are chosen so that a size tells which picture was used: width 90 is the empty lot,
    // 100 the foundation, 60, 64 and 50 the buildings 1 to 3, and heights 800 and 600 the maps of
    // areas 0 and 1.
    const std::vector<Picture> kPictures = {
        {"map0.png", 200, 800},       {"map1.png", 200, 600}, {"diji.png", 100, 50},
        {"build-1.png", 90, 40},      {"build1.png", 60, 80}, {"build2.png", 64, 64},
        {"build3.png", 50, 50},       {"25.png", 30, 30},     {"ping0.png", 70, 30},
        {"ping1.png", 72, 30},        {"mao0.png", 10, 10},   {"ui1.png", 96, 96},
        {"ui-touxiang1.png", 80, 80},
    };
    testsupport::TempDir root;
};

TEST_F(InitMapTest, ObjectsOfTheShownAreaFromTopToBottom) {
    const struct {
        const char* name;
        int area;
        std::vector<Obj> objects;
        std::vector<Dock> docks;
        // Expected labels, smallest design y first. The orders can be retraced by listing objects
        // before parking spaces and then swapping each place with the smallest y left: 20, 10, 10,
        // 5 becomes 5, 10, 10, 20, which gives d8, b2, d7, b1. A stable sort would fail the first
        // case.
        std::vector<std::string> order;
    } cases[] = {
        // Not a stable sort: the 3 passes over both 5s and turns them round.
        {"equal y after a smaller one",
         0,
         {{1, 10, 5, 1, 4}, {2, 20, 5, 1, 4}, {3, 30, 3, 1, 4}},
         {},
         {"b3", "b2", "b1"}},
        {"mixed",
         0,
         {{1, 0, 30, 1, 4}, {2, 0, 20, 1, 4}, {3, 0, 10, 1, 4}, {4, 0, 20, 1, 4}},
         {},
         {"b3", "b2", "b4", "b1"}},
        {"parking spaces among the others; equal y keeps the documents' order",
         0,
         {{1, 0, 20, 1, 4}, {2, 0, 10, 1, 4}},
         {{7, 70, 0, 10}, {8, 80, 0, 5}},
         {"d8", "b2", "d7", "b1"}},
        {"other areas left out",
         1,
         {{1, 0, 10, 1, 4, 1, 0, 0, 0, 0},
          {2, 0, 20, 1, 4, 1, 0, 0, 0, 1},
          {3, 0, 5, -1, -1, 1, 0, 0, 0, 1}},
         {{7, 70, 0, 1, 1, 1, 0}, {8, 80, 0, 30, 1, 1, 1}},
         {"b3", "b2", "d8"}},
        {"empty documents", 0, {}, {}, {}},
        // Doubling such coordinates would overflow an int.
        {"far-out coordinates",
         0,
         {{1, 2000000000, 2000000000, 1, 4}, {2, 0, -2000000000, 1, 4}},
         {},
         {"b2", "b1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The area is set along with the documents because the filter applies during the build. A
        // new stage for each case makes the build run afresh.
        setCity(c.objects, c.docks);
        Lib::scenceId = c.area;
        testsupport::Stage stage;
        MyMap* map = showMap(stage);
        EXPECT_EQ(labels(map->mapObjects), c.order);
        ASSERT_NE(map->spr_map, nullptr);
        const float height = c.area == 0 ? 800 : 600; // the area's own map picture
        EXPECT_EQ(map->spr_map->getContentSize().height, height);
        EXPECT_NE(map->getChildByTag(MyMap::kTagHeadFrame), nullptr);
        // The map picture's children are the built objects and nothing else, so a record of
        // another area may not leave a node behind.
        EXPECT_EQ(map->spr_map->getChildrenCount(), c.order.size());
        // Both counts are of the records in the documents, before the area filter. In the case
        // with other areas they are 3 and 2, though only three objects are built.
        EXPECT_EQ(map->mapInfoCount, static_cast<int>(c.objects.size()));
        EXPECT_EQ(map->map0InfoCount, static_cast<int>(c.docks.size()));
        for (std::size_t i = 0; i < map->mapObjects.size(); ++i) {
            MySprite* o = map->mapObjects[i];
            SCOPED_TRACE(label(o));
            EXPECT_EQ(o->getParent(), map->spr_map);
            // The place in the list is also the drawing order, so an object further down the map
            // covers one above it.
            EXPECT_EQ(o->getZOrder(), static_cast<int>(i));
            EXPECT_EQ(o->getTag(), o->type == MySprite::TYPE_DOCK ? 10001 : 10014);
            // gridX stays in design units and is doubled only here, as a float, so that 2000000000
            // does not overflow. gridY is already doubled and turned round, and is used as it is.
            EXPECT_EQ(o->getPosition().x, 2.0f * static_cast<float>(o->gridX));
            EXPECT_EQ(o->getPosition().y, static_cast<float>(o->gridY));
            // Design y from the top, doubled, in the picture's own coordinates.
            int designY = -1;
            for (const Obj& obj : c.objects)
                if (o->type != MySprite::TYPE_DOCK && obj.id == o->idAuto) designY = obj.y;
            for (const Dock& d : c.docks)
                if (o->type == MySprite::TYPE_DOCK && d.dockId == o->dockId) designY = d.y;
            // Worked out in double and held to the int range before the cast, which would
            // otherwise be undefined. On the 800 high map, y 10 gives 780, y 2000000000 gives
            // -3999999200 and so INT_MIN, and y -2000000000 gives INT_MAX.
            const double expectedY =
                std::clamp(height - 2.0 * designY, double(INT_MIN), double(INT_MAX));
            EXPECT_EQ(o->gridY, static_cast<int>(expectedY));
        }
    }
}

TEST_F(InitMapTest, EachRecordBecomesItsObject) {
    const struct {
        const char* name;
        Obj record;
        const char* headImg;
        // What the build must make of the record. A lot without a building gets state -1 whatever
        // its document says. With no shop row, income is 0 and exp 30.
        int state, times, maxTime, income, exp;
        float ownWidth, pictureWidth; // 0: no picture on the foundation
        bool mirrored;
    } cases[] = {
        {"free plot with a stale state", {1, 0, 0, -1, -1, 2}, "1", -1, 0, 0, 0, 30, 90, 0, false},
        {"empty lot of a building", {1, 0, 0, -1, 4, 0}, "1", -1, 0, 0, 0, 30, 90, 0, false},
        {"under construction, no shop row",
         {1, 0, 0, 1, 4, 1, 5000, 60000},
         "1",
         1,
         5,
         60000,
         0,
         30,
         100,
         60,
         false},
        {"inactive: foundation alone", {1, 0, 0, 1, 4, 0}, "1", 0, 0, 0, 0, 30, 100, 0, false},
        {"income ready: the whole time has run",
         {1, 0, 0, 2, 4, 3, 1000, 60000},
         "1",
         3,
         60,
         60,
         15,
         7,
         100,
         64,
         false},
        {"every matching shop row in turn",
         {1, 0, 0, 3, 4, 2},
         "1",
         2,
         0,
         50,
         5,
         2,
         100,
         50,
         false},
        {"more than ten hours elapsed is not believed",
         {1, 0, 0, 1, 4, 2, 36000001},
         "1",
         2,
         99,
         0,
         0,
         30,
         100,
         60,
         false},
        {"ten hours exactly",
         {1, 0, 0, 1, 4, 2, 36000000},
         "1",
         2,
         36000,
         0,
         0,
         30,
         100,
         60,
         false},
        {"mirrored", {1, 0, 0, 1, 4, 1, 0, 0, 1}, "1", 1, 0, 0, 0, 30, 100, 60, true},
        {"special city: every building produces",
         {1, 0, 0, 1, 4, 0},
         "0",
         2,
         0,
         0,
         0,
         30,
         100,
         60,
         false},
        {"decoration named by its id alone",
         {1, 0, 0, 25, 9, 1},
         "1",
         1,
         0,
         0,
         0,
         30,
         100,
         30,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCity({c.record}, {});
        // Set for each case, because the fixture resets it only once per test and the special
        // city's "0" would otherwise carry over into the next case.
        Lib::HeadImg = c.headImg;
        testsupport::Stage stage;
        MyMap* map = showMap(stage);
        ASSERT_EQ(map->mapObjects.size(), 1u);
        MySprite* o = map->mapObjects[0];
        EXPECT_EQ(o->type, c.record.types);
        EXPECT_EQ(o->objId, c.record.objId);
        EXPECT_EQ(o->idAuto, 1);
        // An object that is no parking space carries -1 here.
        EXPECT_EQ(o->dockId, -1);
        EXPECT_EQ(o->lv, 1);
        EXPECT_EQ(o->state, c.state);
        // Milliseconds become seconds: 36000000 gives 36000, while one millisecond more is past
        // the limit and gives 99. In state 3 the elapsed time is replaced by the whole time, so a
        // record with 1000 of 60000 still reports 60.
        EXPECT_EQ(o->times, c.times);
        // A matching shop row supplies this in seconds, 60 for building 2 and 50 for building 3.
        // Without a row the document's 60000 stays undivided.
        EXPECT_EQ(o->maxTime, c.maxTime);
        EXPECT_EQ(o->income, c.income);
        EXPECT_EQ(o->exp, c.exp);
        // The object itself is the lot picture (90) or the foundation (100). The building is a
        // child of the foundation, so its width is checked separately below.
        EXPECT_EQ(o->getContentSize().width, c.ownWidth);
        EXPECT_EQ(o->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(o->isFlipX(), c.mirrored);
        engine::Node* picture = o->getChildByTag(MySprite::kTagPicture);
        // A missing child counts as width 0, so one comparison covers both the size of the picture
        // and its absence.
        EXPECT_EQ(picture ? picture->getContentSize().width : 0.0f, c.pictureWidth);
    }
}

TEST_F(InitMapTest, AnchorTable) {
    const struct {
        int type, id;
        Vec2 anchor;
    } cases[] = {
        {0, 1, {15, 45}},  {0, 22, {37, 74}}, {0, 39, {59, 86}},  {0, 40, {0, 0}},
        {0, 0, {0, 0}},    {4, 1, {44, 24}},  {4, 20, {46, 104}}, {4, 23, {37, 150}},
        {4, 25, {60, 95}}, {4, 26, {0, 0}},   {4, 0, {0, 0}},     {5, 0, {56, 0}},
        {5, 1, {56, 0}},   {6, 1, {56, 0}},   {6, 2, {0, 0}},     {7, 2, {51, 0}},
        {7, 3, {0, 0}},    {1, 5, {0, 0}}, // types without entries
        {-1, 1, {0, 0}},   {8, 0, {0, 0}},    {4, -1, {0, 0}},    {4, 50, {0, 0}}, // outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " id " << c.id);
        // The lookup needs no built map. Types without entries and ids outside a type's range,
        // negative ones included, must give (0, 0) instead of reading past the table. Id 0 is not
        // always empty: type 5 has (56, 0) there.
        EXPECT_EQ(MyMap::objInfo(c.type, c.id), c.anchor);
    }
}

TEST_F(InitMapTest, BuildingPictureSitsOnItsFoundationByTheTable) {
    setCity({{1, 0, 0, 1, 4, 1}}, {});
    testsupport::Stage stage;
    MyMap* map = showMap(stage);
    ASSERT_EQ(map->mapObjects.size(), 1u);
    MySprite* building = map->mapObjects[0];
    engine::Node* picture = building->getChildByTag(MySprite::kTagPicture);
    ASSERT_NE(picture, nullptr);
    // Table point (44, 24) of a 60 x 80 picture on the 100 x 50 foundation's centre.
    const Vec2 anchor(88.0f / 60, (80.0f - 48) / 80);
    // The child sits at half of 100 x 50, and the anchor does the rest. The table's values are
    // doubled and its y runs from the top: x is 88 / 60, about 1.47, and y is (80 - 48) / 80 =
    // 0.4. An x above 1 puts the whole picture to the left of the centre.
    EXPECT_EQ(picture->getPosition(), Vec2(50, 25));
    EXPECT_EQ(picture->getAnchorPoint(), anchor);
    // The building keeps its own copy of the anchor and the picture's size, which must agree with
    // the child that is shown.
    EXPECT_EQ(building->buildAnchor, anchor);
    EXPECT_EQ(building->buildw, 60);
    EXPECT_EQ(building->buildH, 80);
}

TEST_F(InitMapTest, WhatCannotBeBuiltIsLeftOutAndTheBuildGoesOn) {
    // An empty lot, a building and a parking space, each drawn from other pictures, so that one
    // missing file shows which object it takes away and that the others still come.
    const std::vector<Obj> objects = {{1, 0, 10, -1, -1}, {2, 0, 20, 1, 4, 1}};
    const std::vector<Dock> docks = {{7, 70, 0, 30}};
    const struct {
        const char* name;
        std::vector<std::string> missing;
        std::vector<std::string> built;
        // Compared only on objects that were built. Where the foundation or the parking space
        // itself is missing, the false in the row is never looked at.
        bool buildingPicture, marker;
        float mapHeight;
        const char* logged;
    } cases[] = {
        {"nothing missing", {}, {"b1", "b2", "d7"}, true, true, 800, nullptr},
        {"lot picture", {"build-1.png"}, {"b2", "d7"}, true, true, 800, "build-1.png"},
        {"foundation", {"diji.png"}, {"b1", "d7"}, false, true, 800, "diji.png"},
        {"building picture", {"build1.png"}, {"b1", "b2", "d7"}, false, true, 800, "build1.png"},
        {"parking-space picture", {"ping1.png"}, {"b1", "b2"}, true, false, 800, "ping1.png"},
        {"marker", {"mao0.png"}, {"b1", "b2", "d7"}, true, false, 800, "mao0.png"},
        // An empty object of window size stands in for the map picture.
        {"map picture", {"map0.png"}, {"b1", "b2", "d7"}, true, true, 640, "map0.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Textures of the previous case would hide the missing file, and that case also deleted a
        // picture, so the cache is emptied and the whole set written again before this case's
        // files are removed.
        engine::TextureCache::getInstance()->removeAllTextures();
        for (const Picture& p : kPictures)
            root.write(
                "package/" + p.name,
                testsupport::pngBytes(p.w, p.h, 3, std::vector<unsigned char>(p.w * p.h * 3)));
        for (const std::string& name : c.missing) removePicture(name);
        setCity(objects, docks);
        // Has to exist before the build, because the message about the missing picture is logged
        // while the map is being built.
        testsupport::LogCapture log;
        testsupport::Stage stage;
        MyMap* map = showMap(stage);
        EXPECT_EQ(labels(map->mapObjects), c.built);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        ASSERT_NE(map->spr_map, nullptr);
        EXPECT_EQ(map->spr_map->getContentSize().height, c.mapHeight);
        EXPECT_EQ(map->spr_map->getParent(), map);
        for (MySprite* o : map->mapObjects) {
            EXPECT_EQ(o->getParent(), map->spr_map);
            EXPECT_EQ(o->gridY, static_cast<int>(c.mapHeight) - 2 * (o->idAuto == 1   ? 10
                                                                     : o->idAuto == 2 ? 20
                                                                                      : 30));
            if (o->idAuto == 2) {
                EXPECT_EQ(o->getChildByTag(MySprite::kTagPicture) != nullptr, c.buildingPicture);
            }
            if (o->type == MySprite::TYPE_DOCK) {
                EXPECT_EQ(o->maoSprite != nullptr, c.marker);
            }
        }
    }
}

TEST_F(InitMapTest, ParkingSpaceMissingFromTheDockListIsLeftOut) {
    setCity({}, {{7, 70, 0, 30}, {8, 80, 0, 40}});
    // Takes away the state entry of space 7 but leaves its place on the map. The entry of space 8
    // moves to index 0, so pairing the two documents by position instead of by dockId would fail
    // here.
    Lib::jsonDock.removeIndex(0, nullptr);
    testsupport::LogCapture log;
    testsupport::Stage stage;
    MyMap* map = showMap(stage);
    EXPECT_EQ(labels(map->mapObjects), std::vector<std::string>{"d8"});
    EXPECT_TRUE(log.contains("parking space 7"));
}

// The city comes back from the background: same layer, same map picture and
// HUD, new objects; what pointed at an object of the previous build points at
// the new object of the same identity, or at nothing.
TEST_F(InitMapTest, RebuildInPlaceKeepsTheLayerAndRepointsTheSelection) {
    // Building 7 has the same number as parking space 7 below, to show that the type belongs to an
    // object's identity.
    const std::vector<Obj> before = {
        {11, 0, 10, 1, 4}, {12, 0, 20, 1, 4}, {13, 0, 30, -1, -1}, {7, 0, 50, 1, 4}};
    const std::vector<Dock> docksBefore = {{7, 70, 0, 40}};
    // 11 moved down the map, 12 was sold away, 14 is new, the space got a new id.
    const std::vector<Obj> after = {
        {13, 0, 30, -1, -1}, {7, 0, 50, 1, 4}, {11, 0, 60, 1, 4}, {14, 0, 5, 2, 4}};
    const std::vector<Dock> docksAfter = {{7, 71, 0, 40}};
    const struct {
        const char* name;
        const char* before; // label of the object pointed at, or "none"
        const char* after;
    } cases[] = {
        {"building that stays", "b11", "b11"},
        {"building that went", "b12", "none"},
        {"parking space by its number", "d7", "d7"},
        {"same number, other type", "b7", "b7"},
        {"nothing", "none", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCity(before, docksBefore);
        testsupport::Stage stage;
        MyMap* map = showMap(stage);
        // Stays null for "none", which checks that a rebuild leaves empty pointers empty.
        MySprite* target = nullptr;
        for (MySprite* o : map->mapObjects)
            if (label(o) == c.before) target = o;
        // These three and the open panel's mySprite, set below, are the pointers the rebuild has
        // to move. Each would otherwise still point at an object the rebuild has replaced.
        map->selItem = map->selItemTemp = map->buildMenuItem = target;
        subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
        panel->mySprite = target;
        map->addChild(panel, 0, MyMap::kTagPanel);
        map->openPanel = panel;
        map->isBuildMenu = true;
        // A bare node takes the place of the ring menu. The rebuild has to remove it and also
        // clear isBuildMenu, or the map would believe a menu is open that is gone.
        map->addChild(engine::Node::create(), 0, MyMap::kTagRingMenu);
        MySprite* const mapPicture = map->spr_map;
        engine::Node* const headFrame = map->getChildByTag(MyMap::kTagHeadFrame);

        // The new documents must be in place first, since the rebuild reads them. The two flags
        // are raised so that the checks below can see the rebuild lower them.
        setCity(after, docksAfter);
        Lib::isPause = true;
        Lib::isrouteFlsh = true;
        map->rebuildObjects();

        EXPECT_EQ(map->spr_map, mapPicture);
        EXPECT_EQ(mapPicture->getParent(), map);
        EXPECT_EQ(map->getChildByTag(MyMap::kTagHeadFrame), headFrame);
        // A lookup by tag finds just one child, so a second head frame would go unnoticed.
        // Counting shows that the HUD was not added twice.
        std::size_t headFrames = 0;
        for (engine::Node* child : map->getChildren())
            headFrames += child->getTag() == MyMap::kTagHeadFrame;
        EXPECT_EQ(headFrames, 1u);
        EXPECT_EQ(labels(map->mapObjects),
                  (std::vector<std::string>{"b14", "b13", "d7", "b7", "b11"}));
        // Old objects that were not removed would make this count larger than the list.
        EXPECT_EQ(mapPicture->getChildrenCount(), map->mapObjects.size());
        for (std::size_t i = 0; i < map->mapObjects.size(); ++i) {
            EXPECT_EQ(map->mapObjects[i]->getParent(), mapPicture);
            EXPECT_EQ(map->mapObjects[i]->getZOrder(), static_cast<int>(i));
        }
        EXPECT_FALSE(Lib::isPause);
        EXPECT_FALSE(Lib::isrouteFlsh);
        EXPECT_FALSE(map->isBuildMenu);
        EXPECT_EQ(map->getChildByTag(MyMap::kTagRingMenu), nullptr);

        for (MySprite* pointer :
             {map->selItem, map->selItemTemp, map->buildMenuItem, panel->mySprite}) {
            EXPECT_EQ(label(pointer), c.after);
            if (pointer) {
                // A matching label alone could come from an object of the old build, so the
                // pointer must also be in the new list.
                EXPECT_NE(std::find(map->mapObjects.begin(), map->mapObjects.end(), pointer),
                          map->mapObjects.end());
            }
        }
        // The id went from 70 to 71 while the dockId stayed 7. Finding 71 proves that the space
        // was matched by dockId and that its new record is in use.
        if (std::string(c.after) == "d7") {
            EXPECT_EQ(map->selItem->idAuto, 71);
        }
        stage.stepFrames(1); // nothing of the old build is left to trip over
    }
}

// A building collected while an objects-only rebuild replaces it is reported
// with its credit: the ring that the rebuild cuts short loses nothing.
TEST_F(InitMapTest, BuildingCollectedAcrossARebuildIsReportedWithItsCredit) {
    // Makes the city shown the player's own. reset() does not touch myUid, so the test clears it
    // again at the end.
    Lib::myUid = Lib::uid;
    // Building 2 in state 3 is ready to collect, and its shop row sets the income at 15.
    Obj ready{21, 40, 300, 2, MySprite::TYPE_BUILD};
    ready.state = 3;
    ready.maxTime = 60000;
    setCity({ready}, {});
    // The list of reported buildings and the silver are global and may hold values from an earlier
    // test, so both start from nothing here.
    Lib::v_build.clear();
    Lib::Sliver = 0;
    testsupport::Stage stage;
    MyMap* map = showMap(stage);
    ASSERT_EQ(map->mapObjects.size(), 1u);
    map->mapObjects[0]->drawBuildIncom();
    stage.stepFrames(30); // half the ring
    Lib::isPause = true;
    map->rebuildObjects();
    // Runs on for as long as a whole ring, so a collection that was carried over or started again
    // would have ended by now.
    stage.stepFrames(60);
    // Exactly 15 and a single id: a lost collection would leave 0 and an empty list, and one
    // counted both before and after the rebuild would give 30.
    EXPECT_EQ(Lib::Sliver, 15);
    EXPECT_EQ(Lib::v_build, std::vector<int>{21});
    Lib::v_build.clear();
    Lib::myUid.clear();
}

} // namespace
