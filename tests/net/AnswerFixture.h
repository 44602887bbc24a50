// The stage of the answer tests: the prepared game state on a live map with
// a parking space on a route (selected), an idle one under construction and a
// building, a HUD of plain counters, and one request at a time sent through
// the map's queue to the scripted server.
#pragma once

#include "core/Lib.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/PreparedGame.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "widgets/Message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace answertest {

class AnswerTest : public ::testing::Test {
public:
    // Public: the rows of the tables reach the stage through it.
    void SetUp() override {
        ASSERT_TRUE(server.running());
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        // The stores open again, in this test's directory.
        engine::UserDefault::purge();
        engine::ProtectedStorage::purge();
        freshMap();
    }

    // The prepared state on a new map scene, with no script or request left
    // from before.
    void freshMap() {
        testsupport::prepareGame();
        MyMap::isAntouch = false;
        server.clearScripts();
        server.clearRequests();
        engine::Scene* scene = engine::Scene::create();
        map = MyMap::create();
        testsupport::holdMapCounters(map);
        scene->addChild(map);
        stage.runScene(scene);
        stage.stepFrames(1);
        // The city build worked the stone limit out from the level.
        Lib::ustone_max = 5;

        route = addObject(MySprite::TYPE_DOCK, 301);
        route->dockId = 301;
        route->state = 2;
        route->routeId = 701;
        route->routeState = MySprite::ROUTE_TRAVEL;
        route->sid = 501;
        route->shipId = 1;
        route->uid = 10023;
        route->u_to = 10031;
        route->times = 40;
        route->maxTime = 600;
        route->lv = 1;
        idle = addObject(MySprite::TYPE_DOCK, 302);
        idle->dockId = 302;
        idle->state = MySprite::DOCK_BUILDING;
        idle->routeId = -1;
        idle->maxTime = 300;
        building = addObject(MySprite::TYPE_BUILD, 9001);
        building->objId = 11;
        building->lv = 1;
        building->times = 30;
        building->maxTime = 120;
        map->selItem = route;
    }

    void TearDown() override {
        stage.teardown();
        unsetenv("COURIER_SERVER_URL");
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::UserDefault::purge();
        engine::ProtectedStorage::purge();
        testsupport::prepareGame();
    }

    MySprite* addObject(int type, int idAuto) {
        MySprite* object = MySprite::spriteWithFile("bantou.png");
        EXPECT_NE(object, nullptr);
        object->type = type;
        object->idAuto = idAuto;
        map->addChild(object);
        map->mapObjects.push_back(object);
        return object;
    }

    // Number counters and the two badges, hidden, as the HUD build leaves them.
    void attachHud() {
        for (engine::LabelAtlas* MyMap::*counter :
             {&MyMap::goldLabel, &MyMap::silverLabel, &MyMap::foodLabel, &MyMap::vipLabel,
              &MyMap::buildLabel, &MyMap::courierLabel, &MyMap::friendCountLabel,
              &MyMap::mailCountLabel}) {
            engine::LabelAtlas* label =
                engine::LabelAtlas::create("0", "vipnumber.png", 12, 16, '0');
            ASSERT_NE(label, nullptr);
            map->addChild(label);
            map->*counter = label;
        }
        for (engine::Sprite* MyMap::*badge : {&MyMap::friendBadge, &MyMap::mailBadge}) {
            engine::Sprite* sprite = engine::Sprite::create("hong.png");
            ASSERT_NE(sprite, nullptr);
            sprite->setVisible(false);
            map->addChild(sprite);
            map->*badge = sprite;
        }
        map->friendCountLabel->setVisible(false);
        map->mailCountLabel->setVisible(false);
    }

    // Queues the request, has the server answer its path with the body once,
    // and steps until its answer has been applied (requests its handler
    // queued may already have started).
    bool answerWith(int kind, const std::string& path, const std::string& body, int type = 1,
                    int status = 200) {
        testserver::Script script;
        script.status = status;
        script.body = body;
        script.once = true;
        server.script(path.substr(0, path.find('/', 1) + 1), script);
        EXPECT_TRUE(Lib::v_url.empty()) << "one request at a time";
        MyMap::addUrl(path, kind, type);
        // The entry leaves the front of the queue with its answer.
        return stage.stepUntil([&] {
            return Lib::v_url.empty() || Lib::v_urlState.front() != kind ||
                   Lib::v_url.front() != path;
        });
    }

    // The texts of the dialogs over the map, oldest first.
    std::vector<std::string> notices() const {
        std::vector<std::string> texts;
        for (engine::Node* child : map->getChildren()) {
            auto* dialog = dynamic_cast<Message*>(child);
            if (!dialog) continue;
            auto* label = testsupport::findByType<engine::LabelTTF>(dialog);
            texts.push_back(label ? label->getString() : "");
        }
        return texts;
    }
    std::string lastNotice() const {
        const std::vector<std::string> texts = notices();
        return texts.empty() ? "" : texts.back();
    }

    std::string counter(engine::LabelAtlas* MyMap::*label) const {
        return map->*label ? (map->*label)->getString() : "";
    }

    testserver::ScriptedServer server;
    testsupport::TempDir writable;
    testsupport::Stage stage;
    MyMap* map = nullptr;
    MySprite* route = nullptr;    // parking space 301, route 701 to 10031, courier 501
    MySprite* idle = nullptr;     // parking space 302, under construction
    MySprite* building = nullptr; // building 9001
};

} // namespace answertest
