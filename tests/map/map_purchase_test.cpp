// What the map does in place on a built city, played with a finger: a bought
// building placed on a tapped plot with its costs, HUD and request; the VIP
// card bought on its panel; the four accelerations at their gold boundary and
// as a VIP free use; a courier's level and paint on two spaces that carry it;
// and a panel that goes by its own button while a request blocks the map.
#include "core/myDb.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/textures/TextureCache.h"
#include "lists/ShopShip.h"
#include "lists/wexItem.h"
#include "panels/subLayer.h"
#include "tests/map/MapPlayStage.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Vec2;
using testsupport::MapPlayTest;

class MapPurchase : public MapPlayTest {
protected:
    ShopShip* shop() const {
        for (engine::Node* child : map->getChildren())
            if (auto* s = dynamic_cast<ShopShip*>(child)) return s;
        return nullptr;
    }
    // Waiting in the statics as the shop or the bag leaves it: object 5 of
    // shop type 4, 20 construction points, 30 gold and 40 silver.
    static void chooseBuilding() {
        Lib::objIndex = 5;
        Lib::typeIndex = 4;
        Lib::maxTimes = 60;
        Lib::income = 30;
        Lib::getExp = 5;
        Lib::dBuildExp = 20;
        Lib::dGold = 30;
        Lib::dSliver = 40;
    }
};

// A building waiting for its plot goes on the tapped free plot: gold,
// silver and construction are booked and shown, the plot becomes a
// building under construction with its reward flight and build-degree
// figure, and its request names area 3, construction 120, plot 57, object 5
// and shop type 4.
TEST_F(MapPurchase, BuildingWaitingForItsPlotGoesOnTheTappedPlot) {
    buildCity(Lib::myUid, [] {
        Lib::jsonScence[0]["id"] = 3;
        Lib::BuildExp[0] = 100;
        Lib::jsonMapInfo[0]["id"] = 57;
    });
    MySprite* plot = object(57);
    ASSERT_NE(plot, nullptr);
    // Building 5's picture, 120 x 90, among the downloaded pictures.
    testsupport::TempDir downloads;
    downloads.write("build5.png",
                    testsupport::pngBytes(120, 90, 3, std::vector<unsigned char>(120 * 90 * 3)));
    engine::FileUtils::getInstance()->setWritablePath(downloads.path());
    chooseBuilding();
    map->isBuyBuild = true;
    map->addJiantou();
    EXPECT_NE(plot->getChildByTag(10019), nullptr);
    ASSERT_TRUE(tapObject(plot));
    EXPECT_FALSE(map->isBuyBuild);
    EXPECT_EQ(plot->getChildByTag(10019), nullptr) << "arrows gone";
    EXPECT_EQ(plot->type, MySprite::TYPE_BUILD);
    EXPECT_EQ(plot->state, 1);
    EXPECT_EQ(plot->objId, 5);
    EXPECT_EQ(plot->income, 30);
    EXPECT_EQ(plot->exp, 5);
    EXPECT_EQ(plot->maxTime, 60);
    EXPECT_NE(plot->getChildByTag(MyMap::kTagObject), nullptr) << "foundation";
    EXPECT_EQ(Lib::goldAmount(), 470);
    EXPECT_EQ(Lib::Sliver, 1960);
    EXPECT_EQ(Lib::BuildExp[0], 120);
    EXPECT_EQ(Lib::dGold, 0);
    EXPECT_EQ(Lib::dSliver, 0);
    EXPECT_EQ(Lib::dBuildExp, 20) << "kept for a refusal";
    EXPECT_EQ(map->goldLabel->getString(), "470");
    EXPECT_EQ(map->silverLabel->getString(), "1960");
    EXPECT_EQ(map->buildLabel->getString(), "120");
    EXPECT_EQ(queued(), "/buyBuild/10023/3/120/57/5/4/2");
    EXPECT_EQ(queuedKind(), 163);
    EXPECT_EQ(Lib::v_urlType.back(), 0) << "in the background";
    bool flying = false;
    for (engine::Node* child : map->getChildren())
        if (child->numberOfRunningActions() > 0 && child->getTag() == 0) flying = true;
    EXPECT_TRUE(flying) << "the reward flight";
    EXPECT_NE(plot->getChildByTag(MySprite::kTagBuildExpReward), nullptr) << "build-degree figure";
    EXPECT_EQ(plot->buildw, 120) << "the size of build5's picture";
    EXPECT_EQ(plot->buildH, 90);
    const Vec2 offset = MyMap::objInfo(4, 5);
    EXPECT_FLOAT_EQ(plot->buildAnchor.x, Lib::padXy(offset.x) / 120);
    EXPECT_FLOAT_EQ(plot->buildAnchor.y, (90 - Lib::padXy(offset.y)) / 90);
    picture("bought_building");
    clearQueue();
    engine::FileUtils::getInstance()->setWritablePath("");
}

