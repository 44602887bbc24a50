// A running stage for map objects on the placeholder art with the map's sheet
// loaded, the game state they read put back before and after each test, and
// small readers of what an object shows.
#pragma once

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/myDb.h"
#include "engine/base/Random.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "map/MySprite.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

class ObjectStage : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        resetGame();
        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        stage.runScene(scene);
        engine::AudioEngine::getInstance()->reset();
    }
    void TearDown() override {
        stage.teardown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        resetGame();
    }

    static void resetGame() {
        Lib::uid = Lib::myUid = "10023";
        Lib::isFriend = false;
        Lib::HeadImg = "1";
        Lib::uName = "me";
        Lib::Lv = 1;
        Lib::Sliver = Lib::Exp = Lib::Oil = 0;
        Lib::isRenwu20 = 0;
        Lib::dockNum = 0;
        Lib::dBuildExp = 0;
        Lib::scenceId = 0;
        for (int& b : Lib::BuildExp) b = 0;
        Lib::hx_distance = 0;
        Lib::ping = "ping";
        for (Json::Value* doc : {&Lib::jsonIship, &Lib::jsonShop, &Lib::jsonFriend, &Lib::jsonUser,
                                 &Lib::jsonRoute, &Lib::jsonDock})
            *doc = Json::Value();
        Lib::v_dockId.clear();
        Lib::v_dock.clear();
        Lib::v_dockDate.clear();
        Lib::v_route.clear();
        Lib::v_build.clear();
        Lib::v_hxUser.clear();
        Lib::v_hxSliver.clear();
        Lib::v_hxExp.clear();
        for (std::vector<int>* v : departureVectors()) v->clear();
        myDb::isSpeed = myDb::isIncome = myDb::isExp = false;
        Setting::isSoundEffect = true;
        engine::Random::setSource({});
        engine::AudioEngine::getInstance()->reset();
    }

    // The thirteen departure vectors in the order a departure fills them.
    static std::vector<std::vector<int>*> departureVectors() {
        return {
            &Lib::v_shipStart_routeId,      &Lib::v_shipStart_lv,         &Lib::v_shipStart_drawId,
            &Lib::v_shipStart_time,         &Lib::v_shipStart_from,       &Lib::v_shipStart_to,
            &Lib::v_shipStart_formScenceId, &Lib::v_shipStart_toScenceId, &Lib::v_shipStart_oil,
            &Lib::v_shipStart_passnger,     &Lib::v_shipStart_income,     &Lib::v_shipStart_exp,
            &Lib::v_shipStart_endTime};
    }

    // An object on the stage, from a package picture.
    MySprite* place(const std::string& picture, int type, int state) {
        MySprite* o = MySprite::spriteWithFile(picture);
        EXPECT_NE(o, nullptr) << picture;
        if (!o) return nullptr;
        o->type = type;
        o->state = state;
        layer->addChild(o);
        return o;
    }

    // The text of the label inside a timer background; "" without one.
    static std::string timerText(const engine::Node* bg) {
        if (!bg) return "";
        for (engine::Node* child : bg->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label->getString();
        return "";
    }

    // The floating text of an icon (Lib::action2); "" without one.
    static std::string floatingText(const engine::Node* icon) {
        if (!icon) return "";
        auto* label = dynamic_cast<engine::LabelTTF*>(icon->getChildByTag(Lib::kTagFloatingText));
        return label ? label->getString() : "";
    }

    // The sound effects played, by file name.
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> names;
        for (const auto& call : engine::AudioEngine::getInstance()->calls())
            if (call.op == "playEffect")
                names.push_back(call.file.substr(call.file.rfind('/') + 1));
        return names;
    }

    Stage stage;
    engine::Layer* layer = nullptr;
};

} // namespace testsupport
