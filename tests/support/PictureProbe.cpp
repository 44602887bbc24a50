// Solid sprites and colour boxes for picture tests.
#include "tests/support/PictureProbe.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace testsupport {

PixelBox boxWhere(const engine::render::Canvas& picture,
                  const std::function<bool(const engine::Color4B&)>& match) {
    // The bounds start inverted, with the minimums at the picture's size and the maximums at -1.
    // The first match therefore sets all four, and maxX stays -1 only when nothing matched.
    int minX = picture.width(), minY = picture.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (match(picture.at(x, y))) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {};
    // Both ends are inclusive, hence the + 1: matches from x 3 to x 5 give a width of 3.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

engine::Sprite* solidSprite(int width, int height, const engine::Color4B& c) {
    std::vector<unsigned char> pixels;
    // Four bytes go in per pixel, in the order RGBA8888 expects. A 2 x 3 sprite makes 24 bytes.
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    engine::Texture2D* texture = engine::Texture2D::createWithData(
        pixels.data(), pixels.size(), engine::Texture2D::PixelFormat::RGBA8888, width, height);
    if (!texture) return nullptr;
    // Without smoothing, edge texels keep the exact colour, which boxOf needs because it compares
    // for equality.
    texture->setAliasTexParameters();
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (sprite) sprite->setAnchorPoint(engine::Vec2(0, 0));
    return sprite;
}

PixelBox boxOf(const engine::render::Canvas& picture, const engine::Color4B& colour) {
    return boxWhere(picture, [&](const engine::Color4B& c) { return c == colour; });
}

// Something drawn in exactly the clear colour does not count, so a scene under test needs other
// colours.
PixelBox drawnBox(const engine::render::Canvas& picture) {
    return boxWhere(picture, [](const engine::Color4B& c) {
        return !(c == engine::render::Renderer::kScreenClear);
    });
}

std::string describe(const PixelBox& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
}

std::string pictureDifference(const engine::render::Canvas& a, const engine::render::Canvas& b) {
    // Sizes are compared first because the loops below read b at a's coordinates.
    if (a.width() != b.width() || a.height() != b.height())
        return "sizes " + describe(PixelBox{0, 0, a.width(), a.height()}) + " and " +
               describe(PixelBox{0, 0, b.width(), b.height()});
    std::size_t differ = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.at(x, y) == b.at(x, y))) {
                // Only the first mismatch finds the count at 0. The scan goes row by row, so that
                // is the topmost one, and the leftmost in its row.
                if (differ++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": " +
                            describe(a.at(x, y)) + " and " + describe(b.at(x, y));
            }
    return differ ? std::to_string(differ) + " pixels differ, the first at " + first : "";
}

std::string describe(const engine::Color4B& c) {
    // Each channel is printed as a number, so opaque red reads 255,0,0,255.
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

} // namespace testsupport
