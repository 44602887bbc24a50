// Call-back actions: the frame they fire on, what they pass, and the
// references that keep their objects alive through calls that remove them.
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/CallFuncND.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

int g_frame = 0; // the frame being run, counted from 1

// Counts its calls by frame and says when it is destroyed.
class Counter : public Ref {
public:
    explicit Counter(bool* destroyed = nullptr, std::vector<int>* calls = nullptr)
        : destroyed_(destroyed), calls_(calls) {}
    ~Counter() override {
        if (destroyed_) *destroyed_ = true;
    }
    void hit() {
        frames.push_back(g_frame);
        if (calls_) calls_->push_back(g_frame);
    }
    void hitWith(Node* node) { nodes.push_back(node); }
    void hitWithData(Node* node, void* data) {
        nodes.push_back(node);
        data_.push_back(data);
    }

    std::vector<int> frames;
    std::vector<Node*> nodes;
    std::vector<void*> data_;

private:
    bool* destroyed_;
    std::vector<int>* calls_; // outlives the counter
};

// What a removing call-back saw once its removal had run.
struct RemovalReport {
    bool called = false;
    bool callerAlive = false;
    bool runningNodeAlive = false;
};

// A node that says when it is destroyed and takes itself off the tree from a
// call-back, either as the node running the action or as the object called.
class TrackedNode : public Node {
public:
    static TrackedNode* create(bool* destroyed) {
        auto* n = new TrackedNode(destroyed);
        n->autorelease();
        return n;
    }
    ~TrackedNode() override { *destroyed_ = true; }

    void removeSelf(Node* running) {
        removeFromParent();
        // Both are touched after the removal: a freed object here is a report
        // under the address sanitizer, a live one still answers.
        report->called = true;
        report->callerAlive = !*destroyed_ && getParent() == nullptr && !isRunning();
        running->setPosition(1, 2);
        report->runningNodeAlive = !*runningDestroyed && running->getPositionX() == 1;
    }
    void removeSelfWithChild() { removeSelf(getChildren().front()); }

    RemovalReport* report = nullptr;
    const bool* runningDestroyed = nullptr;

private:
    explicit TrackedNode(bool* destroyed) : destroyed_(destroyed) {}
    bool* destroyed_;
};

class CallbackActions : public ::testing::Test {
protected:
    void SetUp() override {
        g_frame = 0;
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->mainLoop(0); // the scene comes on stage here
    }
    void TearDown() override { Director::getInstance()->reset(); }

    static void frame(float dt) {
        ++g_frame;
        Director::getInstance()->mainLoop(dt);
    }

    Scene* scene_ = nullptr;
};

struct FrameCase {
    const char* name;
    std::function<Action*(Counter*)> make;
    float dt;
    int frames;
    std::vector<int> want; // the frame of each call
};

