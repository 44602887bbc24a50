// Pictures of the running scene: the scene is visited once more with the
// recorder on, in the engine's own visit and draw order, and its draw list is
// rasterised at the view's frame size.
#pragma once

#include "engine/render/Canvas.h"
#include "engine/render/FramePainter.h"

#include <string>

namespace engine {

class RenderTexture;

namespace render {

class Renderer {
public:
    // The clear colour of the screen before a frame is drawn.
    static constexpr Color4B kScreenClear{0, 0, 0, 255};

    // The current frame as the screen shows it; empty without a view or a
    // running scene.
    static Canvas drawFrame();
    // The same for a window that shows frame after frame: the painter keeps
    // what it can of the last frame it painted, and the canvas is its own,
    // as it is until its next paint.
    static const Canvas& drawFrame(FramePainter& painter);
    // The frame as the plain painter paints it, every draw whole: the
    // pixels the frame painter must make.
    static Canvas drawFramePlain();
    // The current frame as a PNG file (RGB: a screen has no transparency);
    // false when there is no frame or the file cannot be written.
    static bool writeFramePng(const std::string& path);
    // What a render texture holds now: its clear colour and everything drawn
    // into it since, one pixel a point, rows top first.
    static Canvas drawRenderTexture(const RenderTexture& texture);
};

} // namespace render
} // namespace engine
