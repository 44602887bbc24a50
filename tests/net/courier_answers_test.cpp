// Answers of the courier, shop and bag requests through the loading layer and
// the scripted server: purchases counted only on a valid answer, paint,
// courier upgrades with the gold their requests named, sales, item use and
// the unlock of a city area.
#include "tests/net/AnswerFixture.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "widgets/QvCxList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using answertest::AnswerTest;

namespace {

// Checks compare these texts with the whole list of open dialogs, so an extra or missing dialog
// fails as well as a wrong text.
const char* const kBought = "购买成功！";
const char* const kPurchaseFailed = "购买失败！";
const char* const kPaintChanged = "更换喷图成功！";
const char* const kPaintFailed = "更换喷图失败！";
const char* const kUpgraded = "快递员升级成功\n路线经验+10%\n路线银币收入+50%";
const char* const kNetworkFailure = "联网失败，请重试！";
// The tag of the map's build degree flight text over an open panel.
const int kBuildExpFlight = 10021;

// One answer and its effect. The path ends at the slash after its first part, which is also what
// the server script matches. prepare may be null when the prepared state is enough, but check is
// called without a test and must be set. A type of 0 marks the requests sent in the background.
struct Row {
    const char* name;
    int kind;
    const char* path;
    int type;
    const char* answer;
    void (*prepare)(AnswerTest&);
    void (*check)(AnswerTest&);
};

// A table test hands its rows to run(), which gives each of them a new map and newly prepared game
// data. Rows therefore do not depend on each other, and the numbers in the checks start from the
// same stock: 500 gold, 2000 silver, 50 food, two couriers and two bag rows.
class CourierAnswers : public AnswerTest {
public:
    void run(const Row& row) {
        SCOPED_TRACE(row.name);
        // The order matters: freshMap() resets the game data and creates a new map, so the HUD has
        // to be attached after it, and prepare comes last because its changes would otherwise be
        // wiped out.
        freshMap();
        attachHud();
        if (row.prepare) row.prepare(*this);
        // A failed wait leaves only this run() call, so the rows after it are still tried.
        ASSERT_TRUE(answerWith(row.kind, row.path, row.answer, row.type));
        row.check(*this);
    }
};

void openCourierPanel(AnswerTest& t) {
    // The eighth member the server sends: the panel lists only full entries.
    for (Json::Value& entry : Lib::jsonIship) entry["shipname"] = "小蓝";
    // The panel serves more than one list, so the mode is chosen before it is created.
    Loading::shopState = myShip::kModeCouriers;
    auto* panel = new myShip();
    t.map->addChild(panel);
    // The map holds the panel after addChild(), so the reference from new is given up here; the
    // panel then goes away with the map.
    panel->release();
}

void openBag(AnswerTest& t) {
    // Opens on the friends view on purpose: when a check later finds kViewBag, the answer's
    // handler must have switched the view.
    Lib::state = myFriend::kViewFriends;
    auto* panel = new myFriend();
    t.map->addChild(panel);
    panel->release();
}

// Returns the first entry with the id, or the shared null value if there is none, so a check can
// read a member without testing first. The reference points into Lib::jsonIship and must not be
// kept across a change of that array.
const Json::Value& courier(int id) {
    for (const Json::Value& c : Lib::jsonIship)
        if (Lib::jsonInt(c, "id") == id) return c;
    return Json::Value::nullSingleton();
}

// Works like courier(), but for the bag; isNull() on the result is how the checks see that a row
// is gone.
const Json::Value& bagRow(int id) {
    for (const Json::Value& row : Lib::jsonBig)
        if (Lib::jsonInt(row, "id") == id) return row;
    return Json::Value::nullSingleton();
}

// Compares the whole path, parameters included. It is meant for the follow-up requests a handler
// queues, since the answered request has already left the queue by then.
bool queued(const std::string& path) {
    for (const std::string& entry : Lib::v_url)
        if (entry == path) return true;
    return false;
}

// The gold parameter of the upgrade request the server saw (fifth).
int goldSent(AnswerTest& t) {
    // The first request since freshMap() cleared the record, so follow-up requests cannot be
    // picked by mistake.
    const std::string target = t.server.targets().front();
    std::size_t at = 0;
    // Starts at the leading slash and moves on five times. In /upgradeship/a/b/c/d/1 the fifth
    // move lands on the slash before 1, and the number after it is returned.
    for (int i = 0; i < 5; ++i) at = target.find('/', at + 1);
    return Lib::leadingInt(target.substr(at + 1));
}

// Before a request the game notes the price in dGold and dSliver or in select2, and takes it only
// when the answer is valid. What counts as valid depends on the request: a JSON object with a
// numeric id for a courier, ok or a number for an item, exactly ok for food, silver and areas.
TEST_F(CourierAnswers, PurchasesCountOnlyOnAValidAnswer) {
    const Row rows[] = {
        {"courier", 162, "/buy/", 1, R"({"id": 503, "objId": 2, "drawId": 0, "lv": 1})",
         [](AnswerTest&) {
             Lib::to_jsonbuyShip["objId"] = 2;
             // The price is only reserved here; the check expects 500 - 300 = 200 gold and 2000 -
             // 20 = 1980 silver after the answer.
             Lib::dGold = 300;
             Lib::dSliver = 20;
         },
         [](AnswerTest& t) {
             ASSERT_EQ(Lib::jsonSize(Lib::jsonIship), 3);
             const Json::Value& bought = courier(503);
             // The answer holds only id, objId, drawId and lv, so name, experience and income have
             // to be filled in from the client's own data for type 2.
             EXPECT_EQ(Lib::jsonText(bought, "shipname"), "小红");
             EXPECT_EQ(Lib::jsonInt(bought, "exp"), 20);
             EXPECT_EQ(Lib::jsonInt(bought, "exp_ship"), 0);
             EXPECT_EQ(Lib::jsonInt(bought, "income"), 60);
             // The pending purchase is used up by the success; the refused answer further down
             // must leave it in place.
             EXPECT_TRUE(Lib::to_jsonbuyShip.isNull());
             EXPECT_EQ(Lib::shipNum, 2);
             EXPECT_EQ(t.counter(&MyMap::courierLabel), "2");
             EXPECT_EQ(Lib::goldAmount(), 200);
             EXPECT_EQ(Lib::Sliver, 1980);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kBought});
         }},
        {"courier_id_as_digits", 162, "/buy/", 1, R"({"id": "504", "objId": 1})",
         [](AnswerTest&) { Lib::dGold = 100; },
         [](AnswerTest&) {
             // An id sent as text counts as long as it is all digits; compare 5x below.
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 3);
             EXPECT_EQ(Lib::goldAmount(), 400);
         }},
        {"courier_no_is_silent", 162, "/buy/", 1, "no", [](AnswerTest&) { Lib::dGold = 100; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 2);
             EXPECT_EQ(Lib::goldAmount(), 500);
             // A plain no to a courier purchase shows no dialog and even leaves the reserved price
             // standing, unlike a no to an item purchase.
             EXPECT_EQ(Lib::dGold, 100);
             EXPECT_TRUE(t.notices().empty());
         }},
        {"courier_token_is_refused", 162, "/buy/", 1, "ok",
         [](AnswerTest&) {
             Lib::to_jsonbuyShip["objId"] = 2;
             Lib::dGold = 100;
         },
         [](AnswerTest& t) {
             // A bare ok confirms other purchases, but here it brings no courier id, so nothing
             // may be added or charged.
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 2);
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_EQ(Lib::shipNum, 1);
             EXPECT_FALSE(Lib::to_jsonbuyShip.isNull());
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPurchaseFailed});
         }},
        {"courier_id_not_a_number", 162, "/buy/", 1, R"({"id": "5x", "objId": 1})", nullptr,
         [](AnswerTest& t) {
             // The leading 5 must not be taken as the id; the whole text has to be a number.
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 2);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPurchaseFailed});
         }},
        {"vip_card", 213, "/buystuff/", 1, "ok", [](AnswerTest&) { Lib::dGold = 50; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::goldAmount(), 450);
             // The answer ok, without an id, belongs to the VIP card: it raises the VIP level and
             // adds no bag row.
             EXPECT_EQ(Lib::vip, 1);
             EXPECT_EQ(t.counter(&MyMap::vipLabel), "1");
             EXPECT_EQ(t.notices(), std::vector<std::string>{kBought});
         }},
        {"new_item_with_line_break", 213, "/buystuff/", 1, "77\n",
         [](AnswerTest&) {
             Lib::select0 = 2;
             Lib::dGold = 10;
             Lib::dSliver = 5;
         },
         [](AnswerTest& t) {
             ASSERT_EQ(Lib::jsonSize(Lib::jsonBig), 3);
             // The answer is the id of the new bag row, and the line break after it must not spoil
             // the number. Name and type come from the item chosen by select0.
             const Json::Value& added = bagRow(77);
             EXPECT_EQ(Lib::jsonText(added, "name"), "加速卡");
             EXPECT_EQ(Lib::jsonInt(added, "count"), 1);
             EXPECT_EQ(Lib::jsonInt(added, "stuffType"), 7);
             EXPECT_EQ(Lib::goldAmount(), 490);
             EXPECT_EQ(Lib::Sliver, 1995);
             EXPECT_EQ(t.notices().size(), 1u);
         }},
        {"held_item_counts_up_and_takes_the_new_id", 213, "/buystuff/", 1, "81",
         [](AnswerTest&) { Lib::select0 = 1; },
         [](AnswerTest&) {
             ASSERT_EQ(Lib::jsonSize(Lib::jsonBig), 2);
             // The bag already held two of this item under id 8. Buying one more makes 3 in the
             // same row, which then goes by the id from the answer, so a search for 8 finds
             // nothing.
             EXPECT_EQ(Lib::jsonInt(bagRow(81), "count"), 3);
             EXPECT_TRUE(bagRow(8).isNull());
         }},
        {"item_no", 213, "/buystuff/", 1, "no", [](AnswerTest&) { Lib::dGold = 10; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_EQ(Lib::jsonSize(Lib::jsonBig), 2);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPurchaseFailed});
         }},
        {"item_digits_then_text", 213, "/buystuff/", 1, "12abc",
         [](AnswerTest&) { Lib::dGold = 10; },
         [](AnswerTest& t) {
             // Digits followed by text are refused as a whole; reading only the leading 12 would
             // charge for an item with a wrong id.
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_EQ(Lib::jsonSize(Lib::jsonBig), 2);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPurchaseFailed});
         }},
        {"food", 216, "/buyoil/", 1, "ok",
         [](AnswerTest&) {
             // For food, select0 is the amount and select2 the price in silver: 50 + 10 = 60 food
             // and 2000 - 100 = 1900 silver.
             Lib::select0 = 10;
             Lib::select2 = 100;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::Oil, 60);
             EXPECT_EQ(Lib::Sliver, 1900);
             EXPECT_EQ(t.counter(&MyMap::foodLabel), "60");
             EXPECT_EQ(t.notices(), std::vector<std::string>{kBought});
         }},
        {"food_no", 216, "/buyoil/", 1, "no", [](AnswerTest&) { Lib::select0 = 10; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::Oil, 50);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPurchaseFailed});
         }},
        {"silver_for_gold_leaves_the_reservation", 217, "/buysliver/", 1, "ok",
         [](AnswerTest&) {
             Lib::select0 = 1000;
             // Here select2 is a price in gold, 500 - 10 = 490. The 7 in dGold belongs to another
             // purchase and must be neither charged nor cleared.
             Lib::select2 = 10;
             Lib::dGold = 7;
         },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::Sliver, 3000);
             EXPECT_EQ(Lib::goldAmount(), 490);
             EXPECT_EQ(Lib::dGold, 7);
         }},
        {"silver_malformed_is_refused", 217, "/buysliver/", 1, "ok!",
         [](AnswerTest&) { Lib::select0 = 1000; },
         [](AnswerTest& t) {
             // The token has to match exactly; ok with an extra character gives no silver.
             EXPECT_EQ(Lib::Sliver, 2000);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPurchaseFailed});
         }},
        {"area_for_gold_unlocks_every_row", 218, "/unLockScence/", 1, "ok",
         [](AnswerTest&) {
             // A second row with the same scenceId, appended at index 4. Unlocking has to go
             // through the whole list rather than stop at the first match, while row 3, a
             // different area, stays locked.
             Json::Value twin;
             twin["id"] = 5;
             twin["scenceId"] = 2;
             twin["isLock"] = true;
             Lib::jsonScence.append(twin);
             Lib::objIndex = 2;
             Lib::select2 = 100;
         },
         [](AnswerTest& t) {
             EXPECT_FALSE(Lib::jsonScence[2]["isLock"].asBool());
             EXPECT_FALSE(Lib::jsonScence[4]["isLock"].asBool());
             EXPECT_TRUE(Lib::jsonScence[3]["isLock"].asBool());
             EXPECT_EQ(Lib::goldAmount(), 400);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"购买成功！新城市已开启"});
         }},
        {"area_for_silver", 218, "/unLockScence/", 1, "ok",
         [](AnswerTest&) {
             Lib::objIndex = 3;
             // moneyType 1 makes select2 a price in silver; the row above leaves it alone and pays
             // in gold.
             Lib::moneyType = 1;
             Lib::select2 = 100;
         },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::Sliver, 1900);
             EXPECT_EQ(Lib::goldAmount(), 500);
         }},
        {"area_no", 218, "/unLockScence/", 1, "no", [](AnswerTest&) { Lib::objIndex = 2; },
         [](AnswerTest& t) {
             EXPECT_TRUE(Lib::jsonScence[2]["isLock"].asBool());
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPurchaseFailed});
         }},
    };
    for (const Row& row : rows) run(row);
}

