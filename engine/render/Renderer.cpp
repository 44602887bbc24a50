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
#include <memory>

namespace engine {
namespace render {

namespace {

// The running scene's draws at the view's frame size, and the scale from
// design points to frame pixels; no list without a view or a scene.
struct RecordedFrame {
    std::unique_ptr<DrawList> list;
    AffineTransform projection;
};

RecordedFrame recordFrame() {
    RecordedFrame recorded;
    Director* director = Director::getInstance();
    const GLView* view = director->getOpenGLView();
    Scene* scene = director->getRunningScene();
    if (!view || !scene) return recorded;
    const Size frame = view->getFrameSize();
    const int width = static_cast<int>(std::lround(frame.width));
    const int height = static_cast<int>(std::lround(frame.height));
    if (width <= 0 || height <= 0) return recorded;

    recorded.list =
        std::make_unique<DrawList>(width, height, Renderer::kScreenClear, DrawList::Overflow::Keep);
    Recorder::beginFrame(recorded.list.get());
    scene->visit();
    Recorder::endFrame(recorded.list.get());
    recorded.projection.a = view->getScaleX();
    recorded.projection.d = view->getScaleY();
    return recorded;
}

} // namespace

Canvas Renderer::drawFrame() {
    FramePainter painter;
    return drawFrame(painter);
}

const Canvas& Renderer::drawFrame(FramePainter& painter) {
    static const Canvas none;
    RecordedFrame recorded = recordFrame();
    if (!recorded.list) return none;
    return painter.paint(*recorded.list, recorded.projection);
}

Canvas Renderer::drawFramePlain() {
    RecordedFrame recorded = recordFrame();
    if (!recorded.list) return {};
    Canvas canvas(recorded.list->width(), recorded.list->height(), kScreenClear);
    Painter::paint(*recorded.list, canvas, recorded.projection);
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
