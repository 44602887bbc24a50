// The test stage: director set-up, frame stepping, input and teardown.
#include "tests/support/Stage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"

namespace testsupport {

using engine::Director;
using engine::Vec2;

Stage::Stage() {
    // Whatever an earlier test left behind must not reach this one.
    Director* d = Director::getInstance();
    // The reset comes before the drain, so that objects it releases into the pool are freed here
    // as well.
    d->reset();
    engine::AutoreleasePool::instance().drain();
    auto* view = new engine::GLView();
    view->setFrameSize(960, 640);
    // The design size equals the frame size, so one design unit covers one picture pixel.
    view->setDesignResolutionSize(960, 640);
    d->setOpenGLView(view);
    d->setProjection(Director::Projection::TwoD);
}

Stage::~Stage() { teardown(); }

void Stage::teardown() {
    // The flag makes a second call do nothing, so the destructor may follow an explicit teardown.
    if (tornDown_) return;
    tornDown_ = true;
    Director::getInstance()->reset();
    // What the scene's exit released into the pool goes now, not in the next test.
    engine::AutoreleasePool::instance().drain();
}

Director* Stage::director() const { return Director::getInstance(); }

engine::Scene* Stage::runScene(engine::Scene* scene) {
    // A stage torn down and played again is torn down again at its end.
    tornDown_ = false;
    Director::getInstance()->runWithScene(scene);
    // The frame lets the director bring the scene on stage before it is asked for. The result is
    // whatever scene runs after that frame, which need not be the argument.
    stepFrames(1);
    return runningScene();
}

engine::Scene* Stage::runningScene() const { return Director::getInstance()->getRunningScene(); }

void Stage::stepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
}

engine::render::Canvas Stage::picture() const { return engine::render::Renderer::drawFrame(); }

// The qualified name picks the free function from the touch helpers; a plain tap here would call
// this method again without end.
void Stage::tap(float x, float y, int finger) { testsupport::tap(x, y, finger); }

void Stage::tapNode(const engine::Node* node, int finger) {
    // The box is in the parent's coordinates, so the parent converts its middle, and the node must
    // have one. A box at 100,50 of size 40 x 20 has its middle at 120,60.
    const engine::Rect box = node->boundingBox();
    const Vec2 middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    const Vec2 window = windowPoint(node->getParent()->convertToWorldSpace(middle));
    tap(window.x, window.y, finger);
}

void Stage::drag(Vec2 from, Vec2 to, int steps, int finger) {
    glide({{finger, from.x, from.y}}, {to}, steps);
}

void Stage::twoFingerDrag(Vec2 from0, Vec2 to0, Vec2 from1, Vec2 to1, int steps) {
    glide({{0, from0.x, from0.y}, {1, from1.x, from1.y}}, {to0, to1}, steps);
}

// Each finger heads for the entry of `to` with the same index, so `to` needs at least as many
// entries as there are fingers.
void Stage::glide(std::vector<Finger> fingers, const std::vector<Vec2>& to, int steps) {
    // At least one move is sent, which also keeps the division below away from zero.
    if (steps < 1) steps = 1;
    // Positions are worked out from the untouched start, because fingers is overwritten at each
    // step. From x 0 to 100 in 10 steps, step 3 has t = 0.3 and lands at about 30.
    const std::vector<Finger> start = fingers;
    sendTouches(TouchPhase::Begin, fingers);
    for (int step = 1; step <= steps; ++step) {
        float t = static_cast<float>(step) / steps;
        for (std::size_t i = 0; i < fingers.size(); ++i) {
            // The last move lands exactly on the end point, whatever the rounding.
            fingers[i].x = step == steps ? to[i].x : start[i].x + (to[i].x - start[i].x) * t;
            fingers[i].y = step == steps ? to[i].y : start[i].y + (to[i].y - start[i].y) * t;
        }
        sendTouches(TouchPhase::Move, fingers);
    }
    // The fingers lift where the last move left them, at the end points.
    sendTouches(TouchPhase::End, fingers);
}

void Stage::touchesDown(const std::vector<Finger>& f) { sendTouches(TouchPhase::Begin, f); }
void Stage::touchesMove(const std::vector<Finger>& f) { sendTouches(TouchPhase::Move, f); }
void Stage::touchesUp(const std::vector<Finger>& f) { sendTouches(TouchPhase::End, f); }
void Stage::touchesCancel(const std::vector<Finger>& f) { sendTouches(TouchPhase::Cancel, f); }

void Stage::backKey() { Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }
void Stage::menuKey() { Director::getInstance()->getKeypadDispatcher()->dispatchMenu(); }

bool Stage::background() {
    engine::Application* app = engine::Application::getInstance();
    // A test must have created an application for this to work; with none, no event is sent.
    if (!app) return false;
    app->enterBackground();
    return true;
}

bool Stage::foreground() {
    engine::Application* app = engine::Application::getInstance();
    if (!app) return false;
    app->enterForeground();
    return true;
}

unsigned Stage::flushCount() { return engine::UserDefault::flushCount(); }

} // namespace testsupport
