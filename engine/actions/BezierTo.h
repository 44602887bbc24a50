// Moves a node along a cubic Bezier curve from where it stands to an end
// point, bent by two control points (all in the parent's space).
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

private:
    BezierTo(float duration, const BezierConfig& config)
        : ActionInterval(duration), config_(config) {}

    BezierConfig config_;
    Vec2 start_;
};

} // namespace engine
