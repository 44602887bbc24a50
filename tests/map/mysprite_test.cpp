// The picture factory's sources in their order (frame cache, package file,
// writable directory, none) and its refusal of names that leave them.
#include "map/MySprite.h"

#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngBytes.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

enum class Source { FrameCache, Package, WritableDir, None };

std::string png(int w, int h) {
    return testsupport::pngBytes(w, h, 3, std::vector<unsigned char>(w * h * 3, 200));
}

class CreateSprTest : public ::testing::Test {
protected:
    void SetUp() override {
        files()->setPackageDirectory(root.path() + "package");
        files()->setWritablePath(root.path() + "writable");
        std::filesystem::create_directories(root.path() + "package/sub");
        std::filesystem::create_directories(root.path() + "writable");
        root.write("package/both.png", png(30, 20));
        root.write("package/package.png", png(40, 24));
        root.write("package/sub/inner.png", png(8, 8));
        root.write("writable/written.png", png(50, 10));
        root.write("writable/package.png", png(2, 2)); // the package wins
        root.write("writable/broken.png", "not a picture");
        root.write("outside.png", png(6, 6)); // reachable only through ".."

        // A frame of another size under a name the package also has.
        engine::Texture2D* sheet = engine::TextureCache::getInstance()->addImage("package.png");
        ASSERT_NE(sheet, nullptr);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(sheet, engine::Rect(0, 0, 12, 14)), "both.png");
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        files()->setPackageDirectory("");
        files()->setWritablePath("");
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    testsupport::TempDir root;
    testsupport::Stage stage; // drains what the factory autoreleased
};

TEST_F(CreateSprTest, SourcesInOrder) {
    const std::string writable = root.path() + "writable/";
    const struct {
        const char* name;
        Source source;
        float w, h;
        std::vector<std::string> log;
    } cases[] = {
        {"both.png", Source::FrameCache, 12, 14, {}},
        {"package.png", Source::Package, 40, 24, {"111"}},
        {"written.png",
         Source::WritableDir,
         50,
         10,
         {"111", "11122", "fullPatss--h==" + writable + "written.png"}},
        {"missing.png",
         Source::None,
         0,
         0,
         {"111", "11122", "fullPatss--h==" + writable + "missing.png"}},
        {"broken.png",
         Source::None,
         0,
         0,
         {"111", "11122", "fullPatss--h==" + writable + "broken.png"}},
        // Refused before any source is asked.
        {"../outside.png", Source::None, 0, 0, {}},
        {"../package/package.png", Source::None, 0, 0, {}},
        {"sub/inner.png", Source::None, 0, 0, {}},
        {"sub\\inner.png", Source::None, 0, 0, {}},
        {"", Source::None, 0, 0, {"111", "11122", "fullPatss--h==" + writable}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        engine::Sprite* sprite = MySprite::createSpr(c.name);
        EXPECT_EQ(log.lines(), c.log);
        if (c.source == Source::None) {
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        ASSERT_NE(sprite, nullptr);
        // Only the package file gives a map object.
        EXPECT_EQ(dynamic_cast<MySprite*>(sprite) != nullptr, c.source == Source::Package);
        EXPECT_EQ(sprite->getContentSize().width, c.w);
        EXPECT_EQ(sprite->getContentSize().height, c.h);
    }
}

TEST_F(CreateSprTest, SpriteWithFileFromThePackageOnly) {
    MySprite* object = MySprite::spriteWithFile("package.png");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getContentSize().width, 40);
    EXPECT_EQ(MySprite::spriteWithFile("written.png"), nullptr);
}

} // namespace
