// Label text drawn with pango and cairo in the package's CJK font, fitted
// into the rectangles the engine's own text metric gave each line: the
// metric stays the truth of the layout, the picture only shows it.
#pragma once

#include "engine/render/Canvas.h"

#include <string>

namespace engine {
namespace render {

struct TextBlock;

class TextPainter {
public:
    // The block's box at `scale` pixels a point, rows top first: white text
    // with premultiplied alpha, for the label's colour to tint. Empty when
    // the box is empty or the font cannot be loaded.
    static Canvas paint(const TextBlock& block, float scale);
    // The font family a label's font name is drawn in.
    static const char* familyFor(const std::string& fontName);
    // What pango is handed for a line of outside text: valid UTF-8 (a
    // broken sequence becomes U+FFFD) without NUL bytes.
    static std::string drawableText(const std::string& text);
};

} // namespace render
} // namespace engine