// A building paid in the shop goes at once only on a free plot; with a
// parking space still selected (the no-courier dialog opened the shop) the
// free plots get their arrows instead.
TEST_F(MapPurchase, ShopPurchasePlacesAtOnceOnlyFromAFreePlot) {
    for (bool fromPlot : {true, false}) {
        SCOPED_TRACE(fromPlot ? "from a free plot" : "with a parking space selected");
        buildCity(Lib::myUid);
        MySprite* plot = object(testsupport::kFreePlot);
        if (fromPlot) {
            ASSERT_TRUE(tapObject(plot));
        } else {
            map->selItem = object(testsupport::kDockIdle);
            map->isBuyBuild = true;
            Loading::shopState = 140;
            ShopShip* opened = new ShopShip();
            map->addChild(opened, 0, 140);
            opened->release();
        }
        ShopShip* s = shop();
        ASSERT_NE(s, nullptr);
        stage.stepFrames(30);
        // The card, then the buy button of its dialog.
        wexItem* card = testsupport::findByType<wexItem>(s);
        ASSERT_NE(card, nullptr);
        stage.tapNode(card);
        stage.stepFrames(1);
        ASSERT_EQ(Message::state, ShopShip::kDialogBuilding);
        ASSERT_TRUE(tapButton(s->getChildByTag(Message::kTagDialog), 1));
        stage.stepFrames(1);
        EXPECT_EQ(plot->type, fromPlot ? MySprite::TYPE_BUILD : MySprite::TYPE_GROUND);
        EXPECT_EQ(plot->getChildByTag(10019) != nullptr, !fromPlot);
        EXPECT_EQ(map->isBuyBuild, !fromPlot);
        EXPECT_EQ(queued(), fromPlot ? "/buyBuild/10023/1/520/9003/1/4/2" : "-");
        EXPECT_EQ(object(testsupport::kDockIdle)->type, MySprite::TYPE_DOCK);
        clearQueue();
        stage.teardown();
    }
}

// The VIP card's buy button on its panel, by what the shop lists.
TEST_F(MapPurchase, VipCardBuyButton) {
    const struct {
        const char* name;
        const char* stuffs;
        int gold;
        const char* path;
        int dialog;
        bool open;
    } cases[] = {
        {"gold enough", R"([{"objId": -100, "price": 10, "moneyType": 0}])", 10, "/buystuff/", 0,
         false},
        {"one gold short", R"([{"objId": -100, "price": 10, "moneyType": 0}])", 9, "-", 100, true},
        {"silver short", R"([{"objId": -100, "price": 5000, "moneyType": 1}])", 500, "-", 101,
         true},
        {"the last card counts", R"([{"objId": -100, "price": 1, "moneyType": 0},
          {"objId": 5, "price": 1, "moneyType": 0},
          {"objId": -100, "price": 900, "moneyType": 0}])",
         500, "-", 100, true},
        {"no card listed", R"([{"objId": 5, "price": 1, "moneyType": 0}])", 500, "-", 0, true},
        {"neither gold nor silver", R"([{"objId": -100, "price": 1, "moneyType": 2}])", 500, "-", 0,
         true},
    };
    buildCity(Lib::myUid);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::jsonShop["stuffs"] = testsupport::preparedDocument(c.stuffs);
        Lib::setGoldAmount(c.gold);
        Lib::select0 = 77;
        Message::state = 0;
        stage.tapNode(map->getChildByTag(10044));
        ASSERT_NE(map->openPanel, nullptr);
        ASSERT_TRUE(tapButton(map->openPanel, 113));
        EXPECT_EQ(queued(), c.path);
        EXPECT_EQ(Message::state, c.dialog);
        EXPECT_EQ(map->openPanel != nullptr, c.open);
        if (*c.path != '-') EXPECT_EQ(Lib::select0, 0);
        clearQueue();
        MyMap::removeUntouch();
        map->removeChildByTag(Message::kTagDialog);
        if (map->openPanel) tapButton(map->openPanel, 119);
        stage.stepFrames(30);
        EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
    }
}

