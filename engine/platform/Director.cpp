// The director's frame, its scenes and the view it owns.
#include "engine/platform/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()) {}

void Director::setOpenGLView(GLView* view) {
    // Setting the current view again must do nothing: retiring it first would delete the very
    // object about to be stored.
    if (view == view_.get()) return;
    retireView();
    view_.reset(view);
}

void Director::retireView() {
    if (!view_) return;
    // A view further up the call stack is still handing touches on, so it is parked here instead
    // of deleted; the move leaves view_ empty for its successor.
    if (inputDepth_ > 0)
        retiredViews_.push_back(std::move(view_));
    else
        view_.reset();
}

// The views go last: this may run as the final step of one of their own
// calls, which touches nothing of the view after it.
void Director::endInput() {
    // Hand-overs can nest, and only the outermost one frees the parked views.
    if (--inputDepth_ > 0) return;
    std::vector<std::unique_ptr<GLView>> retired;
    // Emptying the member first means the views are destroyed from a local list as the function
    // returns, not while retiredViews_ is being changed.
    retired.swap(retiredViews_);
}

Size Director::getWinSize() const {
    // Without a view the window counts as 960 by 640.
    return view_ ? view_->getDesignResolutionSize() : Size(960, 640);
}

Size Director::getWinSizeInPixels() const {
    Size s = getWinSize();
    return {s.width * getContentScaleFactor(), s.height * getContentScaleFactor()};
}

// The flip is its own inverse, hence the identical body below: at height 640, y 100 becomes 540,
// and 540 becomes 100 again.
Vec2 Director::convertToGL(const Vec2& p) const { return {p.x, getWinSize().height - p.y}; }
Vec2 Director::convertToUI(const Vec2& p) const { return {p.x, getWinSize().height - p.y}; }

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == nextScene_) return;
    // The queued scene holds one reference. If another scene replaces it before the next frame,
    // that reference is dropped and the scene is never entered.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::setNextScene() {
    Scene* old = runningScene_;
    runningScene_ = nextScene_;
    // The reference passes to runningScene_ without another retain. Clearing the queue before the
    // callbacks lets a replaceScene() made inside them wait for the next frame.
    nextScene_ = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt) {
    // Switching first gives the new scene its updates and its drawing within this same frame.
    if (nextScene_) setNextScene();
    if (!paused_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    if (runningScene_) runningScene_->visit();
    // Draining after the visit keeps objects autoreleased during the updates alive until drawing
    // is done.
    AutoreleasePool::instance().drain();
    ++frames_;
    // A value set in this frame is on file before the next one starts.
    UserDefault::commitAtFrameEnd();
}

void Director::reset() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (runningScene_) {
        Scene* old = runningScene_;
        // Cleared before the exit callbacks, so getRunningScene() is already null while they run.
        runningScene_ = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    touchDispatcher_->removeAllDelegates();
    keypadDispatcher_->removeAllDelegates();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    AutoreleasePool::instance().drain();
    // The view goes after the scene and the pool, whose teardown can still reach it. inputDepth_
    // is deliberately not reset below, because a hand-over in progress will still call endInput().
    retireView();
    projection_ = Projection::ThreeD;
    animationInterval_ = 1.0 / 60;
    paused_ = false;
    frames_ = 0;
}

} // namespace engine
