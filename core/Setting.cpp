// Sound switches and the play and stop calls through which every sound goes.
#include "core/Setting.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"

namespace {

// Resolves a sound's file name to a full path and hands it to the shared audio engine, with one
// switch for music and another for effects. The switches are read when a sound is started, so
// clearing one does not silence what is already playing. Preloading ignores both.
const char kMusic[] = "bg.mp3";

// "warning.caf" is left out on purpose: it is loaded on its first play.
const char* const kPreloadedEffects[] = {"click.caf", "collect_money.wav", "get_money.caf",
                                         "levelup.caf", "qihang.mp3"};

std::string fullPath(const std::string& file) {
    return engine::FileUtils::getInstance()->fullPathForFilename(file);
}

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

} // namespace

bool Setting::isSoundbg = true;
bool Setting::isSoundEffect = true;
bool Setting::isGouXuan = false;

void Setting::initSetting() {
    audio()->preloadBackgroundMusic(fullPath(kMusic));
    for (const char* effect : kPreloadedEffects) audio()->preloadEffect(fullPath(effect));
}

void Setting::playSound(int, bool loop) {
    if (isSoundbg) audio()->playBackgroundMusic(fullPath(kMusic), loop);
}

// Not tied to isSoundbg, so the music can still be stopped after that switch has been cleared.
void Setting::stopSound(int) { audio()->stopBackgroundMusic(); }

void Setting::playEffect(const std::string& file, bool) {
    if (!isSoundEffect) return;
    engine::log("index==%s", file.c_str());
    audio()->playEffect(fullPath(file), false);
    // Sets the volume for effects as a whole, not for this one sound.
    audio()->setEffectsVolume(1.0f);
}

void Setting::playEffect2(const std::string& file, bool loop) {
    if (!isSoundEffect) return;
    audio()->playEffect(fullPath(file), loop);
    audio()->setEffectsVolume(1.0f);
}
