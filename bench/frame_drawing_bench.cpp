// Drawing frames. A headless frame's visit of a screen of sprites and labels
// with the renderer's hooks idle, against the walk the visit did before there
// was a renderer (the same order, the render texture record, no drawing): no
// picture asked for should cost nothing. Then the map as a player sees it
// (the sample city from the scripted server, its HUD and the courier list
// open, 960 × 640): a picture of it drawn anew every frame, a picture of the
// frame after a still one, the plain painter that keeps nothing, a frame of
// a drag over the map and one of a panel's pop-in, each
// against the same frame's bare tree walk and a copy of a whole frame's
// pixels, the least a window pays to show a frame.
#include "bench/RatioReporter.h"
#include "core/TestController.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramePainter.h"
#include "engine/render/Recorder.h"
#include "engine/render/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/FreshGame.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

void grid_bare_walk(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) bareVisit(screen.scene);
}

void grid_visit_without_picture(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.scene->visit();
}

void grid_picture(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) benchmark::DoNotOptimize(engine::render::Renderer::drawFrame());
}

BENCHMARK(grid_bare_walk);
BENCHMARK(grid_visit_without_picture);
BENCHMARK(grid_picture);

// The map on the stage, reached as a player reaches it: the enter game tap on
// the title screen against the scripted server, the first load, then the
// button bar's courier button. Made once for every case that draws it.
class MapScreen {
public:
    static MapScreen& get() {
        static MapScreen screen;
        return screen;
    }
    bool ready() const { return ready_; }
    engine::Scene* scene() const { return stage_->runningScene(); }
    testsupport::Stage& stage() { return *stage_; }

