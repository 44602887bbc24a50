// Turns a node by a number of degrees (clockwise) from its rotation at the start.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;
    RotateBy* clone() const override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}

    float degrees_;
    float start_ = 0;
};

} // namespace engine
