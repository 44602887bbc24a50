// Canvas pixels, the GL blend equation and PNG output.
#include "engine/render/Canvas.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace engine {
namespace render {

namespace {

// One GL blend factor for channel c: s and d are the source and destination
// colours, channels 0..1 with alpha last.
float factor(unsigned gl, const float s[4], const float d[4], int c) {
    // Alpha goes through the same cases: with c at 3, SRC_COLOR and SRC_ALPHA both give s[3].
    switch (gl) {
    case blend::ZERO: return 0;
    case blend::ONE: return 1;
    case blend::SRC_COLOR: return s[c];
    case blend::ONE_MINUS_SRC_COLOR: return 1 - s[c];
    case blend::SRC_ALPHA: return s[3];
    case blend::ONE_MINUS_SRC_ALPHA: return 1 - s[3];
    case blend::DST_ALPHA: return d[3];
    case blend::ONE_MINUS_DST_ALPHA: return 1 - d[3];
    case blend::DST_COLOR: return d[c];
    case blend::ONE_MINUS_DST_COLOR: return 1 - d[c];
    default: return 0; // GL refuses other values; nothing of the source shows
    }
}

// b / 255.0f for every byte.
struct UnitTable {
    float value[256];
    UnitTable() {
        for (int b = 0; b < 256; ++b) value[b] = static_cast<float>(b) / 255.0f;
    }
};
// Built at the first call and shared from then on; blend() looks its four destination bytes up
// here instead of dividing.
const UnitTable& unit() {
    static const UnitTable table;
    return table;
}

} // namespace

Canvas::Canvas(int width, int height, const Color4B& fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    // Each size is widened before the multiplication, so a large width times height does not
    // overflow int.
    rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (std::size_t i = 0; i < rgba_.size(); i += 4) {
        rgba_[i] = fill.r;
        rgba_[i + 1] = fill.g;
        rgba_[i + 2] = fill.b;
        rgba_[i + 3] = fill.a;
    }
}

Canvas Canvas::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
    Canvas canvas;
    // The signs are tested first, because a negative size cast to size_t would become a huge
    // number.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return canvas;
    canvas.width_ = width;
    canvas.height_ = height;
    canvas.rgba_ = std::move(rgba);
    // A longer buffer is cut, so pixels() holds exactly width times height times 4 bytes.
    canvas.rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return canvas;
}

Color4B Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::blend(int x, int yFromBottom, const float src[4], const BlendFunc& func) {
    // Rows are stored from the top: in a canvas 10 high, yFromBottom 0 is row 9 and 9 is row 0.
    int y = height_ - 1 - yFromBottom;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float* u = unit().value;
    // Copied before any byte is written, since a factor such as DST_ALPHA must see the old pixel
    // for every channel.
    const float dst[4] = {u[p[0]], u[p[1]], u[p[2]], u[p[3]]};
    // The pairs sprites draw with, premultiplied and not: the general sum
    // below with its factors written in, the same arithmetic.
    if (func.dst == blend::ONE_MINUS_SRC_ALPHA &&
        (func.src == blend::ONE || func.src == blend::SRC_ALPHA)) {
        // With src {0.5, 0, 0, 0.5} over opaque white, keep is 0.5. ONE gives red 1.0, stored as
        // 255, and green 0.5, stored as 128. SRC_ALPHA scales the source alpha too: 0.25 + 0.5 is
        // 0.75, stored as 191.
        const float keep = 1 - src[3];
        if (func.src == blend::ONE) {
            for (int c = 0; c < 4; ++c) p[c] = Canvas::toByte(src[c] * 1.0f + dst[c] * keep);
        } else {
            for (int c = 0; c < 4; ++c) p[c] = Canvas::toByte(src[c] * src[3] + dst[c] * keep);
        }
        return;
    }
    // toByte clamps the sum: with ONE for both factors, 0.8 over 0.4 makes 1.2 and is stored as
    // 255.
    for (int c = 0; c < 4; ++c)
        p[c] = Canvas::toByte(src[c] * factor(func.src, src, dst, c) +
                              dst[c] * factor(func.dst, src, dst, c));
}

std::vector<uint8_t> Canvas::bottomUpRows() const {
    std::vector<uint8_t> rows(rgba_.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // In a picture 3 high, row 0 is copied to row 2, row 1 to row 1 and row 2 to row 0.
    for (int y = 0; y < height_; ++y)
        std::copy(rgba_.begin() + static_cast<std::ptrdiff_t>(y * stride),
                  rgba_.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                  rows.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * stride));
    return rows;
}

bool Canvas::writePng(const std::string& path, bool alpha) const {
    if (empty()) return false;
    // libpng's simplified interface needs the struct zeroed and its version set before the write
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb;
    const uint8_t* rows = rgba_.data();
    if (!alpha) {
        rgb.reserve(rgba_.size() / 4 * 3);
        // The end of the inserted range is exclusive, so bytes i to i + 2 are copied and the alpha
        // at i + 3 is skipped.
        for (std::size_t i = 0; i < rgba_.size(); i += 4)
            rgb.insert(rgb.end(), &rgba_[i], &rgba_[i + 3]);
        rows = rgb.data();
    }
    // The first 0 asks for no conversion to 8 bits, the second says the rows are packed without
    // padding, and nullptr means no colour map.
    bool written = png_image_write_to_file(&image, path.c_str(), 0, rows, 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

} // namespace render
} // namespace engine
