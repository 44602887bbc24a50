// The friends panel's rows: the distance dots by "geo", the VIP badge that
// moves the level text, the picture tags by row kind, and the envelope of a
// mail by its read flag.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/ParseJson.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::parseJson;

namespace {

class FriendRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        // The player stands at geo 2, and the dots are counted from there.
        Lib::jsonUser = parseJson(R"({"geo": 2})");
    }
    void TearDown() override {
        Lib::jsonUser = Lib::jsonFriend = Lib::jsonRecommend = Lib::jsonMessage = Json::Value();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
    }
    // The RefPtr holds its own reference, so the one from new is released and the caller's copy
    // keeps the row alive.
    static engine::RefPtr<wexItem> row(int kind, int index) {
        engine::RefPtr<wexItem> built(new wexItem());
        built->release();
        built->initWith(kind, index, 0, 0);
        return built;
    }
    // The whole subtree is searched for an exact match and the first one wins; null means that no
    // label has the text.
    static engine::LabelTTF* label(wexItem* built, const std::string& text) {
        for (auto* l : testsupport::findAllByType<engine::LabelTTF>(built))
            if (l->getString() == text) return l;
        return nullptr;
    }

    testsupport::Stage stage;
};

// The dots are the gap in geo plus one, at most five: 5 against 2 and -1 against 2 both give 4,
// and 2147483647 stops at 5. A badge appears for vip "3", but not for "0", an empty text or a
// missing field.
TEST_F(FriendRowTest, DotsBadgeAndLevel) {
    Lib::jsonFriend = parseJson(R"([
      {"uid": 1, "username": "same", "headimg": "3", "lv": "4", "vip": "0", "geo": 2, "dockNum": 1},
      {"uid": 2, "username": "far", "headimg": "3", "lv": "4", "vip": "3", "geo": 5, "dockNum": 0},
      {"uid": 3, "username": "back", "headimg": "3", "lv": "4", "vip": "", "geo": -1},
      {"uid": 4, "username": "huge", "headimg": "3", "lv": "4", "geo": 2147483647}
    ])");
    const struct {
        const char* name;
        int index;
        int dots;
        bool badge;
    } cases[] = {
        {"equal geo: one dot", 0, 1, false},
        {"three further, vip 3", 1, 4, true},
        {"three nearer, vip empty", 2, 4, false},
        {"a gap past the classes: five", 3, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<wexItem> built = row(166, c.index);
        // The child positions used below are fixed by the row: the card first, the dots' parent
        // second. The count is checked before they are indexed.
        ASSERT_GE(built->getChildren().size(), 3u);
        engine::Node* card = built->getChildren()[0];
        EXPECT_EQ(built->getContentSize(), card->getContentSize());
        EXPECT_EQ(static_cast<int>(built->getChildren()[1]->getChildrenCount()), c.dots);
        auto* badge = dynamic_cast<engine::Sprite*>(built->getChildByTag(0));
        EXPECT_EQ(badge != nullptr, c.badge);
        if (badge) {
            auto* digit = testsupport::findByType<engine::LabelAtlas>(badge);
            ASSERT_NE(digit, nullptr);
            EXPECT_EQ(digit->getString(), "3");
            EXPECT_FLOAT_EQ(badge->getScale(), 0.7f);
        }
        engine::LabelTTF* level = label(built.get(), "lv.4");
        ASSERT_NE(level, nullptr);
        // The width is cut to a whole number before halving, so a card 101.5 wide would centre the
        // text at 50.5.
        const float half = static_cast<int>(card->getContentSize().width) / 2.0f;
        EXPECT_FLOAT_EQ(level->getPositionX(), c.badge ? Lib::padXy(20.0f) : half);
        // Entries 2 and 3 have no dockNum; the row must then show the same fallback number that
        // jsonInt gives here.
        EXPECT_NE(label(built.get(), std::to_string(Lib::jsonInt(
                                         Lib::jsonElement(Lib::jsonFriend, c.index), "dockNum"))),
                  nullptr);
    }
}

TEST_F(FriendRowTest, PictureTagsByKind) {
    // The same entry goes into both documents, so that each kind finds one at index 0 whichever of
    // the two it reads.
    Lib::jsonFriend = parseJson(R"([{"uid": 1, "headimg": "3"}])");
    Lib::jsonRecommend = Lib::jsonFriend;
    const struct {
        int kind;
        int tag;
    } cases[] = {{166, 257}, {167, 35}, {170, 86}, {173, 86}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        engine::RefPtr<wexItem> built = row(c.kind, 0);
        // Head and frame share one tag, and which tag depends on the kind, so both are counted
        // under the same number.
        int tagged = 0;
        for (engine::Node* child : built->getChildren())
            if (child->getTag() == c.tag) ++tagged;
        EXPECT_EQ(tagged, 2) << "head and frame";
    }
}

TEST_F(FriendRowTest, EnvelopeByReadFlag) {
    // Only a JSON false means unread. A missing flag and the number 0 both count as read, so 0 is
    // not taken as false.
    Lib::jsonMessage = parseJson(R"([{"isread": false, "name": "alice"}, {"isread": true},
                                     {}, {"isread": 0}])");
    const char* expected[] = {"xin0.png", "xin1.png", "xin1.png", "xin1.png"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::RefPtr<wexItem> built = row(225, i);
        ASSERT_EQ(built->getChildren().size(), 1u);
        auto* envelope = static_cast<engine::Sprite*>(built->getChildren()[0]);
        // Textures are compared by pointer, which works as long as the cache hands out one object
        // per file name.
        EXPECT_EQ(envelope->getTexture(),
                  engine::TextureCache::getInstance()->addImage(expected[i]));
        EXPECT_EQ(built->getContentSize(), envelope->getContentSize());
    }
    auto* name = testsupport::findByType<engine::LabelTTF>(row(225, 0).get());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "alice");
}

} // namespace
