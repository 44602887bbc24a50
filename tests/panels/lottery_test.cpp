// The lottery panel: the price and time lines by the free-draw clock, the VIP
// draws and the again flag; the egg tap through the lottery states; again.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/myCCLayer.h"
#include "core/myDb.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/PngBytes.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchInput.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

class Owner : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(Owner)
    void CallBack(engine::Ref*) override {}
    void CallBack_M(engine::Ref*) override {}
};

// The panel under test reads its inputs from static members of Lib, myDb and subLayer, so one
// test's values would leak into the next. SetUp puts these to a known start, and the tests then
// change single values before they open a panel, because the panel takes them in while it is
// built.
class LotteryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The package directory must be set before ui3.plist is loaded, and the sheet must be
        // loaded before a panel asks for its frames. If loading fails, the fatal assertion ends
        // SetUp and the test body is not run.
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        Lib::cache = engine::SpriteFrameCache::getInstance();
        Lib::isJiangOk = 0;
        Lib::vip = 0;
        // -1 is no real price. It marks that the panel left dGold alone, which the VIP rows of the
        // price test rely on.
        Lib::dGold = -1;
        myDb::jiangCount = 0;
        myDb::count_vipChoujiang = 0;
        subLayer::changebool = subLayer::goubool = false;
        scene = engine::Scene::create();
        owner = Owner::create();
        scene->addChild(owner);
        stage.runScene(scene);
    }
    void TearDown() override {
        // The stage goes first, so the running nodes are gone before the cache pointer and the
        // JSON they read from are cleared.
        stage.teardown();
        Lib::cache = nullptr;
        Lib::jsonJiang = Json::Value();
        Lib::isJiangOk = 0;
        Lib::vip = 0;
        subLayer::changebool = subLayer::goubool = false;
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::FileUtils::getInstance()->setWritablePath("");
    }
    // Builds a lottery panel (kind 226) whose last free draw lies the given number of milliseconds
    // back. The whole jsonJiang object is replaced, so awards set earlier are lost; a test that
    // wants another award must set it after this call and build a new panel. The owner holds the
    // result under tag 10000, and the tests remove it before they open the next one.
    subLayer* open(double times) {
        Lib::jsonJiang = Json::Value(Json::objectValue);
        Lib::jsonJiang["times"] = times;
        Lib::jsonJiang["award"]["awardtype"] = 2;
        Lib::jsonJiang["award"]["objId"] = 50;
        Lib::jsonJiang["award"]["awardname"] = "金币";
        subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
        const engine::Size win = Lib::getWinSize();
        // initLayer runs before addChild, so the panel is fully built when it enters the running
        // scene.
        panel->initLayer(Vec2(win.width / 2, win.height / 2), 226, owner, nullptr);
        owner->addChild(panel, 0, 10000);
        return panel;
    }
    // The whole text must match; a label that merely contains the text does not count.
    static bool hasLabel(engine::Node* root, const std::string& text) {
        for (engine::LabelTTF* l : testsupport::findAllByType<engine::LabelTTF>(root))
            if (l->getString() == text) return true;
        return false;
    }
    // Looks at direct children only, where eggs carry the menu tag. A result of 0 therefore means
    // that the eggs are gone.
    static int eggs(subLayer* panel) {
        int n = 0;
        for (engine::Node* child : panel->getChildren())
            if (child->getTag() == subLayer::kTagMenu) ++n;
        return n;
    }
    // The position is in the parent's space, so the parent converts it to world space before it
    // becomes a window point. The tap lands on the node's position rather than the middle of its
    // box.
    void tapAt(engine::Node* node) {
        const Vec2 window =
            testsupport::windowPoint(node->getParent()->convertToWorldSpace(node->getPosition()));
        stage.tap(window.x, window.y);
    }

    // Members are destroyed in reverse order, so the folder outlives the stage that may still use
    // its files.
    testsupport::TempDir writable;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    Owner* owner = nullptr;
};

// One state of the clock, the VIP level and the counters, with the lines and flags expected from
// it. An empty timeLine means that the time line is not checked. The text pointers borrow from
// strings in the test, which must live as long as the rows.
struct PriceRow {
    const char* name;
    double times; // ms since the last free draw
    // vipUsed goes to count_vipChoujiang. At VIP level 2 there are six draws: 5 used leaves 1, 4
    // used leaves 2, and 6 used falls back to the ordinary free-draw rule.
    int vip, vipUsed, jiangCount;
    bool again;
    const char* timeLine;
    const char* priceLine;
    int dGold;
    bool againAfter;
};

