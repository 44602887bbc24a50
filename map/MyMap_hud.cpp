// The HUD of the map layer: the owner's head picture in its frame.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "engine/base/Log.h"
#include "map/MySprite.h"

void MyMap::drawUserInfo() {
    const engine::Size win = Lib::getWinSize();
    engine::Sprite* frame = MySprite::createSpr("ui1.png");
    if (!frame) {
        engine::log("HUD picture ui1.png cannot be loaded");
        return;
    }
    frame->setAnchorPoint(engine::Vec2(0, 1));
    frame->setPosition(0, win.height);
    addChild(frame, 0, kTagHeadFrame);

    engine::Sprite* head = MySprite::createSpr("ui-touxiang" + Lib::HeadImg + ".png");
    if (!head) head = MySprite::createSpr("ui-touxiang1.png");
    if (!head) return;
    head->setAnchorPoint(engine::Vec2(-0.1f, -0.1f));
    head->setPosition(0, 0);
    frame->addChild(head, 0, kTagHeadPicture);
}
