// The paint and city-area chooser played from the map: courier and
// parking-space paints from the route panel with the price check, the
// request and the repaint on the map; the city-area chooser from the bar with
// the switch to an open area and the offer of a locked one; and the close
// button back to the screen below.
#include "lists/ShipTu.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "lists/ShopShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/lists/ListPanelStage.h"
#include "tests/support/ParseJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::parseJson;

namespace {

// clang-format off
const char* const kCourierPaints = R"([
  {"objId": 0, "shipId": 1, "speed": 0, "gold": 0, "price": 0},
  {"objId": 1, "shipId": 1, "speed": 5, "gold": 30, "price": 25},
  {"objId": 1, "shipId": 2, "speed": 5, "gold": 30, "price": 25},
  {"objId": 3, "shipId": 1, "speed": 9, "gold": 90, "price": 90}
])";
// Paint 1 costs nothing and gives no points, paint 2 costs 40 and gives 5. Paint 3 is the one the
// space wears in SetUp, so its 9 points are the ones given up on a repaint.
const char* const kDockPaints = R"([
  {"objId": 1, "gold": 0, "exp": 0}, {"objId": 2, "gold": 40, "exp": 5},
  {"objId": 3, "gold": 90, "exp": 9}
])";
// clang-format on

constexpr int kClose = 127;
// Tag of the confirm button in a dialog, passed to tapDialog; the tests pass 119 where they
// cancel.
constexpr int kOk = 113;

class PaintChooserTest : public listpanels::ListPanelTest {
protected:
    void SetUp() override {
        ListPanelTest::SetUp();
        Lib::jsonDraws = parseJson(kCourierPaints);
        Lib::jsonDockDraws = parseJson(kDockPaints);
        // Courier 501 of type 1 wears paint 3; the space wears paint 3.
        route->drawId = 3;
        route->objId = 3;
        route->routeState = MySprite::ROUTE_READY;
        // Its courier figure stands on it, with the courier's picture inside.
        MySprite* figure = MySprite::create();
        // If the picture can't be loaded, the figure stays without one. SetUp still passes then,
        // and the courier test fails at its wears check instead, because that helper rejects a
        // null sprite.
        if (MySprite* picture = MySprite::spriteWithFile("ship1_0.png"))
            figure->addChild(picture, 0, MySprite::kTagShipPicture);
        route->addChild(figure, 0, MySprite::kTagShip);
        route->shipShown = true;
        Loading::shopStateTemp = 0;
    }

    // The route panel of the selected parking space, as a tap on it opens it.
    void openRoutePanel() {
        map->selItem = route;
        map->addSubLayer(128);
        stage.stepFrames(30);
        // Taken with the route panel already open and the chooser not yet, so an equal list after
        // closing the chooser shows that it removed its own touch registrations and left the
        // panel's in place.
        belowChooser = testsupport::touchRegistrationLines();
    }
    static std::vector<std::string> texts(engine::Node* root) {
        std::vector<std::string> found;
        for (auto* label : testsupport::findAllByType<engine::LabelTTF>(root))
            found.push_back(label->getString());
        return found;
    }
    // Compares whole labels, not parts of them, so looking for "0" isn't satisfied by a label
    // reading "40".
    static bool showsText(engine::Node* root, const std::string& text) {
        for (const std::string& shown : texts(root))
            if (shown == text) return true;
        return false;
    }
    bool tapClose() { return tapOn(button(ShipTu::instance, kClose)); }
    // Compares texture pointers, which works because the cache hands back the same texture for the
    // same file name. The sprite's texture is tested first so that two nulls, from a missing
    // texture and a failed load, don't count as a match.
    static bool wears(engine::Sprite* sprite, const char* picture) {
        return sprite && sprite->getTexture() &&
               sprite->getTexture() == engine::TextureCache::getInstance()->addImage(picture);
    }

    std::vector<std::string> belowChooser;
};

