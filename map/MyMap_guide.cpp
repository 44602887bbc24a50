// The new-player guide on the map: the table of its steps, the overlay of a
// step and the step's advance.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/myDb.h"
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

} // namespace

void MyMap::addGuideOverlay() {
    const int step = Lib::jxIndex;
    if (step < 0 || step >= Lib::jxMax) return;
    const int* row = jx_size[step];
    if (myDb::guid) {
        // The overlay of an earlier map or step goes first.
        myDb::guid->removeFromParentAndCleanup(true);
        myDb::guid->release();
        myDb::guid = nullptr;
    }
    PlayerGuide* guide = PlayerGuide::create(row[TOUCH]);
    guide->onSetSpriteAndPosition(Lib::padXy(static_cast<float>(row[HOLE_W])),
                                  Lib::padXy(static_cast<float>(row[HOLE_H])),
                                  engine::Vec2(Lib::padXy(row[HOLE_X]), Lib::padXy(row[HOLE_Y])));
    // The map holds the shown overlay through myDb::guid as well as a child.
    guide->retain();
    myDb::guid = guide;
    addChild(guide, kGuideZ);
    guide->dialog(step, engine::Vec2(Lib::padXy(row[BUBBLE_X]), Lib::padXy(row[BUBBLE_Y])));
}

void MyMap::upJxValue(int step, int value) {
    if (step >= 0 && step < Lib::jxMax && step < 22) jx_size[step][REQUEST] = value;
}
