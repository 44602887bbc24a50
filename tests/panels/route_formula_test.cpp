// The route panel's formula of a proposed route: the worked examples, the
// halved trip time, and arguments it has no rule for.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/platform/FileUtils.h"
#include "map/MySprite.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

namespace {

// Arguments for one call to formula, the shared state set before it, then the five results
// expected in the space. The rows are filled by position, so the field order matters.
struct FormulaRow {
    const char* name;
    int d, speed, income, oil, passenger, lv, exp, base;
    int construction;
    bool effects; // all three timed effects on, and the courier painted
    int load, silver, food, experience, time;
};

class RouteFormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows put their construction under Lib::BuildExp[1], the same number as this scene
        // id; change the two together.
        Lib::scenceId = 1;
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        space.reset(MySprite::createSpr2("ui-anniu7.png"));
        ASSERT_NE(space.get(), nullptr);
        panel.reset(subLayer::create(engine::Size(), engine::Color4B(0, 0, 0, 0)));
        // A panel registers for touches when it is created. This one never goes on a stage, so no
        // removal would withdraw it.
        panel->deletTouch();
    }
    void TearDown() override {
        // These statics outlive the fixture, so an effect left on would change the numbers of
        // later tests.
        myDb::isIncome = myDb::isExp = myDb::isSpeed = false;
        Lib::drawId = 0;
        Lib::BuildExp[1] = 0;
        space.reset();
        panel.reset();
        stage.teardown();
        engine::FileUtils::getInstance()->setPackageDirectory("");
    }
    void setEffects(bool on) {
        myDb::isIncome = myDb::isExp = myDb::isSpeed = on;
        Lib::drawId = on ? 3 : 0;
    }

    testsupport::Stage stage; // drains the autoreleased objects
    engine::RefPtr<MySprite> space;
    engine::RefPtr<subLayer> panel;
};

TEST_F(RouteFormulaTest, WorkedExamples) {
    // The time can be followed by hand in the second row: class 1 at speed 60 gives 50 × 60 / (60
    // / 60) = 3000.
    const FormulaRow rows[] = {
        {"shorter than the courier's class", 2, 120, 100, 10, 20, 3, 30, 3, 150000, false, 13, 30,
         6, 24, 3000},
        {"level 1, no construction", 1, 60, 100, 10, 20, 1, 30, 1, 0, false, 10, 50, 10, 30, 3000},
        {"construction beyond full, all effects", 5, 90, 250, 12, 40, 4, 55, 2, 600000, true, 43,
         4200, 30, 218, 24000},
        {"level 2, same class", 3, 45, 77, 9, 33, 2, 41, 3, 90000, false, 19, 55, 9, 45, 24000},
    };
    for (const FormulaRow& row : rows) {
        SCOPED_TRACE(row.name);
        Lib::BuildExp[1] = row.construction;
        setEffects(row.effects);
        panel->formula(space.get(), row.d, row.speed, row.income, row.oil, row.passenger, row.lv,
                       row.exp, row.base);
        EXPECT_EQ(space->passenger, row.load);
        EXPECT_EQ(space->income, row.silver);
        EXPECT_EQ(space->oil, row.food);
        EXPECT_EQ(space->exp, row.experience);
        EXPECT_EQ(space->maxTime, row.time);
        EXPECT_EQ(Lib::hx_lv, row.lv);
        EXPECT_EQ(Lib::hx_distance, row.d);
        // The results are left twice, in the space and in Lib. The copies are compared with the
        // space, whose values were just checked against the row.
        EXPECT_EQ(Lib::endTime, space->maxTime);
        EXPECT_EQ(Lib::hx_passger, space->passenger);
        EXPECT_EQ(Lib::hx_income, space->income);
        EXPECT_EQ(Lib::hx_oil, space->oil);
        EXPECT_EQ(Lib::hx_exp, space->exp);
    }
}

TEST_F(RouteFormulaTest, HalvedTripTimeLosesTheOddHalfSecond) {
    // 50 × 60 / (7 / 60) = 25714.28…, so 25714; halved 12857.
    panel->formula(space.get(), 1, 7, 10, 1, 1, 1, 1, 1);
    EXPECT_EQ(space->maxTime, 25714);
    // The arguments stay the same and only the speed effect changes, so the step from 25714 to
    // 12857 comes from the effect alone.
    myDb::isSpeed = true;
    panel->formula(space.get(), 1, 7, 10, 1, 1, 1, 1, 1);
    EXPECT_EQ(space->maxTime, 12857);
    EXPECT_EQ(Lib::endTime, 12857);
}

TEST_F(RouteFormulaTest, ArgumentsWithoutARuleWriteNothing) {
    // Each row breaks one argument and keeps the others valid. A speed of 0 would be the divisor
    // of the trip time.
    struct Row {
        const char* name;
        int d, speed, base;
    } rows[] = {
        {"class 0", 0, 60, 1},         {"class 6", 6, 60, 1}, {"courier class 0", 1, 60, 0},
        {"courier class 6", 1, 60, 6}, {"no speed", 1, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Marker values, set again for each row: if any of them changes, the call wrote something
        // before giving up.
        space->maxTime = 77;
        space->income = 88;
        Lib::endTime = 99;
        panel->formula(space.get(), row.d, row.speed, 100, 10, 20, 2, 30, row.base);
        EXPECT_EQ(space->maxTime, 77);
        EXPECT_EQ(space->income, 88);
        EXPECT_EQ(Lib::endTime, 99);
    }
    // Without a space there is nothing to compare; the call only has to return.
    panel->formula(nullptr, 1, 60, 100, 10, 20, 2, 30, 1);
}

} // namespace
