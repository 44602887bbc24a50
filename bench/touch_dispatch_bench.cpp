// One tap through a screen's worth of targeted registrations (a dialog over
// panels over the map), against calling the same delegates directly.
#include "bench/RatioReporter.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

#include <vector>

namespace {

constexpr int kRegistrations = 64;

class CountingLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(CountingLayer)
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        ++began;
        return true;
    }
    void touchEnded(engine::Touch*, engine::TouchEvent*) override { ++ended; }
    long began = 0, ended = 0;
};

std::vector<CountingLayer*> makeLayers() {
    std::vector<CountingLayer*> layers;
    for (int i = 0; i < kRegistrations; ++i) {
        CountingLayer* layer = CountingLayer::create();
        layer->retain();
        layers.push_back(layer);
    }
    return layers;
}

void release(std::vector<CountingLayer*>& layers) {
    for (CountingLayer* layer : layers) layer->release();
    layers.clear();
}

void baseline_direct_calls(benchmark::State& state) {
    std::vector<CountingLayer*> layers = makeLayers();
    auto* touch = new engine::Touch(1);
    // Held as the dispatcher holds them, and hidden from the optimiser, so
    // each one is a real virtual call as in the dispatch, not an inlined
    // increment.
    std::vector<engine::TouchDelegate*> delegates(layers.begin(), layers.end());
    for (auto _ : state) {
        for (engine::TouchDelegate* delegate : delegates) {
            benchmark::DoNotOptimize(delegate);
            delegate->touchBegan(touch, nullptr);
        }
        for (engine::TouchDelegate* delegate : delegates) {
            benchmark::DoNotOptimize(delegate);
            delegate->touchEnded(touch, nullptr);
        }
    }
    benchmark::DoNotOptimize(layers.front()->began);
    touch->release();
    release(layers);
}

void dispatch_tap(benchmark::State& state) {
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(new engine::GLView());
    engine::TouchDispatcher* dispatcher = director->getTouchDispatcher();
    std::vector<CountingLayer*> layers = makeLayers();
    // None swallows, so every registration is asked in both phases.
    for (int i = 0; i < kRegistrations; ++i)
        dispatcher->addTargetedDelegate(layers[i], -128 + i % 3, false);
    const int ids[] = {1};
    const float xs[] = {100}, ys[] = {100};
    engine::GLView* view = director->getOpenGLView();
    for (auto _ : state) {
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
    }
    benchmark::DoNotOptimize(layers.front()->ended);
    release(layers);
    director->reset();
}

BENCHMARK(baseline_direct_calls);
BENCHMARK(dispatch_tap);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, "baseline_direct_calls");
}
