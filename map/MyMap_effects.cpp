// Level-ups and the reward effects of the map: the level-up test with its
// dialog, the icons that fly to the HUD counters, the upgrade stone's pickup
// and the build-degree flight after a paint.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/textures/SpriteFrameCache.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"

#include <algorithm>
#include <climits>

namespace {

const int kDialogLevelUp = 97;
// dropStone gives the dropped stone the same number; callUstone and collectStone accept no node
// without it.
const int kStoneTag = 1990;
// A collected stone on its way to the counter.
const int kFlyingStoneTag = 1991;
const int kBuildExpTextTag = 10021;
const float kStoneTick = 0.1f;
const char* const kStonePicture = "wupin_shengjishi.png";
const char* const kBuildExpFrame = "ui-market10.png";
// Design point over the build-degree counter.
const engine::Vec2 kBuildExpTarget(418, 9);

// Callers add in long long first, so a sum past the int range ends at the limit instead of
// overflowing: INT_MAX + 1 stays INT_MAX.
int clampToInt(long long n) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, n)));
}

// A design point from the top-left corner as a screen point.
engine::Vec2 screenPoint(const engine::Vec2& design) {
    // Design y counts down from the top and engine y up from the bottom, hence the subtraction: on
    // a window 320 high, a padded y of 9 becomes 311.
    return engine::Vec2(Lib::padXy(design.x), Lib::getWinSize().height - Lib::padXy(design.y));
}

// Move there in 0.8 s, swell to 1.5 and back in 0.6 s each, then the end.
engine::FiniteTimeAction* flight(const engine::Vec2& to, engine::FiniteTimeAction* end) {
    return engine::Sequence::create(engine::MoveTo::create(0.8f, to),
                                    engine::ScaleTo::create(0.6f, 1.5f),
                                    engine::ScaleTo::create(0.6f, 1.0f), end);
}

engine::Sprite* sheetSprite(const char* name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    // A frame missing from the cache gives null, and addBuildExp then leaves that sprite out.
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

} // namespace

void MyMap::isLVUP() {
    if (Lib::Exp < Lib::exp_Max || Lib::isFriend || Lib::isGohome) return;
    const long long frame =
        static_cast<long long>(engine::Director::getInstance()->getTotalFrames());
    // At most one level per frame. A second call in the same frame only records the owed test in
    // isLvup, which MyMap::update repeats later.
    if (frame == levelUpFrame) {
        Lib::isLvup = true;
        return;
    }
    levelUpFrame = frame;
    Setting::playEffect("levelup.caf", false);
    const int oldMax = Lib::exp_Max;
    Lib::Lv = clampToInt(static_cast<long long>(Lib::Lv) + 1);
    // Experience above the old maximum carries over: 250 of 100 leaves 150, and if the next
    // maximum is 120, a later frame raises one more level and leaves 30.
    Lib::Exp = clampToInt(static_cast<long long>(Lib::Exp) - oldMax);
    Lib::expGongshi(Lib::Lv);
    if (levelLabel) levelLabel->setString(Lib::getStr(Lib::Lv));
    // The ratio can pass 1 while further levels are owed, so the bar is capped; the zero test
    // keeps the division valid.
    if (expBar && Lib::exp_Max != 0)
        expBar->setScaleX(std::min(static_cast<float>(Lib::Exp) / Lib::exp_Max, 1.0f));
    if (expLabel) expLabel->setString(Lib::getStr(Lib::Exp) + ":" + Lib::getStr(Lib::exp_Max));
    Lib::addMessage(Lib::getStr(Lib::Lv), this, kDialogLevelUp);
    // Experience worth several levels: one level and one dialog a frame.
    Lib::isLvup = true;
}

void MyMap::action3(MySprite* object, engine::Sprite* icon, engine::SEL_CallFuncN callback,
                    const engine::Vec2& target) {
    if (!object || !icon || (object->income <= 0 && object->silverGot <= 0)) return;
    engine::Node* parent = object->getParent();
    // The icon becomes a child of the map, not of the object's parent, so the start point is
    // converted.
    icon->setPosition(parent ? parent->convertToWorldSpace(object->getPosition())
                             : object->getPosition());
    addChild(icon, 0, 0);
    icon->runAction(flight(screenPoint(target), engine::CallFuncN::create(this, callback)));
}

void MyMap::callremoveExp(engine::Node* node) {
    if (node) {
        node->removeChildByTag(Lib::kTagFloatingText);
        // In a friend's city the node is the parking space itself: it stays.
        if (node->getParent() == this) {
            // Must come before the removal, which may free the node while a map object still
            // points to it.
            forgetFlyingNode(node);
            removeChild(node, true);
        }
    }
    // The level test waits for this landing, so the dialog comes after the icon's flight.
    // collectStone ends its flight here as well.
    isLVUP();
}

