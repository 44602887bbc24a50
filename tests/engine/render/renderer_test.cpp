// Pictures of small scenes: where a sprite's box lands after the y-flip,
// transforms children inherit, z order, texture rectangles and flips, labels
// inside their boxes, atlas labels, progress shapes, menu item states, and
// the guide's mask whose hole stays transparent.
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RGBAProtocol.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Scissor.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramePainter.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextPainter.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/PictureProbe.h"
#include "tests/support/PngBytes.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using engine::Color4B;
using engine::Vec2;
using testsupport::boxOf;
using testsupport::describe;
using testsupport::PixelBox;
using testsupport::solidSprite;

namespace {

// Opaque colours that are compared exactly, channel by channel. kBlack also stands for screen
// where nothing was drawn.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// A texture of one row of colours, one texel each, aliased.
engine::Texture2D* stripTexture(const std::vector<Color4B>& colours) {
    // Four bytes a texel in the order RGBA8888 expects; the texture is as wide as the list is long
    // and one texel high.
    std::vector<unsigned char> pixels;
    for (const Color4B& c : colours) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    engine::Texture2D* texture = engine::Texture2D::createWithData(
        pixels.data(), pixels.size(), engine::Texture2D::PixelFormat::RGBA8888,
        static_cast<int>(colours.size()), 1);
    // Without smoothing, a texel scaled up by 10 fills a block of one pure colour. Blended
    // neighbours would break the exact comparisons in the tests.
    texture->setAliasTexParameters();
    return texture;
}

class RendererTest : public ::testing::Test {
protected:
    // Each test starts with an empty running scene, so whatever is found in a picture was added by
    // that test.
    void SetUp() override { scene = stage.runScene(engine::Scene::create()); }
    // Changes the size of the picture in pixels, while node positions stay in points of the 960 ×
    // 640 design size.
    void setFrame(float width, float height) {
        stage.director()->getOpenGLView()->setFrameSize(width, height);
    }

    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
};

TEST_F(RendererTest, SpriteBoxLandsByAnchorPositionAndTransformAfterTheYFlip) {
    struct Case {
        const char* name;
        Vec2 anchor, position;
        float scale, rotation;
        engine::Size frame;
        PixelBox box; // picture pixels, origin top-left
    };
    // Boxes are worked out bottom-up in points and then flipped. The centred sprite spans y 90 to
    // 110, so its top row is 640 - 110 = 530. The quarter turn swings the 40-long side downwards
    // from (100, 100), giving x 100 to 120 and y 60 to 100, top row 540. In the doubled view the
    // sprite starts 20 pixels up and is 40 high: 1280 - 20 - 40 = 1220.
    const Case cases[] = {
        {"anchor at the corner, at the origin", {0, 0}, {0, 0}, 1, 0, {960, 640}, {0, 620, 40, 20}},
        {"centred anchor", {0.5f, 0.5f}, {100, 100}, 1, 0, {960, 640}, {80, 530, 40, 20}},
        {"top-right anchor at the top-right corner",
         {1, 1},
         {960, 640},
         1,
         0,
         {960, 640},
         {920, 0, 40, 20}},
        {"scaled about its anchor", {0, 0}, {10, 10}, 2, 0, {960, 640}, {10, 590, 80, 40}},
        {"turned a quarter clockwise", {0, 0}, {100, 100}, 1, 90, {960, 640}, {100, 540, 20, 40}},
        {"view twice the design size", {0, 0}, {10, 10}, 1, 0, {1920, 1280}, {20, 1220, 80, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFrame(c.frame.width, c.frame.height);
        engine::Sprite* sprite = solidSprite(40, 20, kRed);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        scene->addChild(sprite);
        engine::render::Canvas picture = stage.picture();
        // The flip depends on the picture's height, so a picture of the wrong size would make the
        // box below meaningless; the test stops here instead.
        ASSERT_EQ(picture.width(), static_cast<int>(c.frame.width));
        EXPECT_EQ(describe(boxOf(picture, kRed)), describe(c.box));
        // Taken out again so that the next case's box is measured around one red sprite.
        sprite->removeFromParent();
    }
}

TEST_F(RendererTest, ChildInheritsItsParentsTransform) {
    auto* parent = engine::Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2);
    // The child is placed by its bottom-left corner, which is why its position can be scaled and
    // added to the parent's directly.
    engine::Sprite* child = solidSprite(40, 20, kRed);
    child->setPosition(10, 10);
    parent->addChild(child);
    scene->addChild(parent);
    // (200 + 2·10, 100 + 2·10) to 80 × 40 more.
    EXPECT_EQ(describe(boxOf(stage.picture(), kRed)), describe(PixelBox{220, 480, 80, 40}));

    parent->setRotation(180); // about the parent's origin: the child goes left and down
    // Unturned, the child spans 20 to 100 across and 20 to 60 up from the parent's origin. Half a
    // turn negates both, giving x 100 to 180 and y 40 to 80, and the top row is 640 - 80 = 560.
    EXPECT_EQ(describe(boxOf(stage.picture(), kRed)), describe(PixelBox{100, 560, 80, 40}));
}

TEST_F(RendererTest, ZOrderDecidesWhichSpriteShowsWhereTheyOverlap) {
    struct Case {
        const char* name;
        int redZ, blueZ; // red is added first
        Color4B overlap;
    };
    // Siblings are ordered by z first and by the order of adding second, so the equal case shows
    // blue only because it is added after red.
    const Case cases[] = {
        {"higher z on top", 1, 0, kRed},
        {"equal z: the later one on top", 0, 0, kBlue},
        {"negative z under a z 0 sibling", -1, 0, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* red = solidSprite(100, 100, kRed);
        engine::Sprite* blue = solidSprite(100, 100, kBlue);
        blue->setPosition(50, 50);
        scene->addChild(red, c.redZ);
        scene->addChild(blue, c.blueZ);
        engine::render::Canvas picture = stage.picture();
        // Red covers 0 to 100 and blue 50 to 150 on both axes. The point at 75 lies in both, 25 in
        // red alone and 125 in blue alone, so the two further checks prove that both sprites were
        // drawn.
        EXPECT_EQ(describe(picture.at(75, 640 - 75)), describe(c.overlap));
        EXPECT_EQ(describe(picture.at(25, 640 - 25)), describe(kRed));
        EXPECT_EQ(describe(picture.at(125, 640 - 125)), describe(kBlue));
        red->removeFromParent();
        blue->removeFromParent();
    }
    // A child with negative z draws under its own parent.
    engine::Sprite* parent = solidSprite(100, 100, kRed);
    engine::Sprite* under = solidSprite(100, 100, kBlue);
    // The child has the parent's size and place, so a wrong order would hide the parent completely
    // and show blue at the centre.
    parent->addChild(under, -1);
    scene->addChild(parent);
    EXPECT_EQ(describe(stage.picture().at(50, 590)), describe(kRed));
}

TEST_F(RendererTest, TextureRectangleAndFlipsChooseTheTexels) {
    struct Case {
        const char* name;
        bool flipX, flipY, rotated;
        std::vector<Color4B> leftToRight; // texels shown, 10 pixels each
    };
    // Texels: red, green, blue, white; the rectangle shows green and blue.
    const Case cases[] = {
        {"as drawn", false, false, false, {kGreen, kBlue}},
        {"flipped horizontally", true, false, false, {kBlue, kGreen}},
        {"flipped vertically: one row, the same", false, true, false, {kGreen, kBlue}},
    };
    // One texture serves all the cases; the flips belong to the sprite and leave the texels as
    // they are.
    engine::Texture2D* texture = stripTexture({kRed, kGreen, kBlue, kWhite});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle starts at texel 1 and is 2 wide, which leaves out red on the left and
        // white on the right. Either of them showing up means the rectangle was misread.
        engine::Sprite* sprite =
            engine::Sprite::createWithTexture(texture, engine::Rect(1, 0, 2, 1));
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setScale(10);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        scene->addChild(sprite);
        engine::render::Canvas picture = stage.picture();
        // Scaled by 10, the two texels fill pixels 0 to 9 and 10 to 19 of the bottom ten rows. The
        // samples at x 5 and 15 in row 635 sit mid-block, away from the edges, and x 25 is past
        // the sprite.
        for (std::size_t i = 0; i < c.leftToRight.size(); ++i)
            EXPECT_EQ(describe(picture.at(static_cast<int>(i) * 10 + 5, 635)),
                      describe(c.leftToRight[i]))
                << "texel " << i;
        EXPECT_EQ(describe(picture.at(25, 635)), describe(kBlack)) << "nothing beyond the rect";
        sprite->removeFromParent();
    }
}

TEST_F(RendererTest, RotatedFrameIsTurnedBackUpright) {
    // The sheet holds a 1 × 2 picture (bottom red, top blue) turned a quarter
    // clockwise: 2 × 1, its top (blue) on the right.
    engine::Texture2D* sheet = stripTexture({kRed, kBlue});
    auto* sprite = engine::Sprite::create();
    // The rectangle gives the upright size, 1 wide and 2 high, though the sheet's area is 2 wide
    // and 1 high. The last argument says the two are swapped in the sheet.
    sprite->initWithTexture(sheet, engine::Rect(0, 0, 1, 2), true);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(10);
    scene->addChild(sprite);
    engine::render::Canvas picture = stage.picture();
    // Upright and scaled by 10, the sprite is 10 pixels wide and 20 high. Row 635 is in its lower
    // half and row 625 in its upper half; a frame left lying would have blue at x 15 instead.
    EXPECT_EQ(describe(picture.at(5, 635)), describe(kRed)) << "bottom";
    EXPECT_EQ(describe(picture.at(5, 625)), describe(kBlue)) << "top";
}

TEST_F(RendererTest, LabelTextDrawsInsideItsBox) {
    struct Case {
        const char* name;
        std::string text;
        engine::Size box;
        engine::TextHAlignment alignment;
    };
    // The cases differ in what fixes the label's size: a width alone, both sides, both sides with
    // too much text, or neither. A zero side leaves that side free.
    const Case cases[] = {
        {"Chinese text wrapped in a box of free height",
         "欢迎来到你的城市，点击空闲的停车位",
         {100, 0},
         engine::TextHAlignment::Left},
        {"Latin text centred in a fixed box",
         "Courier City",
         {200, 40},
         engine::TextHAlignment::Center},
        {"more lines than the box holds are cut",
         "第一行\n第二行\n第三行\n第四行",
         {120, 40},
         engine::TextHAlignment::Right},
        {"broken UTF-8 still draws",
         std::string("ok \xE6\xAC xx \xFF\xC3", 10),
         {0, 0},
         engine::TextHAlignment::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LabelTTF* label = engine::LabelTTF::create(c.text, "Arial", 20, c.box, c.alignment);
        // Anchored by its top-left corner at height 600, the label's box starts at picture pixel
        // (50, 640 - 600 = 40) and grows right and down from there.
        label->setAnchorPoint(Vec2(0, 1));
        label->setPosition(50, 600);
        scene->addChild(label);
        // The size is read back from the label because a zero side in the case says nothing about
        // how far the text may reach.
        const engine::Size size = label->getContentSize();
        PixelBox drawn = testsupport::drawnBox(stage.picture());
        // An empty picture could satisfy the upper bounds below, so ink has to be there first.
        EXPECT_GT(drawn.width * drawn.height, 0) << "something is drawn";
        EXPECT_GE(drawn.x, 50);
        EXPECT_GE(drawn.y, 40);
        EXPECT_LE(drawn.x + drawn.width, 50 + static_cast<int>(size.width));
        EXPECT_LE(drawn.y + drawn.height, 40 + static_cast<int>(size.height));
        label->removeFromParent();
    }
}

TEST(TextPainter, PackageFontNamesMapToTheCjkFont) {
    // A known and an unknown name give the same family, so a font name the painter has no entry
    // for still yields one that can draw Chinese.
    EXPECT_STREQ(engine::render::TextPainter::familyFor("Arial"), "WenQuanYi Micro Hei");
    EXPECT_STREQ(engine::render::TextPainter::familyFor("Unknown"), "WenQuanYi Micro Hei");
    // The explicit length carries the zero byte into the string; a plain literal would end at it.
    // The zero becomes a space, and the stray 0xFF becomes U+FFFD, whose UTF-8 form is the three
    // bytes EF BF BD.
    EXPECT_EQ(engine::render::TextPainter::drawableText(std::string("a\0b\xFF", 4)),
              "a b\xEF\xBF\xBD");
}

TEST_F(RendererTest, AtlasLabelShowsTheCellOfEachCharacter) {
    // Four 1 × 1 cells from '0': red, green, blue, white; '9' lies off the map.
    testsupport::TempDir dir;
    // The cells are laid out from the start character on: '2' is two past '0' and shows the third
    // cell, blue, and '1' shows green. '9' would be the tenth of four cells.
    std::vector<unsigned char> rgba;
    for (const Color4B& c : {kRed, kGreen, kBlue, kWhite})
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    std::string file = dir.write("digits.png", testsupport::pngBytes(4, 1, 4, rgba));
    engine::LabelAtlas* label = engine::LabelAtlas::create("219", file, 1, 1, '0');
    ASSERT_NE(label, nullptr);
    // Set on the loaded texture before drawing, since each cell is a single texel that is blown up
    // to 10 × 10 pixels.
    label->getTexture()->setAliasTexParameters();
    label->setScale(10);
    scene->addChild(label);
    engine::render::Canvas picture = stage.picture();
    EXPECT_EQ(describe(picture.at(5, 635)), describe(kBlue));
    EXPECT_EQ(describe(picture.at(15, 635)), describe(kGreen));
    // The missing character draws nothing and does not fall back to another cell.
    EXPECT_EQ(describe(picture.at(25, 635)), describe(kBlack)) << "a character the map lacks";
    // The texture cache is a singleton that outlives this test, so the picture loaded from the
    // temporary folder is dropped here.
    engine::TextureCache::getInstance()->removeAllTextures();
}

TEST_F(RendererTest, ProgressTimerShowsItsShare) {
    struct Case {
        const char* name;
        engine::ProgressTimer::Type type;
        float percentage;
        Vec2 midpoint, rate;
        bool reverse;
        // Quarters of the 100 × 100 box: top-left, top-right, bottom-left, bottom-right.
        bool shown[4];
    };
    using Type = engine::ProgressTimer::Type;
    // A bar grows away from its midpoint along the axes whose rate is not zero, and covers the
    // other axis in full: rate (1, 0) at 50 percent fills the left half from top to bottom. A
    // radial timer sweeps from twelve o'clock, so 25 percent is the top-right quarter, or the
    // top-left when reversed, and 75 percent leaves out the top-left.
    const Case cases[] = {
        {"bar growing from the left, half",
         Type::Bar,
         50,
         {0, 0.5f},
         {1, 0},
         false,
         {true, false, true, false}},
        {"bar growing from the top, half",
         Type::Bar,
         50,
         {0.5f, 1},
         {0, 1},
         false,
         {true, true, false, false}},
        {"radial, a quarter clockwise from twelve",
         Type::Radial,
         25,
         {0.5f, 0.5f},
         {1, 1},
         false,
         {false, true, false, false}},
        {"radial reversed, a quarter",
         Type::Radial,
         25,
         {0.5f, 0.5f},
         {1, 1},
         true,
         {true, false, false, false}},
        {"radial, three quarters",
         Type::Radial,
         75,
         {0.5f, 0.5f},
         {1, 1},
         false,
         {false, true, true, true}},
        {"empty", Type::Radial, 0, {0.5f, 0.5f}, {1, 1}, false, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ProgressTimer* timer = engine::ProgressTimer::create(solidSprite(100, 100, kRed));
        timer->setAnchorPoint(Vec2(0, 0));
        timer->setType(c.type);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        scene->addChild(timer);
        engine::render::Canvas picture = stage.picture();
        // The 100 × 100 box stands on the bottom edge and fills picture rows 540 to 639. Its
        // quarters' centres are therefore in rows 565 and 615, clear of the edges of the sweep.
        const int at[4][2] = {{25, 565}, {75, 565}, {25, 615}, {75, 615}};
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(picture.at(at[q][0], at[q][1]) == kRed, c.shown[q]) << "quarter " << q;
        timer->removeFromParent();
    }
}

TEST_F(RendererTest, MenuItemShowsTheImageOfItsState) {
    auto* item = engine::MenuItemSprite::create(
        solidSprite(50, 50, kRed), solidSprite(50, 50, kBlue), solidSprite(50, 50, kGreen));
    scene->addChild(item);
    item->setAnchorPoint(Vec2(0, 0));
    struct Step {
        const char* name;
        void (*apply)(engine::MenuItemSprite*);
        Color4B shown;
    };
    // The steps build on each other, as one item goes through them all: "released" means something
    // only after "pressed", and "disabled" comes last because no step enables the item again.
    const Step steps[] = {
        {"normal", [](engine::MenuItemSprite*) {}, kRed},
        {"pressed", [](engine::MenuItemSprite* i) { i->selected(); }, kBlue},
        {"released", [](engine::MenuItemSprite* i) { i->unselected(); }, kRed},
        {"disabled", [](engine::MenuItemSprite* i) { i->setEnabled(false); }, kGreen},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.apply(item);
        EXPECT_EQ(describe(stage.picture().at(25, 615)), describe(s.shown));
    }
}

// White at full alpha has the same bytes whether or not its colour is multiplied by alpha, so
// setting the flag is enough to make a correct premultiplied texture. The flag then changes how
// colour and opacity are combined when it is tinted.
engine::Sprite* premultipliedWhite(int side) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side * side * 4), 255);
    engine::Texture2D* texture = engine::Texture2D::createWithData(
        pixels.data(), pixels.size(), engine::Texture2D::PixelFormat::RGBA8888, side, side);
    texture->setPremultipliedAlpha(true);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    return sprite;
}

TEST_F(RendererTest, ColourAndOpacityTintWhatIsDrawn) {
    using engine::Color3B;
    struct Case {
        const char* name;
        // Makes the node when its case runs. A table of plain node pointers would not keep the
        // nodes alive until their turn.
        std::function<engine::Node*()> make;
        Color4B shown; // at (5, 5) from the bottom-left, over the black screen
    };
    // The node must implement RGBAProtocol: the cast result is used without a check, so a node of
    // another kind would crash the test.
    auto tinted = [](engine::Node* node, Color3B colour, uint8_t opacity) {
        auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node);
        rgba->setColor(colour);
        rgba->setOpacity(opacity);
        return node;
    };
    // A tint multiplies the texel, so white texels show the tint itself. Over black, an opacity of
    // 128 leaves 255 · 128 / 255 = 128 in each lit channel, and the layer's alpha of 64 leaves 64.
    // The premultiplied sprite has to reach the same 128 by having its colour scaled beforehand.
    const Case cases[] = {
        {"sprite tinted red",
         [&] {
             return tinted(solidSprite(10, 10, kWhite), {255, 0, 0}, 255);
         },
         kRed},
        {"sprite at half opacity blends by its alpha",
         [&] {
             return tinted(solidSprite(10, 10, kWhite), {255, 255, 255}, 128);
         },
         {128, 128, 128, 255}},
        {"premultiplied sprite: colour scaled by the opacity",
         [&] {
             return tinted(premultipliedWhite(10), {0, 255, 0}, 128);
         },
         {0, 128, 0, 255}},
        {"colour layer",
         [&] { return engine::LayerColor::create(Color4B(0, 0, 255, 255), 10, 10); }, kBlue},
        {"colour layer at a quarter",
         [&] { return engine::LayerColor::create(Color4B(255, 255, 255, 64), 10, 10); },
         {64, 64, 64, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* node = c.make();
        scene->addChild(node);
        engine::render::Canvas picture = stage.picture();
        // Only the colour is compared. Blending also changes the screen's own alpha, which drops
        // below 255 under a translucent node, so it is replaced by 255 here.
        EXPECT_EQ(describe(Color4B(picture.at(5, 634).r, picture.at(5, 634).g, picture.at(5, 634).b,
                                   255)),
                  describe(c.shown));
        node->removeFromParent();
    }
}

TEST_F(RendererTest, LabelIsDrawnInItsColourAndChildrenKeepTheirOwnOpacity) {
    engine::LabelTTF* label = engine::LabelTTF::create("停车位", "Arial", 30);
    label->setColor({255, 0, 0});
    label->setAnchorPoint(Vec2(0, 0));
    scene->addChild(label);
    engine::render::Canvas picture = stage.picture();
    int red = 0, other = 0;
    // Smoothed glyph edges over black are darker reds but still have no green or blue. Any amount
    // of red counts as label, and one pixel with another channel lit shows that the colour leaked.
    // The lower bound of 50 rules out an empty picture.
    for (int y = 600; y < 640; ++y)
        for (int x = 0; x < 100; ++x) {
            Color4B c = picture.at(x, y);
            if (c.r > 0) ++red;
            if (c.g > 0 || c.b > 0) ++other;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);

    // A faded parent leaves its child as opaque as it is.
    engine::Sprite* parent = solidSprite(10, 10, kBlue);
    // At opacity 0 the parent itself is invisible, so green at full strength shows both that the
    // child is still visited and that it does not take over the fading.
    parent->setOpacity(0);
    parent->addChild(solidSprite(10, 10, kGreen));
    parent->setPosition(200, 0);
    scene->addChild(parent);
    EXPECT_EQ(describe(stage.picture().at(205, 635)), describe(kGreen));
}

// The guide's overlay built from engine parts: a screen-sized mask cleared
// to half-transparent black, a hole that clears its rectangle with (ZERO,
// ONE_MINUS_SRC_ALPHA), a corner bracket drawn into the hole with (ONE,
// ONE_MINUS_DST_ALPHA), and the mask shown with (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA) over a white screen.
TEST_F(RendererTest, GuideMaskLeavesItsHoleTransparent) {
    scene->addChild(engine::LayerColor::create(Color4B(255, 255, 255, 255)));
    engine::RenderTexture* mask = engine::RenderTexture::create(960, 640);
    mask->getSprite()->setBlendFunc({engine::blend::SRC_ALPHA, engine::blend::ONE_MINUS_SRC_ALPHA});
    mask->clear(0, 0, 0, 0.5f);
    // The mask is placed by its centre, so half of 960 × 640 puts it exactly over the screen.
    mask->setPosition(480, 320);

    auto* hole = engine::LayerColor::create(Color4B(0, 0, 0, 255), 200, 100);
    // With these factors the hole's colour counts for nothing and its alpha of 255 does the work:
    // what lies beneath is multiplied by 1 - 1 = 0, in alpha as well as colour.
    hole->setBlendFunc({engine::blend::ZERO, engine::blend::ONE_MINUS_SRC_ALPHA});
    hole->setPosition(300, 200);
    engine::Sprite* bracket = solidSprite(20, 20, kRed);
    // Adds the bracket's red in full and keeps what is beneath by one minus its alpha. In the
    // cleared hole that is nothing, so pure opaque red remains.
    bracket->setBlendFunc({engine::blend::ONE, engine::blend::ONE_MINUS_DST_ALPHA});
    // A positive z draws the bracket after its parent. Drawn before it, the bracket would be wiped
    // out by the hole.
    hole->addChild(bracket, 1); // in the hole's bottom-left corner
    // Between begin and end the visit records into the mask and not onto the screen. The hole is
    // not added to the scene, so the mask alone carries it there.
    mask->begin();
    hole->visit();
    mask->end();
    scene->addChild(mask);
    stage.stepFrames(1); // the hole and its bracket are released: the mask keeps what they drew

    // Looks at the mask's own pixels first, so that a wrong hole can be told apart from a wrong
    // blend onto the screen.
    engine::render::Canvas held = engine::render::Renderer::drawRenderTexture(*mask);
    EXPECT_EQ(describe(held.at(400, 640 - 250)), describe(Color4B(0, 0, 0, 0)))
        << "the hole is transparent in the mask";
    // The clear's alpha of 0.5 is 127.5 of 255 and is held as 128.
    EXPECT_EQ(describe(held.at(100, 100)), describe(Color4B(0, 0, 0, 128)));
    EXPECT_EQ(describe(held.at(310, 640 - 210)), describe(kRed)) << "the bracket";

    engine::render::Canvas picture = stage.picture();
    EXPECT_EQ(describe(picture.at(400, 640 - 250)), describe(kWhite)) << "inside the hole";
    // White keeps 1 - 128/255 of itself, which is 127. The alpha goes through the same blend: 128
    // · 128/255 + 127 is about 191.
    EXPECT_EQ(describe(picture.at(100, 100)), describe(Color4B(127, 127, 127, 191)))
        << "dimmed outside";
    // The first eight characters are the three colour channels with their commas, so the alpha is
    // left out of this check.
    EXPECT_EQ(describe(picture.at(310, 640 - 210)).substr(0, 8), "255,0,0,") << "the bracket";
    // The bracket covers only a 20 × 20 corner, and white still touches all four sides of the
    // hole, so the box keeps its full size. Its top row is 640 - (200 + 100) = 340.
    EXPECT_EQ(describe(boxOf(picture, kWhite)), describe(PixelBox{300, 340, 200, 100}))
        << "the hole's rectangle";
}

TEST_F(RendererTest, RenderTextureDrawnIntoEveryFrameStaysBoundedAndKeepsWhatWasDrawn) {
    engine::RenderTexture* target = engine::RenderTexture::create(20, 10);
    engine::Sprite* red = solidSprite(10, 10, kRed);
    engine::Sprite* blue = solidSprite(10, 10, kBlue);
    blue->setPosition(10, 0);
    // Just past the limit on recorded draws, so that the target has to cut its list down on the
    // way.
    const std::size_t draws = engine::render::DrawList::kOpLimit + 5;
    for (std::size_t i = 0; i < draws; ++i) {
        // Each round is a begin and end of its own without a clear, so the drawings pile up: red
        // in the left half on even rounds, blue in the right half on odd ones.
        target->begin();
        (i % 2 ? blue : red)->visit();
        target->end();
    }
    // The bound alone could be met by throwing draws away, so the pixels of both halves are
    // checked as well.
    EXPECT_LE(target->getContents()->ops().size(), engine::render::DrawList::kOpLimit);
    engine::render::Canvas held = engine::render::Renderer::drawRenderTexture(*target);
    EXPECT_EQ(describe(held.at(5, 5)), describe(kRed));
    EXPECT_EQ(describe(held.at(15, 5)), describe(kBlue));

    // Its own picture drawn into it shows what it held before.
    target->getSprite()->setPosition(15, 5);
    // The target is source and destination at once here. The draw has to use the contents from
    // before it, because contents that included the draw itself would refer back to themselves.
    target->begin();
    target->getSprite()->visit();
    target->end();
    EXPECT_EQ(describe(engine::render::Renderer::drawRenderTexture(*target).at(5, 5)),
              describe(kRed));

    // A picture taken before a clear keeps the old contents.
    auto before = target->getContents();
    // The handle taken above stays in use across the clear, so clearing has to give the target new
    // contents and leave the old ones as they are for whoever still holds them.
    target->clear(0, 1, 0, 1);
    EXPECT_EQ(describe(engine::render::Painter::rasterise(*before).at(5, 5)), describe(kRed));
    EXPECT_EQ(describe(engine::render::Renderer::drawRenderTexture(*target).at(5, 5)),
              describe(kGreen));
}

TEST_F(RendererTest, FrameIsWrittenAsAnRgbPng) {
    scene->addChild(solidSprite(10, 10, kRed));
    testsupport::TempDir dir;
    const std::string path = dir.file("frame.png");
    ASSERT_TRUE(engine::render::Renderer::writeFramePng(path));
    // Reading the file back through the engine checks that it decodes, that it has the frame's
    // width, and that no alpha channel was written.
    engine::Texture2D* read = engine::TextureCache::getInstance()->addImage(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPixelsWide(), 960);
    EXPECT_EQ(read->getPixelFormat(), engine::Texture2D::PixelFormat::RGB888);
    // A missing parent folder is reported as a failure; it is not created on the way.
    EXPECT_FALSE(engine::render::Renderer::writeFramePng(dir.file("missing/frame.png")));
    engine::TextureCache::getInstance()->removeAllTextures();
}

} // namespace

TEST_F(RendererTest, TextIsDrawnAtItsFontSize) {
    // At size 60 a square CJK glyph's ink is about 53 pixels high and a
    // digit's about 45 (a sixth less when text was fitted by the font's line
    // height); a row of glyphs is about as wide as the metric says.
    struct Case {
        const char* text;
        int minHeight, maxHeight, minWidth, maxWidth;
    };
    // Three square glyphs at size 60 advance 180 pixels, which is the upper bound for their ink;
    // the digits' bound of 120 allows 30 for each of four. The lower bounds catch text that is
    // drawn too small for its font size.
    const Case cases[] = {
        {"国国国", 50, 60, 160, 180},
        {"1234", 42, 50, 100, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LabelTTF* label = engine::LabelTTF::create(c.text, "Arial", 60);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(100, 100);
        scene->addChild(label);
        EXPECT_EQ(label->getContentSize().height, 60) << "the metric's line";
        // Counts pixels brighter than 64 only, so faint smoothed edges do not stretch the measured
        // box.
        PixelBox ink =
            testsupport::boxWhere(stage.picture(), [](const Color4B& c) { return c.r > 64; });
        EXPECT_GE(ink.height, c.minHeight) << describe(ink);
        EXPECT_LE(ink.height, c.maxHeight) << describe(ink);
        EXPECT_GE(ink.width, c.minWidth) << describe(ink);
        EXPECT_LE(ink.width, c.maxWidth) << describe(ink);
        // Inside the label's box.
        EXPECT_GE(ink.x, 100);
        // The label stands at height 100 and is 60 high, so its box covers picture rows 480 to
        // 539.
        EXPECT_GE(ink.y, 640 - 160);
        EXPECT_LE(ink.y + ink.height, 640 - 100);
        label->removeFromParent();
    }
}

TEST_F(RendererTest, FrameOfManyDrawsKeepsTheFirstAtFrameResolution) {
    // More draws than a render texture keeps, in a frame twice the design
    // size: the first and the last still show, each 2 × 2 pixels a point.
    setFrame(1920, 1280);
    // Goes past the limit that holds for render textures, to show that a frame does not drop or
    // flatten its early draws at that number.
    const int count = static_cast<int>(engine::render::DrawList::kOpLimit) + 100;
    for (int i = 0; i < count; ++i) {
        // Only the first and the last dot have a colour of their own, so each can be found by
        // colour among the green ones.
        engine::Sprite* dot = solidSprite(1, 1, i == 0 ? kRed : i == count - 1 ? kBlue : kGreen);
        // Fills rows of 900 dots with a free point between rows. No dot covers another, so a
        // missing one was lost and not merely hidden.
        dot->setPosition(static_cast<float>(i % 900), static_cast<float>(i / 900) * 2);
        scene->addChild(dot);
    }
    engine::render::Canvas picture = stage.picture();
    // The first dot sits at the origin and is 2 pixels high in this view, so its top row is 1280 -
    // 2 = 1278. Drawn at design resolution and enlarged, it could not be counted on to keep these
    // sharp edges.
    EXPECT_EQ(describe(boxOf(picture, kRed)), describe(PixelBox{0, 1278, 2, 2}));
    const int last = count - 1;
    // Rows are 2 points apart, which is 4 pixels here. Were the last index 1000, it would be
    // column 100 in row 1, with its box at (200, 1274).
    EXPECT_EQ(describe(boxOf(picture, kBlue)),
              describe(PixelBox{(last % 900) * 2, 1278 - (last / 900) * 4, 2, 2}));
}

// Its children drawn inside a box of frame pixels, as a scrolled list clips them.
class ClippedNode : public engine::Node {
public:
    void visit() override {
        // The clip is global state, so it is set just before the children are visited and must be
        // switched off again afterwards, or the nodes drawn later would be clipped too.
        engine::Scissor::enable();
        engine::Scissor::box(900, 500, 200, 150);
        engine::Node::visit();
        engine::Scissor::disable();
    }
};

// The window's painter against the plain one, frame after frame, on a scene
// of what the frame painter treats apart: opaque and translucent sprites
// over each other, a turned and scaled one, a clipped one, text, a progress
// timer, a render texture, a colour layer of nothing, and changes between
// frames that move, tint, add and take away draws.
TEST_F(RendererTest, FramePainterPaintsWhatThePlainPainterPaints) {
    setFrame(1440, 960); // not the design size: a scale from points to pixels
    scene->addChild(engine::LayerColor::create(Color4B(30, 60, 90, 255)));
    engine::Sprite* back = premultipliedWhite(300);
    back->setColor({200, 180, 20});
    scene->addChild(back);
    engine::Sprite* glass = solidSprite(120, 80, Color4B(0, 200, 255, 100));
    glass->setPosition(100, 100);
    scene->addChild(glass);
    engine::Sprite* turned = solidSprite(60, 30, kRed);
    turned->setPosition(400, 300);
    turned->setRotation(30);
    turned->setScale(1.7f);
    scene->addChild(turned);
    engine::LabelTTF* label = engine::LabelTTF::create("停车位 12:30", "Arial", 22);
    label->setPosition(500, 500);
    scene->addChild(label);
    engine::ProgressTimer* timer = engine::ProgressTimer::create(solidSprite(80, 80, kGreen));
    timer->setType(engine::ProgressTimer::Type::Radial);
    timer->setPercentage(40);
    timer->setPosition(700, 200);
    scene->addChild(timer);
    engine::RenderTexture* target = engine::RenderTexture::create(64, 64);
    target->clear(0, 0, 1, 0.5f);
    target->setPosition(800, 500);
    scene->addChild(target);
    // Fully transparent, and lying over much of the scene, so it must not change a pixel in either
    // painter's picture.
    scene->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 0), 500, 400));

    // One painter lives through all the steps, so whatever it carries over from one frame is put
    // to the test by the next.
    engine::render::FramePainter painter;
    // The steps run in order on one scene and add up. Repeating the frame unchanged checks that an
    // idle frame stays right. The move to (130.25, 90.5) lands at 195.375 and 135.75 pixels in
    // this 1.5-times view, which puts the sprite's edges between pixels. Taking the last child
    // away relies on the step before it, whose sprite at z 5 sorts behind all the others.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first frame", [] {}},
        {"the same again", [] {}},
        {"a sprite moves by a fraction", [&] { glass->setPosition(130.25f, 90.5f); }},
        {"a label changes its text", [&] { label->setString("停车位 12:29"); }},
        {"the timer runs on and a tint changes",
         [&] {
             timer->setPercentage(65);
             back->setColor({20, 180, 200});
         }},
        {"a draw is added on top", [&] { scene->addChild(solidSprite(900, 600, kBlue), 5); }},
        {"and taken away", [&] { scene->getChildren().back()->removeFromParent(); }},
        {"the render texture is drawn into",
         [&] {
             engine::Sprite* dot = solidSprite(10, 10, kWhite);
             // The target node keeps its place and settings while its contents change, so a
             // painter that compared only the node would go on showing the old picture.
             target->begin();
             dot->visit();
             target->end();
         }},
        {"a clipped, flipped sprite",
         [&] {
             engine::Sprite* corner = solidSprite(150, 150, Color4B(255, 128, 0, 200));
             corner->setFlipX(true);
             // At 1.5 pixels a point the sprite spans 870 to 1095 across, and the clip box begins
             // at 900, so its left 30 pixels are cut off.
             corner->setPosition(580, 300);
             auto* clip = new ClippedNode();
             // The node is made with new, which leaves one reference with the caller. Autorelease
             // gives that one up later, and the scene's own reference then keeps the node alive.
             clip->autorelease();
             clip->addChild(corner);
             scene->addChild(clip);
         }},
    };
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        change();
        // The plain picture is drawn anew after each change and serves as the reference for both
        // comparisons below.
        const engine::render::Canvas plain = engine::render::Renderer::drawFramePlain();
        // The difference comes back as text and is empty when the pictures agree, so a failure
        // prints what differs.
        EXPECT_EQ(
            testsupport::pictureDifference(engine::render::Renderer::drawFrame(painter), plain),
            "");
        // The same frame is drawn once more without the kept painter, which tells a mistake in
        // what is carried between frames from a mistake in the painting itself.
        EXPECT_EQ(testsupport::pictureDifference(engine::render::Renderer::drawFrame(), plain), "")
            << "a picture that keeps nothing";
    }
}
