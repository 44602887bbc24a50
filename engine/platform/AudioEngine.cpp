// Headless music and effects: the calls are recorded and the music's state is
// kept, so tests and the host can see what the game would have played.
#include "engine/platform/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace engine {

namespace {

// The file the call names, or "" (logged) when there is none to play.
std::string existingFile(const std::string& path) {
    // The lookup only joins a relative name to the package directory, so the check that the file
    // is there has to come after it.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (FileUtils::getInstance()->isFileExist(full)) return full;
    log("AudioEngine: no sound file %s", full.c_str());
    return "";
}

// The inner max runs first: 1.5 becomes 1, -0.2 becomes 0, and NaN also becomes 0 because its
// comparison fails.
float clampVolume(float volume) { return std::min(1.0f, std::max(0.0f, volume)); }

} // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

// The list grows with each call until clearCalls() or reset() empties it.
void AudioEngine::record(const char* op, const std::string& file, bool loop, float value,
                         unsigned id) {
    calls_.push_back(Call{op, file, loop, value, id});
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    const std::string file = existingFile(path);
    if (!file.empty()) record("preloadMusic", file);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    const std::string file = existingFile(path);
    // Leaving before any state changes means a missing file does not interrupt the music already
    // marked as playing.
    if (file.empty()) return;
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
    record("playMusic", file, loop);
}

void AudioEngine::stopBackgroundMusic() {
    // music_ keeps its name, so a later pause, resume or stop is still recorded with the last file
    // played.
    musicPlaying_ = false;
    musicPaused_ = false;
    record("stopMusic", music_);
}

void AudioEngine::pauseBackgroundMusic() {
    // Playing and paused are never both true. Pausing stopped or already paused music changes
    // neither flag, yet the call is still recorded.
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
    }
    record("pauseMusic", music_);
}

// Only paused music resumes: stopped music stays stopped.
void AudioEngine::resumeBackgroundMusic() {
    if (musicPaused_) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
    record("resumeMusic", music_);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    // The clamped value is recorded, not the argument: a call with 1.5 shows up as 1.
    record("musicVolume", "", false, musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    const std::string file = existingFile(path);
    if (!file.empty()) record("preloadEffect", file);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    const std::string file = existingFile(path);
    if (file.empty()) return 0;
    // Ids count up from 1, which leaves 0 free to mean failure; a missing file uses up no id.
    const unsigned id = nextEffect_++;
    record("playEffect", file, loop, 0, id);
    return id;
}

// The id is recorded unchecked, since no list of playing effects is kept.
void AudioEngine::stopEffect(unsigned id) { record("stopEffect", "", false, 0, id); }

void AudioEngine::pauseEffect(unsigned id) { record("pauseEffect", "", false, 0, id); }

void AudioEngine::resumeEffect(unsigned id) { record("resumeEffect", "", false, 0, id); }

void AudioEngine::stopAllEffects() { record("stopAllEffects"); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("effectsVolume", "", false, effectsVolume_);
}

// Effect ids start again at 1 too, so an id kept from before a reset can match a new effect.
void AudioEngine::reset() { *this = AudioEngine(); }

} // namespace engine
