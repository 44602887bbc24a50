// The scheduler rules the game's timers rely on, run through the director's
// frames on a node that is on stage.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Schedules selectors and updates on Ticker nodes, runs frames with a chosen dt through the
// director, and compares which calls came in which frame. Each Ticker call-back goes through
// note(), which records a Fire and then runs the hook a test may have set, so changes can be made
// in the middle of a frame. framesOf() and order() turn the records into lists that are easy to
// compare. Frame numbers count from a ticker's `base`, which has to be taken before the first
// frame that should count.
engine::Director* director() { return engine::Director::getInstance(); }

struct Fire {
    std::string who;
    unsigned frame; // 1 for the first frame after scheduling
    float dt;
};

// Has one hook for each selector and one for the update, so a test can act from inside a given
// call without a class of its own.
class Ticker : public engine::Node {
public:
    static Ticker* make() {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
    void tick(float dt) { note("tick", dt, onTick); }
    void other(float dt) { note("other", dt, onOther); }
    void third(float dt) { note("third", dt, onThird); }
    void update(float dt) override { note("update", dt, onUpdate); }

    std::vector<Fire> fires;
    std::function<void()> onTick, onOther, onThird, onUpdate;
    // The director's frame total when counting starts; fresh() sets it, and a ticker made with
    // make() needs it set by hand before its frame numbers mean anything.
    uint64_t base = 0;

private:
    void note(const char* who, float dt, const std::function<void()>& then) {
        // The total still reads the old value while a frame's timers run, hence the + 1: with base
        // 10, a call in the next frame sees 10 and gets frame 1, and one two frames later sees 12
        // and gets frame 3.
        fires.push_back({who, static_cast<unsigned>(director()->getTotalFrames() - base + 1), dt});
        // Runs after the record is stored, so a hook that looks at `fires` already finds the
        // current call in it.
        if (then) then();
    }
};

// An empty `who` keeps the calls of every kind.
std::vector<unsigned> framesOf(const std::vector<Fire>& fires, const std::string& who = "") {
    std::vector<unsigned> frames;
    for (const Fire& f : fires)
        if (who.empty() || f.who == who) frames.push_back(f.frame);
    return frames;
}

std::vector<std::string> order(const std::vector<Fire>& fires) {
    std::vector<std::string> s;
    for (const Fire& f : fires) s.push_back(std::to_string(f.frame) + " " + f.who);
    return s;
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoop(0);
        node = fresh();
    }
    void TearDown() override { director()->reset(); }

    // Puts the ticker on stage, where its timers run, and leaves the scene as its owner. No frame
    // may pass between taking `base` and scheduling, or the frame numbers shift.
    Ticker* fresh() {
        Ticker* t = Ticker::make();
        scene->addChild(t);
        t->base = director()->getTotalFrames();
        return t;
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }

    engine::Scene* scene = nullptr;
    Ticker* node = nullptr;
};

TEST_F(SchedulerTest, IntervalSelectorFiresOnceItsIntervalHasAccumulated) {
    struct Case {
        const char* name;
        float interval, dt;
        int frames;
        std::vector<unsigned> fired;
        float firedDt; // what each call is given: the time accumulated
    };
    // A call drops the whole sum, not just the interval. With 0.3 s and frames of 0.2 s, frame 2
    // reaches 0.4 and fires, and the count starts again from zero, so frame 4 is next; carrying
    // the 0.1 over would fire in frame 3. With 0.18 s at 1/60, ten frames give 0.167 and eleven
    // give 0.183, so frame 11 fires.
    const Case cases[] = {
        {"every frame", 0, 0.1f, 3, {1, 2, 3}, 0.1f},
        {"after three frames", 0.5f, 0.2f, 7, {3, 6}, 0.6f},
        {"exactly on the interval", 1, 0.25f, 8, {4, 8}, 1},
        {"the remainder is dropped", 0.3f, 0.2f, 6, {2, 4, 6}, 0.4f},
        {"at most once per frame", 0.1f, 1, 3, {1, 2, 3}, 1},
        // Sixty float sixtieths sum to 1 s only within a rounding.
        {"1 s at 1/60", 1, 1.0f / 60, 120, {60, 120}, 1},
        {"2 s at 1/60", 2, 1.0f / 60, 240, {120, 240}, 2},
        {"0.18 s at 1/60", 0.18f, 1.0f / 60, 22, {11, 22}, 11.0f / 60},
        {"three 0.1 s frames make 0.3 s", 0.3f, 0.1f, 6, {3, 6}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticker* t = fresh();
        t->schedule(schedule_selector(Ticker::tick), c.interval);
        frames(c.frames, c.dt);
        EXPECT_EQ(framesOf(t->fires), c.fired);
        for (const Fire& f : t->fires) EXPECT_FLOAT_EQ(f.dt, c.firedDt);
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, ScheduledDuringAFrameFirstRunsInTheNext) {
    node->onTick = [this] {
        // The first tick is already recorded here, so the size is 1 and the scheduling happens; by
        // the second tick there are more records and nothing is scheduled again.
        if (node->fires.size() > 1) return;
        node->schedule(schedule_selector(Ticker::other));
        node->scheduleUpdate();
    };
    node->schedule(schedule_selector(Ticker::tick));
    frames(3, 0.1f);
    EXPECT_EQ(order(node->fires),
              (std::vector<std::string>{"1 tick", "2 update", "2 tick", "2 other", "3 update",
                                        "3 tick", "3 other"}));
}

// Every per-frame update of the frame runs before the first interval
// selector, whatever the order they were scheduled in.
TEST_F(SchedulerTest, UpdatesRunBeforeTimers) {
    std::vector<std::string> log;
    Ticker* a = fresh();
    Ticker* b = fresh();
    a->onTick = [&log] { log.push_back("a tick"); };
    a->onUpdate = [&log] { log.push_back("a update"); };
    b->onOther = [&log] { log.push_back("b other"); };
    b->onUpdate = [&log] { log.push_back("b update"); };
    // The calls alternate between the nodes, so the expected order cannot come from grouping by
    // node. Within the updates b comes first and within the timers a does, each as scheduled.
    a->schedule(schedule_selector(Ticker::tick));
    b->scheduleUpdate();
    b->schedule(schedule_selector(Ticker::other));
    a->scheduleUpdate();
    frames(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b update", "a update", "a tick", "b other",
                                             "b update", "a update", "a tick", "b other"}));
}

