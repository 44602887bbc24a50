// The map layer's per-frame step: batch sync, request pump, lottery hand-off,
// the build on the first frame, the flags the map objects raise, timed-item
// expiry and the HUD counters, always in that order.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TestController.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "lists/myShip.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"

#include <algorithm>
#include <cmath>

namespace {

const int kBlocking = 1;
const int STATE_UPUSER2 = 151;
const int STATE_SHIPEXP = 207;
const int STATE_GETAWARD = 227;
const int kLotteryPanel = 226;
const int kDialogNoGold = 100;
const int kTextNoGold = 2;
const int kStoneTag = 1990;
// The guide step whose departure advances the guide.
const int kDepartureStep = 12;
// Chance of an upgrade stone with a route collection's experience.
const float kStoneChance = 0.3f;

// Design points of the HUD counters the reward icons fly to.
const engine::Vec2 kExpTarget(118, 29);
const engine::Vec2 kSilverTarget(189, 11);

// Lottery states this step acts on.
enum Lottery {
    // Lib::isJiangOk holds these values. lotteryStep itself moves 1 to 2, or to 0 on lack of gold,
    // and 3 to 4; it waits for others to set 1 and 3.
    LOTTERY_IDLE = 0,
    LOTTERY_HIT = 1,
    LOTTERY_SENT = 2,
    LOTTERY_RESULT = 3,
    LOTTERY_SHOWN = 4
};

void setLabel(engine::LabelAtlas* label, int value) {
    if (label) label->setString(Lib::getStr(value));
}

// One timed item: its flag, start, switch-off and icon.
struct TimedItem {
    bool* on;
    int* start;
    void (*store)(int, bool);
    // A member pointer, since the static table is shared while the icon belongs to the map object
    // being updated.
    engine::Sprite* MyMap::*icon;
};

} // namespace

void MyMap::update(float) {
    addSome();
    if (subLayer::goubool) {
        subLayer::goubool = false;
        addSubLayer(kLotteryPanel);
    }
    pumpQueue();
    lotteryStep();
    if (isNotBuilt) firstFrameBuild();
    // firstFrameBuild sets the count to 0 just before, so the frame that builds ends with 1.
    ++buildFrames;
    firstObjectPass();
    secondObjectPass();
    expireBuffs();
    if (Lib::isupShipNum) {
        Lib::isupShipNum = false;
        ++Lib::shipNum;
        setLabel(courierLabel, Lib::shipNum);
    }
    if (Lib::isUpXinCount) {
        Lib::isUpXinCount = false;
        if (Lib::count_xin >= 1) setLabel(mailCountLabel, Lib::count_xin);
    }
    refreshForPanel();
    // In a friend's city the owed test waits for the own city.
    if (!Lib::isFriend && Lib::isLvup) {
        // Lowered before the call: isLVUP raises it again when it grants a level, and clearing it
        // afterwards would lose the remaining levels.
        Lib::isLvup = false;
        isLVUP();
    }
    // True only until the end of the first map frame after the title screen.
    Lib::isF = false;
}

void MyMap::lotteryStep() {
    if (Lib::isJiangOk == LOTTERY_HIT) {
        // With vip 2 and vip_choujiang 3 there are 6 free draws, so a count of 5 still has one and
        // a count of 6 has none.
        const bool vipDrawLeft =
            Lib::vip > 0 && myDb::count_vipChoujiang < Lib::vip * Lib::vip_choujiang;
        if (Lib::goldAmount() >= Lib::dGold || vipDrawLeft) {
            // Leaving state 1 at once keeps the next frame from spending or sending a second time.
            Lib::isJiangOk = LOTTERY_SENT;
            if (vipDrawLeft) {
                // A free draw is used first, even when the gold would do, and costs nothing.
                Lib::dGold = 0;
                myDb::setVipChoujiang(myDb::count_vipChoujiang + 1);
            }
            // Hidden, the panel stays open with its touch handler.
            if (openPanel) openPanel->setVisible(false);
            addUrl(path_getAward, STATE_GETAWARD, kBlocking);
        } else {
            if (openPanel) openPanel->isHit = false;
            // Back to idle, so the message is not repeated on the next frame. Its kind, 100, is
            // the one whose OK opens the gold shop in CallBack_M.
            Lib::isJiangOk = LOTTERY_IDLE;
            Lib::addMessage(msgText[kTextNoGold][Lib::langue], this, kDialogNoGold);
        }
    } else if (Lib::isJiangOk == LOTTERY_RESULT) {
        if (openPanel) {
            openPanel->setVisible(true);
            openPanel->removeChui();
        }
        Lib::isJiangOk = LOTTERY_SHOWN;
    }
}

