// Sprite sheets: the placeholder sheet, the plist formats, failures, and the
// frame cache's removal rules.
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

namespace {

// Loads sprite sheets by name into the shared SpriteFrameCache and compares the frames that come
// out with what went in. The file utilities and both caches are singletons that outlive a test, so
// the fixture empties the caches around each test and puts the package directory back. Tests of
// the real sheet read the asset directory, with listedFrames as an independent record of its
// content. The others call writeSheet, which generates a plist and a texture in a temporary
// directory and makes that the package directory, so short names lead to the generated files.
class SpriteFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the first change, because the package directory is process-wide state and
        // writeSheet may change it again during the test.
        previousPackage_ = engine::FileUtils::getInstance()->getPackageDirectory();
        files()->setPackageDirectory(COURIER_ASSET_DIR);
        frames()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        // The pool goes first, so that autoreleased objects of the test give up their hold on
        // frames and textures before the caches are emptied.
        engine::AutoreleasePool::instance().drain();
        frames()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        files()->setPackageDirectory(previousPackage_);
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }

    // A 64 × 32 texture and a sheet in a fresh package directory.
    std::string writeSheet(const std::string& plistName, int format, const std::string& frameDicts,
                           const std::string& textureKeys, const std::string& textureFile) {
        // The second argument selects the overload: an int comes here and is wrapped as an integer
        // element, while a string or a literal such as "<real>1e30</real>" goes to the other one
        // unchanged.
        return writeSheet(plistName, "<integer>" + std::to_string(format) + "</integer>",
                          frameDicts, textureKeys, textureFile);
    }
    // formatValue: the property-list value element of "format".
    std::string writeSheet(const std::string& plistName, const std::string& formatValue,
                           const std::string& frameDicts, const std::string& textureKeys,
                           const std::string& textureFile) {
        // Stays in force after the return, so the test that called this looks up short names in
        // the temporary directory until TearDown.
        files()->setPackageDirectory(dir_.path());
        // An empty name writes no picture, which lets a sheet point to a texture that is not
        // there. The pixels are 64 * 32 * 4 = 8192 zero bytes; the tests look at the size of the
        // texture and not at its colours.
        if (!textureFile.empty())
            dir_.write(textureFile,
                       testsupport::pngBytes(64, 32, 4, std::vector<unsigned char>(64 * 32 * 4)));
        // frameDicts lands inside the frames dictionary and textureKeys behind the format in the
        // metadata, so both must be complete key and value pairs, or empty. Nothing is escaped or
        // checked here, which is what lets the tests pass in malformed frames.
        std::ostringstream plist;
        plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              << "<key>frames</key><dict>" << frameDicts << "</dict>"
              << "<key>metadata</key><dict><key>format</key>" << formatValue << textureKeys
              << "</dict></dict></plist>";
        return dir_.write(plistName, plist.str());
    }

    // The test library builds a new fixture object for each test, so sheets are shared between the
    // steps of one test and not between tests.
    testsupport::TempDir dir_;

private:
    std::string previousPackage_;
};

struct ListedFrame {
    std::string name;
    float width, height;
};

// The frames the placeholder tool put into ui3.plist, from its own list.
std::vector<ListedFrame> listedFrames(const std::string& sheet) {
    // A list that cannot be opened gives an empty result and no error; the caller has to check the
    // size.
    std::ifstream in(COURIER_SOURCE_DIR "/tools/art/sheets.txt");
    std::vector<ListedFrame> listed;
    std::string line, current;
    // A "sheet" line opens a section and the lines after it belong to that sheet until the next
    // one, so current must live across iterations. An entry is a name, a width and a height,
    // parted by white space.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        // On a blank line the extraction fails and the test stops there, so first[0] is read from
        // a word that has at least one character.
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "sheet") {
            words >> current;
            continue;
        }
        // The sizes start at zero, so an entry without numbers is listed as 0 × 0 instead of
        // holding undefined values.
        ListedFrame f{first, 0, 0};
        words >> f.width >> f.height;
        if (current == sheet) listed.push_back(f);
    }
    return listed;
}

} // namespace

