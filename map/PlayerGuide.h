// The new-player guide's overlay: the screen dimmed around one hole over the
// control the player has to use next, with a speech bubble.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"

class PlayerGuide : public engine::Layer {
public:
    // The step's touch flag is kept, not read. Autoreleased.
    static PlayerGuide* create(int touchFlag);

    // The hole of w x h view pixels whose bottom-left corner is at pos,
    // measured from the top-left corner of the screen.
    void onSetSpriteAndPosition(float w, float h, const engine::Vec2& pos);
    // The bubble with the current step's text at pos (view pixels).
    void dialog(int step, const engine::Vec2& pos);

    const char* typeName() const override { return "PlayerGuide"; }

    int touchFlag = 0;

private:
    PlayerGuide() = default;
};
