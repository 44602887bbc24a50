// The shop's cards built from the scripted server's shop and bag: what each tab's card
// shows, its bonus and count rules, its size, and the tags a tap reports.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/ServerAnswer.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

using Texts = std::vector<std::string>;

// Label texts among the node's direct children, in order.
Texts labelTexts(engine::Node* node) {
    Texts texts;
    // Only direct children are read, so a label sitting on one of the row's pictures, such as a
    // grid card's price, is not listed. Calling this on that picture lists it.
    for (engine::Node* child : node->getChildren()) {
        // A label with an empty string still adds "" to the list, so the tables can tell an empty
        // label from one that was not built.
        if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(child))
            texts.push_back(atlas->getString());
        else if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
            texts.push_back(label->getString());
    }
    return texts;
}

// Builds single rows with no shop panel around them. The shop, bag, level and VIP values are
// statics of Lib, so SetUp fills them before a build and TearDown empties what it loaded, or the
// next test would start from this one's data.
class ShopCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        ASSERT_TRUE(server.running());
        Lib::jsonShop = testsupport::serverDocument(server, "/ishop");
        Lib::jsonBig = testsupport::serverDocument(server, "/login/0/10023/0")["bag_user"];
        // Level 5 lies between the two city areas' levels: the first opens without a veil, the
        // second asks for 9 and gets its "level.9" label.
        Lib::Lv = 5;
        Lib::vip = 0;
    }
    void TearDown() override {
        // Nodes go first, while the frames and textures they use are still cached; the package
        // directory is reset last.
        stage.teardown(); // drains what the builds autoreleased
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        Lib::jsonShop = Json::Value();
        Lib::jsonBig = Json::Value();
        Lib::Lv = 0;
    }

    testserver::ScriptedServer server;
    testsupport::Stage stage;

    engine::RefPtr<wexItem> build(int kind, int index) {
        engine::RefPtr<wexItem> row(new wexItem());
        // The RefPtr holds its own reference, so this drops the one from new and leaves the caller
        // as sole owner of the row.
        row->release();
        row->initWith(kind, index, 0, 0);
        return row;
    }
};