TEST_F(PaintChooserTest, ACourierPaintIsCheckedConfirmedAndShownOnTheMap) {
    openRoutePanel();
    // The route panel has no button for it: its dispatch case opens it.
    engine::RefPtr<engine::Node> opener(engine::Node::create());
    opener->setTag(2);
    map->CallBack(opener.get());
    ShipTu* chooser = ShipTu::instance;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getParent(), map);
    EXPECT_EQ(Loading::shopState, 201);

    // The courier's own type only, and never the paint it wears.
    std::vector<wexItem*> shown = rows(chooser);
    // Of the four entries, the one with shipId 2 is for another type and objId 3 is already worn,
    // which leaves paints 0 and 1 in that order.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->drawId, 0);
    EXPECT_EQ(shown[1]->drawId, 1);
    EXPECT_EQ(shown[1]->courierId, 501);
    ASSERT_NE(shown[0]->coinPicture, nullptr);
    // The free row still has its coin node, but fully transparent, so the node's presence alone
    // doesn't tell a free paint from a paid one.
    EXPECT_EQ(shown[0]->coinPicture->getOpacity(), 0);
    EXPECT_TRUE(showsText(shown[0], msgText[40][0]));
    EXPECT_FALSE(showsText(shown[0], "20%"));
    EXPECT_TRUE(showsText(shown[1], "30"));
    EXPECT_TRUE(showsText(shown[1], "20%"));
    picture("paint_courier");

    // The free paint asks its own question; cancel leaves the chooser open.
    ASSERT_TRUE(tapOn(shown[0]));
    EXPECT_EQ(dialogText(chooser), msgText[41][0]);
    ASSERT_TRUE(tapDialog(chooser, 119));
    EXPECT_EQ(ShipTu::instance, chooser);

    // The check uses the paint's price (25), not the gold shown (30).
    Lib::setGoldAmount(27);
    ASSERT_TRUE(tapOn(shown[1]));
    // The 27 gold lies between the two figures, so a check against 30 would bring up the refusal,
    // state 86, instead of this question.
    EXPECT_EQ(Message::state, 69);
    // The question quotes the gold field, 30, while dGold holds the price field, 25, which is what
    // gets deducted.
    EXPECT_EQ(dialogText(chooser), "是否花30钞票给该快递员喷图?");
    EXPECT_EQ(Lib::dGold, 25);
    ASSERT_TRUE(tapDialog(chooser, kOk));
    // Confirming closes the chooser before the answer arrives, so the checks from here on go
    // through map and route and leave the local pointer alone.
    EXPECT_EQ(ShipTu::instance, nullptr);
    EXPECT_EQ(map->openPanel, nullptr) << "the route panel closes too";
    EXPECT_EQ(Loading::shopState, 201);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(asked("/drawship/10023/501/1"));
    EXPECT_EQ(route->drawId, 1);
    // 27 less the price of 25 leaves 2.
    EXPECT_EQ(Lib::goldAmount(), 2);
    engine::Node* figure = route->getChildByTag(MySprite::kTagShip);
    ASSERT_NE(figure, nullptr) << "the figure stays";
    EXPECT_TRUE(
        wears(dynamic_cast<engine::Sprite*>(figure->getChildByTag(MySprite::kTagShipPicture)),
              "ship1_1.png"));
    // The route panel was closed on confirming and is open again once the answer has been handled.
    ASSERT_NE(map->openPanel, nullptr);
    EXPECT_EQ(map->openPanel->state, 128);
}

TEST_F(PaintChooserTest, APaintTheGoldDoesNotCoverIsRefused) {
    openRoutePanel();
    // The node is never added to the tree, so this reference is what keeps it alive while CallBack
    // reads its tag.
    engine::RefPtr<engine::Node> opener(engine::Node::create());
    opener->setTag(2);
    map->CallBack(opener.get());
    ASSERT_NE(ShipTu::instance, nullptr);
    // One below the price of 25, the nearest amount that must be refused.
    Lib::setGoldAmount(24);
    ASSERT_TRUE(tapOn(rows(ShipTu::instance).at(1)));
    EXPECT_EQ(Message::state, 86);
    EXPECT_EQ(dialogText(ShipTu::instance), msgText[2][0]);
    // Confirming the refusal only dismisses it: the chooser stays open and no request is queued.
    ASSERT_TRUE(tapDialog(ShipTu::instance, kOk));
    ASSERT_NE(ShipTu::instance, nullptr);
    EXPECT_TRUE(Lib::v_url.empty());
    ASSERT_TRUE(tapClose());
    stage.stepFrames(2);
    EXPECT_EQ(ShipTu::instance, nullptr);
    EXPECT_EQ(Loading::shopState, 0);
    EXPECT_EQ(testsupport::touchRegistrationLines(), belowChooser);
}

TEST_F(PaintChooserTest, AParkingSpacePaintIsCheckedConfirmedAndShownOnTheMap) {
    openRoutePanel();
    ASSERT_TRUE(tapOn(button(map->openPanel, 0)));
    ShipTu* chooser = ShipTu::instance;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(Loading::shopState, 208);
    std::vector<wexItem*> shown = rows(chooser);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->dockDrawId, 1);
    EXPECT_EQ(shown[1]->dockDrawId, 2);
    EXPECT_EQ(shown[1]->spaceId, 301);
    EXPECT_EQ(shown[0]->coinPicture->getOpacity(), 0);
    EXPECT_TRUE(showsText(shown[0], msgText[40][0]));
    EXPECT_TRUE(showsText(shown[0], "0")) << "the free paint's construction note";
    EXPECT_TRUE(showsText(shown[1], "40"));
    EXPECT_TRUE(showsText(shown[1], "5"));
    picture("paint_parking_space");

    // One short of the 40 asked. These paints have no separate price field, so the gold shown is
    // also the amount checked.
    Lib::setGoldAmount(39);
    ASSERT_TRUE(tapOn(shown[1]));
    EXPECT_EQ(Message::state, 86);
    ASSERT_TRUE(tapDialog(chooser, 119));

    Lib::setGoldAmount(100);
    // Read before confirming, because the repaint changes this total.
    const int points = Lib::BuildExp[Lib::scenceId];
    ASSERT_TRUE(tapOn(shown[1]));
    EXPECT_EQ(dialogText(chooser), "是否花40钞票给停车位喷图吗？");
    // The picture name is already set by the tap, before the confirmation; the space itself is
    // checked for it after the answer.
    EXPECT_EQ(Lib::ping, "ping2.png");
    ASSERT_TRUE(tapDialog(chooser, kOk));
    EXPECT_EQ(ShipTu::instance, nullptr);
    ASSERT_TRUE(settle());
    const std::string area = Lib::jsonText(Lib::jsonElement(Lib::jsonScence, Lib::scenceId), "id");
    // The request carries the new total: the worn paint's 9 points come off and paint 2's 5 go on,
    // a net loss of 4. The area is sent by its id from the list, not by its index.
    EXPECT_TRUE(asked("/drawdock/10023/301/2/" + area + "/" + std::to_string(points - 9 + 5)));
    EXPECT_EQ(Lib::goldAmount(), 60);
    EXPECT_EQ(Lib::BuildExp[Lib::scenceId], points - 9 + 5);
    EXPECT_TRUE(wears(route, "ping2.png"));
    ASSERT_NE(map->openPanel, nullptr);
    EXPECT_EQ(map->openPanel->state, 128);
}

