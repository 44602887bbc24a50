// Fades a node's own opacity from 255 down to 0, whatever it was before.
#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    void startWithTarget(Node* target) override;
    // A fade-in of the same length.
    FadeTo* reverse() const override;
    FadeOut* clone() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 255, 0) {}
};

} // namespace engine