void MyMap::firstFrameBuild() {
    buildFrames = 0;
    TestController::isUerCentre = false;
    myShip::tempbuman1 = 0;
    myShip::tempbuman2 = 0;
    initMap();
    if (!Lib::isFriend) {
        if (!Lib::isF) isLVUP();
        // Reported again by every first frame of the own city: only the
        // route panel's visit button sets it back to 0.
        if (Lib::helpSliver > 0)
            addUrl(std::string(path_upuser2) + Lib::myUid + "/" + Lib::getStr(Lib::helpSliver) +
                       "/0/0",
                   STATE_UPUSER2, 0);
        addButtonBar();
        addHong_firend();
        addHong_xin();
    } else {
        addButtonBar();
    }
    // With jxMax 22, index 20 becomes 21 and gets an overlay, while 21 counts as finished and is
    // left alone.
    if (Lib::jxIndex < Lib::jxMax - 1) {
        // Not stored: the guide stores the steps it advances itself.
        ++Lib::jxIndex;
        addGuideOverlay();
    }
    isNotBuilt = false;
}

void MyMap::firstObjectPass() {
    // By index: a reaction that adds or replaces objects leaves the walk on
    // live ones.
    for (std::size_t i = 0; i < mapObjects.size(); ++i) {
        MySprite* dock = mapObjects[i];
        if (dock->type != MySprite::TYPE_DOCK) continue;
        if (dock->departed) {
            dock->departed = false;
            // The current index goes to upJxValue before nextJx can move the guide on.
            upJxValue(Lib::jxIndex, 0);
            if (Lib::jxIndex == kDepartureStep) nextJx();
        }
        if (dock->arrivedHere) {
            dock->arrivedHere = false;
            // addDockShip looks for the space by its route and stores shipExpSent back as it was,
            // so the comparison below still sees unsent experience.
            addDockShip(dock->routeId, dock->shipId, dock->drawId, dock->distance, dock->lv,
                        dock->shipExpSent);
        }
        // The sent value catches up at once: 40 against 30 queues one request, and the next frame
        // finds 40 against 40. jsonIndex also picks the courier whose lv collectStone reads.
        if (dock->shipExp > dock->shipExpSent) {
            Lib::jsonIndex = dock->shipIndex;
            addUrl(path_upgradeship, STATE_SHIPEXP, 0, dock->sid);
            dock->shipExpSent = dock->shipExp;
        }
        if (dock->valuesChanged) {
            dock->valuesChanged = false;
            refreshValues();
        }
        if (dock->collected) {
            dock->collected = false;
            rewardDock(dock);
        }
    }
}

void MyMap::secondObjectPass() {
    for (std::size_t i = 0; i < mapObjects.size(); ++i) {
        MySprite* object = mapObjects[i];
        if (object->valuesChanged) {
            object->valuesChanged = false;
            refreshValues();
        }
        // Parking spaces were rewarded and had their flag lowered in the first pass. For the other
        // objects no icon flies, so the level is tested at once.
        if (object->collected) {
            object->collected = false;
            if (object->exp > 0) isLVUP();
        }
    }
}

void MyMap::rewardDock(MySprite* dock) {
    if (dock->expGot > 0) {
        if (!Lib::isFriend) {
            // Scales a 31-bit random number to the range 0 to 1: 536870912 gives 0.25 and drops a
            // stone, 1073741824 gives 0.5 and does not.
            const float r = static_cast<float>(engine::Random::next()) * (1.0f / 2147483648.0f);
            if (r < kStoneChance) dropStone(dock);
            // Kept on the space so that forgetFlyingNode can clear the pointer when the icon
            // lands. callremoveExp then tests the level.
            dock->expFlySprite = engine::Sprite::create("exp2.png");
            if (dock->expFlySprite)
                action3(dock, dock->expFlySprite,
                        static_cast<engine::SEL_CallFuncN>(&MyMap::callremoveExp), kExpTarget);
        } else {
            callremoveExp(dock);
        }
    }
    // Independent of the experience above: one collection can send both icons. The silver icon
    // ends without a level test.
    if (dock->silverGot > 0) {
        if (!Lib::isFriend) {
            engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->spriteFrameByName("jinbitubiao.png");
            dock->coinFlySprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
            if (dock->coinFlySprite)
                action3(dock, dock->coinFlySprite,
                        static_cast<engine::SEL_CallFuncN>(&MyMap::callremoveIncome),
                        kSilverTarget);
        } else {
            callremoveIncome(dock);
        }
    }
}

