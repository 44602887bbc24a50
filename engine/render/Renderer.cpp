// The frame picture: a recorded visit of the running scene, rasterised with
// the view's scale from design points to frame pixels.
#include "engine/render/Renderer.h"

#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Painter.h"
#include "engine/render/Recorder.h"

#include <cmath>

namespace engine {
namespace render {

Canvas Renderer::drawFrame() {
    Director* director = Director::getInstance();
    const GLView* view = director->getOpenGLView();
    Scene* scene = director->getRunningScene();
    if (!view || !scene) return {};
    const Size frame = view->getFrameSize();
    const int width = static_cast<int>(std::lround(frame.width));
    const int height = static_cast<int>(std::lround(frame.height));
    if (width <= 0 || height <= 0) return {};

    DrawList list(width, height, kScreenClear, DrawList::Overflow::Keep);
    Recorder::beginFrame(&list);
    scene->visit();
    Recorder::endFrame(&list);

    Canvas canvas(width, height, kScreenClear);
    AffineTransform projection;
    projection.a = view->getScaleX();
    projection.d = view->getScaleY();
    Painter::paint(list, canvas, projection);
    return canvas;
}

bool Renderer::writeFramePng(const std::string& path) {
    Canvas frame = drawFrame();
    return !frame.empty() && frame.writePng(path, false);
}

Canvas Renderer::drawRenderTexture(const RenderTexture& texture) {
    return Painter::rasterise(*texture.getContents());
}

} // namespace render
} // namespace engine
