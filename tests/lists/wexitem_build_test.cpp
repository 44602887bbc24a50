// The list row's shared building blocks: the array each row kind reads, the
// label factory's styles, the shop badge, the level veil, the currency
// picture and the fade-in after a panel build.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "net/Loading.h"
#include "tests/support/ParseJson.h"
#include "tests/support/Stage.h"
#include "widgets/QvCxList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;
using testsupport::parseJson;

namespace {

// Candidate pictures of the badge and veil: sprite frames first, then files.
const char* const kFrames[] = {"xinpin.png", "zhekou.png", "zhekouvip.png", "suotou.png"};
const char* const kFiles[] = {"vip-jiang.png", "bantou.png"};

// Turns a node into a name the tables can compare: empty for a node that is no sprite, a question
// mark for a sprite whose picture is in neither list. An unexpected picture therefore fails the
// comparison instead of passing unseen.
std::string pictureName(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) return "";
    for (const char* frame : kFrames)
        if (sprite->isFrameDisplayed(
                engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame)))
            return frame;
    // The texture cache hands back the same texture for a file it already holds, so comparing
    // pointers is enough to recognise the picture.
    for (const char* file : kFiles)
        if (sprite->getTexture() == engine::TextureCache::getInstance()->addImage(file))
            return file;
    return "?";
}

// What a block added to a row: picture names and label texts, in order.
struct Added {
    std::vector<std::string> pictures;
    std::vector<std::string> texts;
    // Holds all the added children in order, while the two lists above split them by type. The
    // layout checks index into it: badge, then number; or veil, lock, then label.
    std::vector<engine::Node*> nodes;
};

// The argument before is the child count ahead of the build; the tests here start from an empty
// row and pass 0. The node pointers are good only while the row keeps its children.
Added addedSince(wexItem* row, std::size_t before) {
    Added added;
    const auto& children = row->getChildren();
    for (std::size_t i = before; i < children.size(); ++i) {
        engine::Node* child = children[i];
        added.nodes.push_back(child);
        if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(child))
            added.texts.push_back(atlas->getString());
        else if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
            added.texts.push_back(label->getString());
        else
            added.pictures.push_back(pictureName(child));
    }
    return added;
}

using Names = std::vector<std::string>;

class WexItemBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        // Needs the package directory set above. Without the sheet pictureName would have no
        // frames to compare with, so the test stops here.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        Lib::Lv = 5;
        Lib::vip = 0;
    }
    void TearDown() override {
        stage.teardown(); // drains what the builds autoreleased
        // Frames and textures sit in shared caches. They are emptied after the stage has been torn
        // down and before the package directory is reset.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        Lib::Lv = 0;
        Lib::vip = 0;
        Loading::shopState = 0;
        // These statics outlive a test; an array left here would be read by the next test that
        // asks for its kind.
        Lib::jsonShop = Json::Value();
        Lib::jsonIship = Json::Value();
        Lib::jsonTopGlod = Json::Value();
        Lib::jsonTopJiang = Json::Value();
        Lib::jsonFriend = Json::Value();
    }

    testsupport::Stage stage;

    // A card-sized row of that kind with nothing on it yet.
    engine::RefPtr<wexItem> emptyRow(int kind) {
        // The new row has a count of 1 and the RefPtr adds its own, so the release leaves the
        // RefPtr as the sole owner and the row dies with it.
        engine::RefPtr<wexItem> row(new wexItem());
        row->release();
        row->kind = kind; // the blocks alone, without the kind's recipe
        // Badge and veil are placed from this size, so the positions in the tests below hold for a
        // 200 x 240 card.
        row->setContentSize(engine::Size(200, 240));
        return row;
    }
};

TEST_F(WexItemBuildTest, EachKindReadsItsArray) {
    // Each array starts with a number of its own, so the first element tells which array was
    // returned. None of them is 0, because 0 is what a kind without an array reads as.
    Lib::jsonShop = parseJson(R"({"shipshops":[1],"buildshops":[2],"goldshops":[3],
        "oilshops":[4],"slivershops":[5],"stuffs":[6],"expandshops":[7]})");
    Lib::jsonIship = parseJson("[8]");
    Lib::jsonFriend = parseJson("[9]");
    Lib::jsonTopGlod = parseJson("[10]");
    Lib::jsonTopJiang = parseJson(R"({"top":[11]})");
    const struct {
        const char* name;
        int kind;
        int shopState;
        int first; // first element of the array read; 0 for none
    } cases[] = {
        {"shop couriers", 139, 0, 1},
        {"shop buildings", 140, 0, 2},
        {"shop gold", 165, 0, 3},
        {"shop food", 198, 0, 4},
        {"shop silver", 199, 0, 5},
        {"shop items", 210, 0, 6},
        {"shop city areas", 211, 0, 7},
        {"own couriers", 138, 0, 8},
        {"courier pick", 184, 0, 8},
        {"courier tab", 186, 0, 8},
        {"friends", 166, 0, 9},
        {"mail recipient", 173, 0, 9},
        {"ranking by the open view", 234, 235, 10},
        {"ranking with no view open", 235, 0, 0},
        {"ranking awards", 242, 0, 11},
        {"no array", 200, 0, 0},
        {"outside the kinds", 300, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, because the ranking rows depend on it: kind 234 finds its array
        // through the open view 235, while kind 235 with no view open finds none. A value left
        // over from an earlier case would change that.
        Loading::shopState = c.shopState;
        EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(wexItem::arrayOfKind(c.kind), 0)), c.first);
    }
}