// A paint or level belongs to the courier's entry and also to the parking space whose route it
// travels. When that space is on the map, both have to change and the server is told through
// /updateroute/ with route, level and paint, as in /updateroute/701/2/0 for level 2 without paint.
TEST_F(CourierAnswers, PaintSaleAndUpgrades) {
    const Row rows[] = {
        {"paint_route_courier", 202, "/drawship/", 1, "ok",
         [](AnswerTest&) {
             // select0 is the courier's id and select1 the new paint; 501 is the courier
             // travelling on the selected space.
             Lib::select0 = 501;
             Lib::select1 = 1;
             Lib::dGold = 10;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(t.route->drawId, 1);
             EXPECT_EQ(Lib::jsonInt(courier(501), "drawId"), 1);
             ASSERT_NE(t.map->openPanel, nullptr);
             // After the paint, the route panel of the selected space is opened to show it.
             EXPECT_EQ(t.map->openPanel->state, 128);
             EXPECT_EQ(Lib::goldAmount(), 490);
             EXPECT_TRUE(queued("/updateroute/701/1/1"));
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPaintChanged});
         }},
        {"paint_free_still_paints", 202, "/drawship/", 1, "ok",
         [](AnswerTest&) {
             Lib::select0 = 501;
             Lib::select1 = 1;
         },
         [](AnswerTest& t) {
             // No price was reserved, so nothing is charged, but the paint still has to be applied
             // and confirmed.
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPaintChanged});
         }},
        {"paint_route_courier_of_a_space_gone", 202, "/drawship/", 1, "ok",
         [](AnswerTest& t) {
             // The space may be gone by the time the answer arrives. The paint was bought, so the
             // courier's entry and the gold still change, but there is no space to show in a panel
             // or to update on the server.
             t.map->selItem = nullptr;
             Lib::select0 = 501;
             Lib::select1 = 1;
             Lib::dGold = 10;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonInt(courier(501), "drawId"), 1);
             EXPECT_EQ(Lib::goldAmount(), 490);
             EXPECT_EQ(t.map->openPanel, nullptr);
             EXPECT_TRUE(Lib::v_url.empty());
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPaintChanged});
         }},
        {"paint_no", 202, "/drawship/", 1, "no", [](AnswerTest&) { Lib::select1 = 1; },
         [](AnswerTest& t) {
             EXPECT_EQ(t.route->drawId, 0);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPaintFailed});
         }},
        {"paint_listed_courier_on_a_route", 204, "/drawship/", 1, "ok",
         [](AnswerTest& t) {
             openCourierPanel(t);
             Lib::select0 = 501;
             Lib::select1 = 1;
         },
         [](AnswerTest& t) {
             // The request came from the list and not from a selected space, so the space has to
             // be found through the courier it carries.
             EXPECT_EQ(t.route->drawId, 1);
             EXPECT_TRUE(queued("/updateroute/701/1/1"));
             ASSERT_NE(myShip::instance, nullptr);
             // The list is filled again after the paint and must still show both couriers.
             EXPECT_EQ(myShip::instance->rowCount, 2);
         }},
        {"paint_listed_courier_on_no_space", 204, "/drawship/", 1, "ok",
         [](AnswerTest&) {
             Lib::select0 = 502;
             Lib::select1 = 3;
         },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonInt(courier(502), "drawId"), 3);
             // Courier 502 is on no route, so there is no route record to update and nothing may
             // be queued.
             EXPECT_TRUE(Lib::v_url.empty());
         }},
        {"paint_space", 209, "/drawdock/", 1, "ok",
         [](AnswerTest& t) {
             t.map->selItem = t.idle;
             Lib::select0 = 302;
             Lib::select1 = 1;
             Lib::dGold = 20;
             // The experience of a paint comes from this list: paint 1 is worth 30, so the build
             // degree goes from 500 to 530.
             Lib::jsonDockDraws = testsupport::preparedDocument(
                 R"([{"objId": 0, "exp": 0}, {"objId": 1, "exp": 30}])");
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::BuildExp[0], 530);
             EXPECT_EQ(t.counter(&MyMap::buildLabel), "530");
             EXPECT_EQ(Lib::goldAmount(), 480);
             ASSERT_NE(t.map->openPanel, nullptr);
             // The build degree's flight over the panel, with its text.
             engine::Node* flight = t.map->openPanel->getChildByTag(kBuildExpFlight);
             ASSERT_NE(flight, nullptr);
             EXPECT_NE(flight->getChildByTag(Lib::kTagFloatingText), nullptr);
             // Success is shown by the flight alone; a dialog would cover it.
             EXPECT_TRUE(t.notices().empty());
         }},
        {"paint_space_no", 209, "/drawdock/", 1, "no",
         [](AnswerTest& t) { t.map->selItem = t.idle; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::BuildExp[0], 500);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kPaintFailed});
         }},
        {"sell_idle_courier", 206, "/sellship/", 1, "ok", [](AnswerTest&) { Lib::select0 = 502; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 1);
             EXPECT_EQ(Lib::Sliver, 2000 + Lib::sliverSaleShip);
             // shipNum leaves out couriers on a route: there are two entries but it starts at 1,
             // so selling the idle one brings it to 0.
             EXPECT_EQ(Lib::shipNum, 0);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"出售成功"});
         }},
        {"sell_travelling_courier", 206, "/sellship/", 1, "ok",
         [](AnswerTest&) { Lib::select0 = 501; },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 1);
             // The entry goes, but the courier was travelling and never part of shipNum, so the
             // count stays at 1.
             EXPECT_EQ(Lib::shipNum, 1);
         }},
        {"sell_no", 206, "/sellship/", 1, "no", [](AnswerTest&) { Lib::select0 = 502; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 2);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"出售失败!"});
         }},
        {"upgrade", 205, "/upgradeship/", 1, "ok",
         [](AnswerTest&) {
             Lib::isToshengji = true;
             // An upgrade uses up the stone limit, which the fixture sets to 5: of 6 stones, 1 is
             // left.
             Lib::ustone = 6;
         },
         [](AnswerTest& t) {
             EXPECT_FALSE(Lib::isToshengji);
             EXPECT_EQ(Lib::ustone, 1);
             EXPECT_EQ(Lib::jsonInt(courier(501), "lv"), 2);
             // Courier 501 travels on this space, so the level is raised in both places and the
             // new one is sent to the server.
             EXPECT_EQ(t.route->lv, 2);
             EXPECT_TRUE(queued("/updateroute/701/2/0"));
             EXPECT_EQ(t.notices(), std::vector<std::string>{kUpgraded});
         }},
        {"upgrade_no_still_ends_the_dialog", 205, "/upgradeship/", 1, "no",
         [](AnswerTest&) { Lib::isToshengji = true; },
         [](AnswerTest& t) {
             // The flag has to be cleared on a refusal too, or the game would go on as if the
             // upgrade were still open.
             EXPECT_FALSE(Lib::isToshengji);
             EXPECT_EQ(Lib::jsonInt(courier(501), "lv"), 1);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"加速失败！"});
         }},
        {"background_upgrade_changes_nothing", 207, "/upgradeship/", 0, "no", nullptr,
         [](AnswerTest& t) {
             // Kind 207 only reports an upgrade that the client has already applied, so not even a
             // refusal changes the level or shows a dialog.
             EXPECT_EQ(Lib::jsonInt(courier(501), "lv"), 1);
             EXPECT_TRUE(t.notices().empty());
         }},
        {"experience_top_up_takes_what_it_named", 258, "/upgradeship/", 0, "ok",
         [](AnswerTest& t) {
             openCourierPanel(t);
             // Index 1 in the courier list is courier 502, which the check looks up by id.
             Lib::jsonIndex = 1;
             Lib::setGoldAmount(100);
             myShip::tempbuman1 = 15;
         },
         [](AnswerTest& t) {
             // The 15 points cost 1 gold and the 30 in the next row cost 3, which fits one gold
             // for every full ten points.
             EXPECT_EQ(Lib::goldAmount(), 99);
             // What the client takes must equal the gold named in the request, or its balance
             // would drift away from the server's.
             EXPECT_EQ(100 - Lib::goldAmount(), goldSent(t));
             EXPECT_EQ(Lib::jsonInt(courier(502), "exp_ship"), 15);
             ASSERT_NE(myShip::instance, nullptr);
             // The upgrade goes on after the top-up: its dialog is shown again and the flag stays
             // set for the next step.
             EXPECT_NE(myShip::instance->getChildByTag(myShip::kTagUpgradeDialog), nullptr);
             EXPECT_TRUE(Lib::isToshengji);
             EXPECT_TRUE(t.notices().empty());
         }},
        {"experience_top_up_with_the_panel_closed", 258, "/upgradeship/", 0, "ok",
         [](AnswerTest&) {
             Lib::jsonIndex = 1;
             myShip::tempbuman1 = 30;
         },
         [](AnswerTest&) {
             // The panel may be closed before the answer arrives. Gold and experience are settled
             // all the same, and the panel is not opened again.
             EXPECT_EQ(Lib::goldAmount(), 497);
             EXPECT_EQ(Lib::jsonInt(courier(502), "exp_ship"), 30);
             EXPECT_EQ(myShip::instance, nullptr);
         }},
        {"experience_top_up_refused", 258, "/upgradeship/", 0, "no",
         [](AnswerTest&) { myShip::tempbuman1 = 15; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::goldAmount(), 500);
             // A refused top-up uses the text of a network failure, and the gold stays untouched.
             EXPECT_EQ(t.notices(), std::vector<std::string>{kNetworkFailure});
         }},
        {"stone_top_up", 259, "/buystone/", 0, "ok",
         [](AnswerTest& t) {
             openCourierPanel(t);
             myShip::tempbuman2 = 3;
         },
         [](AnswerTest&) {
             // Three stones at one gold each; afterwards the stock stands at the limit of 5.
             EXPECT_EQ(Lib::goldAmount(), 497);
             EXPECT_EQ(Lib::ustone, 5);
             ASSERT_NE(myShip::instance, nullptr);
             EXPECT_NE(myShip::instance->getChildByTag(myShip::kTagUpgradeDialog), nullptr);
             // The dialog must come back on top of the list without replacing it.
             EXPECT_NE(testsupport::findByType<QvCxControl::QvCxList>(myShip::instance), nullptr);
         }},
        {"automatic_top_up_with_stones_missing", 260, "/upgradeship/", 0, "ok",
         [](AnswerTest&) {
             Lib::isToshengji = true;
             Lib::jsonIndex = 1;
             Lib::setGoldAmount(100);
             myShip::tempbuman1 = 15;
             myShip::tempbuman2 = 3;
         },
         [](AnswerTest& t) {
             // One request pays for both shortages: 1 gold for the 15 points and 3 for the three
             // stones, so 100 becomes 96.
             EXPECT_EQ(Lib::goldAmount(), 96);
             EXPECT_EQ(100 - Lib::goldAmount(), goldSent(t));
             EXPECT_EQ(Lib::ustone, 0);
             // The automatic top-up also carries out the upgrade: the level rises, the experience
             // starts again at 0, and the flag is cleared.
             EXPECT_EQ(Lib::jsonInt(courier(502), "lv"), 3);
             EXPECT_EQ(Lib::jsonInt(courier(502), "exp_ship"), 0);
             EXPECT_FALSE(Lib::isToshengji);
             EXPECT_EQ(t.notices(), std::vector<std::string>{kUpgraded});
         }},
        {"automatic_top_up_with_the_stones_there", 260, "/upgradeship/", 0, "ok",
         [](AnswerTest&) {
             Lib::jsonIndex = 1;
             Lib::ustone = 6;
             Lib::setGoldAmount(100);
             myShip::tempbuman1 = 15;
         },
         [](AnswerTest&) {
             // With enough stones in stock none are bought: the upgrade takes 5 of the 6, and only
             // the 1 gold for experience is charged.
             EXPECT_EQ(Lib::ustone, 1);
             EXPECT_EQ(Lib::goldAmount(), 99);
         }},
    };
    for (const Row& row : rows) run(row);
}

