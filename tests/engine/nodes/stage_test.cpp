// The test stage itself: touches land where a test means them, teardown leaves
// nothing for the next test, and the tree helpers find and print what is there.
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/Stage.h"
#include "tests/support/TreeDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Records every phase as "<phase> x,y" in GL coordinates, one touch at a time.
class TargetedRecorder : public engine::TouchDelegate {
public:
    // The true that log returns goes back to the dispatcher from touchBegan and claims the touch,
    // so its moved and ended phases come to this delegate as well.
    bool touchBegan(engine::Touch* t, engine::TouchEvent*) override { return log("began", t); }
    void touchMoved(engine::Touch* t, engine::TouchEvent*) override { log("moved", t); }
    void touchEnded(engine::Touch* t, engine::TouchEvent*) override { log("ended", t); }
    std::vector<std::string> events;

private:
    // The casts cut the fraction off, so an event names a whole point: 100.7 would be recorded as
    // 100. Tests that compare these strings should use points and step counts that land on whole
    // numbers.
    bool log(const char* phase, engine::Touch* t) {
        Vec2 p = t->getLocation();
        events.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                         std::to_string(static_cast<int>(p.y)));
        return true;
    }
};

// Records the size of every set a standard registration receives.
class StandardRecorder : public engine::TouchDelegate {
public:
    void touchesBegan(const engine::TouchSet& s, engine::TouchEvent*) override { log("began", s); }
    void touchesMoved(const engine::TouchSet& s, engine::TouchEvent*) override { log("moved", s); }
    void touchesEnded(const engine::TouchSet& s, engine::TouchEvent*) override { log("ended", s); }
    std::vector<std::string> events;

private:
    // Only the size is kept, which is enough to tell one call with both fingers ("x2") from two
    // calls with one finger each ("x1", "x1").
    void log(const char* phase, const engine::TouchSet& s) {
        events.push_back(std::string(phase) + " x" + std::to_string(s.size()));
    }
};

// Counts leaving the stage and destruction separately, because a node that was never in a running
// tree is destroyed without an exit. The counts are static so that they can still be read when the
// nodes are gone.
class CountingNode : public engine::Node {
public:
    ENGINE_CREATE_FUNC(CountingNode)
    ~CountingNode() override { ++destroyed; }
    void onExit() override {
        ++exits;
        // The base class must still do its own part of leaving; the override only counts.
        engine::Node::onExit();
    }
    // These live as long as the test program and every CountingNode adds to them, so a test that
    // reads them has to set them to zero first.
    static int exits, destroyed;
};
int CountingNode::exits = 0;
int CountingNode::destroyed = 0;

} // namespace

TEST(Stage, SetsUpTheWindowAndProjection) {
    testsupport::Stage stage;
    engine::GLView* view = stage.director()->getOpenGLView();
    // An assert and not an expect, because the next check calls through this pointer.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), engine::Size(960, 640));
    EXPECT_EQ(stage.director()->getWinSize(), engine::Size(960, 640));
    EXPECT_EQ(stage.director()->getProjection(), engine::Director::Projection::TwoD);
}

// Covers both ways to register: a targeted delegate gets one touch per call, a standard one gets
// the whole set of touches.
TEST(Stage, TouchesArriveAtTheWindowPointsAskedFor) {
    testsupport::Stage stage;
    TargetedRecorder targeted;
    auto* touches = stage.director()->getTouchDispatcher();
    // The dispatcher gets the address of a local object. The recorder is declared after the stage
    // and so dies before it, which is why it is removed by hand below.
    touches->addTargetedDelegate(&targeted, 0, false);

    // Window y grows downwards; the engine's GL y grows upwards.
    stage.tap(100, 40);
    // The window is 640 high, so a tap 40 below its top edge is at 640 - 40 = 600 in GL
    // coordinates.
    EXPECT_EQ(targeted.events, (std::vector<std::string>{"began 100,600", "ended 100,600"}));

    // Drops the events of the tap, so that the list below holds the drag alone.
    targeted.events.clear();
    // In GL coordinates this runs from (0,0) to (300,300). Three steps make moves of 100 each, the
    // last move is already at the end point, and the finger lifts there, so 300,300 appears twice.
    stage.drag(Vec2(0, 640), Vec2(300, 340), 3);
    EXPECT_EQ(targeted.events,
              (std::vector<std::string>{"began 0,0", "moved 100,100", "moved 200,200",
                                        "moved 300,300", "ended 300,300"}));
    // Without this the targeted recorder would stay registered during the two-finger drag that
    // follows.
    touches->removeDelegate(&targeted);

    StandardRecorder standard;
    touches->addStandardDelegate(&standard, 0);
    // Both fingers travel in the same call: one began, one moved for each of the 2 steps and one
    // ended, each with a set of two.
    stage.twoFingerDrag(Vec2(100, 100), Vec2(50, 50), Vec2(200, 200), Vec2(250, 250), 2);
    EXPECT_EQ(standard.events,
              (std::vector<std::string>{"began x2", "moved x2", "moved x2", "ended x2"}));
    touches->removeDelegate(&standard);
}