TEST_F(WexItemBuildTest, LabelStyles) {
    // Styles 0, 1, 5 and 7 make text labels that differ in anchor and alignment. The others make
    // digit labels from a picture with fixed cells, and for them the alignment column is not used.
    // Styles 10 and 11 share picture and cells and differ only in their anchor.
    const struct {
        int style;
        const char* atlas; // null: a text label
        int cellW, cellH;
        Vec2 anchor;
        engine::TextHAlignment align;
    } cases[] = {
        {0, nullptr, 0, 0, Vec2(0.5f, 0.5f), engine::TextHAlignment::Center},
        {1, nullptr, 0, 0, Vec2(0, 1), engine::TextHAlignment::Left},
        {5, nullptr, 0, 0, Vec2(0, 0.5f), engine::TextHAlignment::Center},
        {7, nullptr, 0, 0, Vec2(1, 1), engine::TextHAlignment::Right},
        {2, "vipnumber.png", 12, 16, Vec2(0, 1), {}},
        {3, "numberyinbi.png", 16, 24, Vec2(0, 0.5f), {}},
        {4, "number2.png", 16, 18, Vec2(0.5f, 0.5f), {}},
        {6, "number200.png", 12, 16, Vec2(0, 1), {}},
        {10, "number10.png", 12, 16, Vec2(0, 1), {}},
        {11, "number10.png", 12, 16, Vec2(0.5f, 1), {}},
        {12, "number12.png", 18, 24, Vec2(0.5f, 1), {}},
    };
    const engine::Color3B red(200, 10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        engine::RefPtr<engine::Node> parent(engine::Node::create());
        wexItem::addLable("12", engine::Size(53, 50), 10, red, Vec2(7, 9), c.style, parent.get(),
                          true, "plus");
        ASSERT_EQ(parent->getChildrenCount(), 1u);
        engine::Node* made = parent->getChildren()[0];
        EXPECT_EQ(made->getAnchorPoint(), c.anchor);
        EXPECT_EQ(made->getPosition(), Vec2(7, 9));
        if (c.atlas) {
            auto* digits = dynamic_cast<engine::LabelAtlas*>(made);
            ASSERT_NE(digits, nullptr);
            EXPECT_EQ(digits->getCharMapFile(), c.atlas);
            EXPECT_EQ(digits->getItemWidth(), c.cellW);
            EXPECT_EQ(digits->getItemHeight(), c.cellH);
            // A digit atlas picks a cell by the character's distance from the start character.
            // Counted from '0', ':' is cell 10 and ';' is cell 11, so a string can reach signs
            // that follow the digits in the picture.
            EXPECT_EQ(digits->getStartChar(), '0');
            EXPECT_EQ(digits->getChildrenCount(), 0u) << "digit styles take no plus text";
            continue;
        }
        auto* text = dynamic_cast<engine::LabelTTF*>(made);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getFontName(), "Arial");
        // The size passed as 10 comes out as 20.
        EXPECT_EQ(text->getFontSize(), 20);
        EXPECT_EQ(text->getDimensions(), engine::Size(53, 50));
        EXPECT_EQ(text->getHorizontalAlignment(), c.align);
        EXPECT_EQ(text->getColor(), red);
        ASSERT_EQ(text->getChildrenCount(), 1u);
        auto* plus = dynamic_cast<engine::LabelTTF*>(text->getChildren()[0]);
        ASSERT_NE(plus, nullptr);
        EXPECT_EQ(plus->getString(), "plus");
        EXPECT_EQ(plus->getFontSize(), 16);
        EXPECT_EQ(plus->getAnchorPoint(), Vec2(0, 1));
        EXPECT_EQ(plus->getPosition(), Vec2(-4, 4));
        // The plus text takes its own colour, not the red passed for the main label.
        EXPECT_EQ(plus->getColor(), Lib::colorzong);
    }

    engine::RefPtr<engine::Node> parent(engine::Node::create());
    // Style 8 falls in the gap between 7 and 10. The parent is a fresh one, so the count starts
    // from 0.
    wexItem::addLable("1", engine::Size(), 10, red, Vec2(), 8, parent.get(), false, "");
    EXPECT_EQ(parent->getChildrenCount(), 0u) << "a style outside the table adds nothing";
}

