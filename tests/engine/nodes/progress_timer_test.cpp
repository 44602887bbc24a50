// Progress timers: their clamped state, and the percentage under progress-to
// and progress-from-to actions stepped frame by frame, alone and inside
// sequences and repeats, as the tap ring runs before its call-back.
#include "engine/actions/CallFuncN.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// Runs progress timers on a test stage in frames of 0.25 s and checks the percentage they show.
// The fixture puts a fresh scene on stage for each test, and addTimer hangs a timer built on the
// plain 40 x 30 picture made here into it. Actions are then run on the timer and the stage is
// stepped by hand, so each expected value belongs to a known frame. RingWatcher stands in for the
// receiver of a call-back at the end of a sequence.
Sprite* ringSprite() {
    std::vector<unsigned char> rgba(40 * 30 * 4, 200);
    Texture2D* texture = Texture2D::createWithData(rgba.data(), rgba.size(),
                                                   Texture2D::PixelFormat::RGBA8888, 40, 30);
    return Sprite::createWithTexture(texture);
}

// Notes the timer's percentage and the frame when the ring's call-back runs.
class RingWatcher : public Node {
public:
    ENGINE_CREATE_FUNC(RingWatcher)
    void done(Node* timer) { calls.push_back(static_cast<ProgressTimer*>(timer)->getPercentage()); }
    // One entry per call, so the size tells how often the call-back ran and the value tells how
    // full the ring was at that moment.
    std::vector<float> calls;
};

class ProgressTimerTest : public ::testing::Test {
protected:
    // The scene is stored in scene_ and put on stage in one expression, so addTimer can rely on
    // the pointer from the start of each test body.
    void SetUp() override { stage_.runScene(scene_ = Scene::create()); }
    // The starting percentage is set before any action runs, which matters to ProgressTo, as it
    // sets off from the value it finds.
    ProgressTimer* addTimer(float percentage = 0) {
        ProgressTimer* timer = ProgressTimer::create(ringSprite());
        timer->setPercentage(percentage);
        scene_->addChild(timer);
        return timer;
    }

    testsupport::Stage stage_;
    Scene* scene_ = nullptr;
};

} // namespace

TEST_F(ProgressTimerTest, ShowsItsSpriteAndKeepsItsStateInRange) {
    // Without a sprite there is nothing to show, so creation gives null instead of an empty timer.
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    Sprite* sprite = ringSprite();
    ProgressTimer* timer = ProgressTimer::create(sprite);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getSprite(), sprite);
    EXPECT_EQ(timer->getContentSize().width, 40);
    EXPECT_EQ(timer->getContentSize().height, 30);
    EXPECT_EQ(timer->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(timer->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_FALSE(timer->isReverseDirection());
    EXPECT_EQ(timer->getMidpoint().x, 0.5f);
    EXPECT_EQ(timer->getBarChangeRate().y, 1);

    // NaN is neither below 0 nor above 100, so a clamp made of those two comparisons alone would
    // let it through; the timer must give 0 for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float set, want;
    };
    const Case cases[] = {{"below empty", -5, 0},    {"empty", 0, 0},
                          {"between", 42.5f, 42.5f}, {"full", 100, 100},
                          {"above full", 130, 100},  {"NaN", nan, 0}};
    for (const Case& c : cases) {
        timer->setPercentage(c.set);
        EXPECT_EQ(timer->getPercentage(), c.want) << c.name;
    }

    timer->setType(ProgressTimer::Type::Bar);
    timer->setReverseDirection(true);
    // Each component is held to 0..1 by itself: -1 becomes 0 while 0.25 stays, and in the change
    // rate below 3 becomes 1.
    timer->setMidpoint(Vec2(-1, 0.25f));
    timer->setBarChangeRate(Vec2(0, 3));
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Bar);
    EXPECT_TRUE(timer->isReverseDirection());
    EXPECT_EQ(timer->getMidpoint().x, 0);
    EXPECT_EQ(timer->getMidpoint().y, 0.25f);
    EXPECT_EQ(timer->getBarChangeRate().x, 0);
    EXPECT_EQ(timer->getBarChangeRate().y, 1);
}

