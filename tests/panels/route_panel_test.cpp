// The route panel of a parking space: the partner and courier it proposes,
// the remembered friend, the buttons of each face, the too-far text, the
// swapped ends and the bonus texts.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/myCCLayer.h"
#include "core/myDb.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "map/MySprite.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Gives the panel a parent and a receiver for its buttons. Both callbacks are empty because these
// tests read the panel and Lib and never tap.
class Owner : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(Owner)
    void CallBack(engine::Ref*) override {}
    void CallBack_M(engine::Ref*) override {}
};

// The parser's result is not checked, so the literals passed in must be valid JSON.
Json::Value parse(const char* text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

class RoutePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        // Equal ids put the player in their own city. The test of spaces with a route sets uid to
        // "3" to visit a friend instead.
        Lib::myUid = Lib::uid = "7";
        Lib::isFriend = false;
        Lib::isFriend_f = false;
        Lib::HeadImg = "2";
        Lib::uName = "me";
        Lib::ping = "ping1.png";
        // -1 in either index means the player has picked nothing, which leaves the choice to the
        // panel.
        Lib::shipJsonIndex = -1;
        Lib::friendJsonIndex = -1;
        Lib::jsonUser = parse(R"({"uid":7,"geo":1})");
        // The first friend has no free space, so the first free one is amy at index 1. Her geo of
        // 2 against the player's 1 gives a class 2 route; "full" would give 1 − 1 + 1 = 1.
        Lib::jsonFriend = parse(R"([{"uid":3,"username":"full","headimg":"4","geo":1,"dockNum":0},
                                    {"uid":5,"username":"amy","headimg":"6","geo":2,"dockNum":2}])");
        // The couriers at index 0 and 2 are idle and the one between is busy. Index 0 has class 2
        // and can reach amy, while index 2 has class 1 and cannot, so the chosen courier decides
        // whether the route can open.
        Lib::jsonIship = parse(R"([
            {"objId":1,"drawId":0,"id":11,"state":0,"distance":2,"lv":1,"speed":60,"income":100,
             "oil":10,"passenger":20,"exp":30},
            {"objId":2,"drawId":0,"id":12,"state":1,"distance":1,"lv":1,"speed":60,"income":100,
             "oil":10,"passenger":20,"exp":30},
            {"objId":3,"drawId":0,"id":13,"state":0,"distance":1,"lv":3,"speed":60,"income":100,
             "oil":10,"passenger":20,"exp":30}])");
        Lib::jsonShop = Json::Value();
        scene = engine::Scene::create();
        owner = Owner::create();
        scene->addChild(owner);
        stage.runScene(scene);
        space.reset(MySprite::createSpr2("ui-anniu7.png"));
    }
    void TearDown() override {
        space.reset();
        stage.teardown();
        // The lists are statics and would otherwise be seen by the next test in the process.
        Lib::jsonUser = Lib::jsonFriend = Lib::jsonIship = Json::Value();
        myDb::isExp = false;
        Lib::drawId = 0;
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::FileUtils::getInstance()->setWritablePath("");
    }
    // Opens the panel of kind 128 for the fixture's space. The choices are made in initLayer from
    // what Lib and the space hold at that moment, so a test sets both before calling this.
    subLayer* open() {
        subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
        const engine::Size win = Lib::getWinSize();
        panel->initLayer(Vec2(win.width / 2, win.height / 2), 128, owner, space.get());
        owner->addChild(panel, 0, 10000);
        return panel;
    }
    // Tags in child order, so a comparison checks which buttons exist and also their sequence. A
    // panel without a menu gives an empty list.
    static std::vector<int> buttons(subLayer* panel) {
        std::vector<int> tags;
        engine::Node* menu = panel->spr_back->getChildByTag(subLayer::kTagMenu);
        if (menu)
            for (engine::Node* b : menu->getChildren()) tags.push_back(b->getTag());
        return tags;
    }
    // Matches the whole text of a label at any depth, so "+0%" is not found inside "+100%".
    static bool hasLabel(engine::Node* root, const std::string& text) {
        for (engine::LabelTTF* l : testsupport::findAllByType<engine::LabelTTF>(root))
            if (l->getString() == text) return true;
        return false;
    }
    // The key is the player's id "7" followed by "numberFriend". With a default of 0, nothing
    // stored and friend 0 stored look the same.
    int remembered() {
        return engine::UserDefault::getInstance()->getIntegerForKey("7numberFriend", 0);
    }

    testsupport::TempDir writable;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    Owner* owner = nullptr;
    engine::RefPtr<MySprite> space;
};

