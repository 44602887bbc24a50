// The one way the game makes sound: two switches that every start obeys, the
// preload of the game's sounds, and the music and effect calls on the engine.
#pragma once

#include <string>

class Setting {
public:
    Setting() = delete;

    // Live for the run only: the host's sound choice sets them at every start.
    static bool isSoundbg;
    static bool isSoundEffect;
    // The courier panel's auto-fill check box; no sound reads it.
    static bool isGouXuan;

    static void initSetting();
    // The integer selects nothing; callers pass 0.
    static void playSound(int which, bool loop);
    static void stopSound(int which);
    // Plays once whatever the flag says.
    static void playEffect(const std::string& file, bool flag);
    static void playEffect2(const std::string& file, bool loop);
};
