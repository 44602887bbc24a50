// When a summed run of frame times has reached a duration: the one test that
// every wait, timed action and interval timer makes.
#pragma once

namespace engine {

// Frame times and durations arrive as floats (1/60 s, 0.1 s ...), so a sum
// that stands for exactly T can land a rounding short of T (three 0.1f steps
// fall short of 0.3f). A tenth of a millisecond is far below any frame, so no
// wait ends a frame early, and above the rounding of any float duration up
// to a quarter of an hour.
constexpr double kFrameTimeTolerance = 1e-4;

// Sums are kept in double, so their own rounding stays far below the
// tolerance over hours of frames.
inline bool timeReached(double elapsed, double duration) {
    return elapsed + kFrameTimeTolerance >= duration;
}

} // namespace engine
