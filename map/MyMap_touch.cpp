// The map layer's own touches: the ripple, the gate, the HUD hit test, the
// map-object hit test, dragging the map picture within its bounds and the
// tap on a map object.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"

#include <json/json.h>

#include <cmath>

namespace {

const int kStoneTag = 1990;
const int kTagVipBadge = 10044;
const int kTagBuildZone = 10045;
const int PANEL_REGISTER = 141;
const int PANEL_ACCOUNT = 148;
const int PANEL_ROUTE = 128;
const int PANEL_VIP = 253;
const int PANEL_CONSTRUCTION = 254;
const int DIALOG_BUILD_SPEED = 109;
// Touches act only once the map has been on screen this many frames.
const int kSettleFrames = 19;
// The most a finger may slide and still tap.
const float kTapSlop = 10.0f;

} // namespace

bool MyMap::touchGateOpen() const {
    return buildFrames > kSettleFrames && !isAntouch && !isNotBuilt && !Lib::isAntouch;
}

void MyMap::touchesBegan(const engine::TouchSet& touches, engine::TouchEvent*) {
    if (touches.empty()) return;
    engine::Touch* touch = touches.front();
    if (isUstone) {
        isUstone = false;
        engine::Node* stone = getChildByTag(kStoneTag);
        if (stone && stone->boundingBox().containsPoint(convertTouchToNodeSpace(touch)))
            selectUstone();
    }
    touchEfect(touch->getLocation());
    if (!touchGateOpen() || itemForTouch2(touch)) return;
    isMapTouch = true;
    if (isBuildMenu && selItem) {
        selItem->removeLabel2();
        selItem = nullptr;
        isBuildMenu = false;
        removeChildByTag(kTagRingMenu);
        isMapTouch = false;
        return;
    }
    if (touches.size() == 2) return;
    touchStartX = touchLastX = touch->getLocation().x;
    selItem = itemForTouch(touch);
}

void MyMap::touchEfect(const engine::Vec2& point) {
    spr_touch = engine::Sprite::create("shuibo.png");
    if (!spr_touch) return;
    spr_touch->setPosition(point);
    spr_touch->runAction(engine::Spawn::createWithTwoActions(
        engine::Sequence::create(engine::ScaleTo::create(0.6f, 2.0f),
                                 engine::CallFuncN::create(this, &MyMap::removeTouchEffect)),
        engine::FadeOut::create(0.6f)));
    addChild(spr_touch);
}

void MyMap::removeTouchEffect(engine::Node* ripple) {
    if (ripple == spr_touch) spr_touch = nullptr;
    ripple->removeFromParentAndCleanup(true);
}

bool MyMap::itemForTouch2(engine::Touch* touch) {
    if (Lib::isFriend) return false;
    const engine::Vec2 point = convertTouchToNodeSpace(touch);
    // A copy: a row may open a panel, which joins the children.
    const std::vector<engine::Node*> children(getChildren().begin(), getChildren().end());
    for (engine::Node* child : children) {
        if (!child->boundingBox().containsPoint(point)) continue;
        switch (child->getTag()) {
        case kTagHeadFrame:
            selItem = nullptr;
            Lib::friendJsonIndex = -1;
            addSubLayer2(Lib::jsonInt(Lib::jsonUser, "isGuest") == 0 ? PANEL_REGISTER
                                                                     : PANEL_ACCOUNT);
            return true;
        case kTagVipBadge:
            selItem = nullptr;
            addSubLayer(PANEL_VIP);
            return true;
        case kTagBuildZone:
            selItem = nullptr;
            addSubLayer(PANEL_CONSTRUCTION);
            break; // the touch reaches the map as well
        case kTagBarToggle:
            selItem = nullptr;
            toggleButtonBar();
            return true;
        default: break;
        }
    }
    return false;
}

MySprite* MyMap::itemForTouch(engine::Touch* touch) {
    if (isNotBuilt || !spr_map) return nullptr;
    selItem = nullptr;
    const engine::Vec2 point = spr_map->convertTouchToNodeSpace(touch);
    for (engine::Node* child : spr_map->getChildren()) {
        auto* object = dynamic_cast<MySprite*>(child);
        if (!object) continue;
        const engine::Vec2 local = object->convertTouchToNodeSpace(touch);
        for (engine::Node* icon : object->getChildren()) {
            if (!icon->boundingBox().containsPoint(local)) continue;
            const int tag = icon->getTag();
            if (tag == MySprite::kTagStartIcon || tag == MySprite::kTagIncomeIcon) {
                selItem = object;
                if (object->type == MySprite::TYPE_BUILD) return object;
                return dynamic_cast<MySprite*>(object->getChildByTag(MySprite::kTagShip));
            }
            if (tag == MySprite::kTagTimeBg) {
                isTimeDock = true;
                selItem = object;
                return object;
            }
        }
    }
    for (engine::Node* child : spr_map->getChildren()) {
        auto* object = dynamic_cast<MySprite*>(child);
        if (!object || child->getTag() <= 200 || !object->canTouch ||
            !child->boundingBox().containsPoint(point))
            continue;
        if (object->type != MySprite::TYPE_DOCK) return object;
        auto* ship = dynamic_cast<MySprite*>(object->getChildByTag(MySprite::kTagShip));
        const bool ours =
            Lib::myUid == Lib::getStr(object->uid) || Lib::myUid == Lib::getStr(object->u_to);
        if (ours && ship && ship->type == MySprite::TYPE_SHIP &&
            ship->boundingBox().containsPoint(object->convertTouchToNodeSpace(touch)))
            return ship;
        return object;
    }
    return nullptr;
}

