// The application object: run() starts and launches once, frames go through
// the director's loop, and background and foreground reach the game's subclass.
#include "engine/nodes/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the calls of all four hooks in one list, so that their order shows as well as their
// number. The two flags let a test make start or launch fail.
class RecordingApp : public engine::Application {
public:
    bool start() override {
        calls.push_back("start");
        return startSucceeds;
    }
    bool launch() override {
        calls.push_back("launch");
        return launchSucceeds;
    }
    void toBackground() override { calls.push_back("background"); }
    void toForeground() override { calls.push_back("foreground"); }

    std::vector<std::string> calls;
    bool startSucceeds = true;
    bool launchSucceeds = true;
};

// Keeps every time step that reaches an updating node, which shows what a frame passed down
// through the director.
class DtRecorder : public engine::Node {
public:
    ENGINE_CREATE_FUNC(DtRecorder)
    void update(float dt) override { dts.push_back(dt); }
    std::vector<float> dts;
};

} // namespace

TEST(Application, RunStartsThenLaunchesOnce) {
    struct Case {
        const char* name;
        bool startSucceeds, launchSucceeds;
        int runs;
        bool result;
        std::vector<std::string> calls;
    };
    // A second run() on a running application calls neither hook again but still returns true. If
    // start fails, launch is not tried, and a failure of either leaves the application not
    // running.
    const Case cases[] = {
        {"both succeed, run twice", true, true, 2, true, {"start", "launch"}},
        {"start fails", false, true, 1, false, {"start"}},
        {"launch fails", true, false, 1, false, {"start", "launch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingApp app;
        app.startSucceeds = c.startSucceeds;
        app.launchSucceeds = c.launchSucceeds;
        bool result = false;
        // Only the result of the last run is kept, so the first case checks what the repeated call
        // returns.
        for (int i = 0; i < c.runs; ++i) result = app.run();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(app.isRunning(), c.result);
        EXPECT_EQ(app.calls, c.calls);
    }
}

TEST(Application, FramesRunTheDirectorLoopOnceRunning) {
    testsupport::Stage stage;
    auto* scene = engine::Scene::create();
    auto* recorder = DtRecorder::create();
    scene->addChild(recorder);
    stage.runScene(scene);
    recorder->scheduleUpdate();
    stage.stepFrames(1); // a selector scheduled during a frame joins at the next one
    // Removes the step of the frame that was only needed to get the update going.
    recorder->dts.clear();
    engine::Director* director = stage.director();
    // Differs from the 1/60 a stage starts with, so the time step below can only come from this
    // setting.
    director->setAnimationInterval(1.0 / 30);
    // The stage has already run frames, so the checks count from here and not from zero.
    uint64_t frames = director->getTotalFrames();

    RecordingApp app;
    app.frame(); // not running yet: the host calls frames only after run()
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_TRUE(recorder->dts.empty());

    ASSERT_TRUE(app.run());
    app.frame();
    app.frame(0.25f);
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
    // frame() without an argument passes the director's interval, and frame(0.25f) passes its own
    // value instead. The interval is a double, so the expected value is narrowed to float in the
    // same way to compare exactly.
    EXPECT_EQ(recorder->dts, (std::vector<float>{static_cast<float>(1.0 / 30), 0.25f}));
}

TEST(Application, BackgroundAndForegroundReachTheSubclass) {
    testsupport::Stage stage;
    EXPECT_FALSE(stage.background()) << "no application yet";
    {
        // Constructing the application makes it the current instance and destroying it clears that
        // again, so the block sets how long the stage has one to talk to.
        RecordingApp app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        app.enterBackground();
        app.enterForeground();
        EXPECT_TRUE(stage.background());
        EXPECT_TRUE(stage.foreground());
        // The first pair comes from the direct calls, the second from the stage, which goes
        // through the current instance.
        EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background",
                                                       "foreground"}));
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    // With the application gone the stage reports false, as it did before there was one.
    EXPECT_FALSE(stage.foreground());
}
