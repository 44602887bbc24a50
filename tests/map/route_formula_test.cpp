// The route formula of a parking space on worked examples, the trip length by
// courier type, and what stays when the courier type has no usable shop row.
#include "core/Lib.h"
#include "core/myDb.h"
#include "map/MySprite.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One entry of the "shipshops" array in Lib::jsonShop; shop() writes the four members under these
// same names.
struct Row {
    int objId, income, exp, distance;
};

// Each test runs gongshi() on a hand-built parking space and reads back what it stored there. The
// other inputs are static members of Lib and myDb, so they are cleared before and after a test;
// otherwise a bonus or shop row set here would reach the next one.
class RouteFormulaTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        Lib::jsonShop = Json::Value();
        Lib::scenceId = 0;
        for (int& b : Lib::BuildExp) b = 0;
        myDb::isSpeed = myDb::isIncome = myDb::isExp = false;
    }
    static void shop(const std::vector<Row>& rows) {
        // Replaces the whole array, so a second call keeps no rows of the first.
        Lib::jsonShop["shipshops"] = Json::Value(Json::arrayValue);
        for (const Row& r : rows) {
            Json::Value row;
            row["objId"] = r.objId;
            row["income"] = r.income;
            row["exp"] = r.exp;
            row["distance"] = r.distance;
            Lib::jsonShop["shipshops"].append(row);
        }
    }
    MySprite* space(int shipId, int capacity, int lv, int distance, int drawId) {
        MySprite* o = MySprite::create();
        o->type = MySprite::TYPE_DOCK;
        o->shipId = shipId;
        o->capacity = capacity;
        o->lv = lv;
        o->distance = distance;
        o->drawId = drawId;
        o->oil = 6;
        return o;
    }

    testsupport::Stage stage; // drains the objects
};

TEST_F(RouteFormulaTest, WorkedExamples) {
    // E and D go into the shop row as exp and distance, and maxTime is in seconds: type 2 takes 7
    // minutes, so 420. Fractions are cut off: income 77 at level 2 makes 77 * 1.5 = 115.5,
    // expected as 115.
    const struct {
        int capacity, construction, lv, shipId, shopIncome, E, D, distance;
        bool painted, effects;
        int passenger, maxTime, income, exp;
    } cases[] = {
        {20, 150000, 3, 2, 100, 30, 3, 2, false, false, 13, 420, 200, 24},
        {20, 0, 1, 1, 100, 30, 1, 1, false, false, 10, 120, 100, 30},
        {40, 600000, 4, 12, 250, 55, 2, 5, true, true, 43, 6360, 650, 218},
        {33, 90000, 2, 11, 77, 41, 3, 3, false, false, 19, 11820, 115, 45},
        {15, 10, 7, 10, 45, 12, 4, 3, true, false, 9, 2820, 180, 15},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(++n));
        // Another type's row, and an earlier row of the same type that the
        // last one overrides.
        shop({{c.shipId + 1, 1, 1, 1}, {c.shipId, 1, 1, 1}, {c.shipId, c.shopIncome, c.E, c.D}});
        Lib::scenceId = 2;
        Lib::BuildExp[2] = c.construction;
        myDb::isSpeed = myDb::isIncome = myDb::isExp = c.effects;
        MySprite* o = space(c.shipId, c.capacity, c.lv, c.distance, c.painted ? 3 : 0);
        o->gongshi();
        EXPECT_EQ(o->passenger, c.passenger);
        EXPECT_EQ(o->maxTime, c.maxTime);
        EXPECT_EQ(o->income, c.income);
        EXPECT_EQ(o->exp, c.exp);
        EXPECT_EQ(o->oil, 6); // food is the route record's
    }
}

TEST_F(RouteFormulaTest, TripMinutesByCourierType) {
    // The minutes fit 5 * type - 3 for types 0, 1 and 10, and 15 * type + 32 for 11 and 20. Type 0
    // thus gives a negative time, which is kept, while a huge type stops at INT_MAX. The speed
    // bonus halves the time.
    const struct {
        int shipId;
        bool speed;
        int seconds;
    } cases[] = {
        {1, false, 2 * 60},    {10, false, 47 * 60},        {11, false, 197 * 60},
        {20, false, 332 * 60}, {21, false, 2085 * 60},      {21, true, 2085 * 30},
        {0, false, -3 * 60},   {100000000, false, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shipId);
        myDb::isSpeed = c.speed;
        // No shop row is set in this test, so the time has to come from the type alone.
        MySprite* o = space(c.shipId, 10, 1, 1, 0);
        o->gongshi();
        EXPECT_EQ(o->maxTime, c.seconds);
    }
}

TEST_F(RouteFormulaTest, WithoutAUsableRowTheRecordsValuesStay) {
    const struct {
        const char* name;
        std::vector<Row> rows;
        int income, exp;
    } cases[] = {
        {"no row for the type", {{7, 500, 50, 2}}, 31, 17},
        {"no shop at all", {}, 31, 17},
        // Income still follows the row; experience has no distance to use.
        {"row of distance 0", {{1, 100, 50, 0}}, 100, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without rows does not call shop(), so it would otherwise still see the row of
        // the case before.
        Lib::jsonShop = Json::Value();
        if (!c.rows.empty()) shop(c.rows);
        MySprite* o = space(1, 20, 1, 4, 0);
        // Marker values: finding 31 and 17 afterwards means the field was left alone.
        o->income = 31;
        o->exp = 17;
        o->gongshi();
        EXPECT_EQ(o->income, c.income);
        EXPECT_EQ(o->exp, c.exp);
        // Passengers and trip time need no shop row: capacity 20 at level 1 still gives 10.
        EXPECT_EQ(o->passenger, 10);
        EXPECT_EQ(o->maxTime, 120);
    }
}

} // namespace
