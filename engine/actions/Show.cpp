/*
 * Makes the target visible on update whatever the time given, does nothing without a target, and
 * reverses into a Hide action.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/nodes/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

FiniteTimeAction* Show::reverse() const { return Hide::create(); }

Show* Show::clone() const { return create(); }

} // namespace engine
