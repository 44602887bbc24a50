// The HUD a map scene builds on its first frame: each element's place, tag
// and value in the own and a friend's city, the button bars, the toggle
// arrow, the bonus icons' slots and the badges, and the gold as a picture
// shows it.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/PreparedGame.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// What a number label shows in a picture, read back cell by cell: the atlas
// cell whose opaque pixels (glyph and outline) the picture repeats exactly,
// where the background shows through the rest. '?' for a cell that matches
// no atlas cell or more than one.
std::string readLabel(const engine::render::Canvas& picture, const engine::LabelAtlas* label) {
    engine::RefPtr<engine::Image> atlas(engine::Image::create());
    // An atlas that does not load, or has no alpha channel, gives an empty reading, which equals
    // no number. The lookup below also relies on four bytes per pixel.
    if (!atlas->initWithImageFile(label->getCharMapFile()) || !atlas->hasAlpha()) return "";
    const int w = label->getItemWidth(), h = label->getItemHeight();
    // Cells are taken from the top row of the atlas only, and a remainder narrower than one cell
    // is dropped.
    const int cells = atlas->getWidth() / w;
    const engine::Size size = label->getContentSize();
    // The picture counts its rows from the top, so the label's upper left corner is taken to world
    // space and then flipped to window coordinates.
    const Vec2 topLeft = engine::Director::getInstance()->convertToUI(
        label->convertToWorldSpace(Vec2(0, size.height)));
    // Compares one atlas cell with the picture area whose top left pixel is x0, y0. A cell without
    // any opaque pixel would match everywhere, and so turn each reading into '?'.
    const auto matches = [&](int cell, int x0, int y0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The offset goes down y full atlas rows, then across to the cell and the pixel in
                // it. With cells 10 wide, cell 2 and x = 3 in row 0 give pixel 23, which starts at
                // byte 92.
                const unsigned char* texel =
                    &atlas->getData()[(static_cast<std::size_t>(y) * atlas->getWidth() + cell * w +
                                       x) *
                                      4];
                // Pixels that are not fully opaque are blended with whatever lies behind them, so
                // their colour in the picture says nothing about the glyph.
                if (texel[3] != 255) continue;
                const engine::Color4B shown = picture.at(x0 + x, y0 + y);
                // Each channel may differ by up to 8 before the cell is ruled out, which allows
                // for small colour shifts in drawing.
                if (std::abs(shown.r - texel[0]) > 8 || std::abs(shown.g - texel[1]) > 8 ||
                    std::abs(shown.b - texel[2]) > 8)
                    return false;
            }
        return true;
    };
    std::string read;
    // The label's own string supplies only the number of characters; which characters they are
    // comes from the picture alone.
    for (std::size_t i = 0; i < label->getString().size(); ++i) {
        // All cells have the same width, so character i starts i * w pixels to the right of the
        // label's edge.
        const int x0 = static_cast<int>(topLeft.x) + static_cast<int>(i) * w;
        const int y0 = static_cast<int>(topLeft.y);
        char found = 0;
        // The first match stores its character, and any further match replaces it with '?', which
        // then stays. The whole row is searched so that an ambiguous glyph is not mistaken for a
        // clear one.
        for (int cell = 0; cell < cells; ++cell)
            if (matches(cell, x0, y0))
                found = found ? '?' : static_cast<char>(label->getStartChar() + cell);
        // Zero means that no cell matched. It still adds a character, so the reading is as long as
        // the label's string and a failure shows which place is unreadable.
        read += found ? found : '?';
    }
    return read;
}

// The game state is static, so each test starts from the values set here, and a test that needs
// others must set them before it builds its map.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        // The prepared state comes first, so that the assignments after it have the last word.
        testsupport::prepareGame();
        Lib::isF = true;
        Lib::HeadImg = "1";
        Lib::uName = "player";
        Lib::Lv = 3;
        Lib::Exp = 0;
        Lib::isFriend_f = false;
        Lib::jsonMapInfo = Json::Value();
        Lib::jsonMap0Info = Json::Value();
        // Bonuses bought just now: none expires during a test.
        myDb::time_isExp = myDb::time_isIncome = myDb::time_isSpeed = 0x3fffffff;
    }
    void TearDown() override {
        // The nodes go before the frames and textures they draw with. The flags follow, as they
        // would otherwise carry over into the next test.
        stage.teardown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        Lib::isFriend = false;
        myDb::isExp = myDb::isIncome = myDb::isSpeed = false;
    }
    // A map scene after its first frame, on the fixture's stage or a case's own.
    MyMap* build() { return buildOn(stage); }
    // One more frame is run after the scene has started, so the labels and icons are in place when
    // the map is returned. The map belongs to the scene on the given stage and must not be used
    // after that stage is gone.
    static MyMap* buildOn(testsupport::Stage& on) {
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        testsupport::holdMapCounters(map);
        scene->addChild(map);
        on.runScene(scene);
        on.stepFrames(1);
        return map;
    }
    // Lists the tags in child order. Without a bar the list is empty, so a comparison fails
    // instead of following a null pointer.
    static std::vector<int> barTags(MyMap* map) {
        std::vector<int> tags;
        if (engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar))
            for (engine::Node* button : bar->getChildren()) tags.push_back(button->getTag());
        return tags;
    }

    testsupport::Stage stage;
};

