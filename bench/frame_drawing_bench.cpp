// A headless frame's visit of a screen of sprites and labels with the
// renderer's hooks idle, against the walk the visit did before there was a
// renderer (the same order, the render texture record, no drawing): no
// picture asked for should cost nothing. A picture of that frame is
// measured too, to show what asking for one costs.
#include "bench/RatioReporter.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/textures/Texture2D.h"

#include <vector>

namespace {

constexpr int kRows = 20, kColumns = 30;

// A map-like screen: a grid of 32 × 32 sprites, each with a short label.
engine::Scene* makeScreen() {
    std::vector<unsigned char> pixels(32 * 32 * 4, 200);
    engine::Texture2D* texture = engine::Texture2D::createWithData(
        pixels.data(), pixels.size(), engine::Texture2D::PixelFormat::RGBA8888, 32, 32);
    engine::Scene* scene = engine::Scene::create();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(16 + 32 * c, 16 + 32 * r);
            sprite->addChild(engine::LabelTTF::create("12", "Arial", 10));
            scene->addChild(sprite);
        }
    return scene;
}

// Node::visit without the renderer's hooks.
void bareVisit(engine::Node* node) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) bareVisit(children[i]);
    engine::RenderTexture::recordDraw(node);
    for (; i < children.size(); ++i) bareVisit(children[i]);
}

struct Screen {
    Screen() {
        auto* view = new engine::GLView();
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(960, 640);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Director::getInstance()->runWithScene(makeScreen());
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        scene = engine::Director::getInstance()->getRunningScene();
    }
    ~Screen() { engine::Director::getInstance()->reset(); }
    engine::Scene* scene;
};

void baseline_bare_walk(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) bareVisit(screen.scene);
}

void visit_without_picture(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.scene->visit();
}

void picture_of_the_frame(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) benchmark::DoNotOptimize(engine::render::Renderer::drawFrame());
}

BENCHMARK(baseline_bare_walk);
BENCHMARK(visit_without_picture);
BENCHMARK(picture_of_the_frame);

} // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv, "baseline_bare_walk"); }
