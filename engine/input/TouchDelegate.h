// What a touch registration receives. Targeted delegates see one touch at a
// time and claim it by answering true in began; standard delegates see sets.
#pragma once

#include "engine/input/Touch.h"

namespace engine {

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool touchBegan(Touch*, TouchEvent*) { return false; }
    virtual void touchMoved(Touch*, TouchEvent*) {}
    virtual void touchEnded(Touch*, TouchEvent*) {}
    virtual void touchCancelled(Touch*, TouchEvent*) {}

    virtual void touchesBegan(const TouchSet&, TouchEvent*) {}
    virtual void touchesMoved(const TouchSet&, TouchEvent*) {}
    virtual void touchesEnded(const TouchSet&, TouchEvent*) {}
    virtual void touchesCancelled(const TouchSet&, TouchEvent*) {}
};

} // namespace engine
