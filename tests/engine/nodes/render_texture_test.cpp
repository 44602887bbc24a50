// Render textures: their picture and sprite, clears that fill the pixels, and
// the record of what is drawn into them between begin and end, here from a
// selector the way an overlay builds its mask.
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> drawnOf(const RenderTexture* rt) {
    std::vector<std::string> out;
    for (const RenderTexture::Drawn& d : rt->getDrawnSinceClear())
        out.push_back(d.type + " " + std::to_string(d.tag));
    return out;
}

// Pixels that differ from the colour, so a failure says how many.
int pixelsOtherThan(const Texture2D* texture, Color4B c) {
    const std::vector<unsigned char>& data = texture->getData();
    int wrong = 0;
    for (std::size_t i = 0; i + 3 < data.size(); i += 4)
        if (data[i] != c.r || data[i + 1] != c.g || data[i + 2] != c.b || data[i + 3] != c.a)
            ++wrong;
    return wrong;
}

Node* tagged(Node* n, int tag) {
    n->setTag(tag);
    return n;
}

// Draws a hole with its corners into a mask once, from a selector, as an
// overlay does when it is built.
class MaskLayer : public Layer {
public:
    ENGINE_CREATE_FUNC(MaskLayer)
    bool init() override {
        if (!Layer::init()) return false;
        mask = RenderTexture::create(960, 640);
        mask->setPosition(480, 320);
        addChild(mask, 0, 7);
        hole = LayerColor::create(Color4B(0, 0, 0, 255), 100, 60);
        hole->setTag(1);
        hole->setBlendFunc({blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
        hole->addChild(tagged(Node::create(), 11), 1);
        hole->addChild(tagged(Node::create(), 12), -1);
        Node* hidden = tagged(Node::create(), 13);
        hidden->setVisible(false);
        hidden->addChild(tagged(Node::create(), 14));
        hole->addChild(hidden, 2);
        hole->retain(); // kept off the tree: drawn into the mask only
        schedule(&MaskLayer::build);
        return true;
    }
    ~MaskLayer() override { hole->release(); }
    void build(float) {
        unschedule(&MaskLayer::build);
        mask->beginWithClear(0, 0, 0, 0.5f);
        hole->visit();
        mask->end();
        ++builds;
    }

    RenderTexture* mask = nullptr;
    LayerColor* hole = nullptr;
    int builds = 0;
};

class RenderTextureTest : public ::testing::Test {
protected:
    testsupport::Stage stage_;
};

} // namespace

TEST_F(RenderTextureTest, HoldsAPictureOfItsSizeShownUpsideDown) {
    RenderTexture* rt = RenderTexture::create(96, 64);
    ASSERT_NE(rt, nullptr);
    Texture2D* texture = rt->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 96);
    EXPECT_EQ(texture->getPixelsHigh(), 64);
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_EQ(pixelsOtherThan(texture, Color4B(0, 0, 0, 0)), 0);
    EXPECT_EQ(rt->getClearColor(), Color4B(0, 0, 0, 0));

    Sprite* sprite = rt->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), texture);
    EXPECT_EQ(sprite->getParent(), rt);
    EXPECT_TRUE(sprite->isFlipY());
    EXPECT_FALSE(sprite->isFlipX());
    EXPECT_EQ(sprite->getTextureRect().size.width, 96);
    EXPECT_EQ(sprite->getTextureRect().size.height, 64);

    // Placed by its centre, like the sprite it shows.
    rt->setPosition(480, 320);
    Vec2 centre = sprite->convertToWorldSpace(sprite->getAnchorPointInPoints());
    EXPECT_FLOAT_EQ(centre.x, 480);
    EXPECT_FLOAT_EQ(centre.y, 320);
    Rect box = rt->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 432);
    EXPECT_FLOAT_EQ(box.origin.y, 288);

    const int bad[][2] = {{0, 10}, {10, 0}, {-4, 10}, {10, -1}};
    for (const auto& size : bad)
        EXPECT_EQ(RenderTexture::create(size[0], size[1]), nullptr) << size[0] << " x " << size[1];
}

TEST_F(RenderTextureTest, SpriteBlendsPremultipliedUntilSetOtherwise) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    EXPECT_TRUE(rt->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(rt->getSprite()->getBlendFunc(), (BlendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA}));
    rt->getSprite()->setBlendFunc({blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA});
    rt->clear(0, 0, 0, 0.5f);
    EXPECT_EQ(rt->getSprite()->getBlendFunc(),
              (BlendFunc{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA}));
    EXPECT_TRUE(rt->getTexture()->hasPremultipliedAlpha());
}

