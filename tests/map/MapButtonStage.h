// A built own-city map on the stage for the dispatch tests, with the
// prepared game state, and what a tap hands to the map's dispatchers.
#pragma once

#include "core/Lib.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "map/MyMap.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/PreparedGame.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Ends the stage of a map test and lets go of what the map left behind.
inline void endMapStage(Stage& stage) {
    stage.teardown();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FileUtils::getInstance()->setPackageDirectory("");
    MyMap::isAntouch = false;
    Lib::isAntouch = false;
    Lib::touchMsg = false;
}

class MapButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        prepareGame();
        Lib::isF = true;
        Lib::HeadImg = "1";
        Lib::Lv = 10;
        Lib::jsonMapInfo = Json::Value();
        Lib::jsonMap0Info = Json::Value();
        engine::Scene* scene = engine::Scene::create();
        map = MyMap::create();
        holdMapCounters(map);
        scene->addChild(map);
        stage.runScene(scene);
        stage.stepFrames(1);
        Lib::v_url.clear();
        Lib::v_urlState.clear();
        Lib::v_urlType.clear();
        Lib::v_urlShipId.clear();
    }
    void TearDown() override { endMapStage(stage); }
    // A tap on a button with that tag.
    void tap(int tag) {
        engine::RefPtr<engine::Node> button(engine::Node::create());
        button->setTag(tag);
        map->CallBack(button.get());
    }
    void answer(int tag) {
        engine::RefPtr<engine::Node> button(engine::Node::create());
        button->setTag(tag);
        map->CallBack_M(button.get());
    }
    // Whether a text on the map contains that text.
    bool shows(const std::string& text) const {
        for (engine::LabelTTF* label : findAllByType<engine::LabelTTF>(map))
            if (label->getString().find(text) != std::string::npos) return true;
        return false;
    }
    std::string queued() const { return Lib::v_url.empty() ? "-" : Lib::v_url.back(); }
    int queuedKind() const { return Lib::v_urlState.empty() ? 0 : Lib::v_urlState.back(); }

    Stage stage;
    MyMap* map = nullptr;
};

} // namespace testsupport
