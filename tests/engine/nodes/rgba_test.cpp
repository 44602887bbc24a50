// Colour and opacity: which nodes bear them, what a fade does to each kind,
// and that a fade on a node without them changes nothing.
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RGBAProtocol.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/PngBytes.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

// Fades nodes of many kinds through the colour and opacity interface and checks where the values
// arrive. A table pairs a factory for each kind with a function that lists the nodes expected to
// take on the same colour and opacity. The loop sets a colour, runs a fade on stage and then
// compares the node and its followers. A second test runs a fade on kinds without the interface,
// which must end on time and leave their children alone.
Sprite* pictureSprite() {
    std::vector<unsigned char> rgba(8 * 8 * 4, 255);
    return Sprite::createWithTexture(Texture2D::createWithData(
        rgba.data(), rgba.size(), Texture2D::PixelFormat::RGBA8888, 8, 8));
}

// Gives null for a node that does not implement the interface, so the tests use it both to reach
// colour and opacity and to ask whether a node has them.
RGBAProtocol* rgba(Node* node) { return dynamic_cast<RGBAProtocol*>(node); }

class Rgba : public ::testing::Test {
protected:
    void SetUp() override { stage_.runScene(scene_ = Scene::create()); }
    // The texture cache is a single instance that outlives the fixture, so it is emptied by hand
    // once the stage has been torn down.
    void TearDown() override {
        stage_.teardown();
        TextureCache::getInstance()->removeAllTextures();
    }

    testsupport::Stage stage_;
    // Holds the digit picture that the atlas label row writes, as that label is made from a file
    // path and not from pixels in memory.
    testsupport::TempDir dir_;
    Scene* scene_ = nullptr;
};

struct KindCase {
    const char* name;
    // Each factory is handed the directory so that all rows share one signature, though just the
    // atlas label needs it.
    std::function<Node*(const testsupport::TempDir&)> make;
    // Nodes that show the bearer's colour and opacity with it (its images, its sprite).
    std::function<std::vector<Node*>(Node*)> followers;
};

// For kinds that draw themselves: an empty list means the follower loop has nothing to check.
std::vector<Node*> none(Node*) { return {}; }

TEST_F(Rgba, EveryColourBearingKindFadesThroughTheInterface) {
    const KindCase cases[] = {
        {"sprite", [](const testsupport::TempDir&) { return pictureSprite(); }, none},
        {"TTF label",
         [](const testsupport::TempDir&) { return LabelTTF::create("12", "Arial", 20); }, none},
        {"atlas label",
         [](const testsupport::TempDir& dir) -> Node* {
             // A 20 x 10 picture cut into 10 x 10 cells starting at '0' holds two characters, '0'
             // and '1', just enough for the text "10".
             std::vector<unsigned char> pixels(20 * 10 * 4, 255);
             std::string map = dir.write("digits.png", testsupport::pngBytes(20, 10, 4, pixels));
             return LabelAtlas::create("10", map, 10, 10, '0');
         },
         none},
        {"colour layer",
         [](const testsupport::TempDir&) { return LayerColor::create(Color4B(1, 2, 3, 255)); },
         none},
        {"menu item", [](const testsupport::TempDir&) { return MenuItem::create(); }, none},
        {"picture button",
         [](const testsupport::TempDir&) {
             return MenuItemSprite::create(pictureSprite(), pictureSprite());
         },
         [](Node* n) {
             auto* item = static_cast<MenuItemSprite*>(n);
             return std::vector<Node*>{item->getNormalImage(), item->getSelectedImage()};
         }},
        {"menu",
         [](const testsupport::TempDir&) {
             // The first item has no selected image, so the menu must cope with that. Its
             // followers are the items themselves; the images inside an item are covered by the
             // picture button row.
             return Menu::create(MenuItemSprite::create(pictureSprite(), nullptr),
                                 MenuItem::create());
         },
         [](Node* n) { return n->getChildren(); }},
        {"progress timer",
         [](const testsupport::TempDir&) { return ProgressTimer::create(pictureSprite()); },
         [](Node* n) { return std::vector<Node*>{static_cast<ProgressTimer*>(n)->getSprite()}; }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = c.make(dir_);
        ASSERT_NE(node, nullptr);
        // Checked before the first use, as the lines below go through this pointer without asking
        // again.
        ASSERT_NE(rgba(node), nullptr);
        EXPECT_EQ(rgba(node)->getOpacity(), 255);
        // Set once, before the fade, and compared on the followers after it, which shows both that
        // the colour was passed on and that the fade left it alone.
        rgba(node)->setColor(Color3B(10, 20, 30));
        EXPECT_EQ(rgba(node)->getColor(), Color3B(10, 20, 30));
        scene_->addChild(node);
        node->runAction(FadeTo::create(0.5f, 40));
        // These frames must cover the whole 0.5 s of the fade, or the opacity would still be above
        // 40.
        stage_.stepFrames(30);
        EXPECT_EQ(rgba(node)->getOpacity(), 40);
        for (Node* follower : c.followers(node)) {
            ASSERT_NE(rgba(follower), nullptr);
            EXPECT_EQ(rgba(follower)->getOpacity(), 40);
            EXPECT_EQ(rgba(follower)->getColor(), Color3B(10, 20, 30));
        }
        scene_->removeAllChildren();
    }
}

TEST_F(Rgba, FadeOnANodeWithoutOpacityChangesNothing) {
    const std::function<Node*()> kinds[] = {[] { return Node::create(); },
                                            [] { return Layer::create(); }};
    for (const auto& make : kinds) {
        Node* plain = make();
        SCOPED_TRACE(plain->typeName());
        EXPECT_EQ(rgba(plain), nullptr);
        // The child does bear opacity, so it would reveal a fade that slipped past its plain
        // parent.
        Sprite* child = pictureSprite();
        plain->addChild(child);
        scene_->addChild(plain);
        plain->runAction(FadeOut::create(0.5f));
        stage_.stepFrames(30);
        // Without opacity the action has nothing to change, but it must still run out, or a
        // sequence holding it would never move on.
        EXPECT_EQ(plain->numberOfRunningActions(), 0u) << "the fade still ends on time";
        EXPECT_EQ(child->getOpacity(), 255);
        scene_->removeAllChildren();
    }
}

} // namespace
