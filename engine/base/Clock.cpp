// The real wall and process clocks, and the test sources that may stand in for them.
#include "engine/base/Clock.h"

#include <utility>

namespace engine {

namespace {

// Replaced only by tests, before the code under test runs.
std::function<double()>& wallSource() {
    static std::function<double()> source;
    return source;
}

std::function<long()>& processSource() {
    static std::function<long()> source;
    return source;
}

} // namespace

double Clock::wallTime() {
    if (wallSource()) return wallSource()();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long Clock::processClock() {
    if (processSource()) return processSource()();
    return static_cast<long>(std::clock());
}

void Clock::setWallTime(std::function<double()> source) { wallSource() = std::move(source); }

void Clock::setProcessClock(std::function<long()> source) { processSource() = std::move(source); }

} // namespace engine