TEST_F(LotteryTest, PriceAndTimeLines) {
    const std::string day = "离下次免费抽奖还剩" + Lib::getTime(86400);
    // 82800000 ms are 82800 s, and 86400 - 82800 leaves 3600 s. The last row turns this round:
    // 3600 s have passed, so 23 hours are left.
    const std::string hourLeft = "离下次免费抽奖还剩" + Lib::getTime(3600);
    const std::string hourLeft23 = "离下次免费抽奖还剩" + Lib::getTime(23 * 3600);
    // The price steps up with jiangCount: 0 and 2 cost 4, while 3 costs 6. VIP draws come before
    // both the clock and the again flag, so those rows keep the flag and leave dGold at -1.
    // Without VIP draws the again flag is used up, and a draw that the clock would make free costs
    // 4 with a full day ahead.
    const PriceRow rows[] = {
        {"a day passed: free", 86400000, 0, 0, 2, false, "", "本次抽奖免费", 0, false},
        {"within the day, first draw", 82800000, 0, 0, 0, false, hourLeft.c_str(),
         "本次抽奖花费4钞票", 4, false},
        {"within the day", 82800000, 0, 0, 3, false, hourLeft.c_str(), "本次抽奖花费6钞票", 6,
         false},
        {"after again, days passed", 1e12, 0, 0, 2, true, day.c_str(), "本次抽奖花费4钞票", 4,
         false},
        {"VIP draws left", 1e12, 2, 5, 2, true, "", "你是vip2还有1次免费抽奖", -1, true},
        {"VIP draws used", 1e12, 2, 6, 2, false, "", "本次抽奖免费", 0, false},
        {"VIP, four of six used, again stays", 1e12, 2, 4, 2, true, "", "你是vip2还有2次免费抽奖",
         -1, true},
        {"an hour passed, second draw", 3600000, 0, 0, 2, false, hourLeft23.c_str(),
         "本次抽奖花费4钞票", 4, false},
    };
    for (const PriceRow& row : rows) {
        SCOPED_TRACE(row.name);
        Lib::vip = row.vip;
        myDb::count_vipChoujiang = row.vipUsed;
        myDb::jiangCount = row.jiangCount;
        subLayer::changebool = row.again;
        // Set back for each row; otherwise a price left by the row before could pass for one set
        // by this panel.
        Lib::dGold = -1;
        subLayer* panel = open(row.times);
        if (*row.timeLine) EXPECT_TRUE(hasLabel(panel, row.timeLine));
        EXPECT_TRUE(hasLabel(panel, row.priceLine));
        EXPECT_TRUE(hasLabel(panel, "金币"));
        EXPECT_EQ(Lib::dGold, row.dGold);
        EXPECT_EQ(subLayer::changebool, row.againAfter);
        EXPECT_EQ(eggs(panel), 12);
        panel->removeFromParentAndCleanup(true);
    }
}

// After the again button the full day lies ahead, whatever wait was set.
TEST_F(LotteryTest, AgainRestoresTheDayBetweenFreeDraws) {
    // A wait of 3600 s would make a draw 7200 s ago free again. With the again flag set, the panel
    // first puts the wait back to 86400 s, so 79200 s remain.
    Lib::jiangTime = 3600;
    subLayer::changebool = true;
    myDb::jiangCount = 2;
    subLayer* panel = open(7200000);
    EXPECT_EQ(Lib::jiangTime, 86400);
    EXPECT_TRUE(hasLabel(panel, "离下次免费抽奖还剩" + Lib::getTime(86400 - 7200)));
    EXPECT_FALSE(subLayer::changebool);
    // SetUp does not touch jiangTime, so the test leaves the full day behind for the tests after
    // it.
    Lib::jiangTime = 86400;
}

