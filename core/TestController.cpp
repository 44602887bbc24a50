// The title screen: the host's sound question and the stored account.
#include "core/TestController.h"

#include "core/HostBridge.h"
#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"

TestController* TestController::instance = nullptr;

TestController::TestController() { instance = this; }

TestController::~TestController() {
    Lib::touchUrl = false;
    if (instance == this) instance = nullptr;
}

void TestController::onEnter() {
    Lib::touchUrl = true;
    engine::Layer::onEnter();
    // The host answers later through setMusic or setShop; a host that cannot
    // ask gets the game with sound on.
    if (!HostBridge::callStatic("addmusic")) addMusic(0);
}

void TestController::addMusic(int choice) {
    const bool on = choice != 1;
    Setting::isSoundbg = on;
    Setting::isSoundEffect = on;
    engine::log("jinru----java");
    addUserCenter();
}

void TestController::addUserCenter() {
    if (engine::Sprite* title = engine::Sprite::create("main2.png")) {
        title->setAnchorPoint(engine::Vec2(0, 0));
        title->setPosition(0, 0);
        addChild(title);
    }
    myDb::getDb();
    Setting::initSetting();
}

void TestController::setLogin(const char* name) {
    Lib::txt_Name = name ? name : "";
    Lib::txt_Password = platformLoginPassword();
    engine::log("setLogin name=%s", Lib::txt_Name.c_str());
}

// The panels come with the title screen's forms; until then these say what
// they would open.
void TestController::addYongHuZongXin() { engine::log("TestController: title popup"); }

void TestController::addSubLayer(int kind) { engine::log("TestController: panel %d", kind); }
