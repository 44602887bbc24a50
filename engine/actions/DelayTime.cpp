/*
 * Builds a plain pause; run backwards it is the same pause, so reverse and clone create alike.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime(duration);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::reverse() const { return create(duration_); }

DelayTime* DelayTime::clone() const { return create(duration_); }

} // namespace engine
