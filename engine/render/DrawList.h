// What one drawing pass drew, kept as data: for each node drawn, its quad,
// transform, colour, blend pair, clip box and what the quad shows. A frame is
// rasterised from its list when a picture is asked for; a render texture keeps
// the list of what was drawn into it since its last clear.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/platform/Scissor.h"
#include "engine/textures/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace render {

class DrawList;

// A label's text as laid out by the engine's metric, in its own space.
struct TextBlock {
    struct Line {
        std::string text;
        Rect rect; // origin bottom-left of the label
    };
    std::string fontName;
    float fontSize = 0;
    Size box; // the label's content size: nothing is drawn outside it
    TextHAlignment alignment = TextHAlignment::Center;
    std::vector<Line> lines;
};

// The part of a progress timer's box that shows, in the unit square of `box`.
struct ProgressShape {
    enum class Kind { Whole, Bar, Radial };
    Kind kind = Kind::Whole;
    Size box;
    float percentage = 0;
    Vec2 midpoint{0.5f, 0.5f};
    Vec2 barChangeRate{1, 1};
    bool reverse = false;
};

struct DrawOp {
    // Local space to the target's, in points (the painter adds the view's scale).
    AffineTransform transform;
    bool clipped = false;
    Scissor::Box clip; // target pixels, origin bottom-left
    BlendFunc blend;
    Color4B colour; // multiplies what the quad shows
    Rect quad;      // local space

    // What the quad shows; plain colour when none is set. texRect is in
    // texels, origin top-left; a rotated rectangle lies turned a quarter
    // clockwise in its sheet.
    RefPtr<Texture2D> texture;
    // Set when the texture is a render texture's: its content then comes
    // from what was drawn into it, as it was when this was drawn.
    std::shared_ptr<const DrawList> renderTarget;
    std::shared_ptr<const TextBlock> text;
    Rect texRect;
    bool rotated = false;
    bool flipX = false, flipY = false;
    bool nearest = false; // aliased filtering

    ProgressShape shape;
};

class DrawList {
public:
    // Above this many draws a folding list folds what it holds into its
    // background, so a render texture drawn into every frame stays bounded.
    static constexpr std::size_t kOpLimit = 2048;
    // A render texture's list folds, one pixel a point as its texture holds
    // them; a frame's keeps every draw, for it is painted at the frame's own
    // resolution and ends with its picture.
    enum class Overflow { Fold, Keep };

    DrawList(int width, int height, const Color4B& background, Overflow overflow = Overflow::Fold);

    int width() const { return width_; }
    int height() const { return height_; }
    const Color4B& background() const { return background_; }
    // Rows top first; empty while the background is the plain colour.
    const std::vector<uint8_t>& backgroundPixels() const { return backgroundPixels_; }
    const std::vector<DrawOp>& ops() const { return ops_; }

    void add(DrawOp op);

private:
    int width_;
    int height_;
    Color4B background_;
    Overflow overflow_;
    std::vector<uint8_t> backgroundPixels_;
    std::vector<DrawOp> ops_;
};

} // namespace render
} // namespace engine
