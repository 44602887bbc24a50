// Headless audio: the calls it records, the music's state, and files that
// are not there.
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using engine::AudioEngine;

namespace {

// Gives each test real files in a directory of its own. The audio engine and the package directory
// are shared by the whole program, so both are set up before each test and put back after it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        package.write("bg.mp3", "music");
        package.write("click.caf", "click");
        // Lets the tests use bare names such as "bg.mp3", which are then looked up in the
        // temporary directory.
        engine::FileUtils::getInstance()->setPackageDirectory(package.path());
        audio()->reset();
    }
    void TearDown() override {
        audio()->reset();
        // The temporary directory belongs to this fixture, so later tests must not go on looking
        // for files there.
        engine::FileUtils::getInstance()->setPackageDirectory("");
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    testsupport::TempDir package;
    testsupport::LogCapture log;
};

// Puts all five fields into one string, so that calls can be compared without an operator== on
// Call and a failure shows what differs.
std::string describe(const AudioEngine::Call& c) {
    return c.op + " " + c.file + (c.loop ? " loop" : "") + " v=" + std::to_string(c.value) +
           " id=" + std::to_string(c.id);
}

TEST_F(AudioTest, RecordsEveryCallWithItsFullPath) {
    const std::string bg = package.file("bg.mp3"), click = package.file("click.caf");
    audio()->preloadBackgroundMusic("bg.mp3");
    audio()->preloadEffect("click.caf");
    audio()->playBackgroundMusic("bg.mp3", true);
    // The ids are not known in advance, so they are kept here and used again in the expected list.
    const unsigned first = audio()->playEffect("click.caf");
    const unsigned second = audio()->playEffect(click, true); // a full path is kept
    audio()->pauseEffect(first);
    audio()->resumeEffect(first);
    audio()->stopEffect(second);
    audio()->stopAllEffects();
    // Above the allowed range on purpose: both the recorded call and getEffectsVolume show 1.0.
    audio()->setEffectsVolume(1.5f);
    audio()->setBackgroundMusicVolume(0.25f);
    audio()->pauseBackgroundMusic();
    audio()->resumeBackgroundMusic();
    audio()->stopBackgroundMusic();

    // 0 is what playEffect returns when nothing plays, so a sound that started needs another id.
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    // The fields are op, file, loop, value and id. Calls on one effect name it by id and leave the
    // file empty, while pausing, resuming or stopping the music records the path of the current
    // track.
    const AudioEngine::Call expected[] = {
        {"preloadMusic", bg, false, 0, 0},
        {"preloadEffect", click, false, 0, 0},
        {"playMusic", bg, true, 0, 0},
        {"playEffect", click, false, 0, first},
        {"playEffect", click, true, 0, second},
        {"pauseEffect", "", false, 0, first},
        {"resumeEffect", "", false, 0, first},
        {"stopEffect", "", false, 0, second},
        {"stopAllEffects", "", false, 0, 0},
        {"effectsVolume", "", false, 1.0f, 0}, // kept within 0..1
        {"musicVolume", "", false, 0.25f, 0},
        {"pauseMusic", bg, false, 0, 0},
        {"resumeMusic", bg, false, 0, 0},
        {"stopMusic", bg, false, 0, 0},
    };
    std::vector<std::string> want, got;
    for (const auto& c : expected) want.push_back(describe(c));
    for (const auto& c : audio()->calls()) got.push_back(describe(c));
    // The whole lists are compared, so an extra, missing or misplaced call fails too.
    EXPECT_EQ(got, want);
    EXPECT_EQ(audio()->getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), 0.25f);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioTest, MissingFileIsLoggedAndNothingPlays) {
    audio()->playBackgroundMusic("bg.mp3", true);
    // Empties the record but leaves the music playing, which the check further down depends on;
    // reset() would end the music as well.
    audio()->clearCalls();
    audio()->preloadBackgroundMusic("missing.mp3");
    audio()->playBackgroundMusic("missing.mp3", true);
    audio()->preloadEffect("warning.caf");
    EXPECT_EQ(audio()->playEffect("warning.caf"), 0u);
    // A full path is used as it stands and not looked up under the package directory, as the log
    // check below shows.
    EXPECT_EQ(audio()->playEffect("/no/such/dir/click.caf"), 0u);

    // A call whose file is missing leaves no record, only a line in the log with the full path
    // that was tried.
    EXPECT_TRUE(audio()->calls().empty());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying()); // the music already playing goes on
    EXPECT_TRUE(log.contains(package.file("missing.mp3")));
    EXPECT_TRUE(log.contains(package.file("warning.caf")));
    EXPECT_TRUE(log.contains("/no/such/dir/click.caf"));
}

TEST_F(AudioTest, MusicStateFollowsPlayPauseResumeStop) {
    using Op = std::function<void()>;
    // audio() is static, so these lambdas need no capture and can be stored and called in any
    // order.
    const Op play = [] { audio()->playBackgroundMusic("bg.mp3", true); };
    const Op pause = [] { audio()->pauseBackgroundMusic(); };
    const Op resume = [] { audio()->resumeBackgroundMusic(); };
    const Op stop = [] { audio()->stopBackgroundMusic(); };
    // Paused music does not count as playing, so the two flags are never both true. Playing again
    // ends a pause, and after a stop there is nothing left to resume.
    const struct {
        const char* name;
        std::vector<Op> ops;
        bool playing, paused;
    } cases[] = {
        {"nothing", {}, false, false},
        {"play", {play}, true, false},
        {"play, pause", {play, pause}, false, true},
        {"play, pause, resume", {play, pause, resume}, true, false},
        {"play, pause, play", {play, pause, play}, true, false},
        {"play, stop, resume", {play, stop, resume}, false, false},
        {"play, pause, stop", {play, pause, stop}, false, false},
        {"pause with nothing playing", {pause}, false, false},
        {"resume with nothing paused", {resume}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test and not for each case, so every case has to clear the
        // state of the one before.
        audio()->reset();
        for (const auto& op : c.ops) op();
        EXPECT_EQ(audio()->isBackgroundMusicPlaying(), c.playing);
        EXPECT_EQ(audio()->isBackgroundMusicPaused(), c.paused);
    }
}

} // namespace
