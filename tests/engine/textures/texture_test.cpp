// Textures from images and raw bytes, and the texture cache.
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using engine::Texture2D;
using engine::TextureCache;

namespace {

// Builds textures from raw bytes, from decoded images and through the shared TextureCache, and
// checks pixels, flags, identity and reference counts. The cache works on two levels: the
// textures, and below them the decoded pixels, which survive removeAllTextures and need
// removeDecodedPictures to go. The fixture resets the package directory and the textures but not
// the decoded level, so tests that count decoded pictures clear it themselves. Created objects are
// autoreleased, so a reference count or a purge of unused textures means something only after
// drain.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousPackage_ = engine::FileUtils::getInstance()->getPackageDirectory();
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        cache()->removeAllTextures();
    }
    void TearDown() override {
        // Drained before the cache is emptied, so that sprites and images left by the test no
        // longer hold anything.
        engine::AutoreleasePool::instance().drain();
        cache()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory(previousPackage_);
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }
    static void drain() { engine::AutoreleasePool::instance().drain(); }

private:
    std::string previousPackage_;
};

} // namespace

TEST_F(TextureTest, FromRawBytes) {
    // The smallest case: one RGB888 pixel takes exactly three bytes.
    const unsigned char black[3] = {0, 0, 0};
    Texture2D* cursor =
        Texture2D::createWithData(black, sizeof black, Texture2D::PixelFormat::RGB888, 1, 1);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getPixelsWide(), 1);
    EXPECT_EQ(cursor->getPixelsHigh(), 1);
    EXPECT_EQ(cursor->getContentSize(), engine::Size(1, 1));
    EXPECT_EQ(cursor->getData(), std::vector<unsigned char>(3, 0));
    EXPECT_FALSE(cursor->hasPremultipliedAlpha());

    // 2 * 3 * 4 = 24 bytes, exactly enough for the 3 × 2 RGBA picture below, where the width is
    // passed before the height.
    const std::vector<unsigned char> rgba(2 * 3 * 4, 9);
    Texture2D* wide =
        Texture2D::createWithData(rgba.data(), rgba.size(), Texture2D::PixelFormat::RGBA8888, 3, 2);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getContentSize(), engine::Size(3, 2));
    EXPECT_EQ(wide->getData(), rgba);

    struct Refused {
        const char* name;
        std::size_t length;
        Texture2D::PixelFormat format;
        int width, height;
    };
    // The first row offers 23 bytes where 24 are needed, and the second needs 3 * 3 * 3 = 27 and
    // has 24. The last two would pass a check of the length alone, as their sizes multiply to zero
    // or less, so width and height must be checked for themselves.
    const Refused refused[] = {
        {"too few bytes", rgba.size() - 1, Texture2D::PixelFormat::RGBA8888, 3, 2},
        {"rgb larger than the bytes", rgba.size(), Texture2D::PixelFormat::RGB888, 3, 3},
        {"no width", rgba.size(), Texture2D::PixelFormat::RGB888, 0, 2},
        {"negative height", rgba.size(), Texture2D::PixelFormat::RGB888, 2, -1},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Texture2D::createWithData(rgba.data(), r.length, r.format, r.width, r.height),
                  nullptr);
    }
}

TEST_F(TextureTest, FromImageKeepsFormatAndAlphaFlag) {
    struct Case {
        const char* name;
        int channels;
        Texture2D::PixelFormat format;
        bool premultiplied;
    };
    // The flag follows the channels: without alpha there is nothing to multiply, while an RGBA
    // image arrives with its colours already multiplied.
    const Case cases[] = {
        {"rgb", 3, Texture2D::PixelFormat::RGB888, false},
        {"rgba", 4, Texture2D::PixelFormat::RGBA8888, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 4 × 2 = 8 pixels, so 24 bytes for RGB and 32 for RGBA. The alpha is 200 as well, so
        // multiplying does change the RGBA colours.
        std::string png = testsupport::pngBytes(4, 2, c.channels,
                                                std::vector<unsigned char>(8u * c.channels, 200));
        engine::Image* image = engine::Image::create();
        ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(png.data()),
                                             png.size()));
        Texture2D* texture = Texture2D::createWithImage(image);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(texture->getContentSizeInPixels(), engine::Size(4, 2));
        // Compared with the image and not with the bytes put into the PNG, because decoding may
        // have multiplied the colours by alpha.
        EXPECT_EQ(texture->getData(), image->getData());
    }
    EXPECT_EQ(Texture2D::createWithImage(nullptr), nullptr);
    // An image that was created but never given data is refused just like null.
    EXPECT_EQ(Texture2D::createWithImage(engine::Image::create()), nullptr);
}