TEST(Stage, TeardownLeavesNothingForTheNextTest) {
    // Other tests in this program create CountingNodes too, so the counts start from zero here.
    CountingNode::exits = CountingNode::destroyed = 0;
    // Declared outside the block so that the layer outlives the stage and can be asked about its
    // state afterwards.
    engine::RefPtr<engine::Layer> layer;
    {
        // The stage's destructor runs at the end of this block, and what it leaves behind is what
        // the test checks.
        testsupport::Stage stage;
        auto* scene = engine::Scene::create();
        scene->addChild(CountingNode::create());
        layer.reset(engine::Layer::create());
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer.get());
        stage.runScene(scene);
        // This node never enters a scene, so it adds to destroyed but not to exits. It is gone
        // afterwards only if teardown empties the pool as well as the tree.
        CountingNode::create(); // left in the pool, in no tree
        // The interval and the pause both differ from the values expected after teardown (1/60,
        // not paused), so those checks can't pass unless something put them back.
        stage.director()->setAnimationInterval(1.0 / 30);
        stage.director()->pause();
        // Shows that the registrations existed, since otherwise the checks for their absence after
        // teardown would prove nothing.
        ASSERT_TRUE(stage.director()->getTouchDispatcher()->isRegistered(layer.get()));
        ASSERT_TRUE(stage.director()->getKeypadDispatcher()->isRegistered(layer.get()));
    }
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(CountingNode::exits, 1);
    // One was the child of the scene, the other was only in the pool.
    EXPECT_EQ(CountingNode::destroyed, 2);
    // The layer is still alive through the RefPtr, so this shows that it was taken off the stage
    // and not just deleted.
    EXPECT_FALSE(layer->isRunning());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getTouchDispatcher()->registrationCount(), 0u);
    EXPECT_FALSE(director->getKeypadDispatcher()->isRegistered(layer.get()));
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(director->getAnimationInterval(), 1.0 / 60);
}

TEST(Stage, FindsNodesByTagPathAndType) {
    testsupport::Stage stage;
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    auto* inner = CountingNode::create();
    auto* leaf = engine::Node::create();
    // The arguments after the child are z and then tag. The tree is scene > layer (1) > a plain
    // node (7) and inner (2), with leaf (3) under inner.
    scene->addChild(layer, 0, 1);
    layer->addChild(engine::Node::create(), 0, 7);
    layer->addChild(inner, 0, 2);
    inner->addChild(leaf, 0, 3);
    stage.runScene(scene);

    struct Path {
        const char* name;
        std::vector<int> tags;
        engine::Node* found;
    };
    // A path starts below the root, so the scene's own tag is no step. Each tag is looked for
    // under the node found by the step before: {1, 9, 3} ends at 9, although a node with tag 3
    // exists deeper down.
    const Path paths[] = {
        {"empty path is the root", {}, scene},
        {"full path", {1, 2, 3}, leaf},
        {"missing step", {1, 9, 3}, nullptr},
        {"past a leaf", {1, 2, 3, 4}, nullptr},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(testsupport::findByTagPath(scene, p.tags), p.found);
    }
    EXPECT_EQ(testsupport::findByType<CountingNode>(scene), inner);
    // The search goes down from the node it is given. The leaf has a Layer above it, but that is
    // never looked at.
    EXPECT_EQ(testsupport::findByType<engine::Layer>(leaf), nullptr);
    // The root counts and so do subclasses: scene, layer, the node with tag 7, inner and leaf.
    EXPECT_EQ(testsupport::findAllByType<engine::Node>(scene).size(), 5u);
    EXPECT_EQ(testsupport::findAllByType<engine::Layer>(scene),
              (std::vector<engine::Layer*>{layer}));
}

TEST(Stage, DumpsTheTreeAsIndentedText) {
    testsupport::Stage stage;
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    auto* back = engine::Node::create();
    // One coordinate with a fraction and one without, to show that 12.5 keeps its decimal while
    // -40 is printed without any.
    back->setPosition(12.5f, -40);
    back->setVisible(false);
    scene->addChild(layer, 2, 5);
    layer->addChild(engine::Node::create(), 1, 8);
    // Added last but with z -1, so it is printed before its sibling with z 1. No tag is given,
    // which shows as -1.
    layer->addChild(back, -1);
    // The scene was never run, so a dump needs no running tree. Each level is indented by two more
    // spaces.
    EXPECT_EQ(testsupport::dumpTree(scene), "Scene tag=-1 z=0 pos=(0,0) visible=1\n"
                                            "  Layer tag=5 z=2 pos=(0,0) visible=1\n"
                                            "    Node tag=-1 z=-1 pos=(12.5,-40) visible=0\n"
                                            "    Node tag=8 z=1 pos=(0,0) visible=1\n");
    EXPECT_EQ(testsupport::dumpTree(nullptr), "");
}