// Only a node has a per-frame update, so nothing else can be scheduled for one.
template <class Target, class = void> struct CanScheduleUpdate : std::false_type {};
// Chosen when scheduleUpdate(Target*, false) compiles on a Scheduler; otherwise the substitution
// fails without an error and the false case above stands.
template <class Target>
struct CanScheduleUpdate<Target,
                         std::void_t<decltype(std::declval<engine::Scheduler&>().scheduleUpdate(
                             std::declval<Target*>(), false))>> : std::true_type {};
// Shows that the trait can be true at all; without it, a changed signature would let the check
// below pass for the wrong reason.
static_assert(CanScheduleUpdate<engine::Node>::value, "a node has an update");
static_assert(!CanScheduleUpdate<engine::Ref>::value, "a plain reference has none");

// "other" makes the change while the frame runs tick, other, third.
TEST_F(SchedulerTest, SelectorMayUnscheduleWhileTheFrameRuns) {
    struct Case {
        const char* name;
        engine::SEL_SCHEDULE removed;
        std::vector<std::string> fired;
    };
    // A later selector that is removed misses even the running frame, while an earlier one has had
    // its turn and is missing only from the next.
    const Case cases[] = {
        {"itself",
         schedule_selector(Ticker::other),
         {"1 tick", "1 other", "1 third", "2 tick", "2 third"}},
        {"a later one",
         schedule_selector(Ticker::third),
         {"1 tick", "1 other", "2 tick", "2 other"}},
        {"an earlier one",
         schedule_selector(Ticker::tick),
         {"1 tick", "1 other", "1 third", "2 other", "2 third"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticker* t = fresh();
        t->onOther = [t, &c] {
            // In frame 1 the records are tick and other, so the size is 2 and the change is made.
            // When other runs in frame 2 the size is at least 4, so it happens once.
            if (t->fires.size() < 3) t->unschedule(c.removed);
        };
        t->schedule(schedule_selector(Ticker::tick));
        t->schedule(schedule_selector(Ticker::other));
        t->schedule(schedule_selector(Ticker::third));
        frames(2, 0.1f);
        EXPECT_EQ(order(t->fires), c.fired);
        EXPECT_FALSE(t->isScheduled(c.removed));
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, ReschedulingOnlyChangesTheInterval) {
    auto* scheduler = director()->getScheduler();
    std::size_t before = scheduler->entryCount();
    node->schedule(schedule_selector(Ticker::tick), 1);
    frames(2, 0.25f); // 0.5 s accumulated
    node->schedule(schedule_selector(Ticker::tick), 0.6f);
    // Scheduling the same selector again must reuse its entry; a second one would make it fire
    // twice.
    EXPECT_EQ(scheduler->entryCount(), before + 1);
    // Kept accumulator: fires at 0.75 s (frame 3); a restart would wait for
    // frame 5, the old interval for frame 4.
    frames(4, 0.25f);
    // The call in frame 3 drops its 0.75 s, and three more frames of 0.25 s are needed to pass 0.6
    // s again, hence frame 6.
    EXPECT_EQ(framesOf(node->fires), (std::vector<unsigned>{3, 6}));
}

TEST_F(SchedulerTest, PausedWhileOffStageAndRemovedByCleanup) {
    enum Move { Enter, Leave, LeaveWithCleanup };
    struct Case {
        const char* name;
        bool startOnStage;
        std::vector<Move> moves; // each followed by two frames
        std::vector<unsigned> fired;
        bool scheduledAtEnd;
    };
    // Frames go on being counted while the node is away. In the second case it runs in 1 and 2, is
    // paused through 3 and 4, and runs again in 5 and 6 without being rescheduled; after a cleanup
    // the entries are gone, and coming back does not restore them.
    const Case cases[] = {
        {"scheduled off stage, then entering", false, {Enter}, {3, 4}, true},
        {"taken off without cleanup and back", true, {Leave, Enter}, {1, 2, 5, 6}, true},
        {"removed with cleanup and back", true, {LeaveWithCleanup, Enter}, {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the node while it is off stage, where neither a parent nor, after a cleanup, an
        // entry does.
        engine::RefPtr<Ticker> t(Ticker::make());
        t->base = director()->getTotalFrames();
        if (c.startOnStage) scene->addChild(t.get());
        t->schedule(schedule_selector(Ticker::tick));
        t->scheduleUpdate();
        frames(2, 0.1f);
        for (Move m : c.moves) {
            if (m == Enter)
                scene->addChild(t.get());
            else
                scene->removeChild(t.get(), m == LeaveWithCleanup);
            frames(2, 0.1f);
        }
        EXPECT_EQ(framesOf(t->fires, "tick"), c.fired);
        EXPECT_EQ(framesOf(t->fires, "update"), c.fired);
        EXPECT_EQ(t->isScheduled(schedule_selector(Ticker::tick)), c.scheduledAtEnd);
        // With cleanup, since entries left behind would keep holding the node after the case.
        scene->removeChild(t.get(), true);
    }
}

TEST_F(SchedulerTest, DirectorPauseStopsEveryTimer) {
    node->schedule(schedule_selector(Ticker::tick));
    frames(1, 0.1f);
    director()->pause();
    frames(2, 0.1f);
    director()->resume();
    frames(1, 0.1f);
    // The director's frame total goes on through the pause, so the two silent frames are 2 and 3
    // and the next call lands in 4.
    EXPECT_EQ(framesOf(node->fires), (std::vector<unsigned>{1, 4}));
}

// Scheduling holds the node: one removed from the tree with its selectors
// still scheduled lives on until they are unscheduled.
TEST_F(SchedulerTest, EntriesHoldTheirTarget) {
    Ticker* t = Ticker::make();
    t->schedule(schedule_selector(Ticker::tick));
    // Takes the creation reference away; the node has no parent, so the one left belongs to its
    // entry.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(t->getReferenceCount(), 1u);
    // The entry's reference is the last, so without this one the node would be destroyed by the
    // unscheduling and the count could not be read.
    t->retain();
    t->unscheduleAllSelectors();
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->release();
}

// Many targets, most of them unscheduled between frames: each releases its
// target at once, and the rest keep their order, their pause and their count.
TEST_F(SchedulerTest, ManyTargetsKeepOrderAcrossUnschedulesBetweenFrames) {
    std::vector<std::string> fired;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 40; ++i) {
        Ticker* t = fresh();
        t->onTick = [&fired, i] { fired.push_back("t" + std::to_string(i)); };
        t->schedule(schedule_selector(Ticker::tick));
        t->scheduleUpdate();
        tickers.push_back(t);
    }
    engine::Scheduler& scheduler = *director()->getScheduler();
    const std::size_t before = scheduler.entryCount();
    for (int i = 0; i < 40; ++i) {
        // Keeps every fourth ticker: 10 stay and 30 lose both their entries, the 60 checked below.
        if (i % 4 == 0) continue;
        tickers[i]->retain();
        const unsigned held = tickers[i]->getReferenceCount();
        tickers[i]->unscheduleAllSelectors();
        EXPECT_EQ(tickers[i]->getReferenceCount(), held - 2) << i; // two entries gone
        tickers[i]->release();
    }
    EXPECT_EQ(scheduler.entryCount(), before - 60);
    // Done after the removals around it, to show that the pause still lands on the right target.
    scheduler.pauseTarget(tickers[8]);
    EXPECT_TRUE(scheduler.isTargetPaused(tickers[8]));
    EXPECT_FALSE(scheduler.isTargetPaused(tickers[12]));
    frames(1, 1.0f / 60);
    EXPECT_EQ(fired, (std::vector<std::string>{"t0", "t4", "t12", "t16", "t20", "t24", "t28", "t32",
                                               "t36"}));
    scheduler.resumeTarget(tickers[8]);
    fired.clear();
    frames(1, 1.0f / 60);
    EXPECT_EQ(fired.size(), 10u);
    // Third, after t0 and t4: a resumed target comes back in its old place and not at the end.
    EXPECT_EQ(fired[2], "t8");
    EXPECT_EQ(tickers[8]->fires.size(), 2u); // its update only, then both
}

} // namespace