// Where only "no" refuses, any other text is taken as a confirmation.
TEST_F(CourierAnswers, MalformedAnswersCountAsConfirmations) {
    // The hex escape ends before the g, which is no hex digit, so the text starts with a control
    // character. It is neither ok, no nor a number.
    const char* const garbled = "\x01garbled";
    // These are the opposite of the strict purchase answers: paint, upgrade, sale and item use all
    // take full effect, down to the gold charged and the bag row removed.
    const Row rows[] = {
        {"paint_route_courier", 202, "/drawship/", 1, garbled, nullptr,
         [](AnswerTest& t) { EXPECT_EQ(t.notices(), std::vector<std::string>{kPaintChanged}); }},
        {"paint_listed_courier", 204, "/drawship/", 1, garbled, nullptr,
         [](AnswerTest& t) { EXPECT_EQ(t.notices(), std::vector<std::string>{kPaintChanged}); }},
        {"upgrade", 205, "/upgradeship/", 1, garbled, nullptr,
         [](AnswerTest& t) { EXPECT_EQ(t.notices(), std::vector<std::string>{kUpgraded}); }},
        {"sell_courier", 206, "/sellship/", 1, garbled, [](AnswerTest&) { Lib::select0 = 502; },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 1); }},
        {"paint_space", 209, "/drawdock/", 1, garbled,
         [](AnswerTest& t) {
             t.map->selItem = t.idle;
             // The reserved 5 gold is taken as it would be after ok: 500 - 5 = 495.
             Lib::dGold = 5;
         },
         [](AnswerTest&) { EXPECT_EQ(Lib::goldAmount(), 495); }},
        {"use_item", 221, "/usestuff/", 1, garbled, [](AnswerTest&) { Lib::select0 = 7; },
         [](AnswerTest&) { EXPECT_TRUE(bagRow(7).isNull()); }},
        {"sell_item", 222, "/sellstuff/", 1, garbled, [](AnswerTest&) { Lib::select1 = 8; },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonInt(bagRow(8), "count"), 1); }},
    };
    for (const Row& row : rows) run(row);
}