void MyMap::callremoveIncome(engine::Node* node) {
    if (node && node->getParent() == this) {
        forgetFlyingNode(node);
        removeChild(node, true);
    }
}

void MyMap::removeExp2(engine::Node* node) {
    // Works under any parent but clears no pointer in mapObjects, so it suits only sprites that no
    // map object keeps.
    if (node) node->removeFromParentAndCleanup(true);
}

void MyMap::callUstone(engine::Node* node) {
    // The stone's own action passes the stone; a call with null looks for one lying on the map by
    // its tag.
    engine::Node* stone = node ? node : getChildByTag(kStoneTag);
    if (!stone || stone->getTag() != kStoneTag) {
        isUstone = stoneLying();
        return;
    }
    stone->runAction(
        engine::Sequence::create(engine::DelayTime::create(kStoneTick),
                                 engine::CallFuncN::create(this, &MyMap::collectStone)));
}

void MyMap::selectUstone(float) { collectStone(getChildByTag(kStoneTag)); }

bool MyMap::stoneLying() const { return getChildByTag(kStoneTag) != nullptr; }

void MyMap::collectStone(engine::Node* stone) {
    // Retagged once collected: it is neither found nor collected again.
    if (!stone || stone->getParent() != this || stone->getTag() != kStoneTag) {
        isUstone = stoneLying();
        return;
    }
    // Ends a jump or a pending delayed collection, which would otherwise pull against the flight
    // started below.
    stone->stopAllActions();
    stone->setTag(kFlyingStoneTag);
    // Read after the retagging, so it is true only if another stone still lies there.
    isUstone = stoneLying();

    const long long lv = Lib::jsonInt(Lib::jsonElement(Lib::jsonIship, Lib::jsonIndex), "lv");
    // A lv of 2 adds 6 * 2 + 3 = 15 to ustone; a lv of 0 adds 3.
    const int gain = clampToInt(6 * lv + 3);
    if (engine::Sprite* shown = engine::Sprite::create(kStonePicture)) {
        shown->setPosition(dropPoint + engine::Vec2(0, 30));
        addChild(shown);
        Lib::action2(shown, engine::CallFuncN::create(this, &MyMap::removeExp2),
                     "+" + Lib::getStr(gain));
    }
    // Outside the picture's branch: the gain is counted even when the picture cannot be loaded.
    Lib::ustone = clampToInt(static_cast<long long>(Lib::ustone) + gain);

    const engine::Size win = Lib::getWinSize();
    const engine::Size size = stone->getContentSize();
    engine::BezierConfig path;
    path.controlPoint1 = engine::Vec2(size.width + 20, size.height - 20);
    path.controlPoint2 = engine::Vec2(0.4f * win.width, 30);
    // Layer coordinates, not offsets: on a window 480 wide the flight ends at (206.4, 20) wherever
    // the stone lay.
    path.endPosition = engine::Vec2(0.43f * win.width, 20);
    stone->runAction(
        engine::Sequence::create(engine::BezierTo::create(1.0f, path),
                                 engine::CallFuncN::create(this, &MyMap::callremoveExp)));
}

void MyMap::addBuildExp() {
    if (!openPanel) return;
    const engine::Size win = Lib::getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    if (engine::Sprite* icon = sheetSprite(kBuildExpFrame)) {
        icon->setPosition(centre);
        openPanel->addChild(icon, 0, 0);
        icon->runAction(flight(screenPoint(kBuildExpTarget),
                               engine::CallFuncN::create(this, &MyMap::endBuildExpIcon)));
    }
    if (engine::Sprite* text = sheetSprite(kBuildExpFrame)) {
        text->setPosition(centre);
        openPanel->addChild(text, 0, kBuildExpTextTag);
        // Both sprites are handed endBuildExpIcon, so the level is tested twice; the second test
        // raises nothing unless Exp still reaches exp_Max.
        Lib::action2(text, engine::CallFuncN::create(this, &MyMap::endBuildExpIcon),
                     "+" + Lib::getStr(Lib::dBuildExp));
    }
}

void MyMap::endBuildExpIcon(engine::Node* icon) {
    removeExp2(icon);
    isLVUP();
}

void MyMap::forgetFlyingNode(const engine::Node* node) {
    for (MySprite* object : mapObjects) {
        if (object->expFlySprite == node) object->expFlySprite = nullptr;
        if (object->coinFlySprite == node) object->coinFlySprite = nullptr;
        if (object->stoneSprite == node) object->stoneSprite = nullptr;
    }
}
