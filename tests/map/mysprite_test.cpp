// The picture factories' sources in their order and their refusal of names
// and ids that leave their directories; the map object's defaults, blend,
// picture swap, state markers and its turn into a free plot.
#include "map/MySprite.h"

#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/LabelTTF.h"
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
#include <tuple>
#include <vector>

namespace {

// Where a createSpr case should find its picture. Package also means the result must be a
// MySprite, and None means the result must be null.
enum class Source { FrameCache, Package, WritableDir, None };

// Encodes a plain picture of w * h * 3 equal bytes. The tests recognise a picture by its size
// alone, so the files that compete in a test need different sizes.
std::string png(int w, int h) {
    return testsupport::pngBytes(w, h, 3, std::vector<unsigned char>(w * h * 3, 200));
}

// Gives every source a picture of its own size, so the size of the created sprite tells which
// source answered.
class CreateSprTest : public ::testing::Test {
protected:
    // The directories are set before addImage below, because "package.png" is a relative name that
    // is looked up through them. Both are set without a closing slash.
    void SetUp() override {
        files()->setPackageDirectory(root.path() + "package");
        files()->setWritablePath(root.path() + "writable");
        // Creates "package" on the way to "package/sub", so the package directory needs no call of
        // its own.
        std::filesystem::create_directories(root.path() + "package/sub");
        std::filesystem::create_directories(root.path() + "writable");
        root.write("package/both.png", png(30, 20));
        root.write("package/package.png", png(40, 24));
        root.write("package/sub/inner.png", png(8, 8));
        root.write("writable/written.png", png(50, 10));
        root.write("writable/package.png", png(2, 2)); // the package wins
        // This file exists but cannot be decoded. Its case expects null and the same log lines as
        // a file that does not exist.
        root.write("writable/broken.png", "not a picture");
        root.write("outside.png", png(6, 6)); // reachable only through ".."

        // A frame of another size under a name the package also has.
        engine::Texture2D* sheet = engine::TextureCache::getInstance()->addImage("package.png");
        // A fatal failure here leaves SetUp, and gtest then skips the test body, so no test runs
        // on a half-built fixture. TearDown still runs.
        ASSERT_NE(sheet, nullptr);
        // The frame is 12x14 while package/both.png is 30x20. A sprite of 12x14 therefore proves
        // that the frame cache is asked before the package.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(sheet, engine::Rect(0, 0, 12, 14)), "both.png");
    }
    // The caches and the file utilities are singletons that outlive the fixture. Without this, the
    // next test could find pictures and paths of a directory that has been deleted.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        files()->setPackageDirectory("");
        files()->setWritablePath("");
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    // Members are destroyed in reverse order, so the stage goes first and the directory is still
    // there while the pool is drained.
    testsupport::TempDir root;
    testsupport::Stage stage; // drains what the factory autoreleased
};

// The log column shows how far the search went: "111" once the frame cache has missed, "11122"
// once the package has missed too, then the full writable path. A refused name logs nothing, while
// the empty name is not refused and runs through to the bare directory path.
TEST_F(CreateSprTest, SourcesInOrder) {
    // The closing slash is part of the expected log line, although the writable path was set
    // without it.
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
        // Created inside the loop so that each case starts with no lines from the case before or
        // from SetUp.
        testsupport::LogCapture log;
        engine::Sprite* sprite = MySprite::createSpr(c.name);
        // Compared before the branch on null, since for refused names the empty log is what proves
        // that no source was asked.
        EXPECT_EQ(log.lines(), c.log);
        if (c.source == Source::None) {
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        // A failure here ends the whole test, not just this case, because the lines below
        // dereference the sprite.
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
    // written.png does exist in the writable directory, so null shows that this factory has no
    // fallback to it, unlike createSpr.
    EXPECT_EQ(MySprite::spriteWithFile("written.png"), nullptr);
}

} // namespace

namespace {

// Map objects on a package of known picture sizes.
class MapObjectTest : public ::testing::Test {
protected:
    // Prepares package pictures of known size, one picture that exists only as a cached frame, and
    // writable pictures named after owner ids.
    void SetUp() override {
        files()->setPackageDirectory(root.path() + "package");
        files()->setWritablePath(root.path() + "writable");
        std::filesystem::create_directories(root.path() + "package");
        std::filesystem::create_directories(root.path() + "writable");
        // The widths all differ, so one width is enough to name the file: 90 is build-1.png, 70 is
        // ping1.png, and 10, 11 and 12 are the three markers.
        for (const auto& [name, w, h] :
             std::vector<std::tuple<std::string, int, int>>{{"diji.png", 100, 50},
                                                            {"build-1.png", 90, 40},
                                                            {"mao0.png", 10, 10},
                                                            {"mao1.png", 11, 11},
                                                            {"mao2.png", 12, 12},
                                                            {"ping1.png", 70, 30}})
            root.write("package/" + name, png(w, h));
        // 123.png is the picture of the owner with id "123". a.png and outside.png exist so that
        // the ids "a" and "../outside" would find a file if they were let through; null then means
        // refusal, not a missing file.
        root.write("writable/123.png", png(16, 16));
        root.write("writable/a.png", png(17, 17));
        root.write("outside.png", png(18, 18));
        // Kept for the blend test, which changes the alpha flag on this very texture. It is the
        // cache's shared object, so sprites made from diji.png use it too.
        sheet = engine::TextureCache::getInstance()->addImage("diji.png");
        ASSERT_NE(sheet, nullptr);
        // No file is called framed.png, so a sprite 20 wide can come only from the frame cache.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(sheet, engine::Rect(0, 0, 20, 22)),
            "framed.png");
    }
    void TearDown() override {
        // Lib::uid is static and is overwritten by the owner picture test, so it is set to a fixed
        // value before the next test runs.
        Lib::uid = "a";
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        files()->setPackageDirectory("");
        files()->setWritablePath("");
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    testsupport::TempDir root;
    testsupport::Stage stage;
    engine::Texture2D* sheet = nullptr;
};

// The search goes from cached frame to package file to the picture named by Lib::uid. With
// "missing.png" and uid "123" the first two miss and 123.png, 16 wide, is used. The id "456" is a
// valid number without a file, while the ids below it must never reach the file system as a path.
TEST_F(MapObjectTest, CreateSpr2AlwaysGivesAMapObject_OwnersPictureLast) {
    const struct {
        const char* label;
        const char* name;
        const char* uid;
        float w; // 0: none
    } cases[] = {
        {"cached frame", "framed.png", "123", 20},
        {"package file", "build-1.png", "123", 90},
        {"owner's picture, whatever the name", "missing.png", "123", 16},
        {"owner's picture for a frame-like name", "ping9.png", "123", 16},
        {"owner without a picture", "missing.png", "456", 0},
        // Only a plain number becomes part of the path.
        {"id with letters", "missing.png", "a", 0},
        {"id leaving the directory", "missing.png", "../outside", 0},
        {"id with a separator", "missing.png", "1/23", 0},
        {"empty id", "missing.png", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The owner is read from this static rather than passed in, so it has to be set before the
        // call.
        Lib::uid = c.uid;
        MySprite* object = MySprite::createSpr2(c.name);
        if (c.w == 0) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getContentSize().width, c.w);
    }
}

// Pins the values a fresh object carries before any server data or timer touches it. Here -1
// stands for "not set" in the ids and levels, so 0 must not be taken for it.
TEST_F(MapObjectTest, NewObjectHasTheDefaults) {
    MySprite* object = MySprite::spriteWithFile("diji.png");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->state, -1);
    EXPECT_EQ(object->maxTime, 1810);
    EXPECT_EQ(object->exp, 30);
    EXPECT_EQ(object->routeState, MySprite::ROUTE_NONE);
    EXPECT_EQ(object->uid, -1);
    EXPECT_EQ(object->u_to, -1);
    EXPECT_EQ(object->u_fromLv, -1);
    EXPECT_EQ(object->u_toLv, -1);
    EXPECT_EQ(object->shipId, -1);
    EXPECT_TRUE(object->canTouch);
    // The five flags are joined in one check, so a failure says that one of them is set but not
    // which.
    EXPECT_FALSE(object->shipShown || object->arrivedHere || object->valuesChanged ||
                 object->collected || object->departed);
    // The null pointers matter to other methods: setMao, for example, adds a marker when maoSprite
    // is null.
    EXPECT_EQ(object->maoSprite, nullptr);
    EXPECT_EQ(object->timeLabel, nullptr);
    EXPECT_EQ(object->timeBg, nullptr);
    EXPECT_EQ(object->shipSprite, nullptr);
}

// Setting a texture derives both the blend function and the opacity flag from the texture's alpha
// kind. Changing the flag by hand afterwards must leave the colour alone.
TEST_F(MapObjectTest, BlendFollowsTheTexture_OpacityFlagKeepsTheColour) {
    MySprite* object = MySprite::spriteWithFile("diji.png");
    ASSERT_NE(object, nullptr);
    // Three different values, none of them 0 or 255, so a lost, swapped or scaled channel would
    // show.
    object->setColor(engine::Color3B(10, 20, 30));
    const struct {
        const char* label;
        bool premultiplied;
        engine::BlendFunc blend;
        bool modifiesColour;
    } cases[] = {
        {"straight alpha",
         false,
         {engine::blend::SRC_ALPHA, engine::blend::ONE_MINUS_SRC_ALPHA},
         false},
        {"premultiplied", true, {engine::blend::ONE, engine::blend::ONE_MINUS_SRC_ALPHA}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        sheet->setPremultipliedAlpha(c.premultiplied);
        // The texture is set again after its flag has changed, because the blend is worked out in
        // this call.
        object->setTexture(sheet);
        EXPECT_EQ(object->getBlendFunc(), c.blend);
        EXPECT_EQ(object->isOpacityModifyRGB(), c.modifiesColour);
        // Turns the flag to the opposite of what the texture gave, so both directions of the
        // switch are covered by the two cases.
        object->setOpacityModifyRGB(!c.modifiesColour);
        EXPECT_EQ(object->isOpacityModifyRGB(), !c.modifiesColour);
        EXPECT_EQ(object->getColor(), engine::Color3B(10, 20, 30));
    }
    sheet->setPremultipliedAlpha(false);
}

TEST_F(MapObjectTest, UpdateImgKeepsThePictureItCannotReplace) {
    MySprite* object = MySprite::spriteWithFile("build-1.png");
    ASSERT_NE(object, nullptr);
    object->updateImg("ping1.png");
    // Remembered as a pointer, so the check after the failed swap proves that the same texture
    // stayed, not just one of equal size.
    engine::Texture2D* ping = object->getTexture();
    EXPECT_EQ(ping->getPixelsWide(), 70);
    object->updateImg("missing.png");
    EXPECT_EQ(object->getTexture(), ping);
}

// The width identifies the marker: state 1 shows mao0.png, state 2 mao1.png and state 3 mao2.png.
// Other states add no child at all. State 2 differs from its neighbours in depth and tag.
TEST_F(MapObjectTest, MarkerByState) {
    const struct {
        int state;
        float w; // 0: no marker
        int z, tag;
    } cases[] = {
        {1, 10, 10002, engine::Node::kInvalidTag},
        {2, 11, 0, 10002},
        {3, 12, 10002, engine::Node::kInvalidTag},
        {0, 0, 0, 0},
        {4, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        MySprite* space = MySprite::spriteWithFile("ping1.png");
        ASSERT_NE(space, nullptr);
        // Depth 5000 lies between the two marker depths, 0 and 10002, so this child ends up below
        // one kind and above the other. It also makes the expected child count 1 when no marker is
        // added.
        space->addChild(engine::Node::create(), 5000); // a courier figure, say
        space->addMao(c.state);
        if (c.w == 0) {
            EXPECT_EQ(space->maoSprite, nullptr);
            EXPECT_EQ(space->getChildrenCount(), 1u);
            continue;
        }
        ASSERT_NE(space->maoSprite, nullptr);
        EXPECT_EQ(space->maoSprite->getParent(), space);
        EXPECT_EQ(space->maoSprite->getContentSize().width, c.w);
        EXPECT_EQ(space->maoSprite->getZOrder(), c.z);
        EXPECT_EQ(space->maoSprite->getTag(), c.tag);
        EXPECT_EQ(space->maoSprite->getAnchorPoint(), engine::Vec2(0, 0));
        // ping1.png is 70x30, so the marker's lower left corner sits at the right edge, at height
        // 15 - 7 = 8.
        EXPECT_EQ(space->maoSprite->getPosition(), engine::Vec2(70, 30 * 0.5f - 7));
        // Depth 10002 lies above every other child; depth 0 under them.
        EXPECT_EQ(space->getChildren().back() == space->maoSprite, c.z == 10002);
    }
}

TEST_F(MapObjectTest, SetMaoShowsTheCurrentState_AddingAMarkerWhenNone) {
    MySprite* space = MySprite::spriteWithFile("ping1.png");
    ASSERT_NE(space, nullptr);
    space->state = 2;
    space->setMao(); // no marker yet: the state's marker is added
    ASSERT_NE(space->maoSprite, nullptr);
    EXPECT_EQ(space->maoSprite->getParent(), space);
    EXPECT_EQ(space->maoSprite->getTexture()->getPixelsWide(), 11);
    space->state = 0; // no marker for a new space
    // The child is removed first, while the pointer still names it, and the field is then cleared
    // by hand so that setMao finds no marker.
    space->removeChild(space->maoSprite, true);
    space->maoSprite = nullptr;
    space->setMao();
    EXPECT_EQ(space->maoSprite, nullptr);
}

// Builds a producing building with picture, ring icon, timer label and running tick, sells it with
// delObj, and checks that nothing but a free plot is left.
TEST_F(MapObjectTest, SoldBuildingBecomesAFreePlot_TimerStoppedFirst) {
    // The map's sheet, which the purge of unused frames must leave usable.
    for (const char* file : {"ui3.plist", "ui3.png"})
        std::filesystem::copy_file(std::string(COURIER_ASSET_DIR) + "/" + file,
                                   root.path() + "package/" + file);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("ui3.plist"));
    // The reference keeps the building alive through the pool drain below, which gives up the
    // autoreleased one.
    engine::RefPtr<MySprite> keep(MySprite::spriteWithFile("diji.png"));
    MySprite* building = keep.get();
    ASSERT_NE(building, nullptr);
    building->type = MySprite::TYPE_BUILD;
    building->state = 2;
    building->addChild(engine::Sprite::create("ping1.png"), 0, MySprite::kTagPicture);
    building->addChild(engine::Sprite::create("mao0.png"), 0, MySprite::kTagRingIcon);
    building->timeBg = engine::Sprite::create("mao1.png");
    building->timeLabel = engine::LabelTTF::create("0'1\"0", "Arial", 20);
    // The label is a child of its background, so it goes away with it. Both fields must therefore
    // be null after the sale, or they would point at removed nodes.
    building->timeBg->addChild(building->timeLabel);
    building->addChild(building->timeBg, 0, MySprite::kTagTimeBg);
    // The tick has to be running before the sale, or the check that it was stopped would prove
    // nothing.
    building->schedule(&MySprite::Step, 1.0f);
    engine::AutoreleasePool::instance().drain(); // only the cache holds the frames now

    building->delObj();

    EXPECT_EQ(building->type, MySprite::TYPE_GROUND);
    EXPECT_EQ(building->state, -1);
    // The cast converts the pointer to the selector type that isScheduled takes.
    EXPECT_FALSE(building->isScheduled(static_cast<engine::SEL_SCHEDULE>(&MySprite::Step)));
    EXPECT_EQ(building->timeBg, nullptr);
    EXPECT_EQ(building->timeLabel, nullptr);
    EXPECT_EQ(building->getChildByTag(MySprite::kTagTimeBg), nullptr);
    EXPECT_EQ(building->getChildByTag(MySprite::kTagRingIcon), nullptr);
    // The old picture, the ring icon and the timer are gone, and only the new plot picture remains
    // under the picture tag.
    ASSERT_EQ(building->getChildrenCount(), 1u);
    auto* lot = static_cast<engine::Sprite*>(building->getChildByTag(MySprite::kTagPicture));
    ASSERT_NE(lot, nullptr);
    // A width of 90 means build-1.png, the free plot's picture, in place of the 70 wide ping1.png.
    EXPECT_EQ(lot->getContentSize().width, 90);
    // The centre of the 100x50 foundation diji.png.
    EXPECT_EQ(lot->getPosition(), engine::Vec2(50, 25));
    EXPECT_NE(frames->spriteFrameByName("anniu-time.png"), nullptr);
}

} // namespace
