// The map layer's own touches: the ripple, the gate, the HUD hit test, the
// map-object hit test, dragging the map picture within its bounds and the
// tap on a map object.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Node tags for getChildByTag and getTag, panel numbers for addSubLayer and addSubLayer2, and
// dialog numbers for addMessage and offerSpeed share this block; each value makes sense solely to
// the kind of call that takes it.
const int kStoneTag = 1990;
const int kTagVipBadge = 10044;
const int kTagBuildZone = 10045;
const int PANEL_REGISTER = 141;
const int PANEL_ACCOUNT = 148;
const int PANEL_ROUTE = 128;
const int PANEL_VIP = 253;
const int PANEL_CONSTRUCTION = 254;
const int DIALOG_DOCK_SPEED = 108;
const int DIALOG_BUILD_SPEED = 109;
const int DIALOG_ROUTE_SPEED = 110;
const int DIALOG_NO_FOOD = 121;
const int kTextNoFood = 22;
const int kTagPlotArrow = 10019;
// Touches act only once the map has been on screen this many frames.
const int kSettleFrames = 19;
// The most a finger may slide and still tap.
const float kTapSlop = 10.0f;

} // namespace

// Asked when a touch begins and again when it ends, so a gate that closes in between also stops
// the tap. With the limit of 19, the first frame count that passes is 20. touchesMoved makes its
// own, different test.
bool MyMap::touchGateOpen() const {
    return buildFrames > kSettleFrames && !isAntouch && !isNotBuilt && !Lib::isAntouch;
}

// The order matters: stone, ripple, gate, HUD, open ring menu, then the map object under the
// finger. The object is merely remembered in selItem here; touchesEnded decides whether the touch
// was a tap and acts on it.
void MyMap::touchesBegan(const engine::TouchSet& touches, engine::TouchEvent*) {
    if (touches.empty()) return;
    engine::Touch* touch = touches.front();
    // The flag is cleared before the hit test, so the first touch uses it up even when it misses
    // the stone.
    if (isUstone) {
        isUstone = false;
        engine::Node* stone = getChildByTag(kStoneTag);
        if (stone && stone->boundingBox().containsPoint(convertTouchToNodeSpace(touch)))
            selectUstone();
    }
    touchEfect(touch->getLocation());
    // itemForTouch2 acts as soon as it finds a hit, so it must stay behind the gate test; the
    // short circuit keeps it from running while the gate is closed.
    if (!touchGateOpen() || itemForTouch2(touch)) return;
    isMapTouch = true;
    // With the ring menu open, this touch does nothing but close it. Clearing selItem leaves
    // touchesEnded without a target, and clearing isMapTouch keeps the same finger from dragging
    // the map.
    if (isBuildMenu && selItem) {
        selItem->removeLabel2();
        selItem = nullptr;
        isBuildMenu = false;
        removeChildByTag(kTagRingMenu);
        isMapTouch = false;
        return;
    }
    if (touches.size() == 2) return;
    // Both start equal, so a finger that lifts without moving has a slide of 0 and counts as a
    // tap.
    touchStartX = touchLastX = touch->getLocation().x;
    selItem = itemForTouch(touch);
}

// The ripple grows to twice its size while it fades, both over 0.6 seconds; the callback at the
// end of the sequence then removes it. spr_touch refers to the newest ripple, while older ones
// finish by themselves.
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
    // A second touch within 0.6 seconds has already put a newer ripple in spr_touch, and that
    // pointer must survive. The comparison comes before the removal, which may free the node.
    if (ripple == spr_touch) spr_touch = nullptr;
    ripple->removeFromParentAndCleanup(true);
}

