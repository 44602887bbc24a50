// The title screen: the first screen of the game. It asks the host for the
// sound choice, loads the stored account and shows its panels.
#pragma once

#include "engine/nodes/Layer.h"

class TestController : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(TestController)
    TestController();
    ~TestController() override;

    // The live title screen, or null while none exists.
    static TestController* instance;

    void onEnter() override;

    // The host's sound choice: 1 turns music and effects off, anything else on.
    void addMusic(int choice);
    // Title picture, stored account, sound preload, main menu.
    void addUserCenter();
    // A name handed over by the platform login, registered unchanged by the
    // next enter game; it gets the platform-login password.
    void setLogin(const char* name);

    // The title popup with enter game and user centre.
    void addYongHuZongXin();
    // The title screen's panel of that kind (224 user centre).
    void addSubLayer(int kind);

    const char* typeName() const override { return "TestController"; }
};
