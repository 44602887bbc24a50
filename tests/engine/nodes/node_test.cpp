// The node tree: child order, tags, stage hooks, and where nodes and layers sit.
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Builds small node trees and checks the order children are kept in, lookup and removal by tag,
// the order in which stage hooks run through a branch, and the geometry of nodes, layers and
// scenes. The first test stands alone; the others share a fixture that resets the Director
// afterwards, since that one instance outlives each test. Hook calls are gathered in a global
// list, which the hook test clears between steps. Children sort by z and, within equal z, by
// arrival, so z values 1, 0, 1, -1, 0 give tags 3, 1, 4, 0, 2.
TEST(Node, ChildrenOrderedByZThenArrival) {
    auto* parent = engine::Node::create();
    const int zs[] = {1, 0, 1, -1, 0};
    for (int i = 0; i < 5; ++i) parent->addChild(engine::Node::create(), zs[i], i);
    std::vector<int> tags;
    for (auto* c : parent->getChildren()) tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{3, 1, 4, 0, 2}));
    engine::Director::getInstance()->mainLoop(0);
}

namespace {

class NodeTree : public ::testing::Test {
protected:
    void TearDown() override { engine::Director::getInstance()->reset(); }
};

TEST_F(NodeTree, TagsAndLookupByTag) {
    auto* parent = engine::Node::create();
    auto* plain = engine::Node::create();
    EXPECT_EQ(plain->getTag(), -1);
    parent->addChild(plain);
    // Adding without a tag argument leaves the node's own tag alone, here still -1.
    EXPECT_EQ(plain->getTag(), -1);
    auto* first = engine::Node::create();
    auto* second = engine::Node::create();
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    // Tags need not be unique: with two children tagged 7, the lookup gives the one that comes
    // first in child order.
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    parent->removeChildByTag(8); // missing: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    parent->removeChildByTag(7); // one child only
    // The second child now answers to 7, which shows that the removal took the first match and
    // left its duplicate in place.
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    engine::Director::getInstance()->mainLoop(0);
}

// Hook calls in the order they happen, shared by the Hooked nodes, so it must be cleared before a
// step that is to be judged alone.
std::vector<std::string> g_hooks;

// Each override logs before it calls the Node version, so whatever that call sets off further down
// the tree is logged after it. Logging last could put children ahead of their parent and break the
// expected lists.
class Hooked : public engine::Node {
public:
    static Hooked* make(std::string name) {
        auto* h = new Hooked();
        h->name_ = std::move(name);
        // The pool takes over the reference from new, so callers of make have nothing to release.
        h->autorelease();
        return h;
    }
    void onEnter() override {
        g_hooks.push_back(name_ + " enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        g_hooks.push_back(name_ + " entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        g_hooks.push_back(name_ + " leaving");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        g_hooks.push_back(name_ + " exit");
        Node::onExit();
    }

private:
    std::string name_;
};

TEST_F(NodeTree, StageHooksReachSubclassesThroughTheTree) {
    auto* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0);

    // Built off stage: no hooks until the branch joins the running scene.
    Hooked* parent = Hooked::make("p");
    parent->addChild(Hooked::make("c"));
    EXPECT_TRUE(g_hooks.empty());
    scene->addChild(parent);
    // Two passes: the enter hook reaches the whole branch before the second hook starts, and in
    // both the parent comes before its child.
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"p enter", "c enter", "p entered", "c entered"}));
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());

    g_hooks.clear();
    parent->addChild(Hooked::make("late"));
    // The parent is already on stage, so the newcomer gets both hooks at once, and the nodes
    // already there get none again.
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"late enter", "late entered"}));

    g_hooks.clear();
    parent->removeFromParent();
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"p leaving", "c leaving", "late leaving", "p exit",
                                                 "c exit", "late exit"}));
}

