/*
 * Moves a touch's current points to the previous ones before storing the new; a first report makes
 * start, previous and current equal, so no movement shows yet.
 */
#include "engine/input/Touch.h"

namespace engine {

void Touch::setTouchInfo(Vec2 viewPoint, Vec2 glPoint, bool first) {
    if (first) {
        start_ = previous_ = location_ = glPoint;
        previousView_ = view_ = viewPoint;
        return;
    }
    previous_ = location_;
    previousView_ = view_;
    location_ = glPoint;
    view_ = viewPoint;
}

} // namespace engine
