// Holds a map's own periodic work still: its batch flushes, player uploads
// and polls stay out of request cycles, however many frames a cycle takes.
// Header-only, like PreparedGame.h, for any test that steps a live map.
#pragma once

#include "map/MyMap.h"

#include <climits>

namespace testsupport {

inline void holdMapCounters(MyMap* map) {
    for (int* counter : {&map->countCreateDock, &map->countShipIncome, &map->countShipStart,
                         &map->countBuildIncome, &map->countUpUser, &map->countUpUser2,
                         &map->countMessage, &map->countRecommend, &map->countUserInfo})
        *counter = INT_MIN / 2;
}

} // namespace testsupport
