// The draw list and the folding that keeps it bounded.
#include "engine/render/DrawList.h"

#include "engine/render/Painter.h"

namespace engine {
namespace render {

DrawList::DrawList(int width, int height, const Color4B& background, Overflow overflow)
    : width_(width), height_(height), background_(background), overflow_(overflow) {}

void DrawList::add(DrawOp op) {
    if (overflow_ == Overflow::Fold && ops_.size() >= kOpLimit) {
        backgroundPixels_ = Painter::rasterise(*this).pixels();
        ops_.clear();
    }
    ops_.push_back(std::move(op));
}

} // namespace render
} // namespace engine