TEST_F(SpriteFrameTest, PlaceholderSheetHasEveryListedFrame) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("ui3.plist"));
    // textureForKey looks up and does not load, so a non-null result shows that adding the sheet
    // also put its picture into the texture cache.
    engine::Texture2D* texture = engine::TextureCache::getInstance()->textureForKey("ui3.png");
    ASSERT_NE(texture, nullptr);
    std::vector<ListedFrame> listed = listedFrames("ui3.plist");
    // Guards the loop below: with an empty list it would check nothing and still pass.
    ASSERT_GT(listed.size(), 10u);
    // Together with the lookups by name this works in both directions: a listed frame that is
    // missing fails the lookup, and a frame the list does not know makes the counts differ.
    EXPECT_EQ(frames()->count(), listed.size());
    for (const ListedFrame& f : listed) {
        SCOPED_TRACE(f.name);
        SpriteFrame* frame = frames()->spriteFrameByName(f.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), texture);
        EXPECT_EQ(frame->getRect().size, Size(f.width, f.height));
        EXPECT_EQ(frame->getOriginalSize(), Size(f.width, f.height));
        EXPECT_FALSE(frame->isRotated());
        // The far edges are origin plus size, so a frame that starts inside the picture but runs
        // past its end is caught here.
        EXPECT_LE(frame->getRect().getMaxX(), texture->getPixelsWide());
        EXPECT_LE(frame->getRect().getMaxY(), texture->getPixelsHigh());
    }
    EXPECT_EQ(frames()->spriteFrameByName("no-such-frame.png"), nullptr);
    // The name of the sheet itself must not turn up as a frame.
    EXPECT_EQ(frames()->spriteFrameByName("ui3.plist"), nullptr);
}