TEST_F(RenderTextureTest, ClearFillsEveryPixelWithTheColour) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float r, g, b, a;
        Color4B want;
    };
    const Case cases[] = {
        {"black at half alpha", 0, 0, 0, 0.5f, {0, 0, 0, 128}},
        {"each channel rounded", 1, 0.5f, 0.25f, 0.1f, {255, 128, 64, 26}},
        {"opaque white", 1, 1, 1, 1, {255, 255, 255, 255}},
        {"outside 0..1 and NaN kept in range", -1, 2, nan, 0, {0, 255, 0, 0}},
    };
    RenderTexture* rt = RenderTexture::create(30, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt->clear(c.r, c.g, c.b, c.a);
        EXPECT_EQ(rt->getClearColor(), c.want);
        EXPECT_EQ(rt->getTexture()->getData().size(), 30u * 20u * 4u);
        EXPECT_EQ(pixelsOtherThan(rt->getTexture(), c.want), 0);
    }
}

TEST_F(RenderTextureTest, SelectorDrawsTheHoleIntoTheMaskOnce) {
    Scene* scene = Scene::create();
    MaskLayer* layer = MaskLayer::create();
    scene->addChild(layer);
    stage_.runScene(scene);
    stage_.stepFrames(5);

    RenderTexture* mask = layer->mask;
    EXPECT_EQ(layer->builds, 1);
    EXPECT_EQ(mask->getPassCount(), 1u);
    EXPECT_FALSE(mask->isDrawing());
    EXPECT_EQ(mask->getClearColor(), Color4B(0, 0, 0, 128));
    EXPECT_EQ(pixelsOtherThan(mask->getTexture(), Color4B(0, 0, 0, 128)), 0);
    // Drawing order: z < 0 first, the hidden branch not at all; the frames'
    // own visits of the scene, the mask included, go to the screen.
    EXPECT_EQ(drawnOf(mask), (std::vector<std::string>{"Node 12", "LayerColor 1", "Node 11"}));

    mask->clear(0, 0, 0, 0);
    EXPECT_TRUE(drawnOf(mask).empty());
    EXPECT_EQ(mask->getPassCount(), 1u);
}

TEST_F(RenderTextureTest, DrawsGoToThePictureBegunLast) {
    RenderTexture* outer = RenderTexture::create(16, 16);
    RenderTexture* inner = RenderTexture::create(16, 16);
    auto node = [](int tag) { return tagged(Node::create(), tag); };

    node(0)->visit(); // nothing begun: drawn to the screen
    outer->begin();
    outer->begin(); // already drawing: no second pass
    node(1)->visit();
    inner->beginWithClear(1, 0, 0, 1);
    node(2)->visit();
    inner->end();
    inner->end(); // not drawing: nothing to end
    node(3)->visit();
    outer->end();
    node(4)->visit();

    EXPECT_EQ(drawnOf(outer), (std::vector<std::string>{"Node 1", "Node 3"}));
    EXPECT_EQ(drawnOf(inner), (std::vector<std::string>{"Node 2"}));
    EXPECT_EQ(outer->getPassCount(), 1u);
    EXPECT_EQ(inner->getPassCount(), 1u);

    // Ended out of order: the other one goes on receiving.
    outer->begin();
    inner->begin();
    outer->end();
    node(5)->visit();
    inner->end();
    EXPECT_EQ(drawnOf(inner), (std::vector<std::string>{"Node 2", "Node 5"}));
    EXPECT_EQ(drawnOf(outer), (std::vector<std::string>{"Node 1", "Node 3"}));

    // A picture freed while drawing leaves the stack: later draws go nowhere.
    RenderTexture* dropped = RenderTexture::create(4, 4);
    dropped->begin();
    AutoreleasePool::instance().drain();
    node(6)->visit();
    AutoreleasePool::instance().drain();
}

TEST_F(RenderTextureTest, RecordKeepsTheLatestDraws) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    Node* n = Node::create();
    const int extra = 5;
    const int total = static_cast<int>(RenderTexture::kRecordLimit) + extra;
    rt->begin();
    for (int i = 0; i < total; ++i) {
        n->setTag(i);
        n->visit();
    }
    rt->end();
    const auto& drawn = rt->getDrawnSinceClear();
    ASSERT_EQ(drawn.size(), RenderTexture::kRecordLimit);
    EXPECT_EQ(drawn.front().tag, extra);
    EXPECT_EQ(drawn.back().tag, total - 1);
}
