// A scene that starts itself: runThisTest puts its content up and makes it
// the running scene.
#pragma once

#include "engine/nodes/Scene.h"

class MyScene : public engine::Scene {
public:
    MyScene();
    virtual void runThisTest() = 0;
    const char* typeName() const override { return "MyScene"; }
};
