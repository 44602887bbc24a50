/*
 * Makes the node invisible on any update, whatever the progress value; the reverse is a Show, not
 * a second Hide.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/nodes/Node.h"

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
