// Music and sound effects, headless: every call is recorded (for tests and
// the host) and a file that does not exist is logged and not played.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    struct Call {
        std::string op;   // "preloadMusic", "playMusic", "pauseMusic", "resumeMusic",
                          // "stopMusic", "preloadEffect", "playEffect", "stopEffect",
                          // "pauseEffect", "resumeEffect", "stopAllEffects",
                          // "musicVolume", "effectsVolume"
        std::string file; // full path, where the call has one
        bool loop = false;
        float value = 0; // volume, where the call has one
        unsigned id = 0; // the effect's id, for effect calls
    };

    static AudioEngine* getInstance();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    // Volumes are kept within 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    // 0 when the file does not exist.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Forgets everything: recorded calls, music state, volumes.
    void reset();

private:
    std::vector<Call> calls_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextEffect_ = 1;

    void record(const char* op, const std::string& file = "", bool loop = false, float value = 0,
                unsigned id = 0);
};

} // namespace engine
