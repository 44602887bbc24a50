// The courier list on a built map for the touch tests: a courier document
// with listed and unlisted entries, a store in a directory of the test's
// own, and fingers on the panel's buttons, rows and dialogs.
#pragma once

#include "core/Lib.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/MenuItem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "lists/myShip.h"
#include "lists/wexItem.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"
#include "tests/map/MapButtonStage.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/ParseJson.h"
#include "tests/support/TempDir.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// 0 on a route; 1 and 3 free; 2 has seven members, 4 a null "exp": no rows.
inline const char* const kListedCouriers = R"([
  {"id": 501, "objId": 1, "drawId": 0, "lv": 1, "exp_ship": 65, "exp": 10, "state": 1,
   "distance": 2, "speed": 3, "oil": 2, "income": 30, "passenger": 4, "shipname": "小蓝"},
  {"id": 502, "objId": 2, "drawId": 1, "lv": 2, "exp_ship": 0, "exp": 20, "state": 0,
   "distance": 3, "speed": 4, "oil": 3, "income": 60, "passenger": 6, "shipname": "小红"},
  {"id": 503, "objId": 1, "drawId": 0, "lv": 1, "exp_ship": 0, "exp": 10, "state": 0},
  {"id": 504, "objId": 3, "drawId": 2, "lv": 3, "exp_ship": 12, "exp": 30, "state": 0,
   "distance": 4, "speed": 5, "oil": 4, "income": 90, "passenger": 8, "shipname": "小黄"},
  {"id": 505, "objId": 1, "drawId": 0, "lv": 1, "exp_ship": 0, "exp": null, "state": 0,
   "distance": 1, "speed": 1, "oil": 1, "income": 10, "passenger": 2, "shipname": "小白"}
])";

class CourierListTest : public MapButtonTest {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::UserDefault::purge();
        MapButtonTest::SetUp();
        Lib::jsonIship = parseJson(kListedCouriers);
        Lib::jsonUser["uid"] = 7;
        Lib::ustone = 0;
        Lib::isToshengji = false;
        Message::state = 0;
        map->buildFrames = 20; // the map has settled
        Lib::jxIndex = 100;    // the guide is over
        Lib::uid = Lib::myUid; // the own city
    }
    void TearDown() override {
        MapButtonTest::TearDown();
        Lib::isToshengji = false;
        engine::UserDefault::purge();
        engine::FileUtils::getInstance()->setWritablePath("");
    }

    // Taps come after the frames of whatever opened last: its pop-in is over.
    // A request a tap queues is looked at before the map's queue starts it,
    // so no frame runs after a tap.

    // A finger on the map's courier button.
    myShip* openFromBar() {
        engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
        EXPECT_NE(bar, nullptr);
        if (!bar) return nullptr;
        stage.tapNode(bar->getChildByTag(28));
        return dynamic_cast<myShip*>(map->getChildByTag(138));
    }
    // A mode no map button opens (the bag's experience item), as its opener
    // makes it.
    myShip* openMode(int mode) {
        Loading::shopState = mode;
        auto* panel = new myShip();
        map->addChild(panel, 0, mode);
        panel->release();
        return panel;
    }
    // The route panel of an idle parking space, as a tap on it opens it.
    subLayer* openRoutePanel() {
        for (Json::Value& user : Lib::jsonFriend) user["dockNum"] = 2;
        dock.reset(MySprite::create());
        dock->type = MySprite::TYPE_DOCK;
        dock->state = 1;
        dock->routeState = -1;
        dock->idAuto = 77;
        dock->objId = 2;
        map->spr_map->addChild(dock.get(), 0, MyMap::kTagDock);
        map->selItem = dock.get();
        map->jugeSelect(dock.get());
        return builtRoutePanel();
    }
    subLayer* builtRoutePanel() { return map->openPanel; }
    void tapRoutePanelButton(subLayer* route, int tag) {
        stage.stepFrames(30);
        engine::MenuItem* button = itemWithTag(route, tag);
        ASSERT_NE(button, nullptr) << tag;
        stage.tapNode(button);
    }

    static engine::MenuItem* itemWithTag(engine::Node* root, int tag) {
        for (engine::MenuItem* item : findAllByType<engine::MenuItem>(root))
            if (item->getTag() == tag) return item;
        return nullptr;
    }
    static QvCxControl::QvCxList* listOf(myShip* panel) {
        return findByType<QvCxControl::QvCxList>(panel);
    }
    // The panel's own buttons (menu 1001 on the frame), in order.
    static std::vector<int> buttonTags(myShip* panel) {
        std::vector<int> tags;
        for (engine::Node* child : panel->getChildren())
            if (engine::Node* menu = child->getChildByTag(myShip::kTagMenu))
                for (engine::Node* button : menu->getChildren()) tags.push_back(button->getTag());
        return tags;
    }
    static std::vector<wexItem*> rows(myShip* panel) {
        std::vector<wexItem*> found;
        if (QvCxControl::QvCxList* list = listOf(panel))
            for (engine::Node* row : list->getContentLayer()->getChildren())
                found.push_back(static_cast<wexItem*>(row));
        return found;
    }
    static std::vector<int> rowEntries(myShip* panel) {
        std::vector<int> entries;
        for (wexItem* row : rows(panel)) entries.push_back(row->index);
        return entries;
    }

    void tapButton(myShip* panel, int tag) {
        stage.stepFrames(30);
        engine::MenuItem* button = nullptr;
        for (engine::Node* child : panel->getChildren())
            if (engine::Node* menu = child->getChildByTag(myShip::kTagMenu))
                if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)))
                    button = item;
        ASSERT_NE(button, nullptr) << tag;
        stage.tapNode(button);
    }
    void tapRow(myShip* panel, std::size_t position) {
        const std::vector<wexItem*> shown = rows(panel);
        ASSERT_LT(position, shown.size());
        stage.stepFrames(30);
        stage.tapNode(shown[position]);
    }
    Message* dialogOver(engine::Node* owner) const {
        return dynamic_cast<Message*>(owner->getChildByTag(Message::kTagDialog));
    }
    void tapDialogButton(engine::Node* owner, int tag) {
        stage.stepFrames(30);
        Message* dialog = dialogOver(owner);
        ASSERT_NE(dialog, nullptr) << "no dialog for button " << tag;
        engine::MenuItem* button = itemWithTag(dialog, tag);
        ASSERT_NE(button, nullptr) << tag;
        stage.tapNode(button);
    }
    std::string dialogText(engine::Node* owner) const {
        Message* dialog = dialogOver(owner);
        auto* label = dialog ? findByType<engine::LabelTTF>(dialog) : nullptr;
        return label ? label->getString() : "";
    }

    // The screen as it is now, under build/pictures/.
    void picture(const std::string& name) {
        stage.stepFrames(30);
        const std::filesystem::path dir = std::filesystem::path(COURIER_BUILD_DIR) / "pictures";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(stage.picture().writePng((dir / (name + ".png")).string(), false));
    }

    TempDir writable;
    engine::RefPtr<MySprite> dock;
};

} // namespace testsupport
