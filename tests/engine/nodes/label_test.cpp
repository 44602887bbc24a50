// Labels: the TTF label's content size, anchor and line placement, and the
// atlas label's size and cells over a real map picture.
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

using engine::LabelAtlas;
using engine::LabelTTF;
using engine::Rect;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {

class Labels : public ::testing::Test {
protected:
    // The pool is drained first so that labels waiting in it give up their textures before the
    // cache is emptied.
    void TearDown() override {
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
};

std::string describe(const Rect& r) {
    // Casting to int drops the fraction, so these strings compare whole units only.
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    return n(r.origin.x) + "," + n(r.origin.y) + " " + n(r.size.width) + "x" + n(r.size.height);
}

// A plain grey RGBA picture of w × h, written with libpng.
std::string writePng(const testsupport::TempDir& dir, const std::string& name, int w, int h) {
    // The struct starts zeroed, and libpng's simplified API wants the version set before the write
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4), 128);
    std::string path = dir.file(name);
    // The call returns 0 on failure. The zero before the pixels leaves them unconverted to 8 bits,
    // and the zero after them is the row stride, which tells libpng that the rows are packed by
    // width.
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
    return path;
}

} // namespace

TEST_F(Labels, ContentSizeIsTheBoxElseTheText) {
    struct Case {
        const char* name;
        std::string text;
        Size box;
        Size expected;
    };
    const Case cases[] = {
        {"ascii, no box", "abc", Size(), Size(30, 20)},
        {"chinese, no box", "输入名字", Size(), Size(80, 20)},
        {"empty, no box", "", Size(), Size(0, 0)},
        {"newline, no box", "ab\n中文字", Size(), Size(60, 40)},
        {"box width, height grows with wrapping", "hello world", Size(100, 0), Size(100, 40)},
        {"box width and height", "hello world", Size(100, 50), Size(100, 50)},
        {"box wider than the text", "abc", Size(200, 0), Size(200, 20)},
        {"empty text in a box", "", Size(200, 60), Size(200, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* label = LabelTTF::create(c.text, "Arial", 20, c.box, TextHAlignment::Left);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected);
    }
}

TEST_F(Labels, ChangesLayOutAgain) {
    LabelTTF* label = LabelTTF::create("abc", "Arial", 20);
    // Each setter must lay the text out again by itself. Six characters give 6 × 20 = 120 at size
    // 20 and 60 at size 10; a box 25 wide then fits two per line, so three lines of 10 make 30.
    label->setString("点击输入内容");
    EXPECT_EQ(label->getContentSize(), Size(120, 20));
    EXPECT_EQ(label->getString(), "点击输入内容");
    label->setFontSize(10);
    EXPECT_EQ(label->getContentSize(), Size(60, 10));
    label->setDimensions(Size(25, 0));
    EXPECT_EQ(label->getContentSize(), Size(25, 30));
    EXPECT_EQ(label->getLines().size(), 3u);
    EXPECT_EQ(LabelTTF::create("abc", "Arial", 0), nullptr);
    EXPECT_EQ(label->getFontName(), "Arial");
}

TEST_F(Labels, HonoursItsCentreAnchor) {
    LabelTTF* label = LabelTTF::create("abcd", "Arial", 20);
    label->setPosition(100, 100);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // The 40 × 20 text is centred on (100, 100), so its corner is at 100 - 20 = 80 and 100 - 10 =
    // 90.
    EXPECT_EQ(describe(label->boundingBox()), "80,90 40x20");
    EXPECT_STREQ(label->typeName(), "LabelTTF");
}

TEST_F(Labels, LinesStandWhereTheAlignmentPutsThem) {
    // Box 100 × 60 with lines 20 and 60 wide, each 20 high.
    struct Case {
        const char* name;
        TextHAlignment h;
        TextVAlignment v;
        std::string line0, line1;
    };
    const Case cases[] = {
        {"left top", TextHAlignment::Left, TextVAlignment::Top, "0,40 20x20", "0,20 60x20"},
        {"centre centre", TextHAlignment::Center, TextVAlignment::Center, "40,30 20x20",
         "20,10 60x20"},
        {"right bottom", TextHAlignment::Right, TextVAlignment::Bottom, "80,20 20x20",
         "40,0 60x20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* label = LabelTTF::create("ab\n中文字", "Arial", 20, Size(100, 60), c.h, c.v);
        ASSERT_EQ(label->getLines().size(), 2u);
        EXPECT_EQ(describe(label->getLineRect(0)), c.line0);
        EXPECT_EQ(describe(label->getLineRect(1)), c.line1);
    }
    // Without a box, lines align within the widest one.
    LabelTTF* label = LabelTTF::create("ab\n中文字", "Arial", 20);
    // With no alignment given, the line is centred: (60 - 20) / 2 = 20.
    EXPECT_EQ(describe(label->getLineRect(0)), "20,20 20x20");
}

TEST_F(Labels, AtlasSizeAndCells) {
    testsupport::TempDir dir;
    // 5 columns × 3 rows of 12 × 14 cells from '0': ':' is the cell after '9'.
    std::string map = writePng(dir, "digits.png", 60, 42);
    LabelAtlas* label = LabelAtlas::create("12:30", map, 12, 14, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(60, 14));
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 60);

    // A cell's index is the character minus the start character: '7' is 7, so row 1, column 2, at
    // (24, 14); ':' is 10, so row 2, column 0. '/' comes just before '0', and 'z' is 74 with only
    // 15 cells, so both get an empty rect yet still count towards the width of 5 × 12.
    label->setString("07:/z");
    EXPECT_EQ(label->getContentSize(), Size(60, 14));
    struct Cell {
        const char* name;
        std::size_t index;
        std::string rect;
    };
    const Cell cells[] = {
        {"first cell", 0, "0,0 12x14"},        {"second row", 1, "24,14 12x14"},
        {"colon after nine", 2, "0,28 12x14"}, {"before the start character", 3, "0,0 0x0"},
        {"past the last cell", 4, "0,0 0x0"},  {"past the text", 5, "0,0 0x0"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(label->cellRect(c.index)), c.rect);
    }
    label->setString("");
    // Empty atlas text keeps the cell height, unlike an empty TTF label without a box, which is 0
    // × 0.
    EXPECT_EQ(label->getContentSize(), Size(0, 14));
}

TEST_F(Labels, AtlasNeedsItsPictureAndCells) {
    testsupport::TempDir dir;
    std::string map = writePng(dir, "digits.png", 60, 42);
    EXPECT_EQ(LabelAtlas::create("1", dir.file("missing.png"), 12, 14, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", map, 0, 14, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", map, 12, -1, '0'), nullptr);

    // The label keeps its texture when the cache lets go of unused ones.
    LabelAtlas* label = LabelAtlas::create("1", map, 12, 14, '0');
    // This reference carries the label through the drain, which leaves it as the texture's holder
    // besides the cache. Once it is released, the same removeUnusedTextures() call drops the
    // texture.
    label->retain();
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_NE(engine::TextureCache::getInstance()->textureForKey(map), nullptr);
    label->release();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey(map), nullptr);
}
