// Fades a node's own opacity from its value at the start to a fixed value.
// Only the target changes: children keep their own opacity.
#pragma once

#include "engine/actions/Action.h"

#include <cstdint>

namespace engine {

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
};

} // namespace engine
