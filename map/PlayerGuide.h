// The new-player guide's overlay: the screen dimmed around one hole over the
// control the player has to use next, with a speech bubble.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"

namespace engine {
class LayerColor;
class RenderTexture;
class Sprite;
} // namespace engine

class PlayerGuide : public engine::Layer {
public:
    // The step's touch flag is kept, not read. Autoreleased.
    static PlayerGuide* create(int touchFlag);
    ~PlayerGuide() override;

    // The hole of w x h view pixels whose bottom-left corner is at pos,
    // measured from the top-left corner of the screen.
    void onSetSpriteAndPosition(float w, float h, const engine::Vec2& pos);
    // The bubble with the current step's text at pos (view pixels, from the
    // bottom-left corner); the step argument is not read.
    void dialog(int step, const engine::Vec2& pos);
    // The same bubble with the text asking to retry a failed request.
    void dialog2(int step, const engine::Vec2& pos);

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // The hole in screen coordinates (origin bottom-left); empty until built.
    engine::Rect holeBox() const;
    engine::RenderTexture* getMask() const { return mask_; }
    engine::Sprite* getBubble() const { return bubble_; }

    const char* typeName() const override { return "PlayerGuide"; }

    int touchFlag = 0;

private:
    PlayerGuide() = default;
    void showBubble(const char* text, const engine::Color3B& color, const engine::Vec2& pos);

    // Kept out of the tree: it is drawn into the mask only.
    engine::LayerColor* hole_ = nullptr;
    float holeW_ = 0;
    float holeH_ = 0;
    engine::RenderTexture* mask_ = nullptr;
    engine::Sprite* bubble_ = nullptr;
};
