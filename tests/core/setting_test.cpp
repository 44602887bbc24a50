// The sound helper against the engine's recorded audio calls: what each
// operation starts, with the switches on and off.
#include "core/Setting.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::AudioEngine;

namespace {

// One audio call as a test expects it. The file is given by its bare name because the full path
// depends on a temporary directory created at run time; expectCalls adds the directory.
struct Expected {
    std::string op;
    std::string file; // name in the package, "" for none
    bool loop;
    float value;
};

// Runs Setting against a temporary package of small sound files. The switches in Setting and the
// AudioEngine instance are shared by the whole process, so each test starts with a reset engine
// and TearDown puts the switches back to on.
class SettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"bg.mp3", "click.caf", "collect_money.wav", "get_money.caf",
                                 "levelup.caf", "qihang.mp3", "warning.caf"})
            package.write(name, "sound");
        // Read before it is replaced, so that TearDown can hand the old directory back.
        previousPackage = engine::FileUtils::getInstance()->getPackageDirectory();
        engine::FileUtils::getInstance()->setPackageDirectory(package.path());
        AudioEngine::getInstance()->reset();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setPackageDirectory(previousPackage);
        AudioEngine::getInstance()->reset();
        // SwitchesStartOnAndAutoFillOff reads the switches without setting them first, so a test
        // that left one off would make its result depend on the run order.
        Setting::isSoundbg = true;
        Setting::isSoundEffect = true;
    }

    // Compares the whole list of recorded calls in order, so an extra call fails as well as a
    // wrong one. The ASSERT on the sizes returns from this helper before the loop could index past
    // the shorter list, but the calling test goes on.
    void expectCalls(const std::vector<Expected>& expected) {
        const auto& calls = AudioEngine::getInstance()->calls();
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            EXPECT_EQ(calls[i].op, expected[i].op);
            // An empty name must stay empty and not become the package directory, because calls
            // such as effectsVolume carry no file.
            EXPECT_EQ(calls[i].file,
                      expected[i].file.empty() ? "" : package.file(expected[i].file));
            EXPECT_EQ(calls[i].loop, expected[i].loop);
            EXPECT_FLOAT_EQ(calls[i].value, expected[i].value);
        }
    }

    testsupport::TempDir package;
    std::string previousPackage;
    testsupport::LogCapture log;
};

TEST_F(SettingTest, SwitchesStartOnAndAutoFillOff) {
    EXPECT_TRUE(Setting::isSoundbg);
    EXPECT_TRUE(Setting::isSoundEffect);
    EXPECT_FALSE(Setting::isGouXuan);
}

// One row of the table below: the two switches, the operation to run and the complete list of
// calls it must cause. An empty list means the operation must not reach the engine.
struct SoundCase {
    const char* name;
    bool music, effects;
    std::function<void()> action;
    std::vector<Expected> calls;
    const char* logLine; // expected in the log, or nullptr for no "index==" line
};

TEST_F(SettingTest, EachOperationObeysItsSwitch) {
    // The music comes first, then the effects in this order. SetUp also writes warning.caf, which
    // is not in this list, and that makes it the file for the case of an effect played without
    // preloading.
    const std::vector<Expected> preload = {
        {"preloadMusic", "bg.mp3", false, 0},
        {"preloadEffect", "click.caf", false, 0},
        {"preloadEffect", "collect_money.wav", false, 0},
        {"preloadEffect", "get_money.caf", false, 0},
        {"preloadEffect", "levelup.caf", false, 0},
        {"preloadEffect", "qihang.mp3", false, 0},
    };
    const SoundCase cases[] = {
        {"preload ignores the switches", false, false, [] { Setting::initSetting(); }, preload,
         nullptr},
        {"music on",
         true,
         false,
         [] { Setting::playSound(0, true); },
         {{"playMusic", "bg.mp3", true, 0}},
         nullptr},
        {"music loop flag passed",
         true,
         true,
         [] { Setting::playSound(0, false); },
         {{"playMusic", "bg.mp3", false, 0}},
         nullptr},
        {"music off", false, true, [] { Setting::playSound(0, true); }, {}, nullptr},
        {"stop whatever the switch",
         false,
         false,
         [] { Setting::stopSound(0); },
         {{"stopMusic", "", false, 0}},
         nullptr},
        {"effect once, flag unused",
         false,
         true,
         [] { Setting::playEffect("click.caf", true); },
         {{"playEffect", "click.caf", false, 0}, {"effectsVolume", "", false, 1.0f}},
         "index==click.caf"},
        {"effect off", true, false, [] { Setting::playEffect("click.caf", false); }, {}, nullptr},
        {"not preloaded effect plays",
         false,
         true,
         [] { Setting::playEffect("warning.caf", false); },
         {{"playEffect", "warning.caf", false, 0}, {"effectsVolume", "", false, 1.0f}},
         "index==warning.caf"},
        {"effect2 once",
         false,
         true,
         [] { Setting::playEffect2("qihang.mp3", false); },
         {{"playEffect", "qihang.mp3", false, 0}, {"effectsVolume", "", false, 1.0f}},
         nullptr},
        {"effect2 looping",
         false,
         true,
         [] { Setting::playEffect2("qihang.mp3", true); },
         {{"playEffect", "qihang.mp3", true, 0}, {"effectsVolume", "", false, 1.0f}},
         nullptr},
        {"effect2 off", true, false, [] { Setting::playEffect2("qihang.mp3", true); }, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioEngine::getInstance()->reset();
        // A volume other than 1 makes it visible whether an operation sets the volume. clearCalls
        // has to follow, so that this preparation is not counted among the calls under test.
        AudioEngine::getInstance()->setEffectsVolume(0.25f);
        AudioEngine::getInstance()->clearCalls();
        log.clear();
        Setting::isSoundbg = c.music;
        Setting::isSoundEffect = c.effects;

        c.action();

        expectCalls(c.calls);
        // Taken from the expected list: an effect that plays ends with effectsVolume and must
        // leave the volume at 1. For "music on" the last call is playMusic, so 0.25 must still
        // stand.
        const bool played = !c.calls.empty() && c.calls.back().op == "effectsVolume";
        EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getEffectsVolume(), played ? 1.0f : 0.25f);
        if (c.logLine)
            EXPECT_TRUE(log.contains(c.logLine));
        else
            EXPECT_FALSE(log.contains("index=="));
    }
}

// Changing the switch alone is not what stops the music here; stopSound does. Its call carries
// bg.mp3 because that music was playing, while the table case that stops with nothing playing
// expects an empty file.
TEST_F(SettingTest, MusicTurnedOnAgainStartsFromTheBeginning) {
    Setting::playSound(0, true);
    Setting::isSoundbg = false;
    Setting::stopSound(0);
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    Setting::isSoundbg = true;
    Setting::playSound(0, true);
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    expectCalls({{"playMusic", "bg.mp3", true, 0},
                 {"stopMusic", "bg.mp3", false, 0},
                 {"playMusic", "bg.mp3", true, 0}});
}

} // namespace
