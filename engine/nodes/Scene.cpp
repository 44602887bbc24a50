/*
 * Sets a scene up to fill the director's window.
 */
#include "engine/nodes/Scene.h"

#include "engine/platform/Director.h"

namespace engine {

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    // With position ignoring it, the anchor only centres scaling and rotation.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
