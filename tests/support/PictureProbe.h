// Small scenes for picture tests: sprites of one colour, and where a colour
// shows in a picture (picture pixels, origin top-left).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Canvas.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

namespace testsupport {

// An aliased picture of one colour (straight alpha), shown with its
// bottom-left corner at the sprite's anchor (0, 0).
engine::Sprite* solidSprite(int width, int height, const engine::Color4B& colour);

// The box of the pixels that are exactly this colour; empty when none is.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
PixelBox boxOf(const engine::render::Canvas& picture, const engine::Color4B& colour);
// The box of the pixels that match.
PixelBox boxWhere(const engine::render::Canvas& picture,
                  const std::function<bool(const engine::Color4B&)>& match);
// Pixels that are not the screen's clear colour.
PixelBox drawnBox(const engine::render::Canvas& picture);
std::string describe(const PixelBox& box);
// Empty when both pictures hold the same pixels; else how many differ and
// where the first one is.
std::string pictureDifference(const engine::render::Canvas& a, const engine::render::Canvas& b);
std::string describe(const engine::Color4B& colour);

} // namespace testsupport