// objIndex decides what a used item does: -100 is the VIP card, -99 the courier level card, and
// -98, -97 and -96 are the experience, speed and income bonuses. Other values, such as 11, stand
// for the thing a card gives. Using an item names its bag row in select0, while selling one names
// it in select1.
TEST_F(CourierAnswers, BagItemsUsedAndSold) {
    const Row rows[] = {
        {"vip_card", 221, "/usestuff/", 1, "ok",
         [](AnswerTest& t) {
             openBag(t);
             Lib::objIndex = -100;
             Lib::select0 = 7;
             // For the VIP card select1 is the level it grants, here 3.
             Lib::select1 = 3;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::vip, 3);
             EXPECT_EQ(t.counter(&MyMap::vipLabel), "3");
             // The last piece of an item takes its row with it, so the refreshed bag lists only
             // one row; with pieces left, as for id 8, only the count drops.
             EXPECT_TRUE(bagRow(7).isNull());
             EXPECT_EQ(Lib::state, myFriend::kViewBag);
             ASSERT_NE(myFriend::instance, nullptr);
             EXPECT_EQ(myFriend::instance->rowCount, 1);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"使用成功！"});
         }},
        {"level_card", 221, "/usestuff/", 1, "ok",
         [](AnswerTest&) {
             Lib::objIndex = -99;
             Lib::select0 = 8;
             Lib::shipJsonIndex = 0;
         },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonInt(courier(501), "lv"), 2);
             // The card raises the courier at shipJsonIndex. The upgrade report queued next works
             // on jsonIndex, so the handler has to copy the index over first.
             EXPECT_EQ(Lib::jsonIndex, 0);
             EXPECT_EQ(Lib::jsonInt(bagRow(8), "count"), 1);
             EXPECT_TRUE(queued("/upgradeship/"));
         }},
        {"experience_bonus", 221, "/usestuff/", 1, "ok",
         [](AnswerTest&) {
             Lib::objIndex = -98;
             Lib::select0 = 7;
         },
         [](AnswerTest& t) {
             EXPECT_TRUE(myDb::isExp);
             // The bonus has to show on the map as well; the flag alone would speed up the numbers
             // without telling the player.
             EXPECT_NE(t.map->expIcon, nullptr);
         }},
        {"income_bonus", 221, "/usestuff/", 1, "ok", [](AnswerTest&) { Lib::objIndex = -96; },
         [](AnswerTest& t) {
             EXPECT_TRUE(myDb::isIncome);
             EXPECT_NE(t.map->incomeIcon, nullptr);
         }},
        {"speed_bonus", 221, "/usestuff/", 1, "ok", [](AnswerTest&) { Lib::objIndex = -97; },
         [](AnswerTest&) { EXPECT_TRUE(myDb::isSpeed); }},
        {"building_card_from_the_closed_bag", 221, "/usestuff/", 0, "ok",
         [](AnswerTest&) {
             Lib::objIndex = 11;
             Lib::bigType = 4;
             Lib::select0 = 8;
         },
         [](AnswerTest& t) {
             // The card was played outside the bag, so no view is there to refresh. One piece is
             // still taken off, 2 - 1 = 1, and no dialog appears.
             EXPECT_EQ(Lib::jsonInt(bagRow(8), "count"), 1);
             EXPECT_TRUE(t.notices().empty());
         }},
        {"use_no", 221, "/usestuff/", 1, "no",
         [](AnswerTest&) {
             Lib::objIndex = -100;
             Lib::select0 = 7;
             Lib::select1 = 3;
         },
         [](AnswerTest& t) {
             // A refusal keeps both the old VIP level and the card.
             EXPECT_EQ(Lib::vip, 0);
             EXPECT_FALSE(bagRow(7).isNull());
             EXPECT_EQ(t.notices(), std::vector<std::string>{"使用失败！"});
         }},
        {"sell_item", 222, "/sellstuff/", 1, "ok",
         [](AnswerTest& t) {
             openBag(t);
             Lib::select1 = 8;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::Sliver, 2000 + Lib::sliver_saleItem);
             // Only one of the two pieces is sold, so the row stays and the bag still lists two
             // rows.
             EXPECT_EQ(Lib::jsonInt(bagRow(8), "count"), 1);
             EXPECT_EQ(Lib::state, myFriend::kViewBag);
             EXPECT_EQ(myFriend::instance->rowCount, 2);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"出售成功"});
         }},
        {"sell_item_no", 222, "/sellstuff/", 1, "no", [](AnswerTest&) { Lib::select1 = 8; },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::Sliver, 2000);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"出售失败"});
         }},
    };
    for (const Row& row : rows) run(row);
}

