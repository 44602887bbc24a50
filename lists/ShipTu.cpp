// The paint and city-area chooser: its frame, its close button and its
// modal touch registration.
#include "lists/ShipTu.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"

using engine::Vec2;

ShipTu* ShipTu::instance = nullptr;

ShipTu::ShipTu() {
    init();
    instance = this;
    mode = Loading::shopState;
    addItem();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
    registered_ = true;
}

ShipTu::~ShipTu() {
    if (menuOwner_) menuOwner_->release();
    if (instance == this) instance = nullptr;
}

bool ShipTu::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void ShipTu::deletTouch() {
    if (!registered_) return;
    registered_ = false;
    // The registration may hold the last reference.
    engine::RefPtr<ShipTu> self(this);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void ShipTu::onExit() {
    deletTouch();
    myCCLayer::onExit();
}

void ShipTu::addItem() {
    if (mode == kModeAreas) Lib::addBantou(this);
    engine::Sprite* back =
        MySprite::createSpr(mode == kModeAreas ? "ui-lan.png" : "ui_tanchu0.png");
    if (!back) back = engine::Sprite::create();
    const engine::Size win = Lib::getWinSize();
    back->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(back, 0);
    const engine::Size size = back->getContentSize();

    if (menuOwner_) menuOwner_->release();
    // Held by the chooser while its menu can call it.
    menuOwner_ = new Lib();
    menuOwner_->addMenu({"ui-anniu7.png"}, {Vec2(size.width - 7, 7)}, 1, {kTagClose}, back, this,
                        size.height, kTagMenu, 3);
}

void ShipTu::close() {
    engine::RefPtr<ShipTu> self(this);
    Loading::shopState = Loading::shopStateTemp;
    removeFromParentAndCleanup(true);
    deletTouch();
    if (menuOwner_) menuOwner_->release();
    menuOwner_ = nullptr;
    if (instance == this) instance = nullptr;
}

void ShipTu::CallBack(engine::Ref* item) {
    // A blocking request runs.
    if (MyMap::isAntouch) return;
    Setting::playEffect("click.caf", false);
    if (static_cast<engine::Node*>(item)->getTag() == kTagClose) close();
}
