// Eases an interval action out exponentially: fast start, a long gentle settle.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseExponentialOut : public ActionEase {
public:
    // Null when there is no inner action.
    static EaseExponentialOut* create(ActionInterval* inner);

    EaseExponentialOut* reverse() const override;
    EaseExponentialOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    explicit EaseExponentialOut(ActionInterval* inner) : ActionEase(inner) {}
};

} // namespace engine
