// What a map object does for the player's taps: the bobbing icons that invite
// them, the 1 s progress ring, the credit of a route's or a building's income
// with the partner's share, the reward icons with their rising numbers, and
// the departure of a courier that ends in its trip timer.
#include "map/MySprite.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

#include <climits>
#include <cstdint>

namespace {

const char* const kStartIcon = "anniu-wuzi1.png";
const char* const kIncomeIcon = "anniu-jinbi1.png";
const char* const kStartRingIcon = "anniu-wuzi0.png";
const char* const kIncomeRingIcon = "anniu-jinbi0.png";
const char* const kRing = "anniu-kuang.png";
const int kLoadingFrames = 5;
const char* const kFoodIcon = "wuzitubiao.png";
const char* const kExpIcon = "exp.png";
const char* const kSilverIcon = "jinbitubiao.png";
const char* const kBuildExpIcon = "ui-market10.png";
const char* const kCollectSound = "collect_money.wav";
const char* const kDepartSound = "qihang.mp3";

// Silver a visitor earns for collecting a friend's building.
const int kVisitorSilver = 10;

int clampInt(int64_t v) {
    return static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
}

void add(int& value, int amount) { value = clampInt(static_cast<int64_t>(value) + amount); }

bool ownCityByIds() { return Lib::myUid == Lib::uid; }

// Picture of the sheet (or the package) for an icon; null, logged, when
// neither has it.
engine::Sprite* picture(const std::string& name) {
    engine::Sprite* sprite = MySprite::createSpr(name);
    if (!sprite) engine::log("map object picture %s cannot be loaded", name.c_str());
    return sprite;
}

// An icon over the object at the icon height (buildH), in place of the
// child with the same tag.
engine::Sprite* iconOver(MySprite& o, const std::string& name, int tag, float x) {
    o.removeChildByTag(tag);
    engine::Sprite* icon = picture(name);
    if (!icon) return nullptr;
    icon->setPosition(x, o.buildH + icon->getContentSize().height * 0.5f);
    o.addChild(icon, 0, tag);
    return icon;
}

void bobbingIcon(MySprite& o, const std::string& name, int tag) {
    if (engine::Sprite* icon = iconOver(o, name, tag, o.getContentSize().width * 0.5f))
        o.drawAction_Inco(icon);
}

// The player's own route: one of its ends is the player.
bool playersRoute(const MySprite& o) {
    return Lib::getStr(o.uid) == Lib::myUid || Lib::getStr(o.u_to) == Lib::myUid;
}

// The 1 s ring inside its icon (child kTagRingIcon); then the next step. A
// ring whose pictures are missing still takes its second.
void ringThen(MySprite& o, const std::string& iconName, engine::SEL_CallFunc next) {
    engine::FiniteTimeAction* done = engine::CallFunc::create(&o, next);
    o.removeChildByTag(MySprite::kTagRingIcon);
    engine::Sprite* ringPicture = picture(kRing);
    engine::ProgressTimer* ring =
        ringPicture ? engine::ProgressTimer::create(ringPicture) : nullptr;
    engine::Sprite* icon = picture(iconName);
    if (!icon || !ring) {
        o.runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), done));
        return;
    }
    const float ringHeight = ring->getContentSize().height;
    icon->setPosition(o.getContentSize().width * 0.5f, o.buildH + ringHeight * 0.5f);
    o.addChild(icon, 0, MySprite::kTagRingIcon);
    ring->setType(engine::ProgressTimer::Type::Radial);
    ring->setPosition(icon->getContentSize().width * 0.5f, icon->getContentSize().height * 0.5f);
    icon->addChild(ring);
    ring->runAction(engine::Sequence::create(engine::ProgressTo::create(1.0f, 100), done));
}

// The partner's share of a collection: one summed entry between two sends,
// credited to the user of the first.
void creditPartner(int silver, int exp, const std::string& user) {
    if (Lib::v_hxSliver.empty()) {
        Lib::v_hxSliver.push_back(silver);
        Lib::v_hxExp.push_back(exp);
        Lib::v_hxUser.push_back(user);
        return;
    }
    add(Lib::v_hxSliver.front(), silver);
    if (!Lib::v_hxExp.empty()) add(Lib::v_hxExp.front(), exp);
}

// The courier figure while it still stands on this space, else null.
MySprite* standingCourier(MySprite& o) {
    if (!o.shipShown || !o.shipSprite || o.getChildByTag(MySprite::kTagShip) != o.shipSprite)
        return nullptr;
    return o.shipSprite;
}

// The next step of the object after the delay, timed on the object.
void after(MySprite& o, float seconds, void (MySprite::*next)()) {
    o.runAction(engine::Sequence::create(
        engine::DelayTime::create(seconds),
        engine::CallFunc::create(&o, static_cast<engine::SEL_CallFunc>(next))));
}

