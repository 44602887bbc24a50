// Fingers on the headless view at window coordinates (origin top-left),
// delivered through the view the way the platform delivers them.
#pragma once

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

#include <vector>

namespace testsupport {

struct Finger {
    int id;
    float x, y; // window coordinates, origin at the top-left
};

enum class TouchPhase { Begin, Move, End, Cancel };

inline engine::GLView* viewForTouches() {
    auto* director = engine::Director::getInstance();
    // The director owns the view it is given.
    if (!director->getOpenGLView()) director->setOpenGLView(new engine::GLView());
    return director->getOpenGLView();
}

inline void sendTouches(TouchPhase phase, const std::vector<Finger>& fingers) {
    engine::GLView* view = viewForTouches();
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const Finger& f : fingers) {
        ids.push_back(f.id);
        xs.push_back(f.x * view->getScaleX());
        ys.push_back(f.y * view->getScaleY());
    }
    int n = static_cast<int>(fingers.size());
    switch (phase) {
    case TouchPhase::Begin: view->handleTouchesBegin(n, ids.data(), xs.data(), ys.data()); break;
    case TouchPhase::Move: view->handleTouchesMove(n, ids.data(), xs.data(), ys.data()); break;
    case TouchPhase::End: view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data()); break;
    case TouchPhase::Cancel: view->handleTouchesCancel(n, ids.data(), xs.data(), ys.data()); break;
    }
}

// One finger down and up again at the same point.
inline void tap(float x, float y, int id = 0) {
    sendTouches(TouchPhase::Begin, {{id, x, y}});
    sendTouches(TouchPhase::End, {{id, x, y}});
}

// Window coordinates of a point given in GL coordinates (origin bottom-left).
inline engine::Vec2 windowPoint(engine::Vec2 gl) {
    return engine::Director::getInstance()->convertToUI(gl);
}

} // namespace testsupport