TEST_F(ProgressTimerTest, PercentageAtEachFrame) {
    struct Case {
        const char* name;
        float start;
        // A factory rather than a finished action, so that each action is made inside the loop,
        // right where its timer starts to run it.
        std::function<Action*()> make;
        // The first frame already counts in full: 0 to 100 in 1 s shows 25 after one frame.
        // Entries past the duration check that the final value holds. Quarter-second steps divide
        // these durations exactly, so the floats can be compared without a tolerance.
        std::vector<float> want; // after each frame of 0.25 s
    };
    const Case cases[] = {
        {"ring: to full in 1 s",
         0,
         [] { return ProgressTo::create(1, 100); },
         {25, 50, 75, 100, 100}},
        {"to, from where it stands",
         40,
         [] { return ProgressTo::create(1, 60); },
         {45, 50, 55, 60}},
        {"to, downwards", 80, [] { return ProgressTo::create(0.5f, 20); }, {50, 20, 20}},
        {"to, cloned", 40, [] { return ProgressTo::create(1, 0)->clone(); }, {30, 20, 10, 0}},
        {"from-to ignores the start",
         70,
         [] { return ProgressFromTo::create(1, 0, 100); },
         {25, 50, 75, 100}},
        {"from-to reversed",
         0,
         [] { return ProgressFromTo::create(1, 20, 100)->reverse(); },
         {80, 60, 40, 20}},
        {"from-to cloned",
         0,
         [] { return ProgressFromTo::create(1, 10, 50)->clone(); },
         {20, 30, 40, 50}},
        {"from-to beyond the range is clamped",
         0,
         [] { return ProgressFromTo::create(1, -50, 150); },
         {0, 50, 100, 100}},
        {"sequence: fill, then empty from where it is",
         0,
         [] {
             // The second action starts from the 100 left by the first and needs 0.5 s, so it
             // shows 50 and then 0. A from-to running from -50 to 150, by contrast, moves 50 a
             // frame, and the timer cuts its last value of 150 to 100.
             return Sequence::create(ProgressFromTo::create(1, 0, 100),
                                     ProgressTo::create(0.5f, 0));
         },
         {25, 50, 75, 100, 50, 0, 0}},
        // A run that ends on a frame hands over to the next within it.
        {"repeat forever restarts each run",
         0,
         [] { return RepeatForever::create(ProgressFromTo::create(0.5f, 0, 100)); },
         {50, 0, 50, 0, 50}},
    };
    // In the repeat row the 0.5 s run ends exactly on the second frame, and the next run starts
    // within that same frame. The timer then shows 0, and the full 100 is never seen between
    // frames.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* timer = addTimer(c.start);
        timer->runAction(c.make());
        std::vector<float> got;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            stage_.stepFrames(1, 0.25f);
            got.push_back(timer->getPercentage());
        }
        EXPECT_EQ(got, c.want);
        // Takes the timer and its action off the stage before the next row; the endless repeat
        // would otherwise go on running.
        timer->removeFromParent();
    }
}

TEST_F(ProgressTimerTest, RingCallsTheNextStepOnceFull) {
    RingWatcher* watcher = RingWatcher::create();
    scene_->addChild(watcher);
    ProgressTimer* ring = addTimer();
    ring->runAction(Sequence::create(ProgressFromTo::create(1, 0, 100),
                                     CallFuncN::create(watcher, &RingWatcher::done)));
    stage_.stepFrames(3, 0.25f);
    // Three frames bring the ring to 75, too early for the call-back.
    EXPECT_TRUE(watcher->calls.empty());
    stage_.stepFrames(1, 0.25f);
    // The fourth frame both fills the ring and runs the call-back. The noted 100 proves that the
    // percentage was set before the call.
    EXPECT_EQ(watcher->calls, std::vector<float>{100});
    // Further frames must not call again, and the finished sequence must be gone from the ring.
    stage_.stepFrames(4, 0.25f);
    EXPECT_EQ(watcher->calls.size(), 1u);
    EXPECT_EQ(ring->numberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ActionsOnOtherNodesChangeNothing) {
    Node* plain = Node::create();
    scene_->addChild(plain);
    // The target is no progress timer, so there is no percentage to move, but the actions must
    // still use up their 0.5 s and end.
    plain->runAction(ProgressTo::create(0.5f, 100));
    plain->runAction(ProgressFromTo::create(0.5f, 0, 100));
    stage_.stepFrames(3, 0.25f);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
    // ProgressTo is given a target but no start, so there is no way back to build; ProgressFromTo
    // knows both ends and can be reversed.
    EXPECT_EQ(ProgressTo::create(1, 50)->reverse(), nullptr);
}
