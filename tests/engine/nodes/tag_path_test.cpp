// Tag paths: the text form, which node a path names in a tree with repeated
// and hidden tags and a topmost match without the rest of the path, and where its middle lies on a
// scaled surface, there a finger reaches it through the view's touch dispatch.
#include "engine/nodes/TagPath.h"

#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::TagPath;
using engine::Vec2;

TEST(TagPath, ParsesWholeNumbersJoinedBySlashes) {
    const struct {
        const char* text;
        bool ok;
        std::vector<int> tags;
    } cases[] = {
        {"270", true, {270}},
        {"10000/270", true, {10000, 270}},
        {"1001/-1/28", true, {1001, -1, 28}},
        {"", false, {}},
        {"/270", false, {}},
        {"270/", false, {}},
        {"27 0", false, {}},
        {"2a", false, {}},
        {"-", false, {}},
        {"1//2", false, {}},
        {"99999999999", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> tags{7};
        EXPECT_EQ(TagPath::parse(c.text, tags), c.ok);
        if (c.ok) EXPECT_EQ(tags, c.tags);
    }
}

class TagPathTree : public ::testing::Test {
protected:
    Node* add(Node* parent, int tag, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z, tag);
        return node;
    }
    testsupport::Stage stage;
};

TEST_F(TagPathTree, ThePathNamesTheTopmostShownChainOfDescendants) {
    Node* root = Node::create();
    Node* panel = add(root, 1);
    Node* deepButton = add(add(panel, -1), 5); // a tag under an untagged node
    Node* hiddenPanel = add(root, 1, 2);       // drawn above, but hidden
    add(hiddenPanel, 5);
    hiddenPanel->setVisible(false);
    Node* lowPanel = add(root, 1, -1); // drawn below the first
    add(lowPanel, 5);
    Node* topButton = add(root, 5, 3);
    Node* bareTop = add(root, 1, 4); // drawn last, but holds no 5
    Node* hiddenInside = add(panel, 6);
    add(hiddenInside, 7);
    hiddenInside->setVisible(false);

    const struct {
        const char* name;
        std::vector<int> tags;
        Node* found;
    } cases[] = {
        {"the shown node drawn last", {1}, bareTop},
        {"the topmost chain, through an untagged node", {1, 5}, deepButton},
        {"the topmost of a tag anywhere", {5}, topButton},
        {"a hidden node", {6}, nullptr},
        {"under a hidden node", {6, 7}, nullptr},
        {"a missing step", {1, 9}, nullptr},
        {"the root itself is not a step", {0}, nullptr},
        {"no step", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TagPath::find(root, c.tags), c.found);
    }
    EXPECT_EQ(TagPath::find(nullptr, {1}), nullptr);
    root->setVisible(false);
    EXPECT_EQ(TagPath::find(root, {1}), nullptr);
}

class Target : public Node {
public:
    void onTap(engine::Ref* sender) { fired.push_back(static_cast<Node*>(sender)->getTag()); }
    std::vector<int> fired;
};

TEST_F(TagPathTree, TheCentreOnAScaledSurfaceIsWhereAFingerReachesTheNode) {
    stage.director()->getOpenGLView()->setFrameSize(1280, 800);
    auto* target = new Target();
    auto* scene = engine::Scene::create();
    Node* holder = Node::create();
    holder->setPosition(100, 40);
    holder->setScale(2);
    scene->addChild(holder, 0, 3);
    Node* picture = Node::create();
    picture->setContentSize(engine::Size(60, 20));
    Node* pressed = Node::create();
    pressed->setContentSize(engine::Size(60, 20));
    auto* item =
        engine::MenuItemSprite::create(picture, pressed, target, menu_selector(Target::onTap));
    item->setPosition(50, 30);
    auto* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    holder->addChild(menu, 0, 1001);
    item->setTag(28);
    stage.runScene(scene);

    std::vector<int> tags;
    ASSERT_TRUE(TagPath::parse("3/1001/28", tags));
    Node* found = TagPath::find(stage.runningScene(), tags);
    ASSERT_EQ(found, item);
    Vec2 centre;
    ASSERT_TRUE(TagPath::screenCentre(found, centre));
    // World middle (200, 100) of a 640-high design, times 4/3 and 5/4.
    EXPECT_FLOAT_EQ(centre.x, 200 * 1280.0f / 960);
    EXPECT_FLOAT_EQ(centre.y, (640 - 100) * 800.0f / 640);
    // As the host hands over a touch: in surface pixels.
    engine::GLView* view = stage.director()->getOpenGLView();
    const int finger[] = {0};
    view->handleTouchesBegin(1, finger, &centre.x, &centre.y);
    view->handleTouchesEnd(1, finger, &centre.x, &centre.y);
    EXPECT_EQ(target->fired, std::vector<int>{28});

    // Moved off the surface, as a hidden button bar is: no point.
    menu->setPosition(5000, 5000);
    EXPECT_FALSE(TagPath::screenCentre(item, centre));
    EXPECT_FALSE(TagPath::screenCentre(nullptr, centre));
    target->release();
}

} // namespace
