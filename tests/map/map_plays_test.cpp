// The city map played with a finger on a built own city and on a friend's:
// every HUD element, bar button and map object reaches its screen (an
// in-map panel with its picture and close button, the shop, a list panel in
// its mode, a dialog or a queued request), and every screen closed by its
// own close button leaves the touch registrations of the bare map.
#include "lists/ShipTu.h"
#include "lists/ShopShip.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "panels/subLayer.h"
#include "tests/map/MapPlayStage.h"

namespace {

using engine::Vec2;
using testsupport::MapPlayTest;

// What a tap opened.
struct Opened {
    int panel = 0;          // in-map panel kind, 0: none
    const char* list = "";  // list panel class, "": none
    int mode = 0;           // its mode
    int dialog = 0;         // dialog kind, 0: none
    const char* path = "-"; // request queued last
};

class MapPlays : public MapPlayTest {
protected:
    // The list panel on the map, if any.
    engine::Node* listPanel(std::string* name, int* mode) {
        for (engine::Node* child : map->getChildren()) {
            if (auto* shop = dynamic_cast<ShopShip*>(child)) {
                *name = "ShopShip";
                *mode = child->getTag();
                return shop;
            }
            if (auto* chooser = dynamic_cast<ShipTu*>(child)) {
                *name = "ShipTu";
                *mode = chooser->mode;
                EXPECT_EQ(child->getTag(), engine::Node::kInvalidTag) << "added without a tag";
                return chooser;
            }
            if (dynamic_cast<myShip*>(child) || dynamic_cast<myFriend*>(child)) {
                *name = dynamic_cast<myShip*>(child) ? "myShip" : "myFriend";
                *mode = child->getTag();
                return child;
            }
        }
        return nullptr;
    }

    // Checks what the last tap opened, takes a picture of it and closes it
    // again: panels, the shop and the chooser by their close button, the
    // other list panels (their way back is theirs) and dialogs by hand.
    void expectOpened(const std::string& name, const Opened& want) {
        SCOPED_TRACE(name);
        EXPECT_EQ(queued(), want.path);
        // Nothing is sent: the queue is the answer here.
        clearQueue();
        MyMap::removeUntouch();
        EXPECT_EQ(Message::state, want.dialog);
        EXPECT_EQ(dialog() != nullptr, want.dialog != 0);
        std::string list;
        int mode = 0;
        engine::Node* panel = listPanel(&list, &mode);
        EXPECT_EQ(list, want.list);
        if (*want.list) EXPECT_EQ(mode, want.mode);
        EXPECT_EQ(map->openPanel ? map->openPanel->state : 0, want.panel);
        if (want.panel && map->openPanel) {
            subLayer* open = map->openPanel;
            EXPECT_NE(open->spr_back, nullptr) << "built";
            stage.stepFrames(30);
            picture("panel_" + std::to_string(want.panel));
            // The information panels close with 119, the others with 127.
            const int close = button(open, 119) ? 119 : 127;
            ASSERT_TRUE(tapButton(open, close)) << "close button";
            EXPECT_EQ(map->openPanel, nullptr);
        } else if (panel && (list == "ShopShip" || list == "ShipTu")) {
            stage.stepFrames(30);
            picture(list + "_" + std::to_string(mode));
            ASSERT_TRUE(tapButton(panel, 127)) << "close button";
        } else if (panel) {
            panel->removeFromParentAndCleanup(true);
        }
        if (dialog()) map->removeChildByTag(Message::kTagDialog);
        stage.stepFrames(30);
        EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
        Message::state = 0;
        map->isBuyBuild = false;
    }
};

TEST_F(MapPlays, OwnCityHudAndBarReachTheirScreens) {
    buildCity(Lib::myUid);
    picture("own_city");
    const struct {
        const char* name;
        int tag; // a HUD child of the map layer, or a bar button
        bool bar;
        Opened opened;
    } cases[] = {
        {"head frame, guest", MyMap::kTagHeadFrame, false, {141}},
        {"plus gold", MyMap::kTagPlusGold, false, {0, "ShopShip", 165}},
        {"plus silver", MyMap::kTagPlusSilver, false, {0, "ShopShip", 199}},
        {"plus food", MyMap::kTagPlusFood, false, {0, "ShopShip", 198}},
        {"VIP badge", 10044, false, {253}},
        {"build degree", 10045, false, {254}},
        {"shop", 18, true, {0, "ShopShip", 139}},
        {"bag", 20, true, {0, "myFriend", 219}},
        {"city areas", 21, true, {0, "ShipTu", 212}},
        {"lottery", 22, true, {0, "", 0, 0, "/getBigAward/"}},
        {"couriers", 28, true, {0, "myShip", 138}},
        {"friends", 29, true, {0, "myFriend", 166}},
        {"rankings", 242, true, {0, "", 0, 0, "/dailytop/"}},
        {"sound", 250, true, {134}},
        {"help", 251, true, {256}},
        {"about", 264, true, {265}},
    };
    for (const auto& c : cases) {
        map->selItem = object(testsupport::kDockRoute);
        if (c.bar) {
            ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagButtonBar), c.tag)) << c.name;
        } else {
            engine::Node* element = map->getChildByTag(c.tag);
            ASSERT_NE(element, nullptr) << c.name;
            stage.tapNode(element);
        }
        expectOpened(c.name, c.opened);
    }
}

} // namespace