TEST_F(TextureTest, FilteringFlag) {
    const unsigned char pixel[3] = {1, 2, 3};
    Texture2D* t = Texture2D::createWithData(pixel, 3, Texture2D::PixelFormat::RGB888, 1, 1);
    // A new texture starts out smoothed; the two setters then switch the flag off and on again.
    EXPECT_TRUE(t->isAntialiased());
    t->setAliasTexParameters();
    EXPECT_FALSE(t->isAntialiased());
    t->setAntiAliasTexParameters();
    EXPECT_TRUE(t->isAntialiased());
}

TEST_F(TextureTest, CacheSharesOneTexturePerFullPath) {
    Texture2D* byName = cache()->addImage("loading.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getContentSize(), engine::Size(64, 64));
    // A short name and the full path of the same file must give one object, so the cache compares
    // resolved paths and not the names as passed. The lookup below resolves its name the same way.
    EXPECT_EQ(cache()->addImage(COURIER_ASSET_DIR "/loading.png"), byName);
    EXPECT_EQ(cache()->textureForKey("loading.png"), byName);
    EXPECT_EQ(cache()->count(), 1u);
    // References waiting in the pool would still be counted, so they have to go before the count
    // is read.
    drain();
    EXPECT_EQ(byName->getReferenceCount(), 1u); // only the cache holds it

    EXPECT_EQ(cache()->addImage("no-such-picture.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("no-such-picture.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("bantou.png"), nullptr); // never added
    // Neither the failed load nor the lookups left an entry behind.
    EXPECT_EQ(cache()->count(), 1u);

    // A picture that is no PNG is not cached, so it is tried again later.
    testsupport::TempDir dir;
    std::string broken = dir.write("broken.png", "not a picture");
    EXPECT_EQ(cache()->addImage(broken), nullptr);
    // The same path now holds a valid picture; a remembered failure would still answer null.
    dir.write("broken.png", testsupport::pngBytes(1, 1, 3, {1, 2, 3}));
    EXPECT_NE(cache()->addImage(broken), nullptr);
}

TEST_F(TextureTest, RemoveUnusedKeepsTexturesInUse) {
    engine::Sprite* holder = engine::Sprite::create("loading.png");
    ASSERT_NE(holder, nullptr);
    // create hands out an autoreleased sprite, so without this reference the drain below would
    // destroy it together with its hold on the texture.
    holder->retain();
    ASSERT_NE(cache()->addImage("bantou.png"), nullptr);
    ASSERT_NE(cache()->addImage("jia.png"), nullptr);
    // Until the pool is drained, its pending references could make the two unheld textures look in
    // use.
    drain();

    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 1u);
    EXPECT_EQ(cache()->textureForKey("loading.png"), holder->getTexture());
    EXPECT_EQ(cache()->textureForKey("bantou.png"), nullptr);

    // Emptied, the cache lets go; the sprite keeps its texture alive.
    Texture2D* kept = holder->getTexture();
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->count(), 0u);
    // The one reference left is the sprite's.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // The sprite still keeps the old texture alive, so its address cannot have been reused, and a
    // different pointer does mean a new object.
    EXPECT_NE(cache()->addImage("loading.png"), kept); // loaded anew
    // The last use of the sprite; kept must not be touched after it.
    holder->release();
}

