// Fades a node's own opacity from its value at the start to a fixed value.
// Only a colour-bearing target changes, and only it: children keep their own
// opacity, and a fade run on any other node does nothing.
#pragma once

#include "engine/actions/Action.h"

#include <cstdint>

namespace engine {

class RGBAProtocol;

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    FadeTo(float duration, uint8_t from, uint8_t to)
        : ActionInterval(duration), from_(from), to_(to) {}

    uint8_t from_;
    uint8_t to_;
    RGBAProtocol* rgba_ = nullptr; // the target as a colour bearer, or null
};

} // namespace engine