void MyMap::dropStone(MySprite* dock) {
    isUstone = true;
    engine::Node* parent = dock->getParent();
    dropPoint = parent ? parent->convertToWorldSpace(dock->getPosition()) : dock->getPosition();
    dock->stoneSprite = engine::Sprite::create("wupin_shengjishi.png");
    engine::Sprite* stone = dock->stoneSprite;
    if (!stone) {
        engine::log("wupin_shengjishi.png cannot be loaded");
        return;
    }
    stone->setPosition(dropPoint + engine::Vec2(0, 30));
    // Screen pixels, not doubled.
    const engine::Vec2 landing(dropPoint.x - 0.1f * Lib::getWinSize().width, dropPoint.y + 10);
    // After 0.5 + 0.6 + 0.6 = 1.7 s callUstone takes over and has the stone collected without a
    // touch. With a dropPoint of (200, 100) on a window 480 wide, it starts at (200, 130) and
    // lands at (152, 110).
    stone->runAction(engine::Sequence::create(
        engine::JumpTo::create(0.5f, landing, 20, 1), engine::ScaleTo::create(0.6f, 1.5f),
        engine::ScaleTo::create(0.6f, 1.0f), engine::CallFuncN::create(this, &MyMap::callUstone)));
    addChild(stone, 0, kStoneTag);
}

void MyMap::refreshValues() {
    setLabel(silverLabel, Lib::Sliver);
    // Only the own city's bar is scaled, capped at full; with an exp_Max of 0 it keeps its scale.
    if (!Lib::isFriend && expBar && Lib::exp_Max != 0)
        expBar->setScaleX(std::min(static_cast<float>(Lib::Exp) / Lib::exp_Max, 1.0f));
    if (expLabel) expLabel->setString(Lib::getStr(Lib::Exp) + ":" + Lib::getStr(Lib::exp_Max));
    setLabel(foodLabel, Lib::Oil);
}

void MyMap::expireBuffs() {
    if (!myDb::isExp && !myDb::isIncome && !myDb::isSpeed) return;
    static const TimedItem items[] = {
        {&myDb::isExp, &myDb::time_isExp, &myDb::setIsexp, &MyMap::expIcon},
        {&myDb::isIncome, &myDb::time_isIncome, &myDb::setIsIncome, &MyMap::incomeIcon},
        {&myDb::isSpeed, &myDb::time_isSpeed, &myDb::setIsspeed, &MyMap::speedIcon},
    };
    const long long now = static_cast<long long>(std::trunc(Lib::diffTime()));
    for (const TimedItem& item : items) {
        // The limit itself still counts as running: with start 1000 and time_Item 600, 1600 keeps
        // the item and 1601 ends it.
        if (!*item.on || now - *item.start <= Lib::time_Item) continue;
        item.store(0, false);
        if (engine::Sprite* icon = this->*item.icon) {
            if (icon->getParent() == this) removeChild(icon, true);
            this->*item.icon = nullptr;
        }
    }
}

void MyMap::refreshForPanel() {
    if (!openPanel) return;
    // One flag is served per frame; a second one stays raised and gets its turn on the next.
    if (openPanel->isUpOil) {
        openPanel->isUpOil = false;
        setLabel(foodLabel, Lib::Oil);
    } else if (openPanel->isUpGold) {
        openPanel->isUpGold = false;
        setLabel(goldLabel, Lib::goldAmount());
    } else if (openPanel->isUpSliver) {
        openPanel->isUpSliver = false;
        setLabel(silverLabel, Lib::Sliver);
    }
}
