// Shop purchases: the final-price rule, the money check and its
// reservation, what a tap on each tab's card opens or sets, and what each
// dialog answer queues.
#include "lists/MyItemListener.h"
#include "lists/ShopShip.h"

#include "core/Lib.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/ParseJson.h"
#include "tests/support/Stage.h"
#include "widgets/Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::parseJson;

namespace {

// The four couriers cover the purchase conditions. With vip -1 the player's level decides, -2 asks
// for VIP level 2 whatever the player's level, and 0 or no vip key at all marks a lottery prize
// that cannot be bought.
const char* const kShop = R"({
  "shipshops": [{"vip":-1,"lv":3,"objId":4,"description":"Van","price":100,"discount":10,
                 "moneyType":0,"shopType":2},
                {"vip":-2,"lv":9,"objId":5,"description":"Jet","price":100,"moneyType":1,
                 "shopType":2},
                {"vip":0,"objId":6,"description":"Prize"},
                {"objId":7,"description":"No vip key"}],
  "buildshops": [{"lv":3,"objId":8,"description":"Inn","price":50,"vip":-1,"discount":10,
                  "moneyType":1,"buidExp":5,"shopType":1,"times":60,"sliver":20,"exp":7}],
  "stuffs": [{"lv":1,"objId":9,"description":"Horn","id":31,"price":30,"vip":-1,
              "discount":10,"moneyType":0}],
  "expandshops": [{"lv":1,"objId":2,"id":41,"price":200,"vip":-1,"discount":5,"moneyType":0,
                   "description":"North"}],
  "oilshops": [{"sliver":40,"vip":-1,"discount":10,"oil":30,"dOil":5,"id":51}],
  "slivershops": [{"gold":10,"vip":-1,"discount":10,"sliver":1000,"dSliver":100,"id":61}],
  "goldshops": [{"gold":100,"dGlod":10,"id":71}]
})";

// Runs a shop on a live map but skips the real cards and dialogs where it can: tap() plays a touch
// on a card and answer() a pressed dialog button. The results are read from statics of Lib,
// Message, Loading and MyMap, so each one touched is set in SetUp or put back in TearDown.
class ShopPurchaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        Lib::jsonShop = parseJson(kShop);
        Lib::Lv = 5;
        Lib::vip = 0;
        // Both purses hold 100, so a price of 100 is just affordable and 101 is just too much.
        Lib::setGoldAmount(100);
        Lib::Sliver = 100;
        Lib::dGold = Lib::dSliver = 0;
        Message::state = 0;
        MyMap::isAntouch = false;
        Loading::isConn = true; // queued requests wait: no server here
        map = MyMap::create();
        scene = engine::Scene::create();
        scene->addChild(map);
        stage.runScene(scene);
        // The tab is chosen through this static and not through an argument, so it is set before
        // the shop is made.
        Loading::shopState = 140;
        shop = new ShopShip();
        map->addChild(shop, 0, 140);
        // From here the map owns the shop; the member is a plain pointer that is valid only until
        // the stage is torn down.
        shop->release();
    }
    void TearDown() override {
        // The queue is emptied before isConn is lowered below, so no request is left waiting when
        // the flag stops holding them back.
        MyMap::clearUrls();
        MyMap::isAntouch = false;
        Loading::isConn = false;
        stage.teardown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        Lib::jsonShop = Json::Value();
        Lib::to_jsonbuyShip = Json::Value();
        Lib::Lv = Lib::vip = Lib::Sliver = 0;
        Lib::setGoldAmount(0);
        Lib::dGold = Lib::dSliver = 0;
        Loading::shopState = 0;
        Message::state = 0;
    }

    void tap(int kind, int index) {
        engine::RefPtr<wexItem> row(new wexItem());
        row->release();
        // The row gets only its kind and index. initWith is not run, so no card is built and the
        // listener has to find the offer in Lib::jsonShop.
        row->kind = kind;
        row->index = index;
        MyItemListener().onClick(0, row.get(), 1, shop);
    }
    void answer(int dialog, int button) {
        // Message::state tells the handler which dialog is being answered and the item's tag which
        // button was pressed, so no dialog has to be open.
        Message::state = dialog;
        engine::RefPtr<engine::Node> item(engine::Node::create());
        item->setTag(button);
        shop->CallBack_M(item.get());
    }
    // The text of the dialog open over the shop, "" when none is.
    std::string dialogText() const {
        // The dialog opened last; the earlier ones were never answered here.
        engine::Node* dialog = nullptr;
        for (engine::Node* child : shop->getChildren())
            if (child->getTag() == Message::kTagDialog) dialog = child;
        std::string text;
        if (!dialog) return text;
        // The walk goes on while the text is empty, so the result is the first label in the dialog
        // that is not blank.
        testsupport::forEachNode(dialog, [&](engine::Node* node) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) text = label->getString();
            return text.empty();
        });
        return text;
    }

    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    MyMap* map = nullptr;
    ShopShip* shop = nullptr;
};

