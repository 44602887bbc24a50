// The application object the engine runs: builds the first scene with the
// title screen, and pauses, resumes and reloads the game around the host's
// background and foreground.
#pragma once

#include "engine/platform/Application.h"

class CourierApplication : public engine::Application {
public:
    // The pad flag: set at launch and never cleared; while it is set every
    // layout value of the design space is doubled.
    static bool isPad;

    bool start() override;
    bool launch() override;
    void toBackground() override;
    void toForeground() override;
};