TEST_F(CallbackActions, FireOnTheFrameTheirTimeIsReached) {
    auto call = [](Counter* c) { return CallFunc::create(c, &Counter::hit); };
    auto delayed = [call](float delay, Counter* c) {
        return Sequence::create(DelayTime::create(delay), call(c));
    };
    const FrameCase cases[] = {
        {"a call alone, on the first frame", call, 0.25f, 3, {1}},
        {"after a delay, on the frame that passes it",
         [delayed](Counter* c) { return delayed(0.5f, c); },
         0.2f,
         4,
         {3}},
        {"after a delay, on the frame that ends exactly on it",
         [delayed](Counter* c) { return delayed(0.5f, c); },
         0.25f,
         4,
         {2}},
        {"once in each run of a repeat",
         [delayed](Counter* c) { return Repeat::create(delayed(0.3f, c), 3); },
         0.25f,
         5,
         {2, 3, 4}},
        {"every run that a long frame finishes",
         [delayed](Counter* c) { return Repeat::create(delayed(0.1f, c), 3); },
         1,
         2,
         {1, 1, 1}},
        {"every cycle of repeat forever",
         [delayed](Counter* c) { return RepeatForever::create(delayed(0.5f, c)); },
         0.75f,
         3,
         {1, 2, 2, 3}},
        {"inside a spawn",
         [delayed](Counter* c) {
             return Spawn::create(MoveBy::create(1, Vec2(10, 0)), delayed(0.5f, c));
         },
         0.25f,
         3,
         {2}},
        {"first in a reversed sequence",
         [delayed](Counter* c) { return delayed(0.5f, c)->reverse(); },
         0.25f,
         3,
         {1}},
        {"from a copy", [delayed](Counter* c) { return delayed(0.5f, c)->clone(); }, 0.25f, 3, {2}},
        // At the real frame rate the steps' sum reaches the wait a rounding
        // short or over; either way the call comes on that frame.
        {"1 s at 1/60", [delayed](Counter* c) { return delayed(1, c); }, 1.0f / 60, 61, {60}},
        {"2 s at 1/60", [delayed](Counter* c) { return delayed(2, c); }, 1.0f / 60, 121, {120}},
        {"0.18 s at 1/60",
         [delayed](Counter* c) { return delayed(0.18f, c); },
         1.0f / 60,
         12,
         {11}},
        {"0.3 s after three 0.1 s frames",
         [delayed](Counter* c) { return delayed(0.3f, c); },
         0.1f,
         4,
         {3}},
        {"sequence hand-overs at 1/60",
         [call](Counter* c) {
             return Sequence::create({DelayTime::create(0.5f), call(c), DelayTime::create(0.18f),
                                      call(c), DelayTime::create(1.32f), call(c)});
         },
         1.0f / 60,
         121,
         {30, 41, 120}},
        {"repeat at 1/60",
         [delayed](Counter* c) { return Repeat::create(delayed(0.18f, c), 3); },
         1.0f / 60,
         34,
         {11, 22, 33}},
        {"repeat forever at 1/60",
         [delayed](Counter* c) { return RepeatForever::create(delayed(1, c)); },
         1.0f / 60,
         180,
         {60, 120, 180}},
        {"inside a spawn at 1/60",
         [delayed](Counter* c) {
             return Spawn::create(MoveBy::create(2, Vec2(10, 0)), delayed(1, c));
         },
         1.0f / 60,
         120,
         {60}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_frame = 0;
        RefPtr<Counter> counter;
        counter.reset(new Counter());
        counter->release(); // the RefPtr's reference is the only one
        Node* node = Node::create();
        scene_->addChild(node);
        node->runAction(c.make(counter.get()));
        for (int i = 0; i < c.frames; ++i) frame(c.dt);
        EXPECT_EQ(counter->frames, c.want);
        scene_->removeAllChildren();
    }
}

TEST_F(CallbackActions, PassTheRunningNodeAndData) {
    RefPtr<Counter> counter;
    counter.reset(new Counter());
    counter->release();
    int data = 7;
    Node* node = Node::create();
    scene_->addChild(node);
    node->runAction(Sequence::create(
        DelayTime::create(0.5f), CallFuncN::create(counter.get(), &Counter::hitWith),
        CallFuncND::create(counter.get(), callfuncND_selector(Counter::hitWithData), &data)));
    frame(0.5f);
    EXPECT_EQ(counter->nodes, (std::vector<Node*>{node, node}));
    EXPECT_EQ(counter->data_, (std::vector<void*>{&data}));
}

struct HoldCase {
    const char* name;
    bool stopBeforeTheCall;
};

TEST_F(CallbackActions, HoldTheirTargetUntilTheCallIsOver) {
    const HoldCase cases[] = {
        {"through the call", false},
        {"until stopped before the call", true},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        std::vector<int> calls;
        auto* counter = new Counter(&destroyed, &calls);
        Node* node = Node::create();
        scene_->addChild(node);
        node->runAction(Sequence::create(
            DelayTime::create(0.5f), CallFunc::create(counter, callfunc_selector(Counter::hit))));
        counter->release(); // the caller gives up its reference at once
        frame(0.25f);
        ASSERT_FALSE(destroyed);
        if (c.stopBeforeTheCall) node->stopAllActions();
        frame(0.25f);
        EXPECT_EQ(calls, c.stopBeforeTheCall ? std::vector<int>{} : std::vector<int>{2});
        EXPECT_TRUE(destroyed) << "the action let go of it once it was done";
        scene_->removeAllChildren();
    }
}

// The node running the call-back, or the object it calls, is taken off the
// tree by the call: both stay alive until the call returns and go once the
// frame is over.
struct RemovalCase {
    const char* name;
    bool parentIsCalled; // else the child's call removes the child
    bool moveFollows;    // the sequence goes on after the call
};

TEST_F(CallbackActions, RemovedByTheirOwnCallTheyLiveUntilItReturns) {
    const RemovalCase cases[] = {
        {"the running node removes itself", false, false},
        {"the running node removes itself, a move follows", false, true},
        {"the called parent removes itself and the running child", true, false},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool parentDestroyed = false, childDestroyed = false;
        RemovalReport report;
        TrackedNode* parent = TrackedNode::create(&parentDestroyed);
        TrackedNode* child = TrackedNode::create(&childDestroyed);
        scene_->addChild(parent);
        parent->addChild(child);
        TrackedNode* caller = c.parentIsCalled ? parent : child;
        caller->report = &report;
        caller->runningDestroyed = &childDestroyed;
        FiniteTimeAction* call = nullptr;
        if (c.parentIsCalled)
            call = CallFunc::create(parent, &TrackedNode::removeSelfWithChild);
        else
            call = CallFuncN::create(child, &TrackedNode::removeSelf);
        child->runAction(Sequence::create(DelayTime::create(0.25f), call,
                                          c.moveFollows ? MoveBy::create(1, Vec2(5, 5)) : nullptr));
        frame(0); // drains the pool: from here on only the tree and the actions hold them

        frame(0.25f);
        EXPECT_TRUE(report.called);
        EXPECT_TRUE(report.callerAlive);
        EXPECT_TRUE(report.runningNodeAlive);
        EXPECT_TRUE(childDestroyed) << "gone once the frame is over";
        EXPECT_EQ(parentDestroyed, c.parentIsCalled);
        EXPECT_EQ(scene_->getChildrenCount(), c.parentIsCalled ? 0u : 1u);
        scene_->removeAllChildren();
    }
}

} // namespace