TEST_F(HudTest, ElementsOfTheMapLayerSitAtTheirPointsWithTheirTags) {
    MyMap* map = build();
    const struct {
        const char* name;
        int tag;
        Vec2 position;
    } cases[] = {
        {"top bar", 10033, {0, 640}},        {"head frame", 10012, {0, 640}},
        {"VIP badge", 10044, {264, 582}},    {"build-degree zone", 10045, {822, 640}},
        {"plus by gold", 10035, {314, 630}}, {"plus by silver", 10036, {446, 630}},
        {"plus by food", 10037, {584, 630}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* node = map->getChildByTag(c.tag);
        ASSERT_NE(node, nullptr);
        // With this anchor the position is the element's upper left corner, so a y of 640 lies on
        // the screen's top edge.
        EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 1));
        EXPECT_EQ(node->getPosition(), c.position);
    }
    engine::Node* zone = map->getChildByTag(10045);
    EXPECT_EQ(zone->getScaleX(), 8);
    EXPECT_EQ(zone->getScaleY(), 3);
    ASSERT_NE(map->expLabel, nullptr);
    EXPECT_EQ(map->expLabel->getPosition(), Vec2(88, 572));
    // The text is the experience gained, a colon and the threshold. The 0 and the level 3 further
    // down come from SetUp.
    EXPECT_EQ(map->expLabel->getString(), "0:" + Lib::getStr(Lib::exp_Max));
    ASSERT_NE(map->vipLabel, nullptr);
    EXPECT_EQ(map->vipLabel->getParent(), map->getChildByTag(10044));
    EXPECT_EQ(map->vipLabel->getPosition().x, 44);
    ASSERT_NE(map->levelLabel, nullptr);
    EXPECT_EQ(map->levelLabel->getString(), "3");
}

TEST_F(HudTest, CountersSitInTheTopBar_FriendsCityParksTheOwnMoneyOffScreen) {
    const struct {
        const char* name;
        bool friendCity;
    } cities[] = {{"own city", false}, {"friend's city", true}};
    for (const auto& city : cities) {
        SCOPED_TRACE(city.name);
        // Every city gets a stage of its own, so the scene of the first is not on show while the
        // second is checked.
        testsupport::Stage cityStage;
        // The flag and the friend's values must be in place before the build, because the counters
        // are laid out then.
        Lib::isFriend = city.friendCity;
        Lib::Lv2 = 9;
        Lib::vip2 = 4;
        MyMap* map = buildOn(cityStage);
        engine::Node* bar = map->getChildByTag(10033);
        ASSERT_NE(bar, nullptr);
        // The money labels are not left out in a friend's city but moved far outside the view, so
        // the map's pointers to them stay usable.
        const Vec2 parked(-12800, 1500);
        const struct {
            const char* name;
            engine::LabelAtlas* label;
            const char* text;
            Vec2 position;
            // Marks the counters of the player's own money, the ones that are parked in a friend's
            // city.
            bool own;
        } counters[] = {
            {"gold", map->goldLabel, "500", {336, 30}, true},
            {"silver", map->silverLabel, "2000", {450, 30}, true},
            {"food", map->foodLabel, "50", {604, 30}, true},
            {"couriers", map->courierLabel, "1", {764, 30}, false},
            {"build degree", map->buildLabel, "500", {876, 30}, false},
        };
        for (const auto& c : counters) {
            SCOPED_TRACE(c.name);
            ASSERT_NE(c.label, nullptr);
            EXPECT_EQ(c.label->getParent(), bar);
            EXPECT_EQ(c.label->getString(), c.text);
            // Gold sits at (336, 30) in the own city and at the parked point in a friend's, while
            // the courier counter stays at (764, 30) in both. The coordinates are relative to the
            // top bar, the labels' parent.
            EXPECT_EQ(c.label->getPosition(), c.own && city.friendCity ? parked : c.position);
        }
        ASSERT_NE(map->nameLabel, nullptr);
        EXPECT_EQ(map->nameLabel->getPosition(), Vec2(100, 30));
        // In a friend's city the level and VIP labels read Lv2 and vip2, here 9 and 4, instead of
        // the player's own 3 and 0.
        EXPECT_EQ(map->levelLabel->getString(), city.friendCity ? "9" : "3");
        EXPECT_EQ(map->vipLabel->getString(), city.friendCity ? "4" : "0");
        Lib::isFriend = false;
    }
}

