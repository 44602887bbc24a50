// The courier list panel reached by touches from the map: the tab views and
// pick modes with the listing rule, row taps, the courier and sale dialogs,
// and the touch registrations back to the bare map's after every close.
#include "lists/myShip.h"

#include "core/TextTables.h"
#include "engine/nodes/MenuItem.h"
#include "engine/render/Canvas.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/lists/CourierListStage.h"
#include "tests/support/TouchRegistrations.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <string>
#include <vector>

namespace {

using testsupport::CourierListTest;

// The panel starts in mode 138, and each tab must switch both Loading::shopState and the rows. The
// registration lines are read before opening, while the map is still bare, as the baseline for the
// check after closing.
TEST_F(CourierListTest, BarButtonOpensAllCouriersAndEachTabListsItsState) {
    const std::vector<std::string> bare = testsupport::touchRegistrationLines();
    myShip* panel = openFromBar();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(myShip::instance, panel);
    EXPECT_EQ(Loading::shopState, 138);
    EXPECT_NE(panel->getChildByTag(Lib::kTagBantou), nullptr);
    EXPECT_EQ(buttonTags(panel), (std::vector<int>{127, 37, 38, 39}));
    picture("courier-list-138-all");

    // Mode 185 lists couriers 1 and 3, mode 186 courier 0, and 138 the two together; entry 2
    // appears in none of them. The table leaves 138 first and comes back to it, so that its third
    // row is a real change and the fourth a tap on the tab already shown.
    const struct {
        int tab;
        int mode;
        std::vector<int> entries; // the rows' entry indices
    } tabs[] = {
        {38, 185, {1, 3}},
        {39, 186, {0}},
        {37, 138, {0, 1, 3}},
        {37, 138, {0, 1, 3}}, // the tab on show rebuilds all the same
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.mode);
        tapButton(panel, t.tab);
        EXPECT_EQ(Loading::shopState, t.mode);
        EXPECT_EQ(rowEntries(panel), t.entries);
        EXPECT_EQ(panel->rowCount, static_cast<int>(t.entries.size()));
        if (t.mode != 138) picture("courier-list-" + std::to_string(t.mode));
    }