TEST_F(RoutePanelTest, ProposesTheFirstFreeFriendAndTheLastIdleCourier) {
    subLayer* panel = open();
    EXPECT_EQ(Lib::friendJsonIndex, 1);
    EXPECT_EQ(remembered(), 1);
    EXPECT_EQ(Lib::u_to, 5);
    EXPECT_EQ(Lib::HeadImgTemp, "6");
    EXPECT_EQ(Lib::jsonIndex, 2) << "the last idle courier";
    // The courier's "objId" becomes shipId and its "id" becomes idAuto_ship; the records use
    // different numbers for the two, so a mix-up would show.
    EXPECT_EQ(Lib::shipId, 3);
    EXPECT_EQ(Lib::idAuto_ship, 13);
    EXPECT_TRUE(hasLabel(panel, "me"));
    EXPECT_TRUE(hasLabel(panel, "amy"));
    EXPECT_TRUE(hasLabel(panel, "Lv.3"));
    EXPECT_TRUE(hasLabel(panel, "+100%"));
    EXPECT_TRUE(hasLabel(panel, "+20%"));
    // geo 2 − 1 + 1 = class 2 over a class-1 courier: too far. The space
    // starts at the player, so no partner-city button.
    EXPECT_FALSE(Lib::isCanHx);
    EXPECT_EQ(buttons(panel), (std::vector<int>{0, 127, 5, 6}));
    EXPECT_TRUE(hasLabel(panel, "你与好友家距离太远，请选择和路线距离匹配的快递员！"));
    EXPECT_NE(panel->getChildByTag(Lib::kTagBantou), nullptr);
}

TEST_F(RoutePanelTest, PickedCourierKeepsThePartnerAndCanOpenTheRoute) {
    // Opening once leaves friendJsonIndex at 1, and it stays there when the panel goes. The second
    // panel starts from that index, as it would after the list panel.
    open()->removeFromParentAndCleanup(true);
    // The player picks the first idle courier (class 2) in the list panel.
    Lib::shipJsonIndex = 0;
    subLayer* panel = open();
    EXPECT_EQ(Lib::friendJsonIndex, 1);
    EXPECT_EQ(Lib::u_to, 5);
    EXPECT_EQ(Lib::jsonIndex, 0);
    // A class 2 route with a class 2 courier is just within reach, so button 7 joins the menu and
    // the too-far text is gone.
    EXPECT_TRUE(Lib::isCanHx);
    EXPECT_EQ(buttons(panel), (std::vector<int>{7, 0, 127, 5, 6}));
    EXPECT_FALSE(hasLabel(panel, "你与好友家距离太远，请选择和路线距离匹配的快递员！"));
    EXPECT_TRUE(hasLabel(panel, "行走时间"));
    EXPECT_EQ(Lib::endTime, space->maxTime);
    EXPECT_TRUE(hasLabel(panel, "+" + Lib::getStr(space->income)));
    EXPECT_TRUE(hasLabel(panel, "+0%"));
}

// The partner is settled while the panel goes through the couriers, so the length of that list
// affects the result. A remembered friend without space is taken on a second pass, but with a
// single courier there is no second pass and no partner. With no couriers at all, none is looked
// for.
TEST_F(RoutePanelTest, PartnerChoicePerPassOverTheCourierList) {
    const struct {
        const char* name;
        int couriers; // leading records of the list kept
        int picked;   // Lib::friendJsonIndex when the panel opens
        int stored;   // under the player's key, -1 for nothing
        bool amyFree; // amy's "dockNum" above 0
        const char* partner;
        int remembered; // afterwards
        // True when there is a partner within the courier's class. With all three couriers the
        // last idle one has class 1, so amy at class 2 is too far and "full" at class 1 is not.
        bool canOpen;
    } cases[] = {
        {"first free friend, stored", 3, -1, -1, true, "amy", 1, false},
        {"nobody free: a second pass takes friend 0", 3, -1, 0, false, "full", 0, true},
        {"remembered without space: a second pass takes it", 3, -1, 1, false, "amy", 1, false},
        {"remembered without space, one pass: no partner", 1, -1, 1, false, nullptr, 1, false},
        {"a pick whatever its spaces, stored", 1, 0, 1, true, "full", 0, true},
        {"a pick that names no friend any more", 1, 7, 1, true, nullptr, 1, false},
        {"no courier: no partner either", 0, -1, -1, true, nullptr, 0, false},
    };
    // Json::Value copies deeply, so these keep the fixture's lists intact while each case shortens
    // or edits the ones in Lib.
    const Json::Value couriers = Lib::jsonIship;
    const Json::Value friends = Lib::jsonFriend;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 0 is what the store gives when nothing was stored.
        engine::UserDefault::getInstance()->setIntegerForKey("7numberFriend",
                                                             c.stored < 0 ? 0 : c.stored);
        // An explicit array, so that the case with no couriers still has a list, an empty one, and
        // not a null value.
        Lib::jsonIship = Json::Value(Json::arrayValue);
        for (int i = 0; i < c.couriers; ++i) Lib::jsonIship.append(couriers[i]);
        Lib::jsonFriend = friends;
        Lib::jsonFriend[1]["dockNum"] = c.amyFree ? 2 : 0;
        Lib::friendJsonIndex = c.picked;
        space->u_to = -1;
        subLayer* panel = open();
        // Indexing a non-const Json::Value past its end adds elements. Reading the stale pick 7
        // that way would turn the two friends into eight entries.
        EXPECT_EQ(Lib::jsonSize(Lib::jsonFriend), 2) << "read, never grown";
        EXPECT_EQ(remembered(), c.remembered);
        // The null check comes first because a std::string must not be built from a null pointer.
        EXPECT_EQ(hasLabel(panel, "amy"), c.partner && std::string(c.partner) == "amy");
        EXPECT_EQ(hasLabel(panel, "full"), c.partner && std::string(c.partner) == "full");
        // Earlier cases leave a partner's id in Lib::u_to, so -1 here shows that opening the panel
        // replaced it.
        if (!c.partner) EXPECT_EQ(Lib::u_to, -1) << "no partner id";
        EXPECT_EQ(Lib::isCanHx, c.canOpen);
        panel->removeFromParentAndCleanup(true);
    }
}

