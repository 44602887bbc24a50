// Eases an interval action in: progress t^rate (slow start for a rate above 1).
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseIn : public ActionEase {
public:
    // Null when there is no inner action.
    static EaseIn* create(ActionInterval* inner, float rate);

    // Eases the reversed inner action in at the inverse rate.
    EaseIn* reverse() const override;
    EaseIn* clone() const override;

protected:
    float ease(float t) const override;

private:
    EaseIn(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}

    float rate_;
};

} // namespace engine