// Each acceleration offered by a tap and confirmed by a tap on OK: queued
// with exactly the price in gold, refused one gold short, free for a VIP
// player with free uses left.
TEST_F(MapPurchase, AccelerationsAtTheirGoldBoundaryAndForAVip) {
    using namespace testsupport;
    struct Offer {
        const char* name;
        int kind;
        const char* path;
    };
    const Offer offers[] = {
        {"parking space construction", 108, "/dock_accelerate/"},
        {"building construction", 109, "/building_accelerate/"},
        {"route", 110, "/route_accelerate/"},
        {"production", 111, "/build_accelerate/"},
    };
    const struct {
        const char* name;
        int goldOverPrice, vip, used;
        bool queued;
        int dGold, usedAfter;
    } rows[] = {
        {"exactly the price", 0, 0, 0, true, -1, 0},
        {"one gold short", -1, 0, 0, false, 0, 0},
        {"VIP free use", -1, 1, 2, true, 0, 3},
    };
    buildCity(Lib::myUid);
    for (const Offer& offer : offers)
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(offer.name) + ", " + row.name);
            Lib::vip = row.vip;
            myDb::count_vipSpeed = row.used;
            Lib::dGold = 0;
            // The price each offer asks: the routes and productions by income.
            const int price =
                offer.kind == 108 ? Lib::dockSpeed_Incom
                : offer.kind == 109
                    ? Lib::dijiSpeed_Incom
                    : MyMap::speedGold(offer.kind == 110 ? object(kDockRoute)->income
                                                         : object(kBuildingProducing)->income);
            Lib::setGoldAmount(price + row.goldOverPrice);
            switch (offer.kind) {
            case 108: tapObject(object(kDockBuilding)); break;
            case 109: tapObject(object(kBuildingBuilding)); break;
            case 110:
                tapObject(object(kDockRoute));
                ASSERT_NE(map->openPanel, nullptr);
                tapButton(map->openPanel, 9);
                break;
            case 111:
                tapObject(object(kBuildingProducing));
                tapButton(map->getChildByTag(MyMap::kTagRingMenu), 43);
                break;
            }
            ASSERT_EQ(Message::state, offer.kind);
            ASSERT_TRUE(tapButton(dialog(), 113));
            EXPECT_EQ(queued(), row.queued ? offer.path : "-");
            EXPECT_EQ(Lib::dGold, row.dGold < 0 ? price : row.dGold);
            EXPECT_EQ(myDb::count_vipSpeed, row.usedAfter);
            if (!row.queued) {
                EXPECT_EQ(Message::state, 86) << "not enough gold";
            }
            clearQueue();
            MyMap::removeUntouch();
            map->removeChildByTag(Message::kTagDialog);
            if (map->openPanel) tapButton(map->openPanel, 127);
            stage.stepFrames(30);
            EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
        }
    Lib::vip = 0;
    myDb::count_vipSpeed = 0;
}

// Two parking spaces carry courier 501: its level goes to the first only,
// which tells the server; its paint shows on both.
TEST_F(MapPurchase, CourierLevelGoesToItsFirstSpaceAndPaintToBoth) {
    buildCity(Lib::myUid, [] {
        Lib::jsonRoute[0]["state"] = 0; // ready: the courier stands on its space
        Json::Value second = Lib::jsonRoute[0];
        second["id"] = 702;
        Lib::jsonRoute.append(second);
        Lib::jsonDock[2]["routeId"] = 702;
        Lib::jsonDock[2]["state"] = 2;
        Lib::jsonIship[0]["speed"] = 7;
        Lib::jsonIship[0]["oil"] = 6;
        Lib::jsonIship[0]["income"] = 90;
    });
    MySprite* first = nullptr;
    MySprite* second = nullptr;
    for (MySprite* o : map->mapObjects)
        if (o->type == MySprite::TYPE_DOCK && o->sid == 501) (first ? second : first) = o;
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->shipShown && second->shipShown);
    first->shipExpSent = second->shipExpSent = 9;
    map->updateShipVaule(0);
    EXPECT_EQ(Lib::jsonIship[0]["lv"].asInt(), 2);
    EXPECT_EQ(Lib::jsonIship[0]["exp_ship"].asInt(), 0);
    EXPECT_EQ(first->lv, 2);
    EXPECT_EQ(first->shipExpSent, 0);
    EXPECT_EQ(first->speed, 7);
    EXPECT_EQ(first->oilPerTrip, 6);
    EXPECT_EQ(first->baseIncome, 90);
    EXPECT_EQ(first->oil, 2) << "the route's own trip values stay";
    EXPECT_EQ(first->income, 30);
    EXPECT_EQ(second->lv, 1);
    EXPECT_EQ(second->shipExpSent, 9);
    EXPECT_EQ(queued(), "/updateroute/" + std::to_string(first->routeId) + "/2/0");
    EXPECT_EQ(Lib::v_url.size(), 1u);
    clearQueue();

    Lib::select0 = 501;
    Lib::select1 = 1;
    engine::Texture2D* paint = engine::TextureCache::getInstance()->addImage("ship1_1.png");
    ASSERT_NE(paint, nullptr);
    map->updateShipTu();
    for (MySprite* space : {first, second}) {
        engine::Node* figure = space->getChildByTag(MySprite::kTagShip);
        ASSERT_NE(figure, nullptr) << "the figure stays for the next departure";
        auto* picture = dynamic_cast<MySprite*>(figure->getChildByTag(MySprite::kTagShipPicture));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getTexture(), paint);
    }
}