void MyMap::touchesMoved(const engine::TouchSet& touches, engine::TouchEvent*) {
    if (buildFrames <= kSettleFrames || isAntouch || Lib::isAntouch || !isMapTouch ||
        Lib::jxIndex < Lib::jxMax - 1 || touches.size() != 1 || !spr_map)
        return;
    engine::Touch* touch = touches.front();
    const engine::Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    touchLastX = touch->getLocation().x;
    const engine::Vec2 now = spr_map->getPosition();
    const engine::Vec2 target = now + delta;
    judgeMap(target, target.x<now.x, target.y> now.y);
}

void MyMap::judgeMap(const engine::Vec2& target, bool movingLeft, bool movingUp) {
    const engine::Size win = Lib::getWinSize();
    const engine::Size map = spr_map->getContentSize();
    bool xClamped = false;
    float x = target.x;
    if (!movingLeft && target.x > 0) {
        x = 0;
        xClamped = true;
    } else if (movingLeft && target.x < win.width - map.width) {
        x = win.width - map.width;
        xClamped = true;
    }
    if (!movingUp && target.y < win.height) {
        spr_map->setPosition(x, win.height);
        return;
    }
    if (movingUp && target.y - map.height > 0) {
        spr_map->setPosition(x, map.height);
        return;
    }
    spr_map->setPosition(xClamped ? engine::Vec2(x, target.y) : target);
}

void MyMap::touchesEnded(const engine::TouchSet&, engine::TouchEvent*) {
    if (!touchGateOpen() || !(isMapTouch || !openPanel)) return;
    if (!selItem || std::fabs(touchStartX - touchLastX) >= kTapSlop) return;
    const int type = selItem->type;
    if (type == MySprite::TYPE_GROUND || type == MySprite::TYPE_BUILD ||
        type == MySprite::TYPE_SHIP || selItem->getTag() == kTagDock)
        jugeSelect(selItem);
}

void MyMap::touchesCancelled(const engine::TouchSet&, engine::TouchEvent*) {
    engine::log("map touches cancelled");
}

void MyMap::jugeSelect(MySprite* tapped) {
    if (Lib::isJxSHibai || !tapped) return;
    if (Lib::jxIndex == 21) nextJx();
    const bool own = Lib::myUid == Lib::uid;
    if (tapped->type == MySprite::TYPE_DOCK) {
        if (tapped->routeState == MySprite::ROUTE_TRAVEL && isTimeDock) {
            isTimeDock = false;
            offerSpeed(110);
            return;
        }
        const bool idle = tapped->state == MySprite::DOCK_IDLE && own;
        if (!idle && tapped->state != 2 && tapped->state != 3) return;
        Lib::dockId = tapped->idAuto;
        Lib::ping = "ping" + Lib::getStr(tapped->objId) + ".png";
        if (idle && tapped->routeState == MySprite::ROUTE_NONE && !isFreeShipFriend()) return;
        addSubLayer(PANEL_ROUTE);
    } else if (tapped->type == MySprite::TYPE_BUILD) {
        if (tapped->state == 1 && own) offerSpeed(DIALOG_BUILD_SPEED);
        if (tapped->state == 3) {
            if (!own) {
                Lib::helpSliver += 10;
                Lib::isRenwu20 = 10;
            }
            tapped->drawBuildIncom();
        }
    }
    engine::log("selItem type %d", selItem ? selItem->type : -100);
}

void MyMap::addSubLayer2(int kind) {
    removeLookFriend();
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    panel->state = kind;
    panel->owner = this;
    addChild(panel, 0, kTagPanel);
    openPanel = panel;
}

bool MyMap::isFreeShipFriend() {
    int idle = 0;
    for (const Json::Value& courier : Lib::jsonIship)
        if (courier.isObject() && courier.isMember("exp") && courier.isMember("state") &&
            courier.size() > 7 && Lib::jsonInt(courier, "state") == 0)
            ++idle;
    if (idle == 0) {
        Lib::addMessage(msgText[0][Lib::langue], this, 69);
        return false;
    }
    int withSpace = 0;
    for (const Json::Value& user : Lib::jsonFriend)
        if (Lib::jsonInt(user, "dockNum") > 0) ++withSpace;
    if (withSpace == 0) {
        Lib::addMessage(msgText[1][Lib::langue], this, 71);
        return false;
    }
    Lib::shipJsonIndex = -1;
    Lib::friendJsonIndex = -1;
    return true;
}
