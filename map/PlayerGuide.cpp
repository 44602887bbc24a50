// The new-player guide's overlay: the dimmed mask with its hole cut out, the
// corner brackets and bobbing hand, the speech bubble, and the touch rule
// that lets touches through the hole only.
#include "map/PlayerGuide.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/textures/Texture2D.h"
#include "map/MyMap.h"

namespace {

// Above every other touch registration, so the overlay decides first.
const int kTouchPriority = -201;
const int kTextRetry = 117;
const engine::Color3B kStepTextColor(1, 17, 27);
const float kHandBob = 6;
const float kHandBobTime = 0.5f;
const float kDimAlpha = 0.5f;
const uint8_t kBracketOpacity = 127;

// The steps that only explain: any touch advances them.
bool advancesOnAnyTouch(int step) {
    switch (step) {
    case 0:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11: return true;
    default: return false;
    }
}

// One corner bracket: where its centre sits as a fraction of the hole, the
// half-bracket inset that keeps it inside, and its flips.
struct Bracket {
    float fx, fy;
    float insetX, insetY;
    bool flipX, flipY;
};
const Bracket kBrackets[] = {
    {1, 1, -1, -1, true, false}, // top-right
    {0, 1, 1, -1, false, false}, // top-left
    {0, 0, 1, 1, false, true},   // bottom-left
    {1, 0, -1, 1, true, true},   // bottom-right
};

} // namespace

PlayerGuide* PlayerGuide::create(int touchFlag) {
    auto* guide = new PlayerGuide();
    guide->init();
    guide->touchFlag = touchFlag;
    guide->setTouchEnabled(true);
    guide->autorelease();
    return guide;
}

PlayerGuide::~PlayerGuide() {
    if (hole_) hole_->release();
}

void PlayerGuide::onSetSpriteAndPosition(float w, float h, const engine::Vec2& pos) {
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    holeW_ = w;
    holeH_ = h;

    if (hole_) hole_->release();
    // Drawn into the mask, the black rectangle with these factors clears it.
    hole_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), w, h);
    hole_->retain();
    hole_->setBlendFunc({engine::blend::ZERO, engine::blend::ONE_MINUS_SRC_ALPHA});
    hole_->setPosition(pos.x, screen.height - pos.y);

    for (const Bracket& b : kBrackets) {
        engine::Sprite* bracket = engine::Sprite::create("jiao.png");
        if (!bracket) continue;
        bracket->getTexture()->setAliasTexParameters();
        bracket->setBlendFunc({engine::blend::ONE, engine::blend::ONE_MINUS_DST_ALPHA});
        bracket->setOpacity(kBracketOpacity);
        bracket->setFlipX(b.flipX);
        bracket->setFlipY(b.flipY);
        const engine::Size size = bracket->getContentSize();
        bracket->setPosition(b.fx * w + b.insetX * size.width / 2,
                             b.fy * h + b.insetY * size.height / 2);
        hole_->addChild(bracket, 1);
    }

    engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName("shou.png");
    if (hand) {
        hand->setAnchorPoint(engine::Vec2(0, 1));
        hand->setPosition(pos.x + w / 2, screen.height - (pos.y - h / 2));
        auto* down = engine::MoveBy::create(kHandBobTime, engine::Vec2(0, -kHandBob));
        auto* up = engine::MoveBy::create(kHandBobTime, engine::Vec2(0, kHandBob));
        hand->runAction(engine::RepeatForever::create(engine::Sequence::create(down, up)));
    }

    if (mask_) mask_->removeFromParentAndCleanup(true);
    mask_ = engine::RenderTexture::create(static_cast<int>(screen.width),
                                          static_cast<int>(screen.height));
    if (mask_) {
        mask_->getSprite()->setBlendFunc(
            {engine::blend::SRC_ALPHA, engine::blend::ONE_MINUS_SRC_ALPHA});
        mask_->clear(0, 0, 0, kDimAlpha);
        mask_->setPosition(screen.width / 2, screen.height / 2);
        addChild(mask_);
        mask_->begin();
        hole_->visit();
        mask_->end();
    }
    if (hand) addChild(hand);
}

void PlayerGuide::dialog(int, const engine::Vec2& pos) {
    const int step = Lib::jxIndex;
    if (step < 0 || step >= Lib::jxMax) return;
    showBubble(guideText[step][Lib::langue], kStepTextColor, pos);
}

void PlayerGuide::dialog2(int, const engine::Vec2& pos) {
    showBubble(msgText[kTextRetry][Lib::langue], Lib::colorzong, pos);
}

void PlayerGuide::showBubble(const char* text, const engine::Color3B& color,
                             const engine::Vec2& pos) {
    if (bubble_) {
        bubble_->removeFromParentAndCleanup(true);
        bubble_ = nullptr;
    }
    engine::Sprite* bubble = engine::Sprite::create("duihuakuang.png");
    if (!bubble) return;
    bubble->setAnchorPoint(engine::Vec2(0, 0));
    bubble->setPosition(pos);
    const float top = bubble->getContentSize().height;

    if (engine::Sprite* portrait = engine::Sprite::create("dialog5_2.png")) {
        portrait->setAnchorPoint(engine::Vec2(0, 0));
        portrait->setPosition(0, top - Lib::padXy(10));
        portrait->setScale(0.6f);
        bubble->addChild(portrait, 0);
    }
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, "Arial", Lib::padXy(10.0f),
                                 engine::Size(Lib::padXy(340.0f), 0), engine::TextHAlignment::Left);
    if (label) {
        label->setColor(color);
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setPosition(Lib::padXy(15), top - Lib::padXy(15));
        bubble->addChild(label);
    }
    addChild(bubble);
    bubble_ = bubble;
}

void PlayerGuide::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
}

engine::Rect PlayerGuide::holeBox() const { return hole_ ? hole_->boundingBox() : engine::Rect(); }

bool PlayerGuide::touchBegan(engine::Touch* touch, engine::TouchEvent*) {
    if (advancesOnAnyTouch(Lib::jxIndex)) {
        // This overlay is replaced here; the dispatcher holds it until the
        // touch is handled.
        if (MyMap::instance) MyMap::instance->nextJx();
        return true;
    }
    // Not taken inside the hole, so the control below receives the touch.
    return !holeBox().containsPoint(touch->getLocation());
}
