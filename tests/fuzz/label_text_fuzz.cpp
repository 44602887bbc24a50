// Server text drawn in a label: any bytes, in a box of any width, laid out
// by the engine's metric and drawn with pango into a small frame. The first
// byte picks the box width and the alignment; the rest is the text.
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

engine::LabelTTF* label() {
    static engine::LabelTTF* shown = [] {
        auto* view = new engine::GLView();
        view->setFrameSize(120, 80);
        view->setDesignResolutionSize(120, 80);
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view);
        engine::Scene* scene = engine::Scene::create();
        engine::LabelTTF* l = engine::LabelTTF::create("", "Arial", 12);
        l->setAnchorPoint(engine::Vec2(0, 1));
        l->setPosition(2, 78);
        scene->addChild(l);
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
        return l;
    }();
    return shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const engine::TextHAlignment kAlignments[] = {engine::TextHAlignment::Left,
                                                         engine::TextHAlignment::Center,
                                                         engine::TextHAlignment::Right};
    engine::LabelTTF* l = label();
    l->setDimensions(engine::Size(static_cast<float>(data[0] & 0x7F), 0));
    l->setHorizontalAlignment(kAlignments[(data[0] >> 7) % 3]);
    l->setString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    engine::render::Canvas frame = engine::render::Renderer::drawFrame();
    return frame.width() == 120 ? 0 : -1;
}
