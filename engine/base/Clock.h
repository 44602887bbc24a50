// The clocks the game reads, replaceable so tests can stand at a boundary:
// the wall clock (seconds since the Unix epoch, the game clock's source) and
// the process clock (clock() units, one million per second, for gestures).
#pragma once

#include <ctime>
#include <functional>

namespace engine {

class Clock {
public:
    static double wallTime();
    static long processClock();

    // An empty function restores the real clock.
    static void setWallTime(std::function<double()> source);
    static void setProcessClock(std::function<long()> source);
};

} // namespace engine