TEST_F(SpriteFrameTest, ReadsEachPlistFormat) {
    // One row holds one spelling of a frame and the values it must be read as, whatever keys its
    // format uses.
    struct Case {
        const char* name;
        int format;
        std::string frameDict;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // Format 0 spells out separate numbers, and its original width of -14 is expected as 14: the
    // sign is dropped. Formats 1 and 2 pack the rectangle into one string, with or without blanks.
    // The rotated frame keeps its rectangle as written, 30 × 16, with the sides not swapped.
    // Without a source size the original size falls back to that of the frame, here 5 × 6, and a
    // missing offset is zero. In format 3 the original size is spriteSourceSize, 20 × 20, and not
    // spriteSize, 16 × 16.
    const Case cases[] = {
        {"format 0", 0,
         "<key>x</key><integer>2</integer><key>y</key><integer>3</integer>"
         "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
         "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-1</real>"
         "<key>originalWidth</key><integer>-14</integer><key>originalHeight</key><integer>16</"
         "integer>",
         Rect(2, 3, 10, 12), false, Vec2(1.5f, -1), Size(14, 16)},
        {"format 1", 1,
         "<key>frame</key><string>{{4,5},{20,8}}</string><key>offset</key><string>{0,2}</string>"
         "<key>sourceSize</key><string>{22,12}</string>",
         Rect(4, 5, 20, 8), false, Vec2(0, 2), Size(22, 12)},
        {"format 2 rotated", 2,
         "<key>frame</key><string>{{0, 0}, {30, "
         "16}}</string><key>offset</key><string>{-1,0}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{32,16}</string>",
         Rect(0, 0, 30, 16), true, Vec2(-1, 0), Size(32, 16)},
        {"format 2 without source size", 2,
         "<key>frame</key><string>{{1,1},{5,6}}</string><key>rotated</key><false/>",
         Rect(1, 1, 5, 6), false, Vec2(), Size(5, 6)},
        {"format 3", 3,
         "<key>textureRect</key><string>{{8,0},{16,16}}</string>"
         "<key>textureRotated</key><false/><key>spriteOffset</key><string>{3,4}</string>"
         "<key>spriteSourceSize</key><string>{20,20}</string><key>spriteSize</key><string>{16,16}</"
         "string>"
         "<key>aliases</key><array/>",
         Rect(8, 0, 16, 16), false, Vec2(3, 4), Size(20, 20)},
        {"reaching outside the texture", 2,
         "<key>frame</key><string>{{-12,-4},{80,44}}</string><key>rotated</key><false/>",
         Rect(-12, -4, 80, 44), false, Vec2(), Size(80, 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows use the name f.png, and loading a sheet keeps a frame that is already cached
        // under its name. Without this the second row would be compared with the frame of the
        // first.
        frames()->removeSpriteFrames();
        writeSheet("sheet.plist", c.format, "<key>f.png</key><dict>" + c.frameDict + "</dict>",
                   "<key>textureFileName</key><string>tex.png</string>", "tex.png");
        ASSERT_TRUE(frames()->addSpriteFramesWithFile("sheet.plist"));
        SpriteFrame* f = frames()->spriteFrameByName("f.png");
        // An ASSERT, since the lines below dereference f; a failure ends the whole test, later
        // rows included.
        ASSERT_NE(f, nullptr);
        // The rectangle is not clipped to the texture. The last row starts at -12 and is 80 wide,
        // so it ends at 68 on a texture 64 wide, and must come back unchanged.
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        // 64 is the width writeSheet gives its picture, which ties the frame to the generated
        // texture.
        EXPECT_EQ(f->getTexture()->getPixelsWide(), 64);
    }
}

TEST_F(SpriteFrameTest, FindsTheTextureByMetadataOrSheetName) {
    // The same valid frame serves all rows, so they differ just in how the texture is found.
    const std::string frame =
        "<key>f.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    struct Case {
        const char* name;
        std::string plistName;
        std::string textureKeys;
        std::string textureFile;
    };
    // In the second row missing.png is never written, so the load can succeed through the real
    // name alone. The third row has no texture keys at all, and c.plist must lead to c.png.
    const Case cases[] = {
        {"texture file name", "a.plist", "<key>textureFileName</key><string>t1.png</string>",
         "t1.png"},
        {"real name preferred", "b.plist",
         "<key>realTextureFileName</key><string>t2.png</string>"
         "<key>textureFileName</key><string>missing.png</string>",
         "t2.png"},
        {"sheet name with .png", "c.plist", "", "c.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames()->removeSpriteFrames();
        // Each row has its own sheet and picture name. The texture cache is not emptied between
        // rows, so a shared name could be answered by the texture of an earlier row.
        writeSheet(c.plistName, 2, frame, c.textureKeys, c.textureFile);
        ASSERT_TRUE(frames()->addSpriteFramesWithFile(c.plistName));
        ASSERT_NE(frames()->spriteFrameByName("f.png"), nullptr);
        // Compares with the texture cached under the expected file, so a frame that took its
        // picture from elsewhere fails.
        EXPECT_EQ(frames()->spriteFrameByName("f.png")->getTexture(),
                  engine::TextureCache::getInstance()->textureForKey(c.textureFile));
    }
}

TEST_F(SpriteFrameTest, RefusesBrokenSheetsAndSkipsBrokenFrames) {
    const std::string good =
        "<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    const std::string texture = "<key>textureFileName</key><string>tex.png</string>";
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("no-such-sheet.plist"));

    // The frame is valid and the format known, so the refusal can come from the absent texture
    // alone.
    writeSheet("notex.plist", 2, good, "<key>textureFileName</key><string>gone.png</string>", "");
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("notex.plist"));
    // Here frame and texture are both good and just the format number, 7, is unknown.
    writeSheet("future.plist", 7, good, texture, "tex.png");
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("future.plist"));
    // Numbers far outside int are unknown formats too, not a cast out of range.
    for (const char* far : {"<real>1e30</real>", "<real>-3e9</real>"}) {
        SCOPED_TRACE(far);
        writeSheet("far.plist", far, good, texture, "tex.png");
        EXPECT_FALSE(frames()->addSpriteFramesWithFile("far.plist"));
    }
    // The XML breaks off inside a key; the next sheet is a file of zero bytes.
    dir_.write("garbage.plist", "<plist><dict><key>frames</key><dict><key>");
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("garbage.plist"));
    dir_.write("empty.plist", "");
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("empty.plist"));
    // Several refused sheets carried a valid frame, so this also shows that a refusal leaves no
    // part of a sheet behind.
    EXPECT_EQ(frames()->count(), 0u);

    // Four ways for an entry to be unusable: a size with one number, words in place of numbers, no
    // frame key, and a string where a dictionary belongs.
    const std::string broken =
        "<key>short.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>"
        "<key>words.png</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>"
        "<key>none.png</key><dict><key>rotated</key><true/></dict>"
        "<key>notdict.png</key><string>{{0,0},{4,4}}</string>";
    writeSheet("mixed.plist", 2, broken + good, texture, "tex.png");
    // Broken entries do not fail the sheet: four of the five are left out, and the load still
    // reports success.
    EXPECT_TRUE(frames()->addSpriteFramesWithFile("mixed.plist"));
    EXPECT_EQ(frames()->count(), 1u);
    EXPECT_NE(frames()->spriteFrameByName("good.png"), nullptr);
}

