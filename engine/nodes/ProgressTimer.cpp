// Progress timer set-up and its clamped state.
#include "engine/nodes/ProgressTimer.h"

#include "engine/nodes/Sprite.h"

#include <cmath>

namespace engine {

namespace {
// fmax first: NaN turns into the lower bound.
float clamp(float value, float low, float high) { return std::fmin(high, std::fmax(low, value)); }
} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite || sprite == sprite_) return;
    sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_->getContentSize());
}

// initWithSprite refuses a null sprite and setSprite keeps the old one, so
// sprite_ is set on every timer that create hands out.
void ProgressTimer::setOpacity(uint8_t opacity) { sprite_->setOpacity(opacity); }
uint8_t ProgressTimer::getOpacity() const { return sprite_->getOpacity(); }
void ProgressTimer::setColor(const Color3B& color) { sprite_->setColor(color); }
const Color3B& ProgressTimer::getColor() const { return sprite_->getColor(); }

void ProgressTimer::setPercentage(float percentage) { percentage_ = clamp(percentage, 0, 100); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(clamp(midpoint.x, 0, 1), clamp(midpoint.y, 0, 1));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = Vec2(clamp(rate.x, 0, 1), clamp(rate.y, 0, 1));
}

} // namespace engine
