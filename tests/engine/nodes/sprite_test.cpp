// Sprites: the ways to make one, what they show, and how they blend.
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::Texture2D;
using engine::Vec2;

namespace {

// Checks how sprites are made, placed, given frames and blended, using real pictures from the
// package directory and small textures made in memory. The fixture points the shared file
// utilities at the test assets and loads a sheet of sprite frames before each test. Afterwards it
// empties the pool and both caches and puts the old directory back, since these single instances
// outlive the test. CountingSprite counts calls to setTexture, to show which paths go through the
// virtual method.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousPackage_ = engine::FileUtils::getInstance()->getPackageDirectory();
        // Must come before the sheet is loaded, as "ui3.plist" is a bare name looked up in this
        // directory.
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        // A fatal failure here makes the test framework skip the test body, so the tests may use
        // frames from the sheet without checking for null.
        ASSERT_TRUE(frames()->addSpriteFramesWithFile("ui3.plist"));
    }
    void TearDown() override {
        // Goes first, so that sprites waiting in the pool give up their frames and textures before
        // the caches are cleared.
        engine::AutoreleasePool::instance().drain();
        frames()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory(previousPackage_);
    }
    static engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }
    // Three bytes a pixel and no alpha channel, which the blend test relies on to get a texture
    // whose colours are not premultiplied.
    static Texture2D* rawTexture(int w, int h) {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(w * h * 3), 40);
        return Texture2D::createWithData(rgb.data(), rgb.size(), Texture2D::PixelFormat::RGB888, w,
                                         h);
    }

private:
    std::string previousPackage_;
};

// The game's map object overrides setTexture; every path must reach it.
class CountingSprite : public Sprite {
public:
    // Counts and then passes the call on, so the sprite still shows the texture and behaves like a
    // plain one.
    void setTexture(Texture2D* texture) override {
        ++calls;
        Sprite::setTexture(texture);
    }
    int calls = 0;
};

} // namespace

TEST_F(SpriteTest, CreationPaths) {
    Texture2D* raw = rawTexture(40, 30);
    struct Case {
        const char* name;
        std::function<Sprite*()> make;
        // False means the factory must give null; the content and rectangle of such a row are left
        // empty and never read.
        bool made;
        Size content;
        Rect rect;
    };
    // Rectangles of named frames are read from the cache instead of being written out, so they
    // follow the sheet if its packing changes. The rectangle reaching outside its texture is
    // expected back uncut: 50 x 40 from a 40 x 30 picture.
    const Case cases[] = {
        {"package file", [] { return Sprite::create("jia.png"); }, true, Size(16, 16),
         Rect(0, 0, 16, 16)},
        {"missing file", [] { return Sprite::create("no-such-picture.png"); }, false, {}, {}},
        {"empty file name", [] { return Sprite::create(""); }, false, {}, {}},
        {"frame name", [] { return Sprite::createWithSpriteFrameName("back0.png"); }, true,
         Size(864, 580), frames()->spriteFrameByName("back0.png")->getRect()},
        {"missing frame name",
         [] { return Sprite::createWithSpriteFrameName("nope.png"); },
         false,
         {},
         {}},
        {"frame",
         [] { return Sprite::createWithSpriteFrame(frames()->spriteFrameByName("shou.png")); },
         true, Size(48, 48), frames()->spriteFrameByName("shou.png")->getRect()},
        {"no frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, false, {}, {}},
        {"texture", [raw] { return Sprite::createWithTexture(raw); }, true, Size(40, 30),
         Rect(0, 0, 40, 30)},
        {"texture and a rectangle reaching outside it",
         [raw] { return Sprite::createWithTexture(raw, Rect(-12, -4, 50, 40)); }, true,
         Size(50, 40), Rect(-12, -4, 50, 40)},
        {"no texture", [] { return Sprite::createWithTexture(nullptr); }, false, {}, {}},
        {"no texture with a rectangle",
         [] { return Sprite::createWithTexture(nullptr, Rect(0, 0, 1, 1)); },
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = c.make();
        if (!c.made) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->getTexture(), nullptr);
        EXPECT_EQ(s->getContentSize(), c.content);
        EXPECT_EQ(s->getTextureRect(), c.rect);
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_STREQ(s->typeName(), "Sprite");
        // The sprite is already in the pool, so the caller does not release it and must retain it
        // to keep it past the next drain.
        EXPECT_TRUE(engine::AutoreleasePool::instance().contains(s));
    }
}

TEST_F(SpriteTest, PlacedByItsCentre) {
    Sprite* s = Sprite::create("jia.png");
    s->setPosition(100, 100);
    // Half of 16 is taken off on both axes: 100 - 8 = 92.
    EXPECT_EQ(s->boundingBox(), Rect(92, 92, 16, 16));
    s->setAnchorPoint(Vec2(0, 1));
    // With the anchor at the top left, the left edge is at 100 and the bottom at 100 - 16 = 84.
    EXPECT_EQ(s->boundingBox(), Rect(100, 84, 16, 16));
}

TEST_F(SpriteTest, OverriddenSetTextureSeesEveryTexture) {
    // Made with new because the factories build plain sprites; the test therefore owns the
    // reference and releases it at the end.
    auto* s = new CountingSprite();
    ASSERT_TRUE(s->initWithFile("jia.png"));
    // Loading from a file has to go through the virtual method exactly once, with the subclass
    // already in place to see it.
    EXPECT_EQ(s->calls, 1);
    s->setDisplayFrame(frames()->spriteFrameByName("shou.png")); // another texture
    EXPECT_EQ(s->calls, 2);
    EXPECT_EQ(s->getTexture(), frames()->spriteFrameByName("shou.png")->getTexture());
    // Both frames lie on one sheet, so the rectangle changes but the texture does not, and
    // setTexture is not called again.
    s->setDisplayFrame(frames()->spriteFrameByName("exp.png")); // same sheet: no change
    EXPECT_EQ(s->calls, 2);
    EXPECT_FALSE(s->initWithFile("no-such-picture.png"));
    s->release();
}

TEST_F(SpriteTest, DisplayFrame) {
    SpriteFrame* back = frames()->spriteFrameByName("back0.png");
    SpriteFrame* hand = frames()->spriteFrameByName("shou.png");
    Sprite* s = Sprite::createWithSpriteFrameName("back0.png");
    EXPECT_TRUE(s->isFrameDisplayed(back));
    EXPECT_FALSE(s->isFrameDisplayed(hand));
    EXPECT_FALSE(s->isFrameDisplayed(nullptr));

    s->setDisplayFrame(hand);
    EXPECT_TRUE(s->isFrameDisplayed(hand));
    EXPECT_EQ(s->getContentSize(), Size(48, 48));

    // Builds a new frame from what the sprite shows now instead of handing back the one it was
    // given.
    SpriteFrame* shown = s->displayFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, hand);
    EXPECT_EQ(shown->getTexture(), hand->getTexture());
    EXPECT_EQ(shown->getRect(), hand->getRect());
    // A different object with the same texture and rectangle counts as displayed, so frames are
    // compared by content and not by address.
    EXPECT_TRUE(s->isFrameDisplayed(shown));

    // Changing the rectangle also sets the content size, and the sprite no longer matches the
    // frame it was given.
    s->setTextureRect(Rect(1, 2, 3, 4));
    EXPECT_FALSE(s->isFrameDisplayed(hand));
    EXPECT_EQ(s->getContentSize(), Size(3, 4));
    EXPECT_EQ(Sprite::create()->displayFrame(), nullptr); // nothing shown yet
}