TEST_F(SpriteFrameTest, AliasesOfFormat3) {
    writeSheet("alias.plist", 3,
               "<key>f.png</key><dict><key>textureRect</key><string>{{0,0},{4,4}}</string>"
               "<key>aliases</key><array><string>other.png</string></array></dict>",
               "<key>textureFileName</key><string>tex.png</string>", "tex.png");
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("alias.plist"));
    // An alias leads to the very same object, not to a copy.
    EXPECT_EQ(frames()->spriteFrameByName("other.png"), frames()->spriteFrameByName("f.png"));
    // Removing by the alias takes away the frame behind it, so the real name finds nothing
    // afterwards either.
    frames()->removeSpriteFrameByName("other.png");
    EXPECT_EQ(frames()->spriteFrameByName("f.png"), nullptr);
}

TEST_F(SpriteFrameTest, RemovalKeepsFramesInUse) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("ui3.plist"));
    // The full count, for comparison after the sheet is loaded a second time.
    const std::size_t all = frames()->count();
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("back0.png");
    ASSERT_NE(back, nullptr);
    SpriteFrame* held = frames()->spriteFrameByName("shou.png");
    // A second reference beside that of the cache is what makes the frame count as in use below.
    held->retain();
    engine::AutoreleasePool::instance().drain(); // the sprite goes: it held no frame

    frames()->removeUnusedSpriteFrames();
    EXPECT_EQ(frames()->count(), 1u);
    EXPECT_EQ(frames()->spriteFrameByName("shou.png"), held);
    // back0.png goes although a sprite was made from it.
    EXPECT_EQ(frames()->spriteFrameByName("back0.png"), nullptr);

    // The sheet can be loaded again for what it lost; a kept frame stays itself.
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("ui3.plist"));
    EXPECT_EQ(frames()->count(), all);
    EXPECT_EQ(frames()->spriteFrameByName("shou.png"), held);

    frames()->removeSpriteFrameByName("shou.png");
    EXPECT_EQ(frames()->spriteFrameByName("shou.png"), nullptr);
    // The remaining reference is the one taken by retain above: removal by name gives up the
    // cache's own hold even while others use the frame.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    frames()->removeSpriteFrames();
    EXPECT_EQ(frames()->count(), 0u);
    // Gives back the last reference, so held must not be used after this.
    held->release();
}

TEST_F(SpriteFrameTest, AddedFramesReplaceByName) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("jia.png");
    ASSERT_NE(texture, nullptr);
    SpriteFrame* first = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4));
    // A rectangle with a negative origin is accepted here too, as it is from a sheet.
    SpriteFrame* second = SpriteFrame::createWithTexture(texture, Rect(-5, -5, 100, 100));
    frames()->addSpriteFrame(first, "made.png");
    EXPECT_EQ(frames()->spriteFrameByName("made.png"), first);
    // Adding a frame by hand replaces the one with the same name, unlike loading a sheet, which
    // keeps it. The count stays at one.
    frames()->addSpriteFrame(second, "made.png");
    EXPECT_EQ(frames()->spriteFrameByName("made.png"), second);
    EXPECT_EQ(frames()->count(), 1u);
    // Without a texture there is no frame, and the caller gets null instead of an object.
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1)), nullptr);
}