// The courier list filled courier 502's experience to its level's need
// (200) before it queued the item with the value it had (7).
TEST_F(CourierAnswers, RefusedExperienceItemPutsTheCourierExperienceBack) {
    // A refusal and a failed transfer must both restore 7. After a successful use the experience
    // has been spent on the level, so it is 0.
    const struct {
        const char* name;
        int status;
        const char* body;
        int expShip;
    } cases[] = {
        {"refused", 200, "no", 7},
        {"failed in transport", 500, "", 7},
        {"used", 200, "ok", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshMap();
        Lib::objIndex = -99;
        Lib::select0 = 8;
        Lib::shipJsonIndex = 1;
        // Puts the courier into the state the list leaves behind when it queues the item.
        Lib::jsonIship[1]["exp_ship"] = 200;
        testserver::Script script;
        script.status = c.status;
        script.body = c.body;
        script.once = true;
        server.script("/usestuff/", script);
        // The last two arguments travel with the request: the courier's id and the experience to
        // put back. The handler relies on them because the entry itself already says 200.
        MyMap::addUrl("/usestuff/", 221, 1, 502, 7);
        // A used card may queue a report of the upgrade, so the wait ends as soon as the front is
        // no longer this request, not only when the queue is empty.
        ASSERT_TRUE(
            stage.stepUntil([] { return Lib::v_url.empty() || Lib::v_urlState.front() != 221; }));
        EXPECT_EQ(Lib::jsonInt(courier(502), "exp_ship"), c.expShip);
    }
}

} // namespace