// The two lines hang under the award card, one under the other, and the
// card shows the top award's picture by its type.
TEST_F(LotteryTest, LinesUnderTheCardAndTheAwardPreview) {
    // Pictures of known sizes in the downloaded-pictures folder.
    const std::vector<unsigned char> pixels(24 * 18 * 3, 200);
    for (const char* name : {"build12_0.png", "item-12.png"}) {
        // The stream closes at the end of each pass, so both pictures are complete on disk before
        // a panel looks for them.
        std::ofstream out(writable.path() + "/" + name, std::ios::binary);
        out << testsupport::pngBytes(24, 18, 3, pixels);
    }
    const struct {
        int type;
        const char* objId;
        engine::Size preview; // (0, 0): none
    } rows[] = {
        {4, "12", engine::Size(24, 18)},
        {7, "12", engine::Size(24, 18)},
        {8, "12", engine::Size(160, 40)}, // shengjishi.png of the package
        {5, "12", engine::Size(0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // This first panel is thrown away: open() fills in the JSON but fixes the award type at 2.
        // The row's award is then written over it and a second panel is built by hand, since
        // another open() would put type 2 back.
        subLayer* panel = open(3600000);
        Lib::jsonJiang["award"]["awardtype"] = row.type;
        Lib::jsonJiang["award"]["objId"] = row.objId;
        panel->removeFromParentAndCleanup(true);
        panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
        const engine::Size win = Lib::getWinSize();
        panel->initLayer(Vec2(win.width / 2, win.height / 2), 226, owner, nullptr);
        owner->addChild(panel, 0, 10000);
        engine::Node* card = nullptr;
        // The card has no handle of its own here, so it is found as the parent of the price line.
        // rfind with position 0 tests for a prefix, which leaves the price itself open.
        for (engine::LabelTTF* l : testsupport::findAllByType<engine::LabelTTF>(panel))
            if (l->getString().rfind("本次抽奖", 0) == 0) card = l->getParent();
        ASSERT_NE(card, nullptr);
        const engine::Size size = card->getContentSize();
        // Stays at its default size when no picture is found, which is what type 5 expects.
        engine::Size preview;
        // Labels are checked by their opening words; the heights -20 and -40 lie below the card's
        // lower edge at 0. A child that is no label counts as the preview only at exactly half the
        // width and a third of the height.
        for (engine::Node* child : card->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
                if (label->getString().rfind("本次抽奖", 0) == 0)
                    EXPECT_EQ(label->getPosition().y, -40);
                if (label->getString().rfind("离下次", 0) == 0)
                    EXPECT_EQ(label->getPosition().y, -20);
            } else if (child->getPosition() == Vec2(size.width / 2, size.height / 3)) {
                preview = child->getContentSize();
            }
        }
        EXPECT_EQ(preview.width, row.preview.width);
        EXPECT_EQ(preview.height, row.preview.height);
        EXPECT_EQ(Lib::jsonJiang["award"]["awardtype"].asInt(), row.type);
        panel->removeFromParentAndCleanup(true);
    }
}

// Follows isJiangOk through a draw: 0 is idle, 1 is reached when the swing after a hit ends, and a
// tap at 4 leads back to 0. isHit tells whether the last tap struck an egg.
TEST_F(LotteryTest, EggTapSwingsOnceAndAgainAsksForAFreshPanel) {
    subLayer* panel = open(0);
    stage.stepFrames(1);
    engine::Node* egg = nullptr;
    // Keeps the last egg found. The panel's hit test skips its first child, so an early child
    // could be a wrong choice.
    for (engine::Node* child : panel->getChildren())
        if (child->getTag() == subLayer::kTagMenu) egg = child;
    ASSERT_NE(egg, nullptr);
    // A miss swings and changes nothing.
    stage.tap(5, 5);
    EXPECT_FALSE(panel->isHit);
    // Thirty frames let the swing run out, so a state change at its end would show here.
    stage.stepFrames(30);
    EXPECT_EQ(Lib::isJiangOk, 0);
    // A hit: a second tap during the swing is swallowed; the swing's end
    // makes the price check due.
    tapAt(egg);
    EXPECT_TRUE(panel->isHit);
    tapAt(egg);
    stage.stepFrames(30);
    EXPECT_EQ(Lib::isJiangOk, 1);
    // The result shown: a tap only returns to idle.
    Lib::isJiangOk = 4;
    // Cleared by hand, so the check after the tap shows that dismissing the result does not count
    // as a new hit.
    panel->isHit = false;
    tapAt(egg);
    EXPECT_EQ(Lib::isJiangOk, 0);
    EXPECT_FALSE(panel->isHit);

    // The panel empties itself but stays in the tree. goubool asks for the fresh panel, and
    // changebool makes that panel charge for the draw, as the price rows show.
    panel->againTay();
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_TRUE(subLayer::goubool);
    EXPECT_TRUE(subLayer::changebool);
}

// The stocks are not set back between rows, so the expected values add up: oil goes from 5 to 35
// in the first row and stays there while gold, silver and stones each gain 30 in turn.
TEST_F(LotteryTest, ResultShowsThePrizeAndAddsItAtOnce) {
    Lib::Oil = 5;
    Lib::Sliver = 7;
    Lib::ustone = 1;
    Lib::setGoldAmount(10);
    Lib::jsonBig = Json::Value(Json::arrayValue);
    struct Row {
        int type;
        const char* text;
        int oil, silver, gold, stones;
        // Expected update flags of the panel. Type 8 adds stones without raising any of the three.
        bool upOil, upGold, upSilver;
    } rows[] = {
        {1, "奖X30", 35, 7, 10, 1, true, false, false},
        {2, "奖X30", 35, 7, 40, 1, false, true, false},
        {3, "奖X30", 35, 37, 40, 1, false, false, true},
        {8, "奖X30", 35, 37, 40, 31, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("type " + std::to_string(row.type));
        Lib::jsonJiangok = Json::Value(Json::objectValue);
        Lib::jsonJiangok["award"]["awardtype"] = row.type;
        Lib::jsonJiangok["award"]["objId"] = 30;
        Lib::jsonJiangok["award"]["awardname"] = "奖";
        subLayer* panel = open(0);
        // Takes the eggs away, shows the prize from jsonJiangok and books it in the same call; no
        // frame is stepped before the checks.
        panel->removeChui();
        EXPECT_EQ(eggs(panel), 0);
        EXPECT_TRUE(hasLabel(panel, row.text));
        EXPECT_EQ(Lib::Oil, row.oil);
        EXPECT_EQ(Lib::Sliver, row.silver);
        EXPECT_EQ(Lib::goldAmount(), row.gold);
        EXPECT_EQ(Lib::ustone, row.stones);
        EXPECT_EQ(panel->isUpOil, row.upOil);
        EXPECT_EQ(panel->isUpGold, row.upGold);
        EXPECT_EQ(panel->isUpSliver, row.upSilver);
        panel->removeFromParentAndCleanup(true);
    }
    // A bag prize adds an entry, then counts the same entry up.
    Lib::jsonJiangok = Json::Value(Json::objectValue);
    Lib::jsonJiangok["award"]["awardtype"] = 7;
    Lib::jsonJiangok["award"]["objId"] = 3;
    Lib::jsonJiangok["award"]["awardname"] = "包";
    Lib::jsonJiangok["bagid"] = 91;
    // Both passes use bagid 91. The first creates the entry with count 1, and the second finds it
    // by that id, so the array keeps one entry and the count becomes 2.
    for (int count : {1, 2}) {
        subLayer* panel = open(0);
        panel->removeChui();
        ASSERT_EQ(Lib::jsonBig.size(), 1u);
        EXPECT_EQ(Lib::jsonBig[0]["count"].asInt(), count);
        EXPECT_EQ(Lib::jsonBig[0]["id"].asInt(), 91);
        EXPECT_TRUE(hasLabel(panel, "包(请到【背包】中查看)"));
        if (count == 2) {
            // The again button empties the panel.
            stage.stepFrames(1);
            engine::Node* again = nullptr;
            // The again button sits one level down, under tag 4 of one of the panel's direct
            // children.
            for (engine::Node* child : panel->getChildren())
                if (child->getChildByTag(4)) again = child->getChildByTag(4);
            ASSERT_NE(again, nullptr);
            tapAt(again);
            EXPECT_TRUE(subLayer::goubool);
            EXPECT_EQ(panel->getChildrenCount(), 0u);
        }
        // Needed even after the again button, which empties the panel but leaves it attached to
        // the owner.
        panel->removeFromParentAndCleanup(true);
    }
    Lib::jsonBig = Lib::jsonJiangok = Json::Value();
}

} // namespace