    // After this tap the panel is gone from the map, so nothing below may use the pointer; the
    // checks go through the map's tag and the static instance.
    tapButton(panel, 127);
    EXPECT_EQ(map->getChildByTag(138), nullptr);
    EXPECT_EQ(myShip::instance, nullptr);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

TEST_F(CourierListTest, EmptyCourierDocumentShowsTheFrameAndAnEmptyList) {
    // An empty array, not a null value: the panel must still build its list node, with zero rows,
    // and its four buttons.
    Lib::jsonIship = Json::Value(Json::arrayValue);
    myShip* panel = openFromBar();
    EXPECT_EQ(buttonTags(panel), (std::vector<int>{127, 37, 38, 39}));
    ASSERT_NE(listOf(panel), nullptr);
    EXPECT_EQ(listOf(panel)->rowCount(), 0);
    tapButton(panel, 127);
}

TEST_F(CourierListTest, RowTapOpensTheCourierDialogWithTheEntryChosen) {
    myShip* panel = openFromBar();
    tapButton(panel, 38); // the free couriers: entries 1 and 3
    // Row positions and entry indices differ here: row 1 of {1, 3} is entry 3, and both jsonIndex
    // and touchItem must hold the entry.
    tapRow(panel, 1);
    EXPECT_EQ(Message::state, myShip::kDialogCourier);
    EXPECT_EQ(Lib::jsonIndex, 3);
    EXPECT_EQ(myShip::touchItem, 3);
    EXPECT_EQ(Lib::select0, 504);
    EXPECT_EQ(Lib::str_png, "ship3_2.png");

    tapDialogButton(panel, 119);
    EXPECT_EQ(panel->getChildByTag(Message::kTagDialog), nullptr);

    MyMap::isAntouch = true; // a blocking request runs
    // Message::state may still hold the number of the last dialog, so it is zeroed by hand;
    // finding 0 after the tap shows that no dialog opened under the block.
    Message::state = 0;
    tapRow(panel, 0);
    EXPECT_EQ(Message::state, 0);
    MyMap::isAntouch = false;
    tapButton(panel, 127);
}

TEST_F(CourierListTest, SaleAsksWithTheNameAndSendsTheRequestOnlyForAFreeCourier) {
    const std::vector<std::string> bare = testsupport::touchRegistrationLines();
    // A name that would be a format if it were read as one.
    Lib::jsonIship[1]["shipname"] = "小红%s%d%n";
    myShip* panel = openFromBar();

    tapRow(panel, 0); // entry 0 is on a route
    tapDialogButton(panel, 99);
    EXPECT_EQ(Message::state, myShip::kDialogNotice);
    EXPECT_EQ(dialogText(panel), msgText[66][0]);
    EXPECT_TRUE(Lib::v_url.empty());
    tapDialogButton(panel, 113);

    tapRow(panel, 1);
    tapDialogButton(panel, 99);
    EXPECT_EQ(Message::state, myShip::kDialogSale);
    EXPECT_EQ(dialogText(panel), "是否出售小红%s%d%n，出售获得100银币！");
    tapDialogButton(panel, 119);
    EXPECT_TRUE(Lib::v_url.empty()) << "cancel sends nothing";
    ASSERT_EQ(map->getChildByTag(138), panel);

    tapRow(panel, 1);
    tapDialogButton(panel, 99);
    tapDialogButton(panel, 113);
    // Confirming closes the list as well as queueing the request, whereas the cancel above left it
    // open.
    EXPECT_EQ(map->getChildByTag(138), nullptr);
    EXPECT_EQ(queued(), "/sellship/");
    EXPECT_EQ(queuedKind(), 206);
    EXPECT_EQ(Lib::v_urlType.back(), 1);
    EXPECT_EQ(Lib::select0, 502);
    // The request is only inspected in the queue, so the test drops it and lifts the touch block
    // itself before comparing the registrations with the bare map's.
    MyMap::clearUrls();
    map->removeUntouch();
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

TEST_F(CourierListTest, UpgradeChoiceChecksTheLevelThenSendsOrOpensTheDialog) {
    // The figures fit a need of 100 experience per level and 4 to the power of the level in
    // stones: level 10 passes with 1000 and 1048576, level 2 misses by one with 199 or with 15,
    // where 200 and 16 would do. The first case has too few stones by that rule as well, yet gets
    // the notice, so the level is checked first.
    const struct {
        const char* name;
        int lv, expShip, stones;
        int dialog;   // 0: none
        int kind;     // queued, 0: none
        bool upgrade; // the upgrade dialog opened
    } cases[] = {
        {"level above the player's", 11, 1100, 5000, myShip::kDialogNotice, 0, false},
        {"at the player's level, nothing missing", 10, 1000, 1048576, 0, 205, false},
        {"experience missing", 2, 199, 16, 0, 0, true},
        {"stones missing", 2, 200, 15, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jsonIship[1]["lv"] = c.lv;
        Lib::jsonIship[1]["exp_ship"] = c.expShip;
        Lib::ustone = c.stones;
        myShip* panel = openFromBar();
        tapRow(panel, 1);
        tapDialogButton(panel, 98);
        EXPECT_EQ(Message::state, c.dialog ? c.dialog : int(myShip::kDialogCourier));
        if (c.dialog) {
            EXPECT_EQ(dialogText(panel), msgText[106][0]);
            tapDialogButton(panel, 113);
        }
        EXPECT_EQ(queuedKind(), c.kind);
        if (c.kind) EXPECT_EQ(Lib::v_urlType.back(), 1);
        EXPECT_EQ(panel->getChildByTag(myShip::kTagUpgradeDialog) != nullptr, c.upgrade);
        EXPECT_EQ(Lib::isToshengji, c.upgrade);
        MyMap::clearUrls();
        map->removeUntouch();
        if (c.upgrade) {
            // Its own close closes the list with it.
            stage.stepFrames(30);
            stage.tapNode(itemWithTag(panel->getChildByTag(myShip::kTagUpgradeDialog), 0));
            EXPECT_FALSE(Lib::isToshengji);
        } else {
            // Unlike a confirmed sale, a queued upgrade leaves the list open, so it is closed by
            // its button here.
            tapButton(panel, 127);
        }
        EXPECT_EQ(map->getChildByTag(138), nullptr);
    }
}

TEST_F(CourierListTest, RoutePanelPickShowsFreeCouriersAndHandsThePositionBack) {
    const std::vector<std::string> bare = testsupport::touchRegistrationLines();
    subLayer* route = openRoutePanel();
    ASSERT_NE(route, nullptr);
    // A second baseline, taken with the route panel open: closing the pick list must return to
    // this state, and only closing the route panel leads back to the bare one.
    const std::vector<std::string> underRoute = testsupport::touchRegistrationLines();
    tapRoutePanelButton(route, 5);
    auto* panel = dynamic_cast<myShip*>(map->getChildByTag(183));
    ASSERT_NE(panel, nullptr);
    stage.stepFrames(30);
    EXPECT_EQ(Loading::shopState, 183);
    EXPECT_EQ(buttonTags(panel), std::vector<int>{127});
    EXPECT_EQ(rowEntries(panel), (std::vector<int>{1, 3}));
    picture("courier-list-183-route-pick");

    tapRow(panel, 1);
    // Entry 3 is the third free entry: entry 2, free but unlisted, counts too.
    EXPECT_EQ(Lib::shipJsonIndex, 2);
    EXPECT_EQ(myShip::touchItem, 2);
    EXPECT_EQ(map->getChildByTag(183), nullptr);
    ASSERT_NE(map->openPanel, nullptr);
    EXPECT_EQ(map->openPanel->state, 128);
    route = builtRoutePanel();
    EXPECT_EQ(Lib::jsonIndex, 3) << "the route panel shows the courier chosen";

    // Closing the pick list by its button leaves the route panel as it was.
    tapRoutePanelButton(route, 5);
    panel = dynamic_cast<myShip*>(map->getChildByTag(183));
    ASSERT_NE(panel, nullptr);
    tapButton(panel, 127);
    EXPECT_EQ(testsupport::touchRegistrationLines(), underRoute);
    map->closeSubLayer();
    stage.stepFrames(30);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

TEST_F(CourierListTest, ExperienceItemFillsTheCourierAndQueuesTheItemWithTheOldValue) {
    const std::vector<std::string> bare = testsupport::touchRegistrationLines();
    // What the bag leaves behind when the upgrade card is used: the item's objId in objIndex and
    // its id in select0.
    Lib::objIndex = -99;
    Lib::select0 = 88;
    myShip* panel = openMode(184);
    EXPECT_EQ(buttonTags(panel), std::vector<int>{127});
    EXPECT_EQ(rowEntries(panel), (std::vector<int>{0, 1, 3}));
    picture("courier-list-184-experience-item");

    tapRow(panel, 2); // entry 3, level 3
    EXPECT_EQ(map->getChildByTag(184), nullptr);
    // Here shipJsonIndex is the entry index itself, while the route pick stores 2 for the same
    // courier, its place among the free ones.
    EXPECT_EQ(Lib::shipJsonIndex, 3);
    EXPECT_EQ(myShip::touchItem, 3);
    EXPECT_EQ(Lib::state, 219);
    // Level 3 is full at 300. The document is changed before any answer, so the request carries
    // the courier's id and the former 12 to undo it.
    EXPECT_EQ(Lib::jsonInt(Lib::jsonIship[3], "exp_ship"), 300);
    EXPECT_EQ(queued(), "/usestuff/");
    EXPECT_EQ(queuedKind(), 221);
    EXPECT_EQ(Lib::v_urlShipId.back(), Lib::jsonInt(Lib::jsonIship[3], "id"));
    EXPECT_EQ(Lib::v_urlShipExp.back(), 12) << "what a refusal puts back";
    MyMap::clearUrls();
    map->removeUntouch();
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

} // namespace