// Factors are tenths, and fractions are dropped: 25 at 7 is 17.5 and gives 17. A player with VIP
// pays by the offer's vip factor if it is 0 or more, otherwise by the discount. Discounts of 0, 10
// and -1 leave the price as it is.
TEST_F(ShopPurchaseTest, FinalPrice) {
    const struct {
        const char* name;
        int playerVip, price, vip, discount, expected;
    } cases[] = {
        {"discount without vip", 0, 25, -1, 7, 17},
        {"vip factor wins over the discount", 1, 25, 8, 5, 20},
        {"vip factor 0", 1, 25, 0, 5, 0},
        {"offer without vip factor: discount", 2, 25, -1, 5, 12},
        {"discount 0", 0, 25, -1, 0, 25},
        {"discount 10", 0, 25, -1, 10, 25},
        {"discount -1", 0, 25, -1, -1, 25},
        {"offer vip factor for a player without vip", 0, 25, 8, 10, 25},
        {"factor above 10 held to the int range", 1, 2147483647, 20, 0, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // jugePrice reads the player's VIP level from this static; only the offer's figures are
        // passed in.
        Lib::vip = c.playerVip;
        EXPECT_EQ(ShopShip::jugePrice(c.price, c.vip, c.discount), c.expected);
    }
}

TEST_F(ShopPurchaseTest, MoneyCheckReservesThePrice) {
    const struct {
        const char* name;
        int moneyType, price;
        std::string result;
        int dGold, dSliver;
    } cases[] = {
        {"gold equal to the price", 0, 100, "ok", 100, 0},
        {"gold short", 0, 101, "钞票不足，请充值！", 0, 0},
        {"silver equal to the price", 1, 100, "ok", 0, 100},
        {"silver short", 1, 101, "银币不足!请充值！", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both reservations start at zero so that each case shows only its own. A refused purchase
        // must leave them there.
        Lib::dGold = Lib::dSliver = 0;
        EXPECT_EQ(ShopShip::isCanBuy(c.moneyType, c.price), c.result);
        EXPECT_EQ(Lib::dGold, c.dGold);
        EXPECT_EQ(Lib::dSliver, c.dSliver);
    }
}

// The figures in the texts are worked out from the offer: 30 food plus 5 bonus is 35, 1000 silver
// plus 100 is 1100, and the area's 200 at discount 5 is 100. Picture names carry the objId, as in
// build8.png. The refusals share dialog 86.
TEST_F(ShopPurchaseTest, TapOpensTheDialogOfTheCard) {
    const struct {
        const char* name;
        int kind, index, playerLv, playerVip;
        int dialog; // 0: none
        std::string text;
        std::string picture; // Lib::str_png, "" where the tap sets none
    } cases[] = {
        {"courier at level", 139, 0, 5, 0, 123, "Van", "ship4_0.png"},
        {"courier above level", 139, 0, 2, 0, 86, "人物等级到3级解锁", ""},
        {"vip courier, vip 1", 139, 1, 5, 1, 86, "只有2级vip以上才能购买", ""},
        {"vip courier, vip 2, low level", 139, 1, 1, 2, 123, "Jet", "ship5_0.png"},
        {"lottery courier", 139, 2, 5, 0, 86, "只有抽奖才能抽到", ""},
        {"courier without vip key", 139, 3, 5, 0, 86, "只有抽奖才能抽到", ""},
        {"building", 140, 0, 5, 0, 124, "Inn", "build8.png"},
        {"building above level", 140, 0, 2, 0, 86, "人物等级到3级解锁", ""},
        {"item", 210, 0, 5, 0, 125, "Horn", "item9.png"},
        {"food", 198, 0, 5, 0, 121, "确定花40银币购买35食物吗？", ""},
        {"silver pack", 199, 0, 5, 0, 122, "确定花10钞票兑换1100银币吗？", ""},
        {"city area", 211, 0, 5, 0, 105, "North\n是否花100钞票购买?", ""},
        {"gold pack: no dialog", 165, 0, 0, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the dialog of the case before, so dialogText() cannot return an old text when
        // this tap opens nothing.
        shop->removeChildByTag(Message::kTagDialog);
        Message::state = 0;
        // Cleared so that an empty value afterwards shows the tap set no picture, as with refused
        // couriers.
        Lib::str_png = "";
        Lib::Lv = c.playerLv;
        Lib::vip = c.playerVip;
        tap(c.kind, c.index);
        EXPECT_EQ(Message::state, c.dialog);
        EXPECT_EQ(dialogText(), c.text);
        EXPECT_EQ(Lib::str_png, c.picture);
        // The index is stored even when the tap is refused or opens no dialog.
        EXPECT_EQ(Lib::jsonIndex, c.index);
    }
}

TEST_F(ShopPurchaseTest, TapsSetThePendingPurchase) {
    tap(198, 0);
    EXPECT_EQ(Lib::dSliver, 40);
    // For food these are the amount with its bonus (30 + 5), the offer's id and the silver price.
    EXPECT_EQ((std::vector<int>{Lib::select0, Lib::select1, Lib::select2}),
              (std::vector<int>{35, 51, 40}));

    tap(211, 0);
    EXPECT_EQ(Lib::dSliver, 0) << "every tap clears the reservations";
    EXPECT_EQ(Lib::dGold, 100);
    // For a city area, select1 is the offer's id, select2 the price after the discount (200 at 5
    // gives 100) and objIndex its objId.
    EXPECT_EQ(
        (std::vector<int>{Lib::select0, Lib::select1, Lib::select2, Lib::objIndex, Lib::moneyType}),
        (std::vector<int>{0, 41, 100, 2, 0}));

    tap(165, 0); // no host here: nothing starts, the values still wait
    EXPECT_EQ((std::vector<int>{Lib::smsSelect, Lib::select0, Lib::select1}),
              (std::vector<int>{0, 110, 71}));

    // 10 silver cannot pay the price of 40, so the tap opens dialog 101 in place of the purchase
    // question and reserves nothing.
    Lib::Sliver = 10;
    tap(198, 0);
    EXPECT_EQ(Message::state, 101);
    EXPECT_EQ(dialogText(), "银币不足!请充值！");
    EXPECT_EQ(Lib::dSliver, 0);

    MyMap::isAntouch = true;
    // An accepted tap would clear this gold reservation, and the building is paid in silver, so a
    // surviving 7 shows the tap was dropped before that step.
    Lib::dGold = 7;
    tap(140, 0);
    EXPECT_EQ(Lib::dGold, 7) << "a tap while a blocking request runs changes nothing";
}

// The button tag must suit the dialog: 113 confirms the plain questions, while 1 buys in the
// courier and item dialogs. Any other pairing here, such as food with tag 1, queues nothing.
TEST_F(ShopPurchaseTest, DialogAnswersQueueTheirRequests) {
    const struct {
        const char* name;
        int dialog, button;
        std::vector<std::string> paths;
        std::vector<int> kinds;
    } cases[] = {
        {"city area", 105, 113, {"/unLockScence/"}, {218}},
        {"food", 121, 113, {"/buyoil/"}, {216}},
        {"silver pack", 122, 113, {"/buysliver/"}, {217}},
        {"courier", 123, 1, {"/buy/"}, {162}},
        {"item", 125, 1, {"/buystuff/"}, {213}},
        {"courier cancelled", 123, 119, {}, {}},
        {"food with the buy tag", 121, 1, {}, {}},
        {"unknown dialog", 99, 113, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyMap::clearUrls();
        Lib::jsonIndex = 0;
        // The typed text must be gone after every answer, even a cancelled one or one to an
        // unknown dialog.
        Lib::txt = "typed";
        answer(c.dialog, c.button);
        EXPECT_EQ(Lib::txt, "");
        EXPECT_EQ(Lib::v_url, c.paths);
        // v_url, v_urlState and v_urlType run in parallel, one entry in each per queued request.
        EXPECT_EQ(Lib::v_urlState, c.kinds);
        for (int type : Lib::v_urlType) EXPECT_EQ(type, 1) << "blocking";
    }
    // These come from the first courier offer. The item case ran after the courier's and did not
    // replace them.
    EXPECT_EQ(Lib::to_jsonbuyShip["shopType"].asInt(), 2);
    EXPECT_EQ(Lib::to_jsonbuyShip["objId"].asInt(), 4);
}

TEST_F(ShopPurchaseTest, ShortAnswersAndTheBuildingWithoutAPlot) {
    // The first courier costs 100 gold, so 10 is too little: dialog 100 opens and no request is
    // queued. Confirming that dialog leads to the gold tab.
    Lib::setGoldAmount(10);
    answer(123, 1);
    EXPECT_EQ(Message::state, 100) << "courier paid in gold";
    EXPECT_TRUE(Lib::v_url.empty());

    answer(100, 113);
    EXPECT_EQ(Loading::shopState, 165);
    EXPECT_NE(dynamic_cast<ShopShip*>(shop->getChildByTag(165)), nullptr) << "stacked shop";

    map->isBuyBuild = false;
    answer(124, 119);
    EXPECT_FALSE(map->isBuyBuild) << "cancel changes nothing";

    Lib::Sliver = 10;
    // The building costs 50 silver and the player has 10. The flag is raised before the money
    // check, so a failed purchase still leaves it set.
    answer(124, 1);
    EXPECT_TRUE(map->isBuyBuild) << "set even when the money check fails";
    EXPECT_EQ(Message::state, 101);

    Lib::Sliver = 100;
    answer(124, 1);
    EXPECT_EQ(Message::state, 106) << "no free plot on an empty map";
    EXPECT_EQ(dialogText(), "没有可用的空地，请开启新城市！");
    // The price is reserved and the building's figures are copied from the offer before the plot
    // search, so they are in place although no plot was found.
    EXPECT_EQ((std::vector<int>{Lib::dSliver, Lib::dBuildExp, Lib::typeIndex, Lib::objIndex,
                                Lib::maxTimes, Lib::income, Lib::getExp}),
              (std::vector<int>{50, 5, 1, 8, 60, 20, 7}));
    EXPECT_EQ(shop->getParent(), map) << "the shop stays open";

    // Confirming the dialog about missing plots leads to the city area tab, where a new area can
    // be bought.
    answer(106, 113);
    EXPECT_EQ(Loading::shopState, 211);
}

} // namespace
