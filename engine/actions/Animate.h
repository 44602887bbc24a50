// Plays a frame animation on a sprite: frame i of n is shown from i/n of the
// duration on. When the animation asks for it, the sprite's own frame comes
// back at the end, also at the end of each cycle under a repeat.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Lasts the animation's own duration (frames × delay per unit).
    static Animate* create(Animation* animation);
    // Spreads the frames evenly over the given duration.
    static Animate* create(float duration, Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return animation_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override;

private:
    Animate(float duration, Animation* animation);
    void show(int index);

    Animation* animation_;
    SpriteFrame* originalFrame_ = nullptr;
    int shown_ = -1; // index of the frame on the sprite, -1 for none of ours
};

} // namespace engine
