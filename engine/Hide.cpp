/*
 * Clears the visibility of its target in update, which does nothing without a target, and gives a
 * Show as its reverse.
 */
#include "engine/Hide.h"

#include "engine/Node.h"
#include "engine/Show.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

FiniteTimeAction* Hide::reverse() const { return Show::create(); }

Hide* Hide::clone() const { return create(); }

} // namespace engine