// Runs the HUD action at touch down and returns true when the touch is used up, so the map does
// not see it as well. In a friend's city it returns false at once and the touch goes to the map.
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
        case kTagPlusGold:
        case kTagPlusSilver:
        case kTagPlusFood: {
            struct Plus {
                int tag, mode;
            };
            // Pairs each plus button with its shop mode. The tags are also case labels of one
            // switch, so they differ and exactly one row matches.
            static const Plus kPlus[] = {{kTagPlusGold, kShopGold},
                                         {kTagPlusSilver, kShopSilver},
                                         {kTagPlusFood, kShopFood}};
            selItem = nullptr;
            for (const Plus& plus : kPlus)
                if (plus.tag == child->getTag()) openShop(plus.mode);
            return true;
        }
        case kTagVipBadge:
            selItem = nullptr;
            addSubLayer(PANEL_VIP);
            return true;
        case kTagBuildZone:
            selItem = nullptr;
            addSubLayer(PANEL_CONSTRUCTION);
            // This break leaves the switch, not the loop: the remaining children are still tested,
            // and the result is false unless a later one takes the touch.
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

// Searches twice: first the icons of every map object, then the objects' own boxes. An icon
// therefore wins over a neighbouring object that lies under the same point. The caller stores the
// result in selItem, replacing what is set in here.
MySprite* MyMap::itemForTouch(engine::Touch* touch) {
    if (isNotBuilt || !spr_map) return nullptr;
    selItem = nullptr;
    const engine::Vec2 point = spr_map->convertTouchToNodeSpace(touch);
    for (engine::Node* child : spr_map->getChildren()) {
        auto* object = dynamic_cast<MySprite*>(child);
        if (!object) continue;
        // Icon boxes are in their object's coordinates, so the touch is converted anew for each
        // object; the map-space point would not match them.
        const engine::Vec2 local = object->convertTouchToNodeSpace(touch);
        for (engine::Node* icon : object->getChildren()) {
            if (!icon->boundingBox().containsPoint(local)) continue;
            const int tag = icon->getTag();
            if (tag == MySprite::kTagStartIcon || tag == MySprite::kTagIncomeIcon) {
                selItem = object;
                if (object->type == MySprite::TYPE_BUILD) return object;
                // On anything but a building the icon stands for the ship, and tapCourier later
                // finds the way back to the dock by routeId. Without a ship child this is null,
                // and the tap does nothing.
                return dynamic_cast<MySprite*>(object->getChildByTag(MySprite::kTagShip));
            }
            if (tag == MySprite::kTagTimeBg) {
                // Tells tapDock that the time display was hit rather than the dock body, which is
                // how a travelling route gets its speed-up dialog.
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
        // The ship inside a dock's box can be picked by the player at either end of the route, uid
        // or u_to. For anyone else the same point selects the dock.
        const bool ours =
            Lib::myUid == Lib::getStr(object->uid) || Lib::myUid == Lib::getStr(object->u_to);
        if (ours && ship && ship->type == MySprite::TYPE_SHIP &&
            ship->boundingBox().containsPoint(object->convertTouchToNodeSpace(touch)))
            return ship;
        return object;
    }
    return nullptr;
}

// Dragging needs one finger, a touch that began on the map and a finished guide, so the picture
// cannot slide away from what a guide step points at.
void MyMap::touchesMoved(const engine::TouchSet& touches, engine::TouchEvent*) {
    if (buildFrames <= kSettleFrames || isAntouch || Lib::isAntouch || !isMapTouch ||
        Lib::jxIndex < Lib::jxMax - 1 || touches.size() != 1 || !spr_map)
        return;
    engine::Touch* touch = touches.front();
    // Both points are converted before subtracting, so the difference is in the layer's units and
    // can be added to the map's position.
    const engine::Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    touchLastX = touch->getLocation().x;
    const engine::Vec2 now = spr_map->getPosition();
    const engine::Vec2 target = now + delta;
    judgeMap(target, target.x<now.x, target.y> now.y);
}

// Keeps the picture covering the window: x stays between win.width - map.width and 0, y between
// win.height and map.height. With a 960x640 window and a 2000x1500 map that is -1040 to 0 and 640
// to 1500. Moving from (-10, 700) by (40, 0) gives a target x of 30, which is cut to 0. Each axis
// checks the limit in its direction of travel.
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
    // The vertical limits return early but use x, which already holds the horizontal limit, so a
    // drag into a corner is held on both axes.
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
    // A slide of 9 is still a tap, one of 10 is a drag.
    if (!selItem || std::fabs(touchStartX - touchLastX) >= kTapSlop) return;
    const int type = selItem->type;
    // Docks are admitted by their tag, the other objects by their type.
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
    switch (tapped->type) {
    case MySprite::TYPE_SHIP: tapCourier(tapped); break;
    case MySprite::TYPE_DOCK: tapDock(tapped); break;
    case MySprite::TYPE_BUILD: tapBuilding(tapped); break;
    default:
        // Plots of land end up here; state -1 marks a free one, the value delObj gives a cleared
        // object.
        if (selItem && selItem->state == -1 && Lib::myUid == Lib::uid) freePlot();
        break;
    }
    // The handlers may have changed or cleared selItem, so it is tested again and -100 is logged
    // for none.
    engine::log("selItem type %d", selItem ? selItem->type : -100);
}

// Route data is read from the dock, so the tapped figure is exchanged for the dock with the same
// routeId, and selItem follows for the calls after it. If no dock matches, the figure itself
// serves as the route.
void MyMap::tapCourier(MySprite* figure) {
    selItem = figure;
    for (MySprite* object : mapObjects)
        if (object->type == MySprite::TYPE_DOCK && object->routeId == figure->routeId) {
            selItem = object;
            break;
        }
    MySprite* route = selItem;
    switch (route->routeState) {
    case MySprite::ROUTE_READY:
        // The food test applies in the player's own city; in a friend's city the departure is
        // drawn whatever the stock.
        if (route->oil > Lib::Oil && !Lib::isFriend)
            Lib::addMessage(msgText[kTextNoFood][Lib::langue], this, DIALOG_NO_FOOD);
        else
            route->drawShipStart();
        break;
    case MySprite::ROUTE_ARRIVED:
        if (Lib::jxIndex == 18) nextJx();
        route->drawIncom();
        break;
    case MySprite::ROUTE_WAITING: returnTrip(route); break;
    default: break;
    }
}

void MyMap::returnTrip(MySprite* route) {
    if (Lib::jxIndex == 19) nextJx();
    // Tested before the route is switched or recorded, so a refused trip leaves the route and the
    // departure vectors as they were.
    if (route->oil > Lib::Oil) {
        Lib::addMessage(msgText[kTextNoFood][Lib::langue], this, DIALOG_NO_FOOD);
        return;
    }
    swtchRoute(route);
    route->drawShipStart();
    // Built after swtchRoute and drawShipStart, so it holds the route's values as those calls
    // leave them. Each position must match the same position in the vectors list below; a new
    // field has to be added to both.
    const int record[] = {route->routeId,      route->lv,         route->drawId,
                          route->formScenceId, route->toScenceId, 0,
                          route->uid,          route->u_to,       route->oil,
                          route->passenger,    route->income,     route->exp,
                          route->maxTime};
    std::vector<int>* vectors[] = {
        &Lib::v_shipStart_routeId,      &Lib::v_shipStart_lv,         &Lib::v_shipStart_drawId,
        &Lib::v_shipStart_formScenceId, &Lib::v_shipStart_toScenceId, &Lib::v_shipStart_time,
        &Lib::v_shipStart_from,         &Lib::v_shipStart_to,         &Lib::v_shipStart_oil,
        &Lib::v_shipStart_passnger,     &Lib::v_shipStart_income,     &Lib::v_shipStart_exp,
        &Lib::v_shipStart_endTime};
    // One value goes into every vector, which keeps them equally long. flushDepartures takes its
    // count from the routeId vector and reads the others at the same index, so a skipped push
    // would shift values into another departure.
    for (std::size_t i = 0; i < std::size(vectors); ++i) vectors[i]->push_back(record[i]);
    // Takes this route's first waiting income id out of v_route, so flushIds does not send it with
    // the next batch. Ids already moved into the batch document are not affected.
    auto pending = std::find(Lib::v_route.begin(), Lib::v_route.end(), route->routeId);
    if (pending != Lib::v_route.end()) Lib::v_route.erase(pending);
}

void MyMap::tapDock(MySprite* dock) {
    // Comes before the guide and state handling: a hit on the time display of a travelling route
    // offers the speed-up and nothing else.
    if (dock->routeState == MySprite::ROUTE_TRAVEL && isTimeDock) {
        isTimeDock = false;
        offerSpeed(DIALOG_ROUTE_SPEED);
        return;
    }
    // If the dock is no longer under construction at step 2, the guide is set to 3 before nextJx
    // moves it on. A dock still building keeps step 2 for its case below.
    if (Lib::jxIndex == 2 && dock->state != MySprite::DOCK_BUILDING) {
        Lib::jxIndex = 3;
        nextJx();
    }
    const bool own = Lib::myUid == Lib::uid;
    const bool guide = Lib::jxIndex < Lib::jxMax - 1;
    switch (dock->state) {
    case 0:
        if (!own) break;
        dock->times = 0;
        dock->startTime();
        if (Lib::jxIndex == 1) nextJx();
        break;
    case MySprite::DOCK_BUILDING:
        if (!own) break;
        if (Lib::jxIndex == 2) nextJx();
        offerSpeed(DIALOG_DOCK_SPEED);
        break;
    case MySprite::DOCK_IDLE:
        // During the guide an idle dock reacts at step 4 alone, so a stray tap cannot open the
        // panel out of turn.
        if (guide && Lib::jxIndex != 4) break;
        if (guide) nextJx();
        if (!own) break;
        // A free courier is demanded when the dock has no route yet; with a route the panel opens
        // without that check.
        openRoutePanel(dock, dock->routeState == MySprite::ROUTE_NONE);
        break;
    case 2:
    case 3:
        if (guide && Lib::jxIndex != 13 && Lib::jxIndex != 16) break;
        if (guide) nextJx();
        openRoutePanel(dock, false);
        break;
    default: break;
    }
}

// The panel gets no dock argument: the dock travels through Lib::dockId and Lib::ping, which must
// be set before addSubLayer. An objId of 7 gives "ping7.png".
void MyMap::openRoutePanel(MySprite* dock, bool needsFreeCourier) {
    Lib::dockId = dock->idAuto;
    Lib::ping = "ping" + Lib::getStr(dock->objId) + ".png";
    if (needsFreeCourier && !isFreeShipFriend()) return;
    addSubLayer(PANEL_ROUTE);
}

// Speeding up, the ring menu and free plots are for the owner. Income in state 3 can also be
// collected by a visitor.
void MyMap::tapBuilding(MySprite* building) {
    const bool own = Lib::myUid == Lib::uid;
    switch (building->state) {
    case 0: break;
    case 1:
        if (own) offerSpeed(DIALOG_BUILD_SPEED);
        break;
    case 2:
        if (!own) break;
        drawBuildMenu();
        building->addLabel();
        break;
    case 3:
        if (!own) {
            // The visitor's reward adds up, so 30 becomes 40, whereas isRenwu20 is set to 10 each
            // time.
            Lib::helpSliver += 10;
            Lib::isRenwu20 = 10;
        }
        building->drawBuildIncom();
        break;
    default:
        if (!selItem || selItem->state != -1 || !own) break;
        if (Lib::jxIndex == 21) nextJx();
        freePlot();
        break;
    }
}

// Works as a pair of taps. Without isBuyBuild the tap opens the building shop and sets the flag;
// with it set, the tap clears the flag and places the building.
void MyMap::freePlot() {
    if (isBuyBuild) {
        isBuyBuild = false;
        // Must precede addBuyBuild: removeJiantou visits free plots, and a plot that had stopped
        // being free would keep its arrow.
        removeJiantou();
        addBuyBuild();
        return;
    }
    isBuyBuild = true;
    // A building bought there goes on this plot, which stays selected.
    openShop(kShopBuildings);
}

void MyMap::drawBuildMenu() {
    if (!selItem) return;
    engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName("anniu-quan.png");
    if (!ring) {
        engine::log("ring picture anniu-quan.png cannot be loaded");
        return;
    }
    // Set once the picture has loaded; otherwise the next touch would be spent closing a ring that
    // was never shown.
    isBuildMenu = true;
    const float height = ring->getContentSize().height;
    if (!barMenuOwner) barMenuOwner = new Lib(); // one reference, released by ~MyMap
    barMenuOwner->addMenu({"anniu-jiasu.png", "anniu-chushou.png"},
                          {engine::Vec2(Lib::padXy(46.0f), Lib::padXy(20.0f)),
                           engine::Vec2(Lib::padXy(-10.0f), Lib::padXy(20.0f))},
                          2, {43, 45}, ring, this, height, kTagButtonBar, 0);
    // The building sits inside the map picture but the ring is added to the layer, so the position
    // is converted through the parent. The ring is then raised by half the building's height.
    engine::Node* parent = selItem->getParent();
    const engine::Vec2 at =
        parent ? parent->convertToWorldSpace(selItem->getPosition()) : selItem->getPosition();
    ring->setPosition(at + engine::Vec2(0, selItem->getContentSize().height / 2));
    addChild(ring, 0, kTagRingMenu);
    // Keeps the building for the menu, because selItem changes with later touches.
    buildMenuItem = selItem;
    selItem->menuH = static_cast<int>(height);
}

// Puts an arrow on every free plot, meaning type ground and state -1. A missing picture ends the
// loop, since all plots use the same one.
void MyMap::addJiantou() {
    for (MySprite* plot : mapObjects) {
        if (plot->type != MySprite::TYPE_GROUND || plot->state != -1) continue;
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("jiantou.png");
        if (!arrow) return;
        arrow->setAnchorPoint(engine::Vec2(0.5f, 0));
        const engine::Size size = plot->getContentSize();
        arrow->setPosition(size.width / 2, size.height / 2);
        // Each movement is followed by its reverse, so a cycle ends where it began. Without it the
        // arrow would drift further down with every repeat.
        engine::MoveBy* bob = engine::MoveBy::create(1.0f, engine::Vec2(0, Lib::padXy(-4.0f)));
        arrow->runAction(
            engine::RepeatForever::create(engine::Sequence::create(bob, bob->reverse())));
        // The reverse undoes the factor 0.9; repeated alone it would shrink the arrow to 0.81
        // after two rounds, and so on.
        engine::ScaleBy* pulse = engine::ScaleBy::create(1.0f, 0.9f);
        arrow->runAction(
            engine::RepeatForever::create(engine::Sequence::create(pulse, pulse->reverse())));
        plot->addChild(arrow, 0, kTagPlotArrow);
    }
}

void MyMap::removeJiantou() {
    for (MySprite* plot : mapObjects)
        if (plot->type == MySprite::TYPE_GROUND && plot->state == -1)
            plot->removeChildByTag(kTagPlotArrow);
}

// Answers whether a new route can be started: it needs an idle courier and a friend with dock
// space. The first condition that fails shows its own message and ends the check, with the
// selection indexes untouched.
bool MyMap::isFreeShipFriend() {
    int idle = 0;
    // A courier record counts when it is an object with exp, state and at least 8 members; an
    // incomplete one is not taken as idle.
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
    // Clears earlier choices of courier and friend, so the route panel opens with neither
    // selected.
    Lib::shipJsonIndex = -1;
    Lib::friendJsonIndex = -1;
    return true;
}
