// Autorelease: the pool is drained at the end of every frame, and a node that
// is removed inside its own call-back lives until the call-back returns (the
// sanitizer build reports any use after free).
#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "tests/support/TouchInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the director's frames by hand and watches g_alive, the count of Counted nodes not yet
// destroyed, to see when an autoreleased object goes. Nodes come from Counted::make() with only
// the pool holding them, and a test then leaves, retains, adds or removes them. The engine's entry
// points into a node lead to call(), which runs the test's hook and then writes to the node. SetUp
// zeroes the count and puts a new scene up; TearDown resets the director and expects the count
// back at zero.
engine::Director* director() { return engine::Director::getInstance(); }

// Apart from the reset in SetUp, only Counted's constructor and destructor change it, so it
// doesn't matter who holds a node.
int g_alive = 0;

class Counted : public engine::Layer {
public:
    static Counted* make() {
        auto* c = new Counted();
        c->init();
        // Hands the creation reference to the pool: a caller that wants the node past the next
        // drain has to retain it or give it a parent.
        c->autorelease();
        return c;
    }
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }

    // Each call-back runs `then`, and afterwards writes to the node.
    void tick(float) { call(); }
    void update(float) override {
        if (onUpdate) call();
    }
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        call();
        return true;
    }
    void keyBackClicked() override { call(); }

    std::function<void()> then;
    bool onUpdate = false;
    int calls = 0;

private:
    void call() {
        if (then) then();
        ++calls; // after the removal: a freed node is reported here
    }
};

class Autorelease : public ::testing::Test {
public: // the case tables reach into the fixture
    void SetUp() override {
        g_alive = 0;
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoop(0);
    }
    void TearDown() override {
        // Has to come before the check, because the scene and the nodes still in it are held until
        // the director lets go of them.
        director()->reset();
        EXPECT_EQ(g_alive, 0);
    }
    engine::Scene* scene = nullptr;
};

TEST_F(Autorelease, PoolIsDrainedAtTheEndOfEveryFrame) {
    struct Case {
        const char* name;
        std::function<Counted*(Autorelease&)> make;
        bool survives;
    };
    const Case cases[] = {
        {"created and left", [](Autorelease&) { return Counted::make(); }, false},
        {"retained",
         [](Autorelease&) {
             Counted* c = Counted::make();
             c->retain();
             return c;
         },
         true},
        {"added to the stage",
         [](Autorelease& t) {
             Counted* c = Counted::make();
             t.scene->addChild(c);
             return c;
         },
         true},
        {"added and removed again",
         [](Autorelease& t) {
             Counted* c = Counted::make();
             t.scene->addChild(c);
             c->removeFromParent();
             return c;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        // Drains what the case before left in the pool, so that the count of 1 below can only be
        // the node made in this case.
        director()->mainLoop(0);
        Counted* made = c.make(*this);
        EXPECT_EQ(g_alive, 1) << "alive until the frame ends";
        director()->mainLoop(0);
        EXPECT_EQ(g_alive, c.survives ? 1 : 0);
        // Balances the retain() of the "retained" case, the one survivor without a parent.
        // `survives` is tested first because `made` dangles in the other cases, and a node on
        // stage belongs to the scene.
        if (c.survives && !made->getParent()) made->release();
    }
}

TEST_F(Autorelease, ObjectAutoreleasedDuringAFrameGoesAtItsEnd) {
    Counted* host = Counted::make();
    scene->addChild(host);
    int seenInFrame = -1;
    host->then = [&] {
        if (seenInFrame >= 0) return;
        Counted::make();
        seenInFrame = g_alive;
    };
    host->schedule(schedule_selector(Counted::tick));
    director()->mainLoop(0.1f);
    // The host and the object made inside the call-back, which the pool still holds at that point.
    // Once mainLoop returns, only the host is left, held by the scene.
    EXPECT_EQ(seenInFrame, 2);
    EXPECT_EQ(g_alive, 1);
}

// The node's last holder is its parent; the call-back removes it from there.
TEST_F(Autorelease, NodeRemovedInItsOwnCallbackLivesUntilItReturns) {
    struct Case {
        const char* name;
        std::function<void(Counted*)> arm; // sets the call-back up
        std::function<void()> fire;        // makes it run
    };
    const Case cases[] = {
        {"scheduled selector", [](Counted* c) { c->schedule(schedule_selector(Counted::tick)); },
         [] { director()->mainLoop(0.1f); }},
        {"per-frame update",
         [](Counted* c) {
             c->onUpdate = true;
             c->scheduleUpdate();
         },
         [] { director()->mainLoop(0.1f); }},
        {"targeted touch",
         [](Counted* c) { director()->getTouchDispatcher()->addTargetedDelegate(c, 0, true); },
         [] { testsupport::tap(10, 10); }},
        {"back key", [](Counted* c) { c->setKeypadEnabled(true); },
         [] { director()->getKeypadDispatcher()->dispatchBack(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counted* node = Counted::make();
        scene->addChild(node);
        c.arm(node);
        director()->mainLoop(0); // drains the pool: the tree is the last holder
        bool ran = false;
        node->then = [node, &ran] {
            if (ran) return;
            ran = true;
            // Undoes the registration that the touch case makes by hand; the other cases never add
            // the node there.
            director()->getTouchDispatcher()->removeDelegate(node);
            node->removeFromParent();
            // Empties the pool while the call-back is still running, so a reference parked there
            // cannot be what keeps the node alive. Whoever is making the call must hold one, or
            // the node would go here together with `then`, the closure being run.
            engine::AutoreleasePool::instance().drain();
        };
        ASSERT_EQ(g_alive, 1);
        c.fire();
        EXPECT_TRUE(ran);
        // One more frame, so that a reference which was handed to the pool on the way out is gone
        // too.
        director()->mainLoop(0);
        EXPECT_EQ(g_alive, 0) << "released once the call-back was over";
    }
}

} // namespace
