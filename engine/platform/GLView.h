// The headless view: a frame (the surface, in pixels) showing a design-sized
// window scaled to fit it, and the entry point of the platform's touches.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

#include <map>

namespace engine {

class GLView {
public:
    GLView() = default;
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;
    ~GLView();

    void setFrameSize(float width, float height) {
        frame_ = Size(width, height);
        rescale();
    }
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height) {
        design_ = Size(width, height);
        rescale();
    }
    Size getDesignResolutionSize() const { return design_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Platform touches, in frame pixels with the origin at the top-left.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);

private:
    enum class Phase { Begin, Move, End, Cancel };
    void handle(Phase phase, int count, const int ids[], const float xs[], const float ys[]);
    void rescale();

    Size frame_{960, 640};
    Size design_{960, 640};
    float scaleX_ = 1, scaleY_ = 1;
    std::map<int, Touch*> touches_;
};

} // namespace engine
