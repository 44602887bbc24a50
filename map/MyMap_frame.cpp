// The map layer's per-frame step: the build on the first frame.
#include "map/MyMap.h"

#include "core/Lib.h"

void MyMap::update(float) {
    pumpQueue();
    if (isNotBuilt) {
        buildFrames = 0;
        initMap();
        isNotBuilt = false;
    }
    ++buildFrames;
    // True only until the end of the first map frame after the title screen.
    Lib::isF = false;
}
