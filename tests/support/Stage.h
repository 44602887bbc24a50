// The stage a test plays on: a director with a 960 x 640 view and a 2D
// projection, frames stepped at a fixed dt, fingers and keys at window
// coordinates, and the application's background and foreground. Its
// destructor leaves the director as new for the next test.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Canvas.h"
#include "tests/support/TouchInput.h"

#include <chrono>
#include <thread>
#include <vector>

namespace engine {
class Director;
class Node;
class Scene;
} // namespace engine

namespace testsupport {

class Stage {
public:
    static constexpr float kFrameDt = 1.0f / 60;

    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    engine::Director* director() const;
    // Runs the scene and steps the frame in which it enters the stage.
    engine::Scene* runScene(engine::Scene* scene);
    engine::Scene* runningScene() const;

    void stepFrames(int n, float dt = kFrameDt);
    // Frames back to back until done() holds, for what waits on a worker
    // thread; false after a generous bound of real time.
    template <class Condition> bool stepUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            stepFrames(1);
            std::this_thread::yield();
        }
        return true;
    }
    // The current frame as the screen shows it (view frame size, rows top first).
    engine::render::Canvas picture() const;

    // Touches at window coordinates (origin top-left, 960 x 640), as the
    // platform reports them; no frame runs in between, so a test steps
    // frames itself where timing matters.
    void tap(float x, float y, int finger = 0);
    // A tap on the middle of the node's box, wherever the node sits.
    void tapNode(const engine::Node* node, int finger = 0);
    // Down at from, `steps` moves ending at to, up at to.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10, int finger = 0);
    // Both fingers go down, move and go up together, each phase as one set.
    void twoFingerDrag(engine::Vec2 from0, engine::Vec2 to0, engine::Vec2 from1, engine::Vec2 to1,
                       int steps = 10);
    void touchesDown(const std::vector<Finger>& fingers);
    void touchesMove(const std::vector<Finger>& fingers);
    void touchesUp(const std::vector<Finger>& fingers);
    void touchesCancel(const std::vector<Finger>& fingers);

    void backKey();
    void menuKey();

    // Through the live application; false when there is none.
    bool background();
    bool foreground();

    static unsigned flushCount();

    // Ends the running scene, forgets every registration and drains the
    // pool. The destructor calls it; calling it earlier is allowed.
    void teardown();

private:
    void glide(std::vector<Finger> fingers, const std::vector<engine::Vec2>& to, int steps);

    bool tornDown_ = false;
};

} // namespace testsupport
