// Rasterises draw lists: each quad's pixels are found by mapping pixel
// centres back into the quad, sampled from its texture, tinted by its colour
// and blended into the canvas with the GL blend equation of its blend pair.
// The plain painter: every draw painted whole, nothing kept from one picture
// to the next. FramePainter paints the same pixels faster.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Canvas.h"

namespace engine {
namespace render {

class DrawList;

class Painter {
public:
    // The list over its own background, one pixel a point: what a render
    // texture holds.
    static Canvas rasterise(const DrawList& list);
    // The list's draws onto the canvas; projection maps points to the
    // canvas's pixels (origin bottom-left).
    static void paint(const DrawList& list, Canvas& canvas, const AffineTransform& projection);
};

} // namespace render
} // namespace engine
