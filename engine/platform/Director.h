// The director: owns the view, the running scene and the per-frame services,
// and runs one frame at a time in mainLoop(dt).
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    enum class Projection { TwoD, ThreeD };

    static Director* getInstance();

    // The director takes ownership of the view. A view given up while it
    // hands touches on (a handler that replaces it or resets the director)
    // lives until that hand-over returns.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }
    // Brackets a view's hand-over of touches; the view calls them.
    void beginInput() { ++inputDepth_; }
    void endInput();

    // The window is the view's design size.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    float getContentScaleFactor() const { return 1.0f; }
    // Window coordinates (origin top-left) to GL coordinates (origin bottom-left).
    Vec2 convertToGL(const Vec2& p) const;
    Vec2 convertToUI(const Vec2& p) const;

    void setProjection(Projection p) { projection_ = p; }
    Projection getProjection() const { return projection_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // Both take effect at the start of the next frame, so the caller can
    // finish what it is doing on the old scene.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }

    // While paused, the scheduler and the actions stand still; drawing goes on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // One frame: scene switch, every per-frame update, the interval timers,
    // the actions, drawing, then the autorelease pool.
    void mainLoop(float dt);
    uint64_t getTotalFrames() const { return frames_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }

    // Ends the running scene and forgets the view and every registration,
    // leaving a director as new (tests start from here).
    void reset();

private:
    Director();
    void setNextScene();
    void retireView();

    std::unique_ptr<GLView> view_;
    std::vector<std::unique_ptr<GLView>> retiredViews_; // given up during input
    int inputDepth_ = 0;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    Projection projection_ = Projection::ThreeD;
    double animationInterval_ = 1.0 / 60;
    bool paused_ = false;
    uint64_t frames_ = 0;
};

} // namespace engine
