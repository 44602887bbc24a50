// Hides a node at once (an instant step of a sequence).
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float t) override;
    FiniteTimeAction* reverse() const override;
    Hide* clone() const override;

private:
    Hide() = default;
};

} // namespace engine
