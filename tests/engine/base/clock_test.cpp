// The clocks: the real ones, and test sources standing in for them.
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Clock, RealClocksUntilASourceIsSetAndAgainAfterItIsCleared) {
    engine::Clock::setWallTime([] { return 1234.5; });
    engine::Clock::setProcessClock([] { return 42L; });
    EXPECT_EQ(engine::Clock::wallTime(), 1234.5);
    EXPECT_EQ(engine::Clock::processClock(), 42L);

    engine::Clock::setWallTime({});
    engine::Clock::setProcessClock({});
    const std::time_t before = std::time(nullptr);
    const std::clock_t clockBefore = std::clock();
    const double wall = engine::Clock::wallTime();
    const long process = engine::Clock::processClock();
    const std::clock_t clockAfter = std::clock();
    const std::time_t after = std::time(nullptr);
    // time() reads the kernel's coarse clock, which may lag the precise one by a
    // tick on either side of a second boundary.
    EXPECT_GE(wall, static_cast<double>(before) - 1);
    EXPECT_LT(wall, static_cast<double>(after) + 2);
    EXPECT_GE(process, static_cast<long>(clockBefore));
    EXPECT_LE(process, static_cast<long>(clockAfter));
}

} // namespace
