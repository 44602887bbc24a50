// The GL scissor test, headless: the current state and a record of the calls,
// so a test can see which clip box was active while something was drawn.
#pragma once

#include <cstddef>
#include <deque>

namespace engine {

class Scissor {
public:
    // A box in GL pixels: origin bottom-left of the surface.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Box& o) const {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    struct Call {
        enum Kind { Enable, SetBox, Disable } kind;
        Box box; // for SetBox
    };
    // The record keeps the latest calls only, so a long run stays bounded.
    static constexpr std::size_t kRecordLimit = 4096;

    static void enable();
    static void box(int x, int y, int width, int height);
    static void disable();

    static bool isEnabled();
    // The last box set (all 0 before any), whether or not the test is on.
    static Box currentBox();
    static const std::deque<Call>& record();
    // Forgets the record and returns to the initial state.
    static void reset();
};

} // namespace engine
