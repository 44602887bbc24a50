// The courier, ranking and activity panel over the map.
#pragma once

#include "core/myCCLayer.h"

class myShip : public myCCLayer {
public:
    // The experience points and the stones that the courier upgrade dialog
    // found missing when it sent its top-up requests.
    static int tempbuman1;
    static int tempbuman2;
};
