// The new-player guide's overlay; its mask, hole and bubble grow with the
// guide.
#include "map/PlayerGuide.h"

PlayerGuide* PlayerGuide::create(int touchFlag) {
    auto* guide = new PlayerGuide();
    guide->init();
    guide->touchFlag = touchFlag;
    guide->autorelease();
    return guide;
}

void PlayerGuide::onSetSpriteAndPosition(float, float, const engine::Vec2&) {}

void PlayerGuide::dialog(int, const engine::Vec2&) {}
