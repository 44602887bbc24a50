// The draw list and the folding that keeps it bounded.
#include "engine/render/DrawList.h"

#include "engine/render/Painter.h"

namespace engine {
namespace render {

DrawList::DrawList(int width, int height, const Color4B& background)
    : width_(width), height_(height), background_(background) {}

void DrawList::add(DrawOp op) {
    if (ops_.size() >= kOpLimit) {
        backgroundPixels_ = Painter::rasterise(*this).pixels();
        ops_.clear();
    }
    ops_.push_back(std::move(op));
}

} // namespace render
} // namespace engine
