// Shows a node at once (an instant step of a sequence).
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();

    void update(float t) override;
    FiniteTimeAction* reverse() const override;
    Show* clone() const override;

private:
    Show() = default;
};

} // namespace engine
