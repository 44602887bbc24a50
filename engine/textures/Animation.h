// A frame animation: sprite frames shown in order, each for the delay per
// unit, optionally putting the sprite's own frame back when it ends.
#pragma once

#include "engine/base/Ref.h"

#include <vector>

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create();
    // Null frames are left out.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Every frame lasts one unit.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    Animation() = default;

    std::vector<SpriteFrame*> frames_;
    float delayPerUnit_ = 0;
    bool restoreOriginalFrame_ = false;
};

} // namespace engine
