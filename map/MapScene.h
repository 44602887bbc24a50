// The scene of the city map; its only layer is the map layer.
#pragma once

#include "map/MyScene.h"

class MapScene : public MyScene {
public:
    // Creates the map layer and replaces the running scene with this one.
    void runThisTest() override;
    const char* typeName() const override { return "MapScene"; }
};
