// Eases an interval action out: progress t^(1/rate) (slow end for a rate above 1).
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseOut : public ActionEase {
public:
    // Null when there is no inner action.
    static EaseOut* create(ActionInterval* inner, float rate);

    // Eases the reversed inner action out at the inverse rate.
    EaseOut* reverse() const override;
    EaseOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}

    float rate_;
};

} // namespace engine
