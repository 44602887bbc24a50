// A built city on the stage, played with a finger: the own city or a friend's
// built from a small fixture city in the map documents, the map settled, and
// helpers that find what a tap opened and close it again by a tap.
#pragma once

#include "core/Lib.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Canvas.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "tests/map/MapButtonStage.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/PreparedGame.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"
#include "tests/support/TouchInput.h"
#include "tests/support/TouchRegistrations.h"
#include "widgets/Message.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Where the fixture city puts its objects: ids and the window point (origin
// top-left) of each object's centre.
enum CityObject : int {
    kFreePlot = 9003,
    kBuildingBuilding = 9010,
    kBuildingProducing = 9011,
    kBuildingReady = 9012,
    kDockNew = 301,
    kDockBuilding = 302,
    kDockIdle = 303,
    kDockRoute = 304,
};

class MapPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        prepareGame();
        Lib::isF = true;
        Lib::HeadImg = "1";
        Lib::Lv = 10;
        Lib::vip = 0;
        Lib::isFriend_f = false;
        Lib::jsonUser["isGuest"] = 0;
        Json::Value row;
        row["shopType"] = 4;
        row["objId"] = 1;
        row["times"] = 60;
        row["sliver"] = 30;
        row["exp"] = 5;
        row["buidExp"] = 20;
        row["price"] = 50;
        row["moneyType"] = 1;
        Lib::jsonShop["buildshops"].append(row);
    }
    void TearDown() override {
        endMapStage(stage);
        Lib::uid = Lib::myUid;
        Lib::isFriend = false;
    }

    // Builds the fixture city of the shown user (own when uid is the
    // player's) and lets the map settle.
    // adjust, when given, changes the fixture documents before the build.
    void buildCity(const std::string& uid, const std::function<void()>& adjust = {}) {
        Lib::uid = Lib::friendId = uid;
        Lib::isFriend = uid != Lib::myUid;
        setCity();
        if (adjust) adjust();
        engine::Scene* scene = engine::Scene::create();
        map = MyMap::create();
        holdMapCounters(map);
        scene->addChild(map);
        stage.runScene(scene);
        stage.stepFrames(21);
        clearQueue();
        bare = touchRegistrationLines();
    }

    static void clearQueue() { MyMap::clearUrls(); }

    // Design point of a window point on the map picture as the build places it.
    static int designX(float windowX) { return static_cast<int>((windowX + 200) / 2); }
    static int designY(float windowY) { return static_cast<int>(windowY / 2); }

    static void setCity() {
        struct Obj {
            int id, objId, types, state;
            float wx, wy;
        };
        const Obj objects[] = {
            {kFreePlot, -1, -1, -1, 100, 200},
            {kBuildingBuilding, 1, 4, 1, 300, 200},
            {kBuildingProducing, 1, 4, 2, 500, 200},
            {kBuildingReady, 1, 4, 3, 700, 200},
        };
        Lib::jsonMapInfo = Json::Value(Json::arrayValue);
        for (const Obj& o : objects) {
            Json::Value e;
            e["id"] = o.id;
            e["x"] = designX(o.wx);
            e["y"] = designY(o.wy);
            e["objId"] = o.objId;
            e["types"] = o.types;
            e["state"] = o.state;
            e["times"] = 0;
            e["maxTime"] = 600000;
            e["scal"] = 0;
            e["level"] = 1;
            e["scenceId"] = 0;
            Lib::jsonMapInfo.append(e);
        }
        struct Dock {
            int id, dockId, state, routeId;
            float wx, wy;
        };
        const Dock docks[] = {
            {kDockNew, 1, 0, -1, 100, 360},
            {kDockBuilding, 2, 4, -1, 300, 360},
            {kDockIdle, 3, 1, -1, 500, 360},
            {kDockRoute, 4, 2, 701, 700, 360},
        };
        Lib::jsonMap0Info = Json::Value(Json::arrayValue);
        Lib::jsonDock = Json::Value(Json::arrayValue);
        for (const Dock& d : docks) {
            Json::Value place;
            place["x"] = designX(d.wx);
            place["y"] = designY(d.wy);
            place["objId"] = 1;
            place["types"] = MySprite::TYPE_DOCK;
            place["scal"] = 0;
            place["scenceId"] = 0;
            place["dockId"] = d.dockId;
            Lib::jsonMap0Info.append(place);
            Json::Value entry;
            entry["dockId"] = d.dockId;
            entry["id"] = d.id;
            entry["objId"] = 1;
            entry["state"] = d.state;
            entry["times"] = 0;
            entry["routeId"] = d.routeId;
            Lib::jsonDock.append(entry);
        }
        Lib::jsonRoute = preparedDocument(R"([{"id": 701, "state": 1, "shipId": 1, "sid": 501,
            "u_to": 10031, "uid": 10023, "times": 0, "endtime": 600, "lv": 1, "drawId": 0,
            "formScenceId": 0, "toScenceId": 0, "passenger": 4, "oil": 2, "income": 30,
            "exp": 10}])");
    }

    MySprite* object(int id) const {
        for (MySprite* o : map->mapObjects)
            if (o->idAuto == id) return o;
        return nullptr;
    }

    // The menu item with that tag under root, or null.
    static engine::Node* button(engine::Node* root, int tag) {
        engine::Node* found = nullptr;
        forEachNode(root, [&](engine::Node* node) {
            if (node->getTag() == tag && dynamic_cast<engine::MenuItem*>(node)) found = node;
            return found == nullptr;
        });
        return found;
    }

    // A tap on the button with that tag under root, at a point of it that
    // no other button of its menu covers; false when there is none.
    bool tapButton(engine::Node* root, int tag) {
        engine::Node* target = button(root, tag);
        if (!target) return false;
        engine::Node* menu = target->getParent();
        const engine::Rect box = target->boundingBox();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const engine::Vec2 point(box.origin.x + box.size.width * i / 8,
                                         box.origin.y + box.size.height * j / 8);
                bool covered = false;
                for (engine::Node* other : menu->getChildren())
                    if (other != target && other->boundingBox().containsPoint(point))
                        covered = true;
                if (covered) continue;
                const engine::Vec2 window = windowPoint(menu->convertToWorldSpace(point));
                stage.tap(window.x, window.y);
                return true;
            }
        ADD_FAILURE() << "button " << tag << " is covered everywhere";
        return false;
    }

    // A tap on the object at a point of its own box that none of the map's
    // icons, timers, courier figures or other objects covers.
    bool tapObject(MySprite* target) {
        if (!target) return false;
        engine::Node* parent = target->getParent();
        const engine::Rect box = target->boundingBox();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const engine::Vec2 point(box.origin.x + box.size.width * i / 8,
                                         box.origin.y + box.size.height * j / 8);
                const engine::Vec2 world = parent->convertToWorldSpace(point);
                bool covered = false;
                for (engine::Node* other : parent->getChildren()) {
                    if (other != target && other->boundingBox().containsPoint(point))
                        covered = true;
                    for (engine::Node* icon : other->getChildren()) {
                        const int tag = icon->getTag();
                        const bool hitFirst =
                            tag == MySprite::kTagStartIcon || tag == MySprite::kTagIncomeIcon ||
                            tag == MySprite::kTagTimeBg || tag == MySprite::kTagShip;
                        if (hitFirst &&
                            icon->boundingBox().containsPoint(other->convertToNodeSpace(world)))
                            covered = true;
                    }
                }
                if (covered) continue;
                const engine::Vec2 window = windowPoint(world);
                stage.tap(window.x, window.y);
                return true;
            }
        ADD_FAILURE() << "object " << target->idAuto << " is covered everywhere";
        return false;
    }

    engine::Node* dialog() const { return map->getChildByTag(Message::kTagDialog); }

    // A picture of the screen under build/pictures/.
    void picture(const std::string& name) {
        const std::string dir = std::string(COURIER_ASSET_DIR) + "/../pictures/";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(stage.picture().writePng(dir + name + ".png", false)) << name;
    }

    std::string queued() const { return Lib::v_url.empty() ? "-" : Lib::v_url.back(); }
    int queuedKind() const { return Lib::v_urlState.empty() ? 0 : Lib::v_urlState.back(); }

    Stage stage;
    MyMap* map = nullptr;
    std::vector<std::string> bare; // the registrations of the bare map
};

} // namespace testsupport