// Reuses the paint fixture unchanged. These tests never open the route panel, so they compare
// touch registrations with bareMap, not belowChooser.
class CityChooserTest : public PaintChooserTest {};

TEST_F(CityChooserTest, AnOpenAreaIsShownAtOnce) {
    ASSERT_TRUE(tapBar(21));
    ShipTu* chooser = ShipTu::instance;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(map->getChildByTag(212), nullptr) << "added without a tag";
    // Two areas of the four, the open ones without the veil.
    std::vector<wexItem*> shown = rows(chooser);
    ASSERT_EQ(shown.size(), 2u);
    // An open area's row holds its picture alone; a locked one has three children.
    EXPECT_EQ(shown[1]->getChildrenCount(), 1u);
    picture("city_chooser");

    // Starts from area 0 so that tapping the second row is a real switch, to index 1.
    Lib::scenceId = 0;
    ASSERT_TRUE(tapOn(shown[1]));
    EXPECT_EQ(ShipTu::instance, nullptr);
    EXPECT_EQ(Lib::scenceId, 1);
    EXPECT_EQ(Lib::scenceIdQiehuan, 0);
    EXPECT_TRUE(Lib::isLoadMap);
    // Must hold before front() is called, which is undefined on an empty container.
    ASSERT_FALSE(Lib::v_url.empty());
    EXPECT_EQ(Lib::v_url.front(), "");
    EXPECT_EQ(Lib::v_urlState.front(), 142);
    EXPECT_TRUE(MyMap::isAntouch);
    EXPECT_TRUE(settle());
}

TEST_F(CityChooserTest, ALockedAreaIsOfferedInTheShop) {
    // Set before the chooser opens, so that its rows are built with the lock.
    Lib::jsonScence[1]["isLock"] = true;
    ASSERT_TRUE(tapBar(21));
    ShipTu* chooser = ShipTu::instance;
    ASSERT_NE(chooser, nullptr);
    std::vector<wexItem*> shown = rows(chooser);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->getChildrenCount(), 3u) << "picture, veil and lock";

    // In a friend's city the tap does nothing.
    Lib::isFriend = true;
    ASSERT_TRUE(tapOn(shown[1]));
    EXPECT_EQ(dialogOver(chooser), nullptr);
    Lib::isFriend = false;

    ASSERT_TRUE(tapOn(shown[1]));
    EXPECT_EQ(Message::state, 105);
    EXPECT_EQ(dialogText(chooser), msgText[63][0]);
    // The offer alone doesn't switch areas.
    EXPECT_EQ(Lib::scenceId, 0);
    ASSERT_TRUE(tapDialog(chooser, kOk));
    EXPECT_EQ(ShipTu::instance, nullptr);
    auto* shop = dynamic_cast<ShopShip*>(map->getChildByTag(211));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Loading::shopState, 211);
    ASSERT_TRUE(tapOn(button(shop, kClose)));
    stage.stepFrames(2);
    EXPECT_EQ(map->getChildByTag(211), nullptr);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bareMap);
}

TEST_F(CityChooserTest, OnlyTheAreasThatExistAreOfferedAndTheCloseButtonLeaves) {
    Lib::jsonScence = parseJson(R"([{"id": 1, "scenceId": 0, "isLock": false}])");
    ASSERT_TRUE(tapBar(21));
    ASSERT_NE(ShipTu::instance, nullptr);
    EXPECT_EQ(rows(ShipTu::instance).size(), 1u);
    // Looking for a second area must neither produce a row nor add an element to the list.
    EXPECT_EQ(Lib::jsonSize(Lib::jsonScence), 1) << "the document is not grown";
    ASSERT_TRUE(tapClose());
    stage.stepFrames(2);
    EXPECT_EQ(ShipTu::instance, nullptr);
    // A cleared instance pointer doesn't prove the node has left the map, so the tree is searched
    // as well.
    EXPECT_TRUE(testsupport::findAllByType<ShipTu>(map).empty());
    EXPECT_EQ(testsupport::touchRegistrationLines(), bareMap);
}

} // namespace
