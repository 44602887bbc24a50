// The new-player guide on the map: the table of its steps, the overlay of a
// step and the step's advance.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/platform/Director.h"
#include "map/PlayerGuide.h"

// Hole w, h, x, y and bubble x, y in design units (the hole's bottom-left
// corner from the screen's top-left corner); touch flag; request mark.
int MyMap::jx_size[22][8] = {
    {2500, 2500, 0, 0, 0, 0, 1, 0}, {48, 32, 337, 245, 0, 0, 0, 0}, {51, 32, 337, 245, 0, 0, 0, 0},
    {63, 24, 130, 235, 0, 0, 0, 1}, {51, 32, 337, 245, 0, 0, 0, 0}, {2500, 2500, 0, 0, 0, 0, 1, 0},
    {30, 20, 233, 84, 0, 0, 1, 0},  {48, 17, 138, 209, 0, 0, 1, 0}, {372, 27, 45, 160, 0, 0, 1, 0},
    {72, 28, 220, 134, 0, 0, 0, 1}, {72, 28, 204, 235, 0, 0, 0, 0}, {30, 30, 381, 245, 0, 0, 1, 0},
    {51, 32, 332, 214, 0, 0, 0, 0}, {51, 32, 337, 245, 0, 0, 0, 0}, {70, 24, 67, 133, 0, 0, 0, 0},
    {63, 24, 130, 235, 0, 0, 0, 1}, {51, 32, 337, 245, 0, 0, 0, 0}, {68, 23, 352, 132, 0, 0, 0, 1},
    {36, 32, 350, 200, 0, 0, 0, 0}, {36, 32, 350, 200, 0, 0, 0, 1}, {45, 45, 379, 320, 0, 0, 0, 1},
    {60, 30, 212, 156, 0, 0, 0, 0},
};

namespace {

const int kGuideZ = 2456;
enum Column { HOLE_W, HOLE_H, HOLE_X, HOLE_Y, BUBBLE_X, BUBBLE_Y, TOUCH, REQUEST };
// The step whose hole lies on the failure message's OK button.
const int kRetryHoleStep = 10;
// The step whose hole sits on the bottom edge of the screen when advanced to.
const int kHomeButtonStep = 20;

float view(int design) { return Lib::padXy(static_cast<float>(design)); }

} // namespace

void MyMap::removeGuideOverlay() {
    if (!myDb::guid) return;
    engine::Node* shown = myDb::guid;
    myDb::guid = nullptr;
    shown->removeFromParentAndCleanup(true);
    shown->release();
}

void MyMap::showGuideOverlay(int touchFlag, float w, float h, float x, float y, bool retry,
                             const engine::Vec2& bubble) {
    // The overlay of an earlier map or step goes first.
    removeGuideOverlay();
    PlayerGuide* guide = PlayerGuide::create(touchFlag);
    guide->onSetSpriteAndPosition(w, h, engine::Vec2(x, y));
    // The map holds the shown overlay through myDb::guid as well as a child.
    guide->retain();
    myDb::guid = guide;
    addChild(guide, kGuideZ);
    if (retry)
        guide->dialog2(Lib::jxIndex, bubble);
    else
        guide->dialog(Lib::jxIndex, bubble);
}

void MyMap::addGuideOverlay() {
    const int step = Lib::jxIndex;
    if (step < 0 || step >= Lib::jxMax) return;
    const int* row = jx_size[step];
    showGuideOverlay(row[TOUCH], view(row[HOLE_W]), view(row[HOLE_H]), view(row[HOLE_X]),
                     view(row[HOLE_Y]), false,
                     engine::Vec2(view(row[BUBBLE_X]), view(row[BUBBLE_Y])));
}

void MyMap::nextJx() {
    if (Lib::jxIndex >= Lib::jxMax) return;
    if (Lib::jxIndex >= Lib::jxMax - 1) {
        Lib::jxIndex = Lib::jxMax;
        myDb::setJx(Lib::jxIndex);
        removeGuideOverlay();
        return;
    }
    // A step below 0 is no step of the guide: it starts at step 0.
    Lib::jxIndex = Lib::jxIndex < 0 ? 0 : Lib::jxIndex + 1;
    myDb::setJx(Lib::jxIndex);
    const int* row = jx_size[Lib::jxIndex];
    const float y = Lib::jxIndex == kHomeButtonStep
                        ? engine::Director::getInstance()->getWinSize().height
                        : view(row[HOLE_Y]);
    showGuideOverlay(row[TOUCH], view(row[HOLE_W]), view(row[HOLE_H]), view(row[HOLE_X]), y, false,
                     engine::Vec2(view(row[BUBBLE_X]), view(row[BUBBLE_Y])));
}

void MyMap::nextJx0() {
    myDb::setJx(Lib::jxIndex);
    const int* row = jx_size[kRetryHoleStep];
    showGuideOverlay(0, view(row[HOLE_W]), view(row[HOLE_H]), view(row[HOLE_X]), view(row[HOLE_Y]),
                     true, engine::Vec2(0, 0));
    Lib::isJxSHibai = true;
}

void MyMap::upJxValue(int step, int value) {
    if (step >= 0 && step < Lib::jxMax && step < 22) jx_size[step][REQUEST] = value;
}