TEST_F(NodeTree, BoundingBoxAndNodeSpaceFollowTheAnchor) {
    using engine::Rect;
    using engine::Vec2;
    // A row describes one node without a parent, so its parent's space and world space are the
    // same, and one pair of points serves both directions of conversion.
    struct Case {
        const char* name;
        Vec2 anchor;
        // When true, the position places the unscaled lower-left corner, yet scaling still works
        // about the anchor. A 960 x 640 node at half size shrinks towards (480, 320), so its box
        // starts at 480 - 240 = 240 and 320 - 160 = 160.
        bool ignoreAnchor;
        Vec2 position;
        engine::Size size;
        Vec2 scale;
        // Degrees, clockwise when positive. In the quarter-turn row the local corner (0, 0) lies
        // (-50, -25) from the anchor and ends up (-25, 50) from it, at (75, 150).
        float rotation;
        Rect box;   // in the parent's space
        Vec2 world; // a point of the parent's space...
        Vec2 local; // ...in the node's space
    };
    // clang-format off
    const Case cases[] = {
        // name                    anchor       ignore  position    size        scale   turn
        //                         box                  world       local
        {"anchor at the origin",   {0, 0},      false,  {10, 20},   {100, 50},  {1, 1}, 0,
                                   {10, 20, 100, 50},   {15, 25},   {5, 5}},
        {"centred anchor",         {0.5f, 0.5f}, false, {100, 100}, {100, 50},  {1, 1}, 0,
                                   {50, 75, 100, 50},   {100, 100}, {50, 25}},
        {"top-left anchor",        {0, 1},      false,  {10, 300},  {100, 50},  {1, 1}, 0,
                                   {10, 250, 100, 50},  {10, 300},  {0, 50}},
        {"scaled about the anchor", {0.5f, 0.5f}, false, {100, 100}, {100, 50}, {2, 2}, 0,
                                   {0, 50, 200, 100},   {0, 50},    {0, 0}},
        {"scale x and y apart",    {0, 0},      false,  {0, 0},     {10, 10},   {3, 0.5f}, 0,
                                   {0, 0, 30, 5},       {30, 5},    {10, 10}},
        {"turned a quarter clockwise", {0.5f, 0.5f}, false, {100, 100}, {100, 50}, {1, 1}, 90,
                                   {75, 50, 50, 100},   {75, 150},  {0, 0}},
        {"ignoring its anchor",    {0.5f, 0.5f}, true,  {10, 20},   {100, 50},  {1, 1}, 0,
                                   {10, 20, 100, 50},   {10, 20},   {0, 0}},
        {"ignoring its anchor, scaled about it", {0.5f, 0.5f}, true, {0, 0}, {960, 640},
                                   {0.5f, 0.5f}, 0,
                                   {240, 160, 480, 320}, {240, 160}, {0, 0}},
    };
    // clang-format on
    auto near = [](Vec2 a, Vec2 b) {
        // The quarter turn goes through floating-point trigonometry, so exact equality would be
        // too strict.
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* n = engine::Node::create();
        n->setAnchorPoint(c.anchor);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.position);
        n->setContentSize(c.size);
        n->setScaleX(c.scale.x);
        n->setScaleY(c.scale.y);
        n->setRotation(c.rotation);
        Rect box = n->boundingBox();
        EXPECT_TRUE(near(box.origin, c.box.origin) &&
                    near({box.size.width, box.size.height}, {c.box.size.width, c.box.size.height}))
            << box.origin.x << "," << box.origin.y << " " << box.size.width << "x"
            << box.size.height;
        EXPECT_TRUE(near(n->convertToNodeSpace(c.world), c.local));
        EXPECT_TRUE(near(n->convertToWorldSpace(c.local), c.world));
    }
    engine::Director::getInstance()->mainLoop(0);
}

TEST_F(NodeTree, ConversionsGoThroughEveryAncestor) {
    auto* parent = engine::Node::create();
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setContentSize({100, 50});
    parent->setPosition({100, 100});
    parent->setScale(2);
    auto* child = engine::Node::create();
    child->setContentSize({5, 5});
    child->setPosition({10, 10});
    parent->addChild(child);
    // The parent's anchor, (50, 25) in its own space, sits at (100, 100) with scale 2. The child's
    // origin (10, 10) therefore lands at 100 + (10 - 50) * 2 = 20 and 100 + (10 - 25) * 2 = 70.
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), engine::Vec2(20, 70));
    // The way back divides by the scale: (30 - 20) / 2 = 5 and (80 - 70) / 2 = 5.
    EXPECT_EQ(child->convertToNodeSpace({30, 80}), engine::Vec2(5, 5));
    // The AR forms measure from the anchor point.
    EXPECT_EQ(parent->convertToNodeSpaceAR({100, 100}), engine::Vec2(0, 0));
    EXPECT_EQ(parent->convertToWorldSpaceAR({0, 0}), engine::Vec2(100, 100));
    engine::Director::getInstance()->mainLoop(0);
}

// Layers and scenes are placed by their origin and cover the window.
TEST_F(NodeTree, LayersAndScenesAreWindowSizedAndPlacedByTheirOrigin) {
    // The casts give both elements one type; a braced list of differing pointer types would not
    // compile here.
    for (engine::Node* n : {static_cast<engine::Node*>(engine::Layer::create()),
                            static_cast<engine::Node*>(engine::Scene::create())}) {
        SCOPED_TRACE(n->typeName());
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(n->getContentSize(), engine::Size(960, 640));
        EXPECT_EQ(n->boundingBox(), engine::Rect(0, 0, 960, 640));
        n->setPosition({30, 40});
        // The box origin equals the position exactly, so no share of the size is taken off for the
        // anchor.
        EXPECT_EQ(n->boundingBox(), engine::Rect(30, 40, 960, 640));
    }
    engine::Director::getInstance()->mainLoop(0);
}

} // namespace