// The figure went during the departure. A route that still stands was
// reported as departed at the tap, so its trip starts; without a route the
// space is only open to taps again.
void endWithoutCourier(MySprite& o) {
    if (o.routeId != -1 &&
        (o.routeState == MySprite::ROUTE_READY || o.routeState == MySprite::ROUTE_WAITING))
        o.call1();
    else
        o.canTouch = true;
}

} // namespace

// --- Icons ---

void MySprite::drawAction_Inco(engine::Node* icon) {
    engine::MoveBy* down = engine::MoveBy::create(0.8f, engine::Vec2(0, Lib::padXy(-2.0f)));
    icon->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseIn::create(down, 0.8f), engine::EaseIn::create(down->reverse(), 0.8f))));
}

void MySprite::drawInco_ShipStart() {
    if (playersRoute(*this) && shipShown) bobbingIcon(*this, kStartIcon, kTagStartIcon);
}

void MySprite::drawInco_Incom() {
    if (playersRoute(*this) && shipShown) bobbingIcon(*this, kIncomeIcon, kTagIncomeIcon);
}

void MySprite::drawInco_BuildIncom() {
    removeLabel2();
    bobbingIcon(*this, kIncomeIcon, kTagIncomeIcon);
}

// --- Route collection ---

void MySprite::drawIncom() {
    // One tap collects once: the object answers no tap until the ring ends.
    canTouch = false;
    Setting::playEffect(kCollectSound, false);
    removeChildByTag(kTagIncomeIcon);
    ringThen(*this, kIncomeRingIcon, static_cast<engine::SEL_CallFunc>(&MySprite::callIncom));
}

void MySprite::callIncom() {
    removeChildByTag(kTagRingIcon);
    // The route went while the ring ran (a cancel or a deleted friend):
    // nothing is left to credit or to report.
    if (routeId == -1 || routeState != ROUTE_ARRIVED) {
        canTouch = true;
        return;
    }
    collected = true;
    Lib::v_route.push_back(routeId);
    routeState = ROUTE_WAITING;
    drawInco_ShipStart();

    const int share = clampInt(static_cast<int64_t>(income * 0.2));
    const std::string partner = Lib::isFriend ? Lib::uid : Lib::getStr(uid);
    if (state == 2) {
        silverGot = income;
        expGot = exp;
        creditPartner(share, 0, partner);
    } else {
        silverGot = share;
        expGot = Lib::helpExp;
        creditPartner(income, exp, partner);
    }
    add(Lib::Sliver, silverGot);
    add(Lib::Exp, expGot);
    Lib::isRenwu20 = silverGot;
    valuesChanged = true;

    const float x = buildw * 0.5f;
    const bool expShown = expGot > 0;
    if (expShown)
        if (engine::Sprite* icon = iconOver(*this, kExpIcon, kTagExpReward, x - Lib::padXy(30)))
            // The silver text's end removes both icons; without one the
            // experience text removes its own.
            Lib::action2(icon,
                         silverGot > 0 ? nullptr
                                       : engine::CallFunc::create(this, &MySprite::callIncomFun),
                         "+" + Lib::getStr(expGot));
    if (silverGot > 0)
        if (engine::Sprite* icon =
                iconOver(*this, kSilverIcon, kTagSilverReward, expShown ? x + Lib::padXy(30) : x))
            Lib::action2(icon, engine::CallFunc::create(this, &MySprite::callIncomFun),
                         "+" + Lib::getStr(silverGot));

    gongshi();
    canTouch = true;
}

void MySprite::callIncomFun() {
    removeChildByTag(kTagExpReward);
    removeChildByTag(kTagSilverReward);
}

// --- Building collection ---

void MySprite::drawBuildIncom() {
    canTouch = false;
    Setting::playEffect(kCollectSound, false);
    removeChildByTag(kTagIncomeIcon);
    ringThen(*this, kIncomeRingIcon, static_cast<engine::SEL_CallFunc>(&MySprite::callBuildIncom));

    if (ownCityByIds()) {
        Lib::isRenwu20 = income;
        add(Lib::Sliver, income);
        add(Lib::Exp, exp);
    } else {
        // The owner gets the whole income; the visitor a fixed tip.
        creditPartner(income, exp, Lib::uid);
        add(Lib::Sliver, kVisitorSilver);
    }
    // Reported with the credit: a ring cut short by a rebuild loses neither.
    Lib::v_build.push_back(idAuto);
    valuesChanged = true;
    collected = true;
}

void MySprite::callBuildIncom() {
    removeChildByTag(kTagRingIcon);
    state = 2;
    times = 0;
    startTime();
    canTouch = true;
}

// --- Departure ---