TEST_F(WexItemBuildTest, BadgeByDiscountAndVip) {
    // A discount or vip value n is shown as (10 - n) * 10: 9 gives 10, 7 gives 30, 0 gives 100. A
    // discount of 10 shows no badge, and -1 means new as a discount but none as a vip. For
    // couriers, kind 139, a vip of -3 is the lottery and -2 shows a plain 2. The extreme rows need
    // more than 32 bits: (10 + 2147483648) * 10 is 21474836580.
    const struct {
        const char* name;
        int kind;
        const char* record;
        Names pictures;
        Names texts;
    } cases[] = {
        {"new wins over vip", 140, R"({"discount":-1,"vip":3})", {"xinpin.png"}, {}},
        {"discount 9", 140, R"({"discount":9,"vip":-1})", {"zhekou.png"}, {":10;"}},
        {"discount 8", 165, R"({"discount":8})", {"zhekou.png"}, {":20;"}},
        {"missing discount reads 0", 211, R"({})", {"zhekou.png"}, {":100;"}},
        {"discount 10, no vip", 140, R"({"discount":10,"vip":-1})", {}, {}},
        {"vip 7", 211, R"({"discount":10,"vip":7})", {"zhekouvip.png"}, {":30;"}},
        {"courier: discount first", 139, R"({"discount":5,"vip":-3})", {"zhekou.png"}, {":50;"}},
        {"courier: no vip", 139, R"({"discount":10,"vip":-1})", {}, {}},
        {"courier: lottery", 139, R"({"discount":10,"vip":-3})", {"vip-jiang.png"}, {":"}},
        {"courier: vip only", 139, R"({"discount":10,"vip":-2})", {"zhekouvip.png"}, {"2"}},
        {"extreme discount", 140, R"({"discount":-2147483648})", {"zhekou.png"}, {":21474836580;"}},
        {"extreme vip",
         211,
         R"({"discount":10,"vip":-2147483647})",
         {"zhekouvip.png"},
         {":21474836570;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<wexItem> row = emptyRow(c.kind);
        row->addBadge(parseJson(c.record));
        const Added added = addedSince(row.get(), 0);
        EXPECT_EQ(added.pictures, c.pictures);
        EXPECT_EQ(added.texts, c.texts);
        if (c.pictures.empty()) continue;
        engine::Node* badge = added.nodes[0];
        EXPECT_EQ(badge->getAnchorPoint(), Vec2(0, 1));
        // Measured down from the card's top edge: the new badge sits at (100, 192) and the others
        // at (120, 206), with the text beside them at (150, 168).
        const Vec2 expected =
            c.pictures[0] == "xinpin.png" ? Vec2(100, 240 - 48) : Vec2(120, 240 - 34);
        EXPECT_EQ(badge->getPosition(), expected);
        if (!c.texts.empty()) {
            EXPECT_EQ(added.nodes[1]->getPosition(), Vec2(150, 240 - 72));
            EXPECT_EQ(added.nodes[1]->getAnchorPoint(), Vec2(0.5f, 0.5f));
        }
    }
}

TEST_F(WexItemBuildTest, LevelVeil) {
    // For records without a vip demand the level decides: above the player's 5 the card is
    // covered, at 5 it is open. A courier with vip -2 asks for player vip 2, so 1 is covered and 2
    // is open. With vip -3 it is covered even for a player of vip 9. The item kinds 210 and 219
    // get veil and lock but no label.
    const struct {
        const char* name;
        int kind;
        const char* record;
        int playerVip;
        Names pictures;
        Names texts;
        Vec2 veilAt;
        // 240 covers the whole card; 200, for kinds 210, 211 and 219, leaves 40 of its height
        // free.
        float coveredHeight;
    } cases[] = {
        {"building at the player's level", 140, R"({"lv":5})", 0, {}, {}, {}, 0},
        {"building above it",
         140,
         R"({"lv":6})",
         0,
         {"bantou.png", "suotou.png"},
         {"level.6"},
         Vec2(0, 0),
         240},
        {"city area keeps its strip",
         211,
         R"({"lv":9})",
         0,
         {"bantou.png", "suotou.png"},
         {"level.9"},
         Vec2(0, 0),
         200},
        {"item card: no label",
         210,
         R"({"lv":6})",
         0,
         {"bantou.png", "suotou.png"},
         {},
         Vec2(0, 0),
         200},
        {"bag item: no label",
         219,
         R"({"lv":6})",
         0,
         {"bantou.png", "suotou.png"},
         {},
         Vec2(0, 0),
         200},
        {"bag item at level", 219, R"({"lv":5})", 0, {}, {}, {}, 0},
        {"courier by level",
         139,
         R"({"vip":-1,"lv":6})",
         0,
         {"bantou.png", "suotou.png"},
         {"level.6"},
         Vec2(0, 0),
         240},
        {"courier at level", 139, R"({"vip":-1,"lv":5})", 0, {}, {}, {}, 0},
        {"courier for vip 2, player vip 1",
         139,
         R"({"vip":-2,"lv":1})",
         1,
         {"bantou.png", "suotou.png"},
         {"2级vip购买"},
         Vec2(8, 8),
         240},
        {"courier for vip 2, player vip 2", 139, R"({"vip":-2,"lv":1})", 2, {}, {}, {}, 0},
        {"courier from the lottery",
         139,
         R"({"vip":-3,"lv":1})",
         9,
         {"bantou.png", "suotou.png"},
         {"抽奖得到"},
         Vec2(0, 0),
         240},
        {"own courier never", 138, R"({"lv":50})", 0, {}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::vip = c.playerVip;
        engine::RefPtr<wexItem> row = emptyRow(c.kind);
        if (c.kind != 138) row->addVeil(parseJson(c.record));
        const Added added = addedSince(row.get(), 0);
        EXPECT_EQ(added.pictures, c.pictures);
        EXPECT_EQ(added.texts, c.texts);
        if (c.pictures.empty()) continue;
        engine::Node* veil = added.nodes[0];
        EXPECT_EQ(veil->getPosition(), c.veilAt);
        // The content size is that of the unscaled picture, so the covered area is this size times
        // the scale. The float comparison allows for rounding in the product.
        EXPECT_FLOAT_EQ(veil->getContentSize().width * veil->getScaleX(), 200);
        EXPECT_FLOAT_EQ(veil->getContentSize().height * veil->getScaleY(), c.coveredHeight);
        // The lock sits at the centre of the card, 200 / 2 and 240 / 2, even where the veil covers
        // only 200 of the height.
        EXPECT_EQ(added.nodes[1]->getPosition(), Vec2(100, 120));
        if (!c.texts.empty()) EXPECT_EQ(added.nodes[2]->getPosition(), Vec2(100, 40));
    }
}

TEST_F(WexItemBuildTest, CurrencyPictureByMoneyType) {
    // A missing moneyType reads as 0. Mind the file names: for kind 139 the 0 in the name goes
    // with type 1, for kind 210 it goes with type 0.
    const struct {
        int kind;
        const char* record;
        const char* picture;
    } cases[] = {
        {139, R"({"moneyType":1})", "ui-market-coin-0.png"},
        {140, R"({"moneyType":0})", "ui-market-coin.png"},
        {211, R"({})", "ui-market-coin.png"},
        {210, R"({"moneyType":1})", "jinbitubiao.png"},
        {210, R"({"moneyType":0})", "jinbitubiao0.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.record);
        EXPECT_EQ(wexItem::coinPictureName(c.kind, parseJson(c.record)), c.picture);
    }
}

// The steps lie on both sides of the end of the fade. At 60 frames a second four tenths are 24
// frames: after 1 and 13 frames the pictures are still partly clear, after 25 they are opaque.
TEST_F(WexItemBuildTest, RowsFadeInOverFourTenths) {
    engine::Scene* scene = engine::Scene::create();
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0),
                                               engine::Size(400, 200));
    scene->addChild(list);
    std::vector<engine::Sprite*> pictures;
    for (int i = 0; i < 2; ++i) {
        wexItem* row = new wexItem();
        row->setContentSize(engine::Size(100, 30));
        engine::Sprite* picture = engine::Sprite::create("bantou.png");
        ASSERT_NE(picture, nullptr);
        // The opacity is read from this child, so the fade has to reach the row's contents and not
        // just the row itself.
        row->addChild(picture);
        pictures.push_back(picture);
        list->addChild2(row, Vec2(0, 0), QvCxControl::QvCxList::kVertical, 0, 0);
    }
    stage.runScene(scene);
    wexItem::fadeInRows(list);
    stage.stepFrames(1);
    for (engine::Sprite* picture : pictures) EXPECT_LT(picture->getOpacity(), 255);
    stage.stepFrames(12);
    for (engine::Sprite* picture : pictures) EXPECT_LT(picture->getOpacity(), 255);
    stage.stepFrames(12);
    for (engine::Sprite* picture : pictures) EXPECT_EQ(picture->getOpacity(), 255);
    stage.teardown();
}

} // namespace
