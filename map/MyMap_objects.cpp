// Map object operations that need no server answer: whether a free plot is
// left for a bought building, and a route turned round for its return trip.
#include "map/MyMap.h"

#include "map/MySprite.h"

#include <utility>

bool MyMap::isHaveDiJi() const {
    for (const MySprite* object : mapObjects)
        if (object->type == MySprite::TYPE_GROUND && object->state == -1) return true;
    return false;
}

void MyMap::swtchRoute(MySprite* dock) {
    if (!dock) return;
    std::swap(dock->uid, dock->u_to);
    std::swap(dock->u_fromName, dock->u_toName);
    std::swap(dock->u_fromLv, dock->u_toLv);
    std::swap(dock->u_fromHead, dock->u_toHead);
    std::swap(dock->formScenceId, dock->toScenceId);
}