    // The courier list closed by its close button, or opened by the button
    // bar's courier button (the first frame of its pop-in stepped); false when the button is
    // missing.
    bool closeList() {
        stage_->stepFrames(1);
        engine::Node* list = MyMap::instance->getChildByTag(kCourierList);
        engine::Node* close = list ? menuItem(list, kClose) : nullptr;
        if (!close) return false;
        stage_->tapNode(close);
        stage_->stepFrames(60);
        return MyMap::instance->getChildByTag(kCourierList) == nullptr;
    }
    bool openList() {
        engine::Node* bar = MyMap::instance->getChildByTag(MyMap::kTagButtonBar);
        engine::Node* couriers = bar ? bar->getChildByTag(kCouriers) : nullptr;
        if (!couriers) return false;
        stage_->tapNode(couriers);
        stage_->stepFrames(1);

        return MyMap::instance->getChildByTag(kCourierList) != nullptr;
    }

private:
    MapScreen() {
        setenv("COURIER_SERVER_URL", server_.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(writable_.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        // The first run registers and stores the account; the second is the
        // returning player's, whose map has no guide over it.
        if (!playToMap()) return;
        if (!playToMap()) return;
        engine::Node* bar = MyMap::instance->getChildByTag(MyMap::kTagButtonBar);
        engine::Node* couriers = bar ? bar->getChildByTag(kCouriers) : nullptr;
        if (!couriers) return;
        stage_->tapNode(couriers);
        stage_->stepFrames(60);
        ready_ = MyMap::instance->getChildByTag(kCourierList) != nullptr;
    }

    // From a fresh start to the built map, settled.
    bool playToMap() {
        stage_.reset();
        testsupport::resetGame();
        stage_ = std::make_unique<testsupport::Stage>();
        engine::Scene* title = engine::Scene::create();
        TestController* controller = TestController::create();
        title->addChild(controller);
        stage_->runScene(title);
        stage_->stepFrames(30);
        engine::Node* menu = controller->sub
                                 ? controller->sub->spr_back->getChildByTag(subLayer::kTagMenu)
                                 : nullptr;
        engine::Node* enter = menu ? menu->getChildByTag(kEnterGame) : nullptr;
        if (!enter) return false;
        stage_->tapNode(enter);
        const bool built = stage_->stepUntil([] {
            return MyMap::instance && !MyMap::instance->isNotBuilt && !Loading::isConn &&
                   Lib::v_url.empty();
        });
        stage_->stepFrames(60);
        return built;
    }

    static engine::Node* menuItem(engine::Node* root, int tag) {
        for (engine::Node* child : root->getChildren()) {
            if (child->getTag() == tag && dynamic_cast<engine::MenuItem*>(child)) return child;
            if (engine::Node* found = menuItem(child, tag)) return found;
        }
        return nullptr;
    }

    static constexpr int kEnterGame = 270, kCouriers = 28, kCourierList = 138, kClose = 127;
    testserver::ScriptedServer server_;
    testsupport::TempDir writable_;
    std::unique_ptr<testsupport::Stage> stage_;
    bool ready_ = false;
};

bool mapReady(benchmark::State& state) {
    if (MapScreen::get().ready()) return true;
    state.SkipWithError("the map with its courier list could not be reached");
    return false;
}

void map_pixel_copy(benchmark::State& state) {
    if (!mapReady(state)) return;
    const engine::render::Canvas frame = engine::render::Renderer::drawFrame();
    std::vector<uint8_t> shown(frame.pixels().size());
    for (auto _ : state) {
        std::memcpy(shown.data(), frame.pixels().data(), shown.size());
        benchmark::ClobberMemory();
    }
}

void map_bare_walk(benchmark::State& state) {
    if (!mapReady(state)) return;
    for (auto _ : state) bareVisit(MapScreen::get().scene());
}

// The frame's draw list, as the renderer records it.
std::unique_ptr<engine::render::DrawList> recordMap() {
    auto list = std::make_unique<engine::render::DrawList>(
        960, 640, engine::render::Renderer::kScreenClear, engine::render::DrawList::Overflow::Keep);
    engine::render::Recorder::beginFrame(list.get());
    MapScreen::get().scene()->visit();
    engine::render::Recorder::endFrame(list.get());
    return list;
}

void map_recorded_visit(benchmark::State& state) {
    if (!mapReady(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(recordMap());
}

// Everything painted anew: the window's painter with the last frame
// forgotten, but for what its draws put on the screen.
void map_full_frame(benchmark::State& state) {
    if (!mapReady(state)) return;
    engine::render::FramePainter painter;
    for (auto _ : state) {
        painter.forgetFrame();
        benchmark::DoNotOptimize(engine::render::Renderer::drawFrame(painter).pixels().data());
    }
}

// The window's case: the next frame of a still screen.
void map_next_frame(benchmark::State& state) {
    if (!mapReady(state)) return;
    engine::render::FramePainter painter;
    engine::render::Renderer::drawFrame(painter);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::render::Renderer::drawFrame(painter).pixels().data());
}

// A picture that keeps nothing: what a test's picture of the screen costs.
void map_picture(benchmark::State& state) {
    if (!mapReady(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(engine::render::Renderer::drawFrame());
}

// The plain painter, every draw painted whole.
void map_plain_painter(benchmark::State& state) {
    if (!mapReady(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(engine::render::Renderer::drawFramePlain());
}

// A frame of a drag over the map with no panel over it: the finger moves
// whole pixels, back and forth, and the game steps a frame before each
// picture (neither is timed). The courier list is open again after it.
void map_drag_frame(benchmark::State& state) {
    if (!mapReady(state)) return;
    MapScreen& screen = MapScreen::get();
    if (!screen.closeList()) {
        state.SkipWithError("the courier list could not be closed");
        return;
    }
    engine::render::FramePainter painter;
    engine::render::Renderer::drawFrame(painter);
    using testsupport::TouchPhase;
    testsupport::sendTouches(TouchPhase::Begin, {{0, 480, 320}});
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Sixteen moves of 6 by 4 pixels one way, then sixteen back.
        const int at = step < 16 ? step + 1 : 31 - step;
        step = (step + 1) % 32;
        testsupport::sendTouches(TouchPhase::Move, {{0, 480.0f - 6 * at, 320.0f - 4 * at}});
        screen.stage().stepFrames(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine::render::Renderer::drawFrame(painter).pixels().data());
    }
    // Up far from where it went down, so the map takes no tap.
    testsupport::sendTouches(TouchPhase::Move, {{0, 384, 256}});
    testsupport::sendTouches(TouchPhase::End, {{0, 384, 256}});
    screen.stage().stepFrames(2);
    if (!screen.openList()) state.SkipWithError("the courier list could not be opened again");
    screen.stage().stepFrames(60);
}

// A frame of the courier list's pop-in: the list opens, each of its first
// twelve frames painted (it scales and fades in), then it closes again
// (neither the taps nor the game's frames are timed).
void map_pop_in_frame(benchmark::State& state) {
    if (!mapReady(state)) return;
    MapScreen& screen = MapScreen::get();
    engine::render::FramePainter painter;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frame == 0 && !(screen.closeList() && screen.openList())) {
            state.SkipWithError("the courier list could not be closed and opened");
            break;
        }
        frame = (frame + 1) % 12;
        screen.stage().stepFrames(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine::render::Renderer::drawFrame(painter).pixels().data());
    }
    screen.stage().stepFrames(60);
}

BENCHMARK(map_pixel_copy);
BENCHMARK(map_bare_walk);
BENCHMARK(map_recorded_visit);
BENCHMARK(map_full_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(map_next_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(map_picture)->Unit(benchmark::kMillisecond);
BENCHMARK(map_plain_painter)->Unit(benchmark::kMillisecond);
BENCHMARK(map_drag_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(map_pop_in_frame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"grid_bare_walk", "grid_"}, {"map_bare_walk", "map_"}, {"map_pixel_copy", "map_"}});
}
