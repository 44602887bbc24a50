// Moves a progress timer's percentage from its value at the start to a fixed
// value. On a target that is no progress timer it does nothing.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressTimer;

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

private:
    ProgressTo(float duration, float to) : ActionInterval(duration), to_(to) {}

    ProgressTimer* timer_ = nullptr;
    float from_ = 0;
    float to_;
};

} // namespace engine
