// Desktop runner: starts the engine loop headless for a fixed number of
// frames and exits.
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Scene.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    auto* director = engine::Director::getInstance();
    auto* view = new engine::GLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640);
    director->setOpenGLView(view);
    director->setProjection(engine::Director::Projection::TwoD);
    director->runWithScene(engine::Scene::create());
    for (int i = 0; i < frames; ++i) director->mainLoop(1.0f / 60);
    std::printf("ran %d frames\n", frames);
    director->reset();
    return 0;
}