void MySprite::drawShipStart() {
    // The loading and the food icon are the courier's own children.
    if (!standingCourier(*this)) return;
    canTouch = false;
    removeChildByTag(kTagStartIcon);
    ringThen(*this, kStartRingIcon, static_cast<engine::SEL_CallFunc>(&MySprite::drawCall0));
    // Every writer appends to all thirteen departure vectors.
    Lib::v_shipStart_routeId.push_back(routeId);
    Lib::v_shipStart_lv.push_back(lv);
    Lib::v_shipStart_drawId.push_back(drawId);
    Lib::v_shipStart_time.push_back(0);
    Lib::v_shipStart_from.push_back(uid);
    Lib::v_shipStart_to.push_back(u_to);
    Lib::v_shipStart_formScenceId.push_back(formScenceId);
    Lib::v_shipStart_toScenceId.push_back(toScenceId);
    Lib::v_shipStart_oil.push_back(oil);
    Lib::v_shipStart_passnger.push_back(passenger);
    Lib::v_shipStart_income.push_back(income);
    Lib::v_shipStart_exp.push_back(exp);
    Lib::v_shipStart_endTime.push_back(maxTime);
}

// The departure's steps are timed on the space itself, so that the sequence
// reaches its end wherever the figure goes meanwhile (a cancel, a deleted
// friend, a repaint, a new figure): without a figure the step ends the
// departure at once.
void MySprite::drawCall0() {
    removeChildByTag(kTagRingIcon);
    MySprite* courier = standingCourier(*this);
    if (!courier) {
        endWithoutCourier(*this);
        return;
    }
    engine::Animation* animation = engine::Animation::create();
    for (int i = 0; i < kLoadingFrames; ++i) {
        const std::string name = "shangchuan" + Lib::getStr(i) + ".png";
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->spriteFrameByName(name))
            animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(0.1f);
    if (engine::Sprite* loading = picture("shangchuan0.png")) {
        loading->setPosition(buildw * 2 / 3, getContentSize().height * 0.25f);
        courier->addChild(loading, 0, kTagLoadingIcon);
        loading->runAction(engine::Animate::create(1.0f, animation));
    }
    after(*this, 1.0f, &MySprite::drawCall1);
}

void MySprite::drawCall1() {
    MySprite* courier = standingCourier(*this);
    if (!courier) {
        endWithoutCourier(*this);
        return;
    }
    courier->removeChildByTag(kTagLoadingIcon);
    // Only the player's own full-pay route costs food; any other trip is free.
    if (Lib::isFriend || state != 2) oil = 0;
    add(Lib::Oil, -oil);
    valuesChanged = true;
    if (engine::Sprite* food = picture(kFoodIcon)) {
        food->setPosition(buildw * 0.5f, buildH + food->getContentSize().height * 0.5f);
        courier->addChild(food, 0, kTagFoodIcon);
        Lib::action2(food, nullptr, Lib::getStr(clampInt(-static_cast<int64_t>(oil))));
    }
    // The floating text's rise.
    after(*this, 2.0f, &MySprite::call0);
}

void MySprite::call0() {
    MySprite* courier = standingCourier(*this);
    if (!courier) {
        endWithoutCourier(*this);
        return;
    }
    Setting::playEffect(kDepartSound, false);
    courier->removeChildByTag(kTagFoodIcon);
    if (engine::Node* ship = courier->getChildByTag(kTagShipPicture))
        ship->runAction(engine::Spawn::create(
            engine::MoveBy::create(2.0f, engine::Vec2(Lib::padXy(-15.0f), Lib::padXy(-10.0f))),
            engine::FadeOut::create(2.0f),
            engine::EaseIn::create(engine::ScaleTo::create(2.0f, 0.9f), 2.0f)));
    after(*this, 2.0f, &MySprite::call1);
}

void MySprite::call1() {
    departed = true;
    if (routeState == ROUTE_READY || routeState == ROUTE_WAITING) {
        removeChildByTag(kTagStartIcon);
        times = 0;
        routeState = ROUTE_TRAVEL;
        removeLabel();
        startTime();
        removeChildByTag(kTagShip);
        shipShown = false;
        shipSprite = nullptr; // the figure went with its node
        removeChildByTag(kTagStartIcon);
        removeChildByTag(kTagIncomeIcon);
    }
    canTouch = true;
}

// --- Build-degree reward ---

void MySprite::drawBuildExp() {
    if (engine::Sprite* icon = iconOver(*this, kBuildExpIcon, kTagBuildExpReward, buildw * 0.5f))
        Lib::action2(icon, engine::CallFunc::create(this, &MySprite::callBuildExpFun),
                     "+" + Lib::getStr(Lib::dBuildExp));
}

void MySprite::callBuildExpFun() { removeChildByTag(kTagBuildExpReward); }
