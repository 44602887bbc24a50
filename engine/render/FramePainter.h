// Paints frame after frame, as a window shows them, with the pixels the plain
// painter makes. What a draw puts on the screen is kept while the draw stays
// the same (its texels sampled and tinted, its opaque pixels already
// blended), as are text pictures; a frame repaints only the tiles under
// draws that differ from the last frame's, each from the last draw that
// covers it opaquely, and works out a draw's pixels only in the blocks those
// tiles need. A draw moved by whole pixels whose texel taps move with it
// (a dragged map) shows the pixels kept for it, shifted. A texture's pixels are taken to stay as
// they are while it lives, as the engine's do (a render texture is drawn from its draw list, which
// a draw into it replaces).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Canvas.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace render {

class DrawList;
struct DrawOp;
struct TextBlock;

class FramePainter {
public:
    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // The list's draws over its background colour on a canvas of the list's
    // size, projection mapping points to its pixels (origin bottom-left). The
    // canvas stays as it is until the next paint.
    const Canvas& paint(const DrawList& list, const AffineTransform& projection);
    // The next paint draws every pixel anew; what draws put on the screen
    // stays kept.
    void forgetFrame();

    struct Placed; // one draw where it lies on the screen
    struct Pixels; // what a draw puts on the screen, worked out block by block

private:
    struct Text {
        std::shared_ptr<const Canvas> picture;
        unsigned lastUsed = 0;
    };

    std::shared_ptr<Placed> place(const DrawOp& op, const AffineTransform& m);
    Pixels& pixelsOf(Placed& placed);
    std::shared_ptr<const Canvas> textPicture(const std::string& key, const TextBlock& block,
                                              float scale);
    void repaint(const std::vector<const Placed*>& over, int x0, int y0, int x1, int y1);
    void forgetUnused();

    Canvas frame_;
    Color4B background_;
    bool whole_ = true; // the next paint repaints every pixel
    std::vector<std::shared_ptr<Placed>> shown_;
    std::unordered_map<std::size_t, std::vector<std::shared_ptr<Placed>>> kept_;
    // The same draws by all but their transform, for a moved draw's pixels.
    std::unordered_map<std::size_t, std::vector<std::shared_ptr<Placed>>> looks_;
    std::unordered_map<std::string, Text> texts_;
    unsigned frameNumber_ = 0;
};

} // namespace render
} // namespace engine
