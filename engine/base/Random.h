// The random source behind the game's random numbers (lrand48 semantics:
// a non-negative long below 2^31), seeded once at start-up; tests replace it.
#pragma once

#include <functional>

namespace engine {

class Random {
public:
    // Seeds the default source (srand48); the first call with no argument
    // seeds from the time and the process id, later calls without a seed do nothing.
    static void seedOnce();
    // Seeds the default source; counts as the first seeding, so a later
    // seedOnce() keeps this sequence.
    static void seed(long value);
    static long next();
    // An empty function restores the default source.
    static void setSource(std::function<long()> source);
};

} // namespace engine
