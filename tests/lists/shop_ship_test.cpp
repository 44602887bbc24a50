// The shop panel: each tab's buttons and list from the scripted server's shop,
// the two-row strips, the free-plot opening, tab changes, close, and taps
// while a blocking request runs.
#include "lists/ShopShip.h"

#include "core/Lib.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "tests/support/ServerAnswer.h"
#include "tests/support/Stage.h"
#include "widgets/QvCxList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Opens real shop panels on a running scene with the scripted server's offers. A test that opens
// several in a row closes each with removeAll() first, so the map holds one shop at a time.
class ShopShipTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        // The audio engine keeps a log of its calls, which clicks() counts; sounds of an earlier
        // test must not be in it.
        engine::AudioEngine::getInstance()->reset();
        ASSERT_TRUE(server.running());
        Lib::jsonShop = testsupport::serverDocument(server, "/ishop");
        MyMap::isAntouch = false;
        map = MyMap::create();
        scene = engine::Scene::create();
        scene->addChild(map);
        stage.runScene(scene);
    }
    void TearDown() override {
        stage.teardown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::AudioEngine::getInstance()->reset();
        Lib::jsonShop = Json::Value();
        Loading::shopState = 0;
        MyMap::isAntouch = false;
    }

    ShopShip* open(int kind) {
        // Set before the constructor, which is given no tab. After release() the map alone owns
        // the shop, so the returned pointer dies with removeAll() unless a test keeps its own
        // reference.
        Loading::shopState = kind;
        auto* shop = new ShopShip();
        map->addChild(shop, 0, kind);
        shop->release();
        return shop;
    }
    static engine::Node* frameOf(ShopShip* shop) {
        // The frame has no tag to look for here, so it is known by the list it holds. The result
        // is null when no child holds one.
        for (engine::Node* child : shop->getChildren())
            if (child->getChildByTag(ShopShip::kTagList)) return child;
        return nullptr;
    }
    static QvCxControl::QvCxList* listOf(ShopShip* shop) {
        engine::Node* frame = frameOf(shop);
        return frame
                   ? dynamic_cast<QvCxControl::QvCxList*>(frame->getChildByTag(ShopShip::kTagList))
                   : nullptr;
    }
    static std::vector<engine::MenuItemSprite*> buttons(ShopShip* shop) {
        std::vector<engine::MenuItemSprite*> items;
        // Needs a shop that is open with its list in place, as the frame is used without a null
        // check. A frame without a menu gives an empty result.
        engine::Node* menu = frameOf(shop)->getChildByTag(ShopShip::kTagMenu);
        if (!menu) return items;
        for (engine::Node* child : menu->getChildren())
            if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child)) items.push_back(item);
        return items;
    }
    static bool shows(engine::MenuItemSprite* item, const std::string& picture) {
        auto* sprite = dynamic_cast<engine::Sprite*>(item->getNormalImage());
        // The cache returns the same texture object for the same picture, so comparing pointers is
        // enough to tell which picture the button shows.
        return sprite &&
               sprite->getTexture() == engine::TextureCache::getInstance()->addImage(picture);
    }
    int clicks() const {
        int n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls())
            if (call.op == "playEffect") ++n;
        return n;
    }

    testserver::ScriptedServer server;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    MyMap* map = nullptr;
};

TEST_F(ShopShipTest, EachTabListsItsArrayWithItsButtonLit) {
    const struct {
        const char* name;
        int kind;
        // Counted with the close button as 0, so it matches the position in the tags list below:
        // items are 3, whose tag is 23. An unknown mode lights the courier button but lists
        // nothing.
        int litButton; // index among the buttons, close first
        const char* litPicture;
        const char* array; // of the shop; null: no rows
    } cases[] = {
        {"couriers", 139, 1, "ui-anniu4_0.png", "shipshops"},
        {"buildings", 140, 2, "ui-anniu5_0.png", "buildshops"},
        {"items", 210, 3, "ui-anniu19_0.png", "stuffs"},
        {"city areas", 211, 4, "ui-anniu7_0.png", "expandshops"},
        {"food", 198, 5, "ui-anniu6_0.png", "oilshops"},
        {"gold", 165, 6, "ui-anniu8_0.png", "goldshops"},
        {"silver", 199, 7, "ui-anniu20_0.png", "slivershops"},
        {"unknown mode", 300, 1, "ui-anniu4_0.png", nullptr},
    };
    const std::vector<int> tags{127, 18, 19, 23, 24, 27, 25, 26};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopShip* shop = open(c.kind);
        ASSERT_NE(shop->getChildByTag(Lib::kTagBantou), nullptr);
        QvCxControl::QvCxList* list = listOf(shop);
        ASSERT_NE(list, nullptr);
        const int rows = c.array ? Lib::jsonSize(Lib::jsonShop[c.array]) : 0;
        EXPECT_EQ(list->rowCount(), rows);
        // Without this an empty array in the answer would pass as 0 rows equal to 0, and the loop
        // over the rows would check nothing.
        if (c.array) EXPECT_GT(rows, 0);
        for (engine::Node* row : list->getContentLayer()->getChildren())
            EXPECT_EQ(static_cast<wexItem*>(row)->kind, c.kind);
        const auto items = buttons(shop);
        // The loop below indexes both lists together, so a different count has to end the test
        // first.
        ASSERT_EQ(items.size(), tags.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getTag(), tags[i]);
            // The close button is left out. Among the tabs exactly one may show the lit picture,
            // so a second lit button fails as well as a missing one.
            if (i >= 1) EXPECT_EQ(shows(items[i], c.litPicture), int(i) == c.litButton) << i;
        }
        shop->removeAll();
    }
}

