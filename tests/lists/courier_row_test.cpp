// The courier row built from prepared courier and shop documents: labels
// with their bonus texts, distance marks, experience bar and its cap, the
// status bubble, and the shop courier's price, badge and veil.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/ParseJson.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::parseJson;

namespace {

using Texts = std::vector<std::string>;

// Label texts on the row, each followed by its plus text in brackets.
Texts labels(engine::Node* row) {
    // Only direct children are read, in child order, so the table below also fixes the order in
    // which the row adds its texts. A label with exactly one child is taken to carry a plus text,
    // and that child must itself be a LabelTTF.
    Texts texts;
    for (engine::Node* child : row->getChildren()) {
        if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(child))
            texts.push_back(atlas->getString());
        auto* label = dynamic_cast<engine::LabelTTF*>(child);
        if (!label) continue;
        std::string text = label->getString();
        if (label->getChildrenCount() == 1)
            text +=
                " [" + static_cast<engine::LabelTTF*>(label->getChildren()[0])->getString() + "]";
        texts.push_back(text);
    }
    return texts;
}

bool hasFrame(engine::Node* row, const char* frame) {
    auto* wanted = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
    for (engine::Node* child : row->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            if (sprite->isFrameDisplayed(wanted)) return true;
    return false;
}

class CourierRowTest : public ::testing::Test {
protected:
    // The package directory comes first because the frame file is looked up in it. The figures are
    // chosen for the edges: the second courier holds 500 experience at level 1, the shop courier
    // is level 9 against the player's 5, and its distance of 9 lies beyond the last class.
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        Lib::jsonIship = parseJson(R"([
          {"id":1,"objId":1,"drawId":0,"lv":3,"exp_ship":150,"exp":4,"state":0,"distance":3,
           "speed":9,"oil":2,"income":30,"shipname":"Van"},
          {"id":2,"objId":2,"drawId":1,"lv":1,"exp_ship":500,"exp":4,"state":1,"distance":0,
           "speed":9,"oil":2,"income":30,"shipname":"Jet"}])");
        Lib::jsonShop = parseJson(R"({"shipshops":[
          {"objId":1,"lv":9,"distance":9,"speed":5,"oil":1,"income":10,"exp":2,
           "shipname":"Cart","price":70,"moneyType":1,"discount":8,"vip":-1}]})");
        Lib::Lv = 5;
        myDb::isExp = false;
    }
    void TearDown() override {
        // The nodes go before the frames and textures they draw with; the documents and Lib::Lv
        // are static, so they are reset for the next test.
        stage.teardown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        Lib::jsonIship = Json::Value();
        Lib::jsonShop = Json::Value();
        Lib::Lv = 0;
        myDb::isExp = false;
    }
    engine::RefPtr<wexItem> build(int kind, int index) {
        engine::RefPtr<wexItem> row(new wexItem());
        // RefPtr takes its own reference, so the one from new is given back; the row then lives as
        // long as a RefPtr to it does.
        row->release();
        row->initWith(kind, index, 19, 26);
        return row;
    }
    testsupport::Stage stage;
};

TEST_F(CourierRowTest, RowsByKind) {
    // The picture name joins objId and drawId, so 2 and 1 give ship2_1.png, and the shop entry,
    // which has no drawId, gets 0. Marks follow the distance, 3 to 3 and 0 to 0, but 9 stops at 5.
    // The +30% beside a +0% shows that the timed item raises experience and not income.
    const struct {
        const char* name;
        int kind, index;
        bool timedExp;
        std::string prefix;
        Texts texts;
        const char* bubble; // null: none
        int marks;
    } cases[] = {
        {"own courier, level 3",
         138,
         0,
         false,
         "ship1_0.png",
         {"Van", "9", "2", "30 [+100%]", "4 [+20%]", "lv.3"},
         "uipaopao0.png",
         3},
        {"painted courier on a route, timed experience",
         185,
         1,
         true,
         "ship2_1.png",
         {"Jet", "9", "2", "30 [+0%]", "4 [+30%]", "lv.1"},
         "uipaopao1.png",
         0},
        {"shop courier above the player's level, distance beyond the classes",
         139,
         0,
         false,
         "ship1_0.png",
         {"Cart", "70", "5", "1", "10", "2", ":20;", "level.9"},
         nullptr,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        myDb::isExp = c.timedExp;
        engine::RefPtr<wexItem> row = build(c.kind, c.index);
        EXPECT_EQ(row->picturePrefix, c.prefix);
        EXPECT_EQ(labels(row.get()), c.texts);
        EXPECT_EQ(row->getContentSize(), engine::Size(200, 240));
        EXPECT_EQ(row->objId,
                  Lib::jsonInt(Lib::jsonElement(wexItem::arrayOfKind(c.kind), c.index), "objId"));
        EXPECT_EQ(hasFrame(row.get(), "uipaopao0.png"),
                  c.bubble && std::string(c.bubble) == "uipaopao0.png");
        EXPECT_EQ(hasFrame(row.get(), "uipaopao1.png"),
                  c.bubble && std::string(c.bubble) == "uipaopao1.png");
        EXPECT_EQ(hasFrame(row.get(), "jinduxiao0.png"), c.kind != 139);
        // The marks hang under the second child, so a node added before it in the row would break
        // this count.
        EXPECT_EQ(row->getChildren()[1]->getChildrenCount(), std::size_t(c.marks));
    }
}

TEST_F(CourierRowTest, ExperienceBarFillsAndCapsTheEntry) {
    // The fill is the x scale of the bar sprite's first child. A missing bar gives -1, which no
    // expected fill equals.
    auto fillOf = [](wexItem* row) {
        auto* bar = engine::SpriteFrameCache::getInstance()->spriteFrameByName("jinduxiao0.png");
        for (engine::Node* child : row->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                if (sprite->isFrameDisplayed(bar)) return sprite->getChildren()[0]->getScaleX();
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(fillOf(build(138, 0).get()), 0.5f) << "150 of 300";
    EXPECT_FLOAT_EQ(fillOf(build(138, 1).get()), 1.0f) << "500 of 100: full";
    // Building a row writes to the shared document: 500 is cut to the 100 that level 1 allows.
    EXPECT_EQ(Lib::jsonIship[1]["exp_ship"].asInt(), 100) << "the entry is capped";
    EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 2);
    // jsoncpp's non-const operator[] adds null entries up to the index it is given, so a size
    // still at 2 shows that the row did not reach for entry 7 that way.
    build(138, 7); // no entry: nothing is written
    EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 2);

    // The upgrade dialog's needs belong to its chosen courier.
    Lib::exp_MaxShip = 77;
    Lib::ustone_max = 7;
    build(138, 0);
    EXPECT_EQ(Lib::exp_MaxShip, 77);
    EXPECT_EQ(Lib::ustone_max, 7);
    Lib::exp_MaxShip = Lib::ustone_max = 0;
}

} // namespace
