// Fades a node's own opacity from 0 up to 255, whatever it was before.
#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    void startWithTarget(Node* target) override;
    // A fade-out of the same length.
    FadeTo* reverse() const override;
    FadeIn* clone() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 0, 255) {}
};

} // namespace engine