TEST_F(ShopShipTest, GridTabsFillTwoRowsColumnByColumn) {
    // Tabs of three offers each.
    for (const int kind : {198, 210}) {
        SCOPED_TRACE(kind);
        ShopShip* shop = open(kind);
        const auto& rows = listOf(shop)->getContentLayer()->getChildren();
        // With three offers, 0 and 1 fill the first column from top to bottom and 2 starts the
        // next column on the upper row.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0]->getPosition().x, rows[1]->getPosition().x) << "one column";
        EXPECT_GT(rows[0]->getPosition().y, rows[1]->getPosition().y) << "even on the first row";
        EXPECT_GT(rows[2]->getPosition().x, rows[0]->getPosition().x)
            << "odd count: a column of one";
        EXPECT_EQ(rows[2]->getPosition().y, rows[0]->getPosition().y);
        shop->removeAll();
    }
}

TEST_F(ShopShipTest, FreePlotOpeningShowsOnlyCloseAndCloseClearsTheFlag) {
    // The flag has to be up before the shop is opened, because it decides which buttons are built.
    map->isBuyBuild = true;
    ShopShip* shop = open(140);
    const auto items = buttons(shop);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->getTag(), ShopShip::kTagClose);
    const float frameHeight = frameOf(shop)->getContentSize().height;
    // The y is taken from the frame's own height, 8 below its top edge, so it follows a change of
    // the frame picture.
    EXPECT_EQ(items[0]->getPosition(), Vec2(824, frameHeight - 8));

    // Closing takes the shop off the map, which held the only lasting reference. This one keeps it
    // alive for the checks after the call.
    engine::RefPtr<ShopShip> keep(shop);
    shop->CallBack(items[0]);
    EXPECT_EQ(shop->getParent(), nullptr);
    EXPECT_FALSE(map->isBuyBuild);
    EXPECT_EQ(shop->getChildByTag(Lib::kTagBantou), nullptr);
    EXPECT_EQ(clicks(), 1);
}

// Tag 25 is the gold tab and 19 the building tab already on show, which is still built anew. 55
// belongs to no button: it plays the click but changes nothing. During a blocking request even the
// click is left out.
TEST_F(ShopShipTest, ButtonsByTag) {
    const struct {
        const char* name;
        bool blocked;
        int tag;
        int shopState; // after the tap
        bool rebuilt;
        int clicks;
    } cases[] = {
        {"tab to gold", false, 25, 165, true, 1},
        {"the tab on show rebuilds", false, 19, 140, true, 1},
        {"unknown tag", false, 55, 140, false, 1},
        {"blocking request: ignored", true, 25, 140, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopShip* shop = open(140);
        QvCxControl::QvCxList* before = listOf(shop);
        // Drops whatever was logged while the shop opened, so the count covers this one tap.
        engine::AudioEngine::getInstance()->clearCalls();
        MyMap::isAntouch = c.blocked;
        engine::RefPtr<engine::Node> button(engine::Node::create());
        // The handler goes by the tag alone, so a plain node can stand for the button.
        button->setTag(c.tag);
        shop->CallBack(button.get());
        MyMap::isAntouch = false;
        EXPECT_EQ(Loading::shopState, c.shopState);
        // The old pointer is only compared and not followed, because a rebuild may already have
        // freed that list.
        EXPECT_EQ(listOf(shop) != before, c.rebuilt);
        EXPECT_EQ(clicks(), c.clicks);
        ASSERT_NE(listOf(shop), nullptr);
        // A rebuild has to remove the old dimmer and frame before it adds new ones; otherwise the
        // shop would have four children here.
        EXPECT_EQ(shop->getChildren().size(), 2u) << "dimmer and frame, once";
        shop->removeAll();
    }
}

TEST_F(ShopShipTest, SwallowsTouchesUntilClosed) {
    ShopShip* shop = open(165);
    engine::RefPtr<ShopShip> keep(shop);
    // The touch is taken whatever it is and wherever it lies, so even null arguments must give
    // true.
    EXPECT_TRUE(shop->touchBegan(nullptr, nullptr));
    shop->removeAll();
    EXPECT_EQ(shop->getParent(), nullptr);
    // The one reference left is keep's own. A touch registration that outlived the close would
    // hold another and make this 2.
    EXPECT_EQ(shop->getReferenceCount(), 1u) << "no registration holds it";
}

} // namespace
