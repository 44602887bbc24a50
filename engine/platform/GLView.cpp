// The headless view's size and its hand-over of platform touches.
#include "engine/platform/GLView.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

// Touches still down at this point have an entry in the map, and the reference held for each is
// given up here.
GLView::~GLView() {
    for (auto& [id, touch] : touches_) touch->release();
}

// Frame pixels per design unit, worked out for each axis on its own: a 1920-wide frame over a
// 960-wide design gives 2. A design side of zero or less falls back to 1, which keeps this
// division defined.
void GLView::rescale() {
    scaleX_ = design_.width > 0 ? frame_.width / design_.width : 1;
    scaleY_ = design_.height > 0 ? frame_.height / design_.height : 1;
}

void GLView::handleTouchesBegin(int n, const int ids[], const float xs[], const float ys[]) {
    handle(Phase::Begin, n, ids, xs, ys);
}
void GLView::handleTouchesMove(int n, const int ids[], const float xs[], const float ys[]) {
    handle(Phase::Move, n, ids, xs, ys);
}
void GLView::handleTouchesEnd(int n, const int ids[], const float xs[], const float ys[]) {
    handle(Phase::End, n, ids, xs, ys);
}
void GLView::handleTouchesCancel(int n, const int ids[], const float xs[], const float ys[]) {
    handle(Phase::Cancel, n, ids, xs, ys);
}

namespace {
// A handler may replace this view or reset the director: the director then
// keeps the view until the guard, the last local to go, ends the input.
class InputGuard {
public:
    explicit InputGuard(Director* director) : director_(director) { director_->beginInput(); }
    ~InputGuard() { director_->endInput(); }
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

private:
    Director* director_;
};
} // namespace

// Turns the platform's parallel arrays into one set of touches and sends it to the dispatcher in a
// single call. The map ties a platform id to the same Touch object from its begin to its end or
// cancel, so handlers see one object throughout.
void GLView::handle(Phase phase, int count, const int ids[], const float xs[], const float ys[]) {
    Director* director = Director::getInstance();
    InputGuard guard(director);
    TouchSet set;
    for (int i = 0; i < count; ++i) {
        // Undoes the scaling: at scale 2, a touch at pixel 300 lands at 150 in design units.
        Vec2 view(xs[i] / scaleX_, ys[i] / scaleY_);
        Vec2 gl = director->convertToGL(view);
        auto it = touches_.find(ids[i]);
        if (phase == Phase::Begin) {
            if (it != touches_.end()) continue; // a finger already down
            Touch* touch = new Touch(ids[i]);
            touch->setTouchInfo(view, gl, true);
            // The map holds the reference that comes with new until the touch ends or is
            // cancelled, or the view is destroyed.
            touches_[ids[i]] = touch;
            set.push_back(touch);
        } else {
            if (it == touches_.end()) continue; // never began here
            it->second->setTouchInfo(view, gl, false);
            set.push_back(it->second);
        }
    }
    if (set.empty()) return;
    // A second reference for the length of the dispatch, so the touches outlive the map's release
    // below; the last loop gives it back.
    for (Touch* t : set) t->retain();
    TouchDispatcher* dispatcher = director->getTouchDispatcher();
    switch (phase) {
    case Phase::Begin: dispatcher->touchesBegan(set); break;
    case Phase::Move: dispatcher->touchesMoved(set); break;
    case Phase::End: dispatcher->touchesEnded(set); break;
    case Phase::Cancel: dispatcher->touchesCancelled(set); break;
    }
    // Done only after the dispatch, so an ending touch is still in the map while its handlers run.
    // Once erased, its id can begin again as a new Touch.
    if (phase == Phase::End || phase == Phase::Cancel)
        for (Touch* t : set) {
            touches_.erase(t->getID());
            t->release();
        }
    for (Touch* t : set) t->release();
}

} // namespace engine
