// Moves a progress timer's percentage between two fixed values, whatever it
// was before. On a target that is no progress timer it does nothing.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressTimer;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // From the end value back to the start value.
    ProgressFromTo* reverse() const override;
    ProgressFromTo* clone() const override;

private:
    ProgressFromTo(float duration, float from, float to)
        : ActionInterval(duration), from_(from), to_(to) {}

    ProgressTimer* timer_ = nullptr;
    float from_;
    float to_;
};

} // namespace engine
