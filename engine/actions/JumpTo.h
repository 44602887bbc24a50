// Moves a node to a position in a number of hops of a given height.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;

private:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : ActionInterval(duration), end_(position), height_(height), jumps_(jumps) {}

    Vec2 end_;
    float height_;
    int jumps_;
    Vec2 start_;
};

} // namespace engine