// A parking space that has no state marker (a new one) gets one when a
// route is written into it.
TEST_F(MapPurchase, SpaceWithoutAMarkerGetsOneWithItsRoute) {
    buildCity(Lib::myUid);
    MySprite* space = object(testsupport::kDockNew);
    ASSERT_EQ(space->maoSprite, nullptr);
    map->updateDock(space, Lib::jsonRoute[0]);
    ASSERT_NE(space->maoSprite, nullptr);
    EXPECT_EQ(space->maoSprite->getParent(), space);
    EXPECT_EQ(space->state, 2);
}

// A panel closed by its own button while a blocking request runs goes
// after its animation; the map forgets it, so the frames after it read no
// freed panel.
TEST_F(MapPurchase, PanelClosedByItsOwnButtonDuringARequestIsForgotten) {
    buildCity(Lib::myUid);
    ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagButtonBar), 250));
    ASSERT_NE(map->openPanel, nullptr);
    MyMap::addUrl("/dailytop/", 233, 1);
    ASSERT_TRUE(MyMap::isAntouch);
    ASSERT_TRUE(tapButton(map->openPanel, 127));
    stage.stepFrames(30);
    EXPECT_EQ(map->openPanel, nullptr);
    EXPECT_EQ(map->getChildByTag(MyMap::kTagPanel), nullptr);
    clearQueue();
    MyMap::removeUntouch();
}

// A tap on a ready route's courier figure starts the trip, unless the food
// is short in the own city; a visitor may start it anyway.
TEST_F(MapPurchase, CourierFigureTapStartsTheTripOrAsksForFood) {
    const struct {
        const char* name;
        bool own;
        int food;
        bool starts;
        int dialog;
    } cases[] = {
        {"own city, food enough", true, 50, true, 0},
        {"own city, food short", true, 1, false, 121},
        {"friend's city, food short", false, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::uid = c.own ? Lib::myUid : "10031";
        buildCity(Lib::uid, [] {
            Lib::jsonRoute[0]["state"] = 0;
            // The route starts in the shown city, where the courier stands.
            Lib::jsonRoute[0]["uid"] = Lib::leadingInt(Lib::uid);
            Lib::jsonRoute[0]["u_to"] = Lib::uid == Lib::myUid ? 10031 : 10023;
        });
        for (std::vector<int>* v :
             {&Lib::v_shipStart_routeId, &Lib::v_shipStart_lv, &Lib::v_shipStart_drawId,
              &Lib::v_shipStart_time, &Lib::v_shipStart_from, &Lib::v_shipStart_to,
              &Lib::v_shipStart_formScenceId, &Lib::v_shipStart_toScenceId, &Lib::v_shipStart_oil,
              &Lib::v_shipStart_passnger, &Lib::v_shipStart_income, &Lib::v_shipStart_exp,
              &Lib::v_shipStart_endTime})
            v->clear();
        Lib::Oil = c.food;
        Message::state = 0;
        MySprite* space = object(testsupport::kDockRoute);
        engine::Node* figure = space->getChildByTag(MySprite::kTagShip);
        ASSERT_NE(figure, nullptr);
        stage.tapNode(figure);
        EXPECT_EQ(map->selItem, space);
        EXPECT_EQ(Message::state, c.dialog);
        EXPECT_EQ(Lib::v_shipStart_routeId.size(), c.starts ? 1u : 0u);
        EXPECT_EQ(space->canTouch, !c.starts);
        endMapStage(stage);
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
    }
    Lib::Oil = 50;
}

// Answers and buttons about the selected object do nothing without one.
TEST_F(MapPurchase, NothingSelectedNothingDone) {
    buildCity(Lib::myUid);
    tapButton(map->getChildByTag(MyMap::kTagButtonBar), 251);
    ASSERT_NE(map->openPanel, nullptr);
    for (int kind : {88, 92, 108, 109, 110, 111}) {
        SCOPED_TRACE(kind);
        map->selItem = nullptr;
        Lib::addMessage("?", map, kind);
        ASSERT_TRUE(tapButton(dialog(), 113));
        EXPECT_TRUE(Lib::v_url.empty());
        EXPECT_NE(map->openPanel, nullptr) << "the panel stays";
    }
}

} // namespace