TEST_F(ShopCardsTest, EachTabsCard) {
    const struct {
        const char* name;
        int kind, index;
        std::string prefix;
        Texts rowTexts; // labels on the row
        engine::Size size;
        // 0 means the count is not checked for that case, not that the card must be empty.
        int cardChildren; // pictures on a grid card
    } cases[] = {
        {"building",
         140,
         0,
         "build1.png",
         {"面包店", "200", "20", "0'2\"0", "15", "2", ":00;"},
         engine::Size(200, 240),
         0},
        {"building of over an hour, without a badge",
         140,
         2,
         "build3.png",
         {"旅馆", "300", "5", "1'1\"1", "20", "7"},
         engine::Size(200, 240),
         0},
        {"gold pack without bonus",
         165,
         0,
         "baoshi1.png",
         {"¥1", "10", ""},
         engine::Size(200, 240),
         0},
        {"gold pack with bonus",
         165,
         1,
         "baoshi2.png",
         {"¥5", "50", ":5"},
         engine::Size(200, 240),
         0},
        {"city area", 211, 0, "icon_map1.png", {"北区", "1000", ":00;"}, engine::Size(210, 240), 0},
        {"city area, above the player's level",
         211,
         1,
         "icon_map2.png",
         {"南区", "3000", "level.9"},
         engine::Size(210, 240),
         0},
        {"food without bonus", 198, 0, "build", {"10"}, engine::Size(180, 220), 3},
        {"food with bonus", 198, 1, "build", {"50", "+5"}, engine::Size(180, 220), 3},
        {"silver without bonus", 199, 0, "build", {"1000"}, engine::Size(180, 220), 3},
        {"silver with bonus", 199, 1, "build", {"5000", "+500"}, engine::Size(180, 220), 3},
        {"item", 210, 0, "build", {"VIP卡", ""}, engine::Size(180, 220), 2},
        {"bag item", 219, 0, "build", {"VIP卡", ":1"}, engine::Size(180, 220), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<wexItem> row = build(c.kind, c.index);
        // Stops the test here if the build added nothing, since the card is read below as child 0.
        ASSERT_GT(row->getChildrenCount(), 0u);
        EXPECT_EQ(row->picturePrefix, c.prefix);
        // The order counts as well as the texts. The item's price of 50 is missing from its list
        // because that label hangs on a picture inside the card.
        EXPECT_EQ(labelTexts(row.get()), c.rowTexts);
        EXPECT_EQ(row->getContentSize(), c.size);
        engine::Node* card = row->getChildren()[0];
        EXPECT_EQ(card->getPosition(), Vec2(0, 0));
        EXPECT_EQ(card->getAnchorPoint(), Vec2(0, 0));
        if (c.cardChildren) EXPECT_EQ(card->getChildrenCount(), std::size_t(c.cardChildren));
    }
}

TEST_F(ShopCardsTest, PricesSitOnTheirPictures) {
    const struct {
        const char* name;
        int kind, index;
        const char* price;
        const char* atlas; // null: a text label
    } cases[] = {
        {"food priced in silver", 198, 0, "100", "numberyinbi.png"},
        {"silver priced in gold", 199, 0, "10", "numberyinbi.png"},
        // A price no other figure of the pack shares.
        {"silver with bonus priced in gold", 199, 1, "45", "numberyinbi.png"},
        {"item", 210, 0, "50", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<wexItem> row = build(c.kind, c.index);
        engine::Node* card = row->getChildren()[0];
        engine::Node* price = nullptr;
        // The price picture is told from its siblings by tag 257 together with exactly one child,
        // its label. If several matched, the last would be used.
        for (engine::Node* child : card->getChildren())
            if (child->getTag() == 257 && child->getChildrenCount() == 1) price = child;
        ASSERT_NE(price, nullptr);
        engine::Node* label = price->getChildren()[0];
        EXPECT_EQ(labelTexts(price), Texts{c.price});
        if (c.atlas) {
            // The static_cast below relies on this assertion, which ends the test when the label
            // is of another type.
            ASSERT_NE(dynamic_cast<engine::LabelAtlas*>(label), nullptr);
            EXPECT_EQ(static_cast<engine::LabelAtlas*>(label)->getCharMapFile(), c.atlas);
            // An atlas price starts 6 past the picture's right edge, while the text price in the
            // other branch starts right at the edge. Both sit at half the picture's height.
            EXPECT_EQ(label->getPosition(),
                      Vec2(price->getContentSize().width + 6, price->getContentSize().height / 2));
        } else {
            EXPECT_EQ(label->getPosition(),
                      Vec2(price->getContentSize().width, price->getContentSize().height / 2));
        }
    }
}

TEST_F(ShopCardsTest, BuildingCardPlacesAndVeils) {
    // The expected 15 children are seven pictures, six labels and two for the badge, one of which
    // is the ":00;" label. The offer at index 2 has no badge and stops at 13.
    engine::RefPtr<wexItem> row = build(140, 0);
    // Card, building, currency, the four stat icons and the VIP price badge;
    // no veil at a level the player has.
    ASSERT_EQ(row->getChildrenCount(), 7u + 6u + 2u);
    // Children are found by the order they were added: 0 is the card, 1 the building, 2 the
    // currency picture. A change of that order breaks these checks.
    engine::Node* building = row->getChildren()[1];
    EXPECT_EQ(building->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(building->getPosition(), Vec2(100, 240 - 156));
    EXPECT_EQ(row->getChildren()[2]->getAnchorPoint(), Vec2(0, 1));
    // With its anchor at the top left, this position puts the picture's corner exactly on the
    // top-left corner of the 240-high card.
    EXPECT_EQ(row->getChildren()[2]->getPosition(), Vec2(0, 240));
    // An offer without a VIP price has no badge.
    EXPECT_EQ(build(140, 2)->getChildrenCount(), 7u + 6u);

    // Below the offers' level both veil, with the level to reach.
    Lib::Lv = 0;
    // New rows are built because the level is compared during the build. The veil's level text is
    // added last, which is why back() finds it.
    engine::RefPtr<wexItem> locked = build(140, 0);
    EXPECT_EQ(labelTexts(locked.get()).back(), "level.1");
    engine::RefPtr<wexItem> lockedArea = build(211, 0);
    EXPECT_EQ(labelTexts(lockedArea.get()).back(), "level.1");
}

TEST_F(ShopCardsTest, TapReportsTheButtonTag) {
    // The city area's buy button carries tag 1; the gold pack's button too.
    const struct {
        const char* name;
        int kind, index;
        float x, y; // design point from the card's top-left corner
        int tag;
    } cases[] = {
        {"city area buy button", 211, 0, 20, 190, 1},
        {"gold pack button", 165, 0, 50, 195, 1},
        {"building picture", 140, 0, 50, 78, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<wexItem> row = build(c.kind, c.index);
        engine::Touch touch(0);
        // Design points are doubled and y is flipped to count upwards. The building's (50, 78)
        // becomes (100, 84), its centre in the test above; the buy button's (20, 190) becomes (40,
        // -140), below the card's bottom edge.
        const Vec2 gl(c.x * 2, 240 - c.y * 2);
        // The first point is the same touch with y counted down from 640, so 84 becomes 556.
        touch.setTouchInfo(Vec2(gl.x, 640 - gl.y), gl, true);
        // 99 is no expected tag, so the building's 0 proves that itemForTouch wrote a result and
        // did not just leave the field alone.
        row->tappedTag = 99;
        row->itemForTouch(&touch);
        EXPECT_EQ(row->tappedTag, c.tag);
    }
}

} // namespace