TEST_F(SpriteTest, TrimmedFrameSitsByItsOffset) {
    // A 10 × 10 rectangle cut from a 20 × 20 picture, its centre 2 right and 1 up.
    SpriteFrame* trimmed = SpriteFrame::createWithTexture(rawTexture(32, 32), Rect(0, 0, 10, 10),
                                                          false, Vec2(2, 1), Size(20, 20));
    Sprite* s = Sprite::createWithSpriteFrame(trimmed);
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    // The trimmed part is centred in the full size and then moved by the offset: (20 - 10) / 2 + 2
    // = 7 across and (20 - 10) / 2 + 1 = 6 up.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(7, 6));
    s->setFlipX(true);
    // Flipping mirrors the offset as well, or the trimmed part would jump to the wrong side: 5 - 2
    // = 3. The vertical flip below gives 5 - 1 = 4.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(3, 6));
    s->setFlipY(true);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(3, 4));
    EXPECT_TRUE(s->isFlipX());
    EXPECT_TRUE(s->displayFrame()->getOffset() == Vec2(2, 1)); // the frame's own, unflipped
}

TEST_F(SpriteTest, BlendAndOpacityFollowTheTexture) {
    // Premultiplied colours already contain their alpha, so the source factor is ONE; multiplying
    // by alpha again while blending would darken them.
    engine::BlendFunc premultiplied{engine::blend::ONE, engine::blend::ONE_MINUS_SRC_ALPHA};
    engine::BlendFunc straight{engine::blend::SRC_ALPHA, engine::blend::ONE_MINUS_SRC_ALPHA};
    struct Case {
        const char* name;
        Sprite* sprite;
        engine::BlendFunc blend;
        bool modifies;
        // The colour sent for drawing. With premultiplied alpha it is scaled by the opacity: 200 *
        // 128 / 255 is about 100, and 100 and 50 become 50 and 25. Without it the colour stays
        // whole and just the alpha is 128.
        engine::Color4B quad;
    };
    const Case cases[] = {
        {"png with alpha", Sprite::create("jia.png"), premultiplied, true, {100, 50, 25, 128}},
        {"raw rgb",
         Sprite::createWithTexture(rawTexture(2, 2)),
         straight,
         false,
         {200, 100, 50, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.sprite->setColor(engine::Color3B(200, 100, 50));
        c.sprite->setOpacity(128);
        EXPECT_EQ(c.sprite->getBlendFunc(), c.blend);
        EXPECT_EQ(c.sprite->isOpacityModifyRGB(), c.modifies);
        EXPECT_EQ(c.sprite->getQuadColor(), c.quad);
    }

    Sprite* s = Sprite::create("jia.png");
    s->setOpacity(0);
    // At opacity 0 the scaled colour would be black. Switching the scaling off must bring back
    // full white, so the sprite has to keep its own colour apart from the scaled one.
    s->setOpacityModifyRGB(false);
    EXPECT_EQ(s->getQuadColor(), engine::Color4B(255, 255, 255, 0));
    engine::BlendFunc additive{engine::blend::ONE, engine::blend::ONE_MINUS_DST_ALPHA};
    s->setBlendFunc(additive);
    EXPECT_EQ(s->getBlendFunc(), additive);

    // Colour and opacity stay the sprite's own.
    Sprite* child = Sprite::create("jia.png");
    // The parent has opacity 0 by now and gets a new colour next; the child must keep its own
    // white and 255 through both.
    s->addChild(child);
    s->setColor(engine::Color3B(1, 2, 3));
    EXPECT_EQ(child->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(child->getOpacity(), 255);
}