// The decoded pixels stay below the purge: a picture loaded again after the
// textures are dropped comes back the same, a changed file is decoded anew,
// and the kept pixels never pass their budget.
TEST_F(TextureTest, DecodedPixelsOutliveThePurgeWithinTheirBudget) {
    // Earlier tests may have left decoded pictures, which SetUp does not clear, and the counts
    // below start from zero.
    cache()->removeDecodedPictures();
    testsupport::TempDir dir;
    const std::string path =
        dir.write("half.png", testsupport::pngBytes(2, 1, 4, {200, 100, 50, 128, 9, 9, 9, 255}));
    Texture2D* first = cache()->addImage(path);
    ASSERT_NE(first, nullptr);
    const std::vector<unsigned char> pixels = first->getData();
    // The first pixel is multiplied by its alpha, 128 / 255: 200 becomes 100, 100 becomes 50 and
    // 50 becomes 25. The second has alpha 255 and stays as it was.
    EXPECT_EQ(pixels, (std::vector<unsigned char>{100, 50, 25, 128, 9, 9, 9, 255}));
    EXPECT_EQ(cache()->decodedCount(), 1u);

    // Drops the textures but not the decoded pixels, so the next load of the same path can be
    // served from those.
    cache()->removeAllTextures();
    Texture2D* again = cache()->addImage(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getData(), pixels);
    // The alpha flag has to be kept with the pixels; if it were lost, the colours would be taken
    // for unmultiplied ones.
    EXPECT_TRUE(again->hasPremultipliedAlpha());
    EXPECT_EQ(cache()->decodedCount(), 1u);

    // Same path, new content. Alpha is 0 for black and 255 for white, so multiplying leaves both
    // pixels as written.
    dir.write("half.png", testsupport::pngBytes(2, 1, 4, {0, 0, 0, 0, 255, 255, 255, 255}));
    cache()->removeAllTextures();
    Texture2D* changed = cache()->addImage(path);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->getData(), (std::vector<unsigned char>{0, 0, 0, 0, 255, 255, 255, 255}));
    // The new pixels took the place of the old ones under this path instead of being added beside
    // them.
    EXPECT_EQ(cache()->decodedCount(), 1u);

    // Two pictures of 36 MB: the second pushes the older ones out.
    for (unsigned char grey : {40, 80}) {
        const std::string big =
            dir.write("big" + std::to_string(grey) + ".png",
                      testsupport::pngBytes(3000, 3000, 4,
                                            std::vector<unsigned char>(3000u * 3000u * 4u, grey)));
        ASSERT_NE(cache()->addImage(big), nullptr);
        // Checked after each picture, so the budget must hold after every load and not just at the
        // end.
        EXPECT_LE(cache()->decodedBytes(), TextureCache::kDecodedBudget);
    }
    EXPECT_EQ(cache()->decodedCount(), 1u);
    cache()->removeAllTextures();
    cache()->removeDecodedPictures();
    // The byte total must return to zero along with the entries; a remainder would eat into the
    // budget from then on.
    EXPECT_EQ(cache()->decodedBytes(), 0u);
}

// Pictures decoded ahead on the worker come out as a load on the spot would
// have them; a file that changed since, or is missing, changes nothing.
TEST_F(TextureTest, PrefetchedPicturesMatchPicturesDecodedOnTheSpot) {
    cache()->removeDecodedPictures();
    testsupport::TempDir dir;
    const std::string first =
        dir.write("first.png", testsupport::pngBytes(2, 1, 4, {200, 100, 50, 128, 9, 9, 9, 255}));
    const std::string second = dir.write("second.png", testsupport::pngBytes(1, 1, 3, {1, 2, 3}));
    // The missing file is in the list on purpose: it must neither disturb the others nor leave an
    // entry.
    cache()->prefetch({first, second, dir.path() + "/missing.png"});
    // Written straight after the request, so the worker may read the file before or after the
    // change. Either way the load below must give the new pixels, 4, 5, 6.
    dir.write("second.png", testsupport::pngBytes(1, 1, 3, {4, 5, 6}));

    Texture2D* a = cache()->addImage(first);
    ASSERT_NE(a, nullptr);
    // The same pixels as in the budget test, again multiplied by alpha, so decoding on the worker
    // must include that step.
    EXPECT_EQ(a->getData(), (std::vector<unsigned char>{100, 50, 25, 128, 9, 9, 9, 255}));
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    Texture2D* b = cache()->addImage(second);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getData(), (std::vector<unsigned char>{4, 5, 6}));
    // One entry each for first.png and second.png: the changed file is not kept twice, and the
    // missing one does not count.
    EXPECT_EQ(cache()->decodedCount(), 2u);

    // Already decoded: nothing to do, and a purge keeps them.
    cache()->prefetch({first});
    cache()->removeAllTextures();
    ASSERT_NE(cache()->addImage(first), nullptr);
    EXPECT_EQ(cache()->decodedCount(), 2u);
    cache()->removeAllTextures();
    // Leaves the shared decoded level empty for the tests that follow, which TearDown does not do.
    cache()->removeDecodedPictures();
}
