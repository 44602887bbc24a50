// The back and menu keys: which layers hear them, in which order, and what a
// change made while a key is handed out does.
#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Hands the back and menu keys to the director's keypad dispatcher and checks which layers heard
// them, and in what order. A key reaches keyBackClicked() or keyMenuClicked() of a KeyLayer, and
// both go through heard(), which appends the layer's name and the key to this shared log and then
// runs the layer's onKey hook. Tests use the hook to remove, add or re-enable layers while the
// dispatcher is still going through them. The log outlives a fixture, so SetUp and each table case
// clear it.
std::vector<std::string> g_log;

class KeyLayer : public engine::Layer {
public:
    static KeyLayer* make(std::string name) {
        auto* l = new KeyLayer();
        l->init();
        l->name_ = std::move(name);
        l->autorelease();
        return l;
    }
    void keyBackClicked() override { heard("back"); }
    void keyMenuClicked() override { heard("menu"); }
    std::function<void()> onKey;

private:
    void heard(const char* key) {
        // Logged before the hook runs, so a layer that takes itself off the stage is still on
        // record as having heard the key.
        g_log.push_back(name_ + " " + key);
        if (onKey) onKey();
    }
    std::string name_;
};

engine::Director* director() { return engine::Director::getInstance(); }
engine::KeypadDispatcher* keys() { return director()->getKeypadDispatcher(); }

class Keypad : public ::testing::Test {
public: // the case tables reach into the fixture
    void SetUp() override {
        g_log.clear();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoop(0);
    }
    void TearDown() override { director()->reset(); }

    // Enables the keys before the layer has a parent, so it is entering the stage that makes it
    // heard; the "enabled once on stage" case covers the other order. The scene owns the result.
    KeyLayer* onStage(const std::string& name) {
        KeyLayer* l = KeyLayer::make(name);
        l->setKeypadEnabled(true);
        scene->addChild(l);
        return l;
    }

    engine::Scene* scene = nullptr;
};

TEST_F(Keypad, BackAndMenuReachEveryEnabledLayerOnStageOldestFirst) {
    struct Case {
        const char* name;
        std::function<void(Keypad&)> setup;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"two layers on stage",
         [](Keypad& t) {
             t.onStage("a");
             t.onStage("b");
         },
         {"a back", "b back", "a menu", "b menu"}},
        {"keys not enabled", [](Keypad& t) { t.scene->addChild(KeyLayer::make("a")); }, {}},
        {"enabled off stage", [](Keypad&) { KeyLayer::make("a")->setKeypadEnabled(true); }, {}},
        {"taken off the stage",
         [](Keypad& t) {
             t.onStage("a");
             t.onStage("b")->removeFromParent();
         },
         {"a back", "a menu"}},
        {"disabled on stage",
         [](Keypad& t) {
             t.onStage("a")->setKeypadEnabled(false);
             t.onStage("b");
         },
         {"b back", "b menu"}},
        {"enabled once on stage",
         [](Keypad& t) {
             auto* a = KeyLayer::make("a");
             t.scene->addChild(a);
             a->setKeypadEnabled(true);
         },
         {"a back", "a menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Layers of the case before must stop hearing keys here, or their names would turn up in
        // this case's log.
        scene->removeAllChildren();
        c.setup(*this);
        // The back key goes to all the layers before the menu key is sent, so the expected lists
        // hold two full rounds.
        keys()->dispatchBack();
        keys()->dispatchMenu();
        EXPECT_EQ(g_log, c.heard);
    }
}

// Every change below is made by "a" while it hears the back key.
TEST_F(Keypad, ChangesWhileAKeyIsHandedOutApplyAfterIt) {
    struct Case {
        const char* name;
        std::function<void(Keypad&, KeyLayer* a, KeyLayer* b)> change;
        std::vector<std::string> heard; // the back key, then the menu key
    };
    // A removed layer that has not been reached yet misses the current key, while an added one
    // waits for the next. Switching a layer off and on gives up its place: "a" does not hear the
    // same back key twice, and hears the menu key after "b".
    const Case cases[] = {
        {"a later layer removed",
         [](Keypad&, KeyLayer*, KeyLayer* b) { b->removeFromParent(); },
         {"a back", "a menu"}},
        {"a layer added",
         [](Keypad& t, KeyLayer*, KeyLayer*) { t.onStage("n"); },
         {"a back", "b back", "a menu", "b menu", "n menu"}},
        {"the layer removes itself",
         [](Keypad&, KeyLayer* a, KeyLayer*) { a->removeFromParent(); },
         {"a back", "b back", "b menu"}},
        {"removed and enabled again goes last",
         [](Keypad&, KeyLayer* a, KeyLayer*) {
             a->setKeypadEnabled(false);
             a->setKeypadEnabled(true);
         },
         {"a back", "b back", "b menu", "a menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        scene->removeAllChildren();
        KeyLayer* a = onStage("a");
        KeyLayer* b = onStage("b");
        // Drops the pool's references, so that a layer removed by the change is not kept alive by
        // having just been made.
        engine::AutoreleasePool::instance().drain();
        bool first = true;
        a->onKey = [&] {
            // "a" may hear the menu key as well, and the change must not be made again then: "b",
            // for one, may be gone already.
            if (!first) return;
            first = false;
            c.change(*this, a, b);
        };
        keys()->dispatchBack();
        keys()->dispatchMenu();
        EXPECT_EQ(g_log, c.heard);
    }
}

// A layer that leaves the stage from its own key call-back (the map's back
// key closes a panel that way) stays alive through the call.
TEST_F(Keypad, LayerRemovedInItsOwnKeyCallLivesUntilItReturns) {
    KeyLayer* a = onStage("a");
    // Without this the pool would still hold the layer, and the test would pass even if the
    // dispatcher kept no hold on it during the call.
    engine::AutoreleasePool::instance().drain();
    bool stillHere = false;
    a->onKey = [a, &stillHere] {
        a->removeFromParent();
        stillHere = a->getParent() == nullptr && !a->isRunning(); // read after removal: ASan
    };
    keys()->dispatchBack();
    EXPECT_TRUE(stillHere);
    EXPECT_FALSE(keys()->isRegistered(a));
    // Nobody is left to hear this one, so the log keeps the single entry of the first key.
    keys()->dispatchBack();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a back"}));
}

} // namespace
