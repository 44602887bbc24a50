// One finger on the view: its id and its locations in GL coordinates
// (design space, origin at the bottom-left).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <vector>

namespace engine {

class Touch : public Ref {
public:
    explicit Touch(int id) : id_(id) {}
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // The location with the origin at the top-left, as the window reports it.
    Vec2 getLocationInView() const { return view_; }
    Vec2 getPreviousLocationInView() const { return previousView_; }

    // Called by the view as the finger moves.
    void setTouchInfo(Vec2 viewPoint, Vec2 glPoint, bool first);

private:
    int id_;
    Vec2 location_, previous_, start_, view_, previousView_;
};

using TouchSet = std::vector<Touch*>;

class TouchEvent {};

} // namespace engine