TEST_F(RoutePanelTest, TheChosenCourierBringsItsNameAndItsOwnClass) {
    // The shop's distances are larger than the records' on purpose. If the shop's 4 were used for
    // the last courier, amy's class 2 would be in reach and isCanHx would turn true. Names are
    // matched by objId: the courier at index 2 takes the second shop entry.
    Lib::jsonShop = parse(R"({"shipshops":[{"objId":1,"shipname":"小蓝","distance":3,"exp":9},
                                           {"objId":3,"shipname":"小红","distance":4,"exp":8}]})");
    subLayer* panel = open();
    EXPECT_EQ(Lib::jsonIndex, 2);
    EXPECT_TRUE(hasLabel(panel, "小红"));
    EXPECT_EQ(panel->shipDistance, 1) << "the record's distance, not the shop's";
    EXPECT_FALSE(Lib::isCanHx) << "class 2 over the record's class 1";
    panel->removeFromParentAndCleanup(true);
    Lib::shipJsonIndex = 0;
    panel = open();
    EXPECT_TRUE(hasLabel(panel, "小蓝"));
    EXPECT_EQ(panel->shipDistance, 2);
}

// State of one space that already has a route, with the expected button tags in order and the name
// expected on the left.
struct FaceRow {
    const char* name;
    bool ownCity;
    int dockState, routeState, from, to;
    const char* fromHead;
    const char* toHead;
    std::vector<int> made;
    const char* left; // the name on the left
};

TEST_F(RoutePanelTest, ButtonsAndEndsOfASpaceWithARoute) {
    // When the player, 7, is one end of the route, that end stands on the left, even if the route
    // runs 5 to 7. A route between strangers keeps its start there. The third and fourth rows
    // differ only in a head of "0", which removes button 10.
    const FaceRow rows[] = {
        {"own, travelling", true, 2, 1, 7, 5, "2", "6", {10, 9, 0, 127, 8}, "from"},
        {"own, the route comes in", true, 2, 1, 5, 7, "6", "2", {10, 9, 0, 127, 8}, "to"},
        {"friend's, strangers", false, 2, 0, 3, 4, "1", "2", {10, 127, 8}, "from"},
        {"friend's, a guest end", false, 2, 0, 3, 4, "0", "2", {127, 8}, "from"},
        {"friend's, the player's route", false, 2, 1, 7, 3, "1", "2", {9, 127, 8}, "from"},
    };
    for (const FaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        Lib::uid = row.ownCity ? "7" : "3";
        Lib::isFriend = !row.ownCity;
        // Cleared for each row because the strangers' row turns it on, and the rows after it
        // expect it off.
        Lib::isFriend_f = false;
        space->state = row.dockState;
        space->routeState = row.routeState;
        space->uid = row.from;
        space->u_to = row.to;
        space->u_fromHead = row.fromHead;
        space->u_toHead = row.toHead;
        space->u_fromName = "from";
        space->u_toName = "to";
        space->distance = 1;
        space->lv = 2;
        space->shipId = 1;
        subLayer* panel = open();
        EXPECT_EQ(buttons(panel), row.made);
        EXPECT_TRUE(Lib::isCanHx);
        EXPECT_EQ(Lib::isFriend_f, !row.ownCity && row.made.front() == 10);
        // The left name label is the first name label drawn.
        std::vector<std::string> names;
        for (engine::LabelTTF* l : testsupport::findAllByType<engine::LabelTTF>(panel))
            if (l->getString() == "from" || l->getString() == "to") names.push_back(l->getString());
        // Guards the index below: one name for each end, no more and no fewer.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], row.left);
        panel->removeFromParentAndCleanup(true);
    }
}

} // namespace
