// The director's frame: deferred scene replacement, pause, and the order of
// per-frame updates, timers, actions, drawing and pool drain.
#include "engine/actions/Action.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

engine::Director* director() { return engine::Director::getInstance(); }

// Scenes, layers, the action and the pooled object all append here, so the order of the strings is
// the order in which the director reached them.
std::vector<std::string> g_log;
// Live LoggedScene objects: a scene that something still retains shows as a count above zero.
int g_scenes = 0;

class LoggedScene : public engine::Scene {
public:
    // The scene comes back autoreleased: until the director takes a reference it lives no longer
    // than the next pool drain, so it must be handed over before a frame ends.
    static LoggedScene* make(std::string name) {
        auto* s = new LoggedScene();
        s->init();
        s->name_ = std::move(name);
        s->autorelease();
        return s;
    }
    LoggedScene() { ++g_scenes; }
    ~LoggedScene() override { --g_scenes; }
    void onEnter() override {
        g_log.push_back(name_ + " enter");
        Scene::onEnter();
    }
    void onExit() override {
        g_log.push_back(name_ + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        g_log.push_back(name_ + " cleanup");
        Scene::cleanup();
    }
    // Leaves out Scene::draw, so a scene's drawing shows in the log as this one entry.
    void draw() override { g_log.push_back(name_ + " draw"); }

private:
    std::string name_;
};

// Asks for the next scene from its own step and carries on with it.
class Asker : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(Asker)
    void step(float) {
        g_log.push_back("step");
        if (next) {
            director()->replaceScene(next);
            next = nullptr;
            // Tells whether replaceScene switched at once or left the scene in before running.
            g_log.push_back(director()->getRunningScene() == before ? "still old" : "switched");
        }
    }
    void later(float) { g_log.push_back("later"); }
    // Holds no reference: between make and replaceScene the pool alone keeps the scene alive.
    engine::Scene* next = nullptr;
    engine::Scene* before = nullptr;
};

// Logs its part of the frame: its update, its timer, and what its update
// leaves in the pool.
class Worker : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(Worker)
    class Leftover : public engine::Ref {
    public:
        ~Leftover() override { g_log.push_back("pool"); }
    };
    // The Leftover's one reference belongs to the pool, so its destructor logs when the pool is
    // drained and marks that point in the frame.
    void update(float) override {
        g_log.push_back("update");
        (new Leftover())->autorelease();
    }
    void timer(float) { g_log.push_back("timer"); }
};

class LoggedAction : public engine::ActionInterval {
public:
    LoggedAction() : ActionInterval(100) {}
    void step(float dt) override {
        g_log.push_back("action");
        ActionInterval::step(dt);
    }
    LoggedAction* clone() const override { return new LoggedAction(); }
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override {
        // The director is shared by the tests; it has to let go of its scenes before the count
        // below is checked.
        director()->reset();
        EXPECT_EQ(g_scenes, 0);
    }
};

TEST_F(DirectorTest, FirstSceneRunsFromTheFirstFrame) {
    auto* first = LoggedScene::make("a");
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    director()->mainLoop(0);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a enter", "a draw"}));
}

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheStartOfTheNextFrame) {
    auto* a = LoggedScene::make("a");
    auto* asker = Asker::create();
    a->addChild(asker);
    director()->runWithScene(a);
    director()->mainLoop(0);
    // Scheduled after the first frame, and in this order, so that both timers first fire in the
    // asking frame, later after step.
    asker->schedule(schedule_selector(Asker::step));
    asker->schedule(schedule_selector(Asker::later));
    asker->next = LoggedScene::make("b");
    asker->before = a;
    g_log.clear();
    director()->mainLoop(0.1f); // the asking frame
    director()->mainLoop(0.1f); // the switch
    // The asking frame runs to its end on the old scene, its remaining timer and drawing included.
    // The next frame tears a down before b enters and runs none of a's timers.
    EXPECT_EQ(g_log, (std::vector<std::string>{"step", "still old", "later", "a draw", "a exit",
                                               "a cleanup", "b enter", "b draw"}));
    EXPECT_EQ(g_scenes, 1) << "the old scene is released with its layer";
}

TEST_F(DirectorTest, LastReplacementBeforeAFrameWins) {
    director()->runWithScene(LoggedScene::make("a"));
    director()->mainLoop(0);
    director()->replaceScene(LoggedScene::make("b"));
    director()->replaceScene(LoggedScene::make("c"));
    g_log.clear();
    director()->mainLoop(0);
    // b was replaced while still pending, so it neither enters nor exits; the count of 1 shows
    // that it was released along with a.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a exit", "a cleanup", "c enter", "c draw"}));
    EXPECT_EQ(g_scenes, 1);
}

TEST_F(DirectorTest, PauseStopsTimersButNotDrawing) {
    auto* a = LoggedScene::make("a");
    auto* asker = Asker::create();
    a->addChild(asker);
    director()->runWithScene(a);
    director()->mainLoop(0);
    asker->schedule(schedule_selector(Asker::later));
    director()->pause();
    g_log.clear();
    director()->mainLoop(0.1f);
    director()->resume();
    director()->mainLoop(0.1f);
    // The paused frame gives the first "a draw" alone; the resumed one gives "later" and the
    // second "a draw".
    EXPECT_EQ(g_log, (std::vector<std::string>{"a draw", "later", "a draw"}));
}

TEST_F(DirectorTest, FrameRunsUpdatesTimersActionsDrawingThenThePool) {
    auto* a = LoggedScene::make("a");
    director()->runWithScene(a);
    director()->mainLoop(0);
    // Scheduled before the update, on another node: it still runs after it.
    auto* early = Worker::create();
    auto* late = Worker::create();
    a->addChild(early);
    a->addChild(late);
    early->schedule(schedule_selector(Worker::timer));
    late->scheduleUpdate();
    auto* action = new LoggedAction();
    late->runAction(action);
    // Gives up the reference from new; this comes after runAction, which by then holds its own.
    action->release();
    g_log.clear();
    director()->mainLoop(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"update", "timer", "action", "a draw", "pool"}));
}

} // namespace
