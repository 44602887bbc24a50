// An RGBA picture that drawing lands in: 8 bits a channel, blended with the GL
// blend equation, so what a frame shows matches what the phone's GPU makes.
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace render {

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, const Color4B& fill);
    // Rows top to bottom, 4 bytes a pixel; an empty canvas for a buffer too small.
    static Canvas fromPixels(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // Rows top to bottom, 4 bytes a pixel.
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    // The same pixels to write, for a painter that keeps a canvas between frames.
    uint8_t* data() { return rgba_.data(); }
    // x from the left, y from the top; transparent black outside.
    Color4B at(int x, int y) const;

    // The byte a channel value from 0 to 1 is stored as: lround of the
    // clamped value times 255, in integers (x - trunc(x) is exact for x in
    // [0, 255], so the half-way test rounds as lround does). The clamp is
    // fmin(1, fmax(0, v)) in comparisons, NaN to 0 as there, which the
    // compiler keeps inline.
    static uint8_t toByte(float v) {
        const float low = v > 0.0f ? v : 0.0f;
        const float x = (low < 1.0f ? low : 1.0f) * 255.0f;
        const int whole = static_cast<int>(x);
        return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
    }

    // dst = src × srcFactor + dst × dstFactor for each channel, clamped, at
    // x from the left and y from the bottom (GL's window coordinates). src
    // holds channels from 0 to 1.
    void blend(int x, int yFromBottom, const float src[4], const BlendFunc& func);

    // The picture as a texture holds it: rows bottom first, as GL fills a
    // render target.
    std::vector<uint8_t> bottomUpRows() const;

    // With alpha false the picture is written as the screen shows it: a
    // screen has no transparency, so the alpha channel is left out.
    bool writePng(const std::string& path, bool alpha) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
};

} // namespace render
} // namespace engine