TEST_F(HudTest, ExperienceBarShowsProgressUpToFull) {
    const struct {
        const char* name;
        // The second amount lies far past the threshold, to show that the bar's scale stops at 1
        // and does not grow with the surplus.
        int exp;
        float scale;
    } cases[] = {{"none", 0, 0.0f}, {"beyond the threshold", 1000000, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        Lib::Exp = c.exp;
        MyMap* map = buildOn(caseStage);
        ASSERT_NE(map->expBar, nullptr);
        EXPECT_FLOAT_EQ(map->expBar->getScaleX(), c.scale);
        // A level-up on the first frame may have spent some of it already.
        EXPECT_EQ(map->expLabel->getString(),
                  Lib::getStr(Lib::Exp) + ":" + Lib::getStr(Lib::exp_Max));
    }
}

TEST_F(HudTest, NoVipBadgeBelowVipZero) {
    Lib::vip = -1;
    MyMap* map = build();
    EXPECT_EQ(map->getChildByTag(10044), nullptr);
    EXPECT_EQ(map->vipLabel, nullptr);
    // TearDown does not touch this value, so the test puts it back itself.
    Lib::vip = 0;
}

TEST_F(HudTest, OwnCityBarHasTwelveButtonsAndTheToggleArrow) {
    MyMap* map = build();
    // Step 58: the arrow frame's 48 pixels and d5.
    const struct {
        // The bottom row has eight places from x = 386 to 386 + 7 * 58 = 792. The other four
        // buttons stand in a column at x = 902, from y = 110 up to 110 + 3 * 58 = 284.
        int tag;
        Vec2 position;
    } cases[] = {
        {21, {502, 0}},    {18, {560, 0}},    {28, {618, 0}},    {29, {676, 0}},
        {20, {734, 0}},    {22, {792, 0}},    {250, {902, 110}}, {251, {902, 168}},
        {242, {902, 226}}, {252, {902, 284}}, {263, {386, 0}},   {264, {444, 0}},
    };
    engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
    ASSERT_NE(bar, nullptr);
    // Together with the search for twelve different tags below, the count rules out any extra
    // button.
    EXPECT_EQ(bar->getChildrenCount(), 12u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::Node* button = bar->getChildByTag(c.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(button->getPosition(), c.position);
    }
    engine::Node* arrow = map->getChildByTag(MyMap::kTagBarToggle);
    ASSERT_NE(arrow, nullptr);
    // Anchored at its lower right corner, the arrow fits into the screen's bottom right corner at
    // (960, 0).
    EXPECT_EQ(arrow->getAnchorPoint(), Vec2(1, 0));
    EXPECT_EQ(arrow->getPosition(), Vec2(960, 0));
}

TEST_F(HudTest, FriendsCityBarFollowsTheOwner) {
    const struct {
        const char* name;
        const char* head;
        // Head "0" outranks this flag: that owner counts as not yet a friend, but still gets
        // button 36 alone. For other owners the flag adds button 35 and pushes button 21 from 666
        // to 530.
        bool stranger;
        std::vector<int> tags;
        std::vector<float> xs;
    } cases[] = {
        {"owner with head 0", "0", true, {36}, {798}},
        {"a friend", "2", false, {21, 36}, {666, 798}},
        {"not yet a friend", "2", true, {21, 35, 36}, {530, 666, 798}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        Lib::isFriend = true;
        Lib::HeadImg = c.head;
        Lib::isFriend_f = c.stranger;
        MyMap* map = buildOn(caseStage);
        // Comparing whole lists checks the order and the number of buttons as well as their tags.
        EXPECT_EQ(barTags(map), c.tags);
        engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
        for (std::size_t i = 0; i < c.tags.size(); ++i)
            EXPECT_EQ(bar->getChildByTag(c.tags[i])->getPosition(), Vec2(c.xs[i], 0));
        // The toggle arrow and the friend badge belong to the own city only.
        EXPECT_EQ(map->getChildByTag(MyMap::kTagBarToggle), nullptr);
        EXPECT_EQ(map->friendBadge, nullptr);
        Lib::isFriend = false;
    }
}

TEST_F(HudTest, ToggleArrowTwicePutsTheBarBackExactly) {
    MyMap* map = build();
    engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
    engine::Node* arrow = map->getChildByTag(MyMap::kTagBarToggle);
    // A copy of the position, taken before the first toggle moves the bar.
    const Vec2 shown = bar->getPosition();
    map->toggleButtonBar();
    // Closing moves the bar out of view instead of removing it, and hangs a marker child on the
    // arrow. The second toggle has to undo both.
    EXPECT_EQ(bar->getPosition(), Vec2(5000, 5000));
    ASSERT_NE(arrow->getChildByTag(MyMap::kTagBarToggleClosed), nullptr);
    map->toggleButtonBar();
    EXPECT_EQ(bar->getPosition(), shown);
    EXPECT_EQ(arrow->getChildByTag(MyMap::kTagBarToggleClosed), nullptr);
}

TEST_F(HudTest, BonusIconsTakeTheFirstFreeSlots) {
    const struct {
        const char* name;
        bool exp, income, speed;
        // The slots lie at x = 352, 398 and 438 and are filled in the order of the flags, without
        // gaps. Income alone thus takes 352, though it stands at 398 when experience is there too.
        std::vector<Vec2> positions; // exp, income, speed; (-1, -1) for none
    } cases[] = {
        {"all three", true, true, true, {{352, 598}, {398, 598}, {438, 598}}},
        {"income only", false, true, false, {{-1, -1}, {352, 598}, {-1, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage caseStage;
        myDb::isExp = c.exp;
        myDb::isIncome = c.income;
        myDb::isSpeed = c.speed;
        MyMap* map = buildOn(caseStage);
        engine::Sprite* icons[] = {map->expIcon, map->incomeIcon, map->speedIcon};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // A negative x stands for an icon that must not exist, so its pointer has to be null.
            if (c.positions[i].x < 0) {
                EXPECT_EQ(icons[i], nullptr);
                continue;
            }
            ASSERT_NE(icons[i], nullptr);
            EXPECT_EQ(icons[i]->getPosition(), c.positions[i]);
        }
    }
}

TEST_F(HudTest, BonusBoughtAgainAfterExpiryTakesTheSlotAfterTheShownOnes) {
    // Income and speed fill the first two slots, 352 and 398, and leave the third free.
    myDb::isIncome = myDb::isSpeed = true;
    MyMap* map = build();
    ASSERT_NE(map->speedIcon, nullptr);
    EXPECT_EQ(map->speedIcon->getPosition(), Vec2(398, 598));
    myDb::isExp = true;
    // The new icon goes behind those on show and gets 438, although experience would come first,
    // at 352, in a fresh build. The icons already there are not moved.
    map->addIsItem();
    ASSERT_NE(map->expIcon, nullptr);
    EXPECT_EQ(map->expIcon->getPosition(), Vec2(438, 598));
}

TEST_F(HudTest, FriendBadgeHangsHiddenOnTheFriendsButton_NoMailBadge) {
    // Set before the build, because the label takes its text then, even though badge and label are
    // still hidden.
    Lib::count_friend = 2;
    MyMap* map = build();
    engine::Node* button = map->getChildByTag(MyMap::kTagButtonBar)->getChildByTag(29);
    ASSERT_NE(map->friendBadge, nullptr);
    EXPECT_EQ(map->friendBadge->getParent(), button);
    EXPECT_FALSE(map->friendBadge->isVisible());
    // A 56-pixel button and a 24-pixel badge.
    EXPECT_EQ(map->friendBadge->getPosition(), Vec2(44, 56));
    ASSERT_NE(map->friendCountLabel, nullptr);
    EXPECT_EQ(map->friendCountLabel, map->friendBadge->getChildByTag(0));
    EXPECT_EQ(map->friendCountLabel->getString(), "2");
    // Half of the badge's 24 pixels each way, so the number sits in its middle.
    EXPECT_EQ(map->friendCountLabel->getPosition(), Vec2(12, 12));
    EXPECT_FALSE(map->friendCountLabel->isVisible());
    EXPECT_EQ(map->mailBadge, nullptr);
    EXPECT_EQ(map->mailCountLabel, nullptr);
}

TEST_F(HudTest, TheGoldInAPictureReadsAsItsDigits) {
    // The first amount shows the digits 1 to 9 and the others bring in 0, so every digit's glyph
    // is read from a picture at least once. The single 0 also shows that an empty purse is not
    // drawn blank.
    for (int amount : {123456789, 500, 0}) {
        SCOPED_TRACE(amount);
        testsupport::Stage caseStage;
        // The amount is set before the build, so the label is made with it.
        Lib::setGoldAmount(amount);
        MyMap* map = buildOn(caseStage);
        ASSERT_NE(map->goldLabel, nullptr);
        EXPECT_EQ(readLabel(caseStage.picture(), map->goldLabel), std::to_string(amount));
    }
}

} // namespace
