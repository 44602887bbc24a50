// What one quad shows at a point: texture sampling as GL does it and the
// part of a progress shape that shows. Shared by the plain painter and the
// frame painter, so that both make the same pixels from the same arithmetic.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace engine {
namespace render {
namespace sampling {

// Texels of whatever a quad shows: rows top first (v grows downwards).
struct Texels {
    int width = 0, height = 0, channels = 4;
    const uint8_t* data = nullptr;
};

struct Source {
    Texels texels; // no data: plain white
    Rect rect;
    bool rotated = false, flipX = false, flipY = false, nearest = false;
};

// b / 255.0f for every byte.
struct UnitTable {
    float value[256];
    UnitTable() {
        for (int b = 0; b < 256; ++b) value[b] = static_cast<float>(b) / 255.0f;
    }
};
inline const UnitTable& unit() {
    static const UnitTable table;
    return table;
}

// The texel at column x and row y, both inside the texels.
[[gnu::always_inline]] inline void fetch(const Texels& t, int x, int y, float out[4]) {
    const float* unitValue = unit().value;
    const uint8_t* p =
        t.data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + x) * t.channels;
    out[0] = unitValue[p[0]];
    out[1] = unitValue[p[1]];
    out[2] = unitValue[p[2]];
    out[3] = t.channels == 4 ? unitValue[p[3]] : 1.0f;
}

// Where a coordinate falls among texels: the texel and, between texel
// centres, the weight of the next one (nearest sampling has none).
struct Tap {
    int at = 0;
    float weight = 0;
};

inline Tap tapOf(float coordinate, bool nearest) {
    if (nearest) return {static_cast<int>(std::floor(coordinate)), 0};
    float f = coordinate - 0.5f;
    int at = static_cast<int>(std::floor(f));
    return {at, f - at};
}

// A tap's texel and the next one along a side of `size` texels, clamped to
// the edge as GL's clamp-to-edge reads them.
struct EdgeTap {
    int first = 0, second = 0;
    float weight = 0;
};

inline EdgeTap clampTap(Tap tap, int size) {
    return {std::clamp(tap.at, 0, size - 1), std::clamp(tap.at + 1, 0, size - 1), tap.weight};
}

// GL's sampling with clamp-to-edge: nearest texel, or bilinear between texel
// centres. A weight of 0 adds exactly nothing (texels are finite and not
// negative), so a sample on a centre's row or column skips the texels it
// would multiply by 0: the same values from fewer taps.
[[gnu::always_inline]] inline void sampleTaps(const Texels& t, const EdgeTap& u, const EdgeTap& v,
                                              bool nearest, float out[4]) {
    if (nearest) {
        fetch(t, u.first, v.first, out);
        return;
    }
    const float ax = u.weight, ay = v.weight;
    float c00[4], c10[4], c01[4], c11[4];
    fetch(t, u.first, v.first, c00);
    if (ax == 0 && ay == 0) {
        for (int c = 0; c < 4; ++c) out[c] = c00[c];
        return;
    }
    if (ay == 0) {
        fetch(t, u.second, v.first, c10);
        for (int c = 0; c < 4; ++c) out[c] = (c00[c] * (1 - ax) + c10[c] * ax) * 1.0f;
        return;
    }
    fetch(t, u.first, v.second, c01);
    if (ax == 0) {
        for (int c = 0; c < 4; ++c) out[c] = c00[c] * (1 - ay) + c01[c] * ay;
        return;
    }
    fetch(t, u.second, v.first, c10);
    fetch(t, u.second, v.second, c11);
    for (int c = 0; c < 4; ++c)
        out[c] =
            (c00[c] * (1 - ax) + c10[c] * ax) * (1 - ay) + (c01[c] * (1 - ax) + c11[c] * ax) * ay;
}

inline void sample(const Texels& t, float u, float v, bool nearest, float out[4]) {
    sampleTaps(t, clampTap(tapOf(u, nearest), t.width), clampTap(tapOf(v, nearest), t.height),
               nearest, out);
}

// Texel coordinates of the quad's point (s, t), each 0..1 across the quad
// from its bottom-left corner: u from s and v from t, or, for a rectangle
// turned in its sheet, u from t and v from s.
inline void texelCoordinates(const Source& src, float s, float t, float* u, float* v) {
    if (src.flipX) s = 1 - s;
    if (src.flipY) t = 1 - t;
    const Rect& r = src.rect;
    if (src.rotated) {
        *u = r.origin.x + t * r.size.height;
        *v = r.origin.y + s * r.size.width;
    } else {
        *u = r.origin.x + s * r.size.width;
        *v = r.origin.y + (1 - t) * r.size.height;
    }
}

inline void texelAt(const Source& src, float s, float t, float out[4]) {
    if (!src.texels.data) {
        out[0] = out[1] = out[2] = out[3] = 1;
        return;
    }
    float u, v;
    texelCoordinates(src, s, t, &u, &v);
    sample(src.texels, u, v, src.nearest, out);
}

// An interval of the unit line of length `extent` about `mid`, moved inside [0, 1].
inline bool inBar(float at, float mid, float extent) {
    float low = mid - extent / 2, high = mid + extent / 2;
    if (low < 0) {
        high -= low;
        low = 0;
    }
    if (high > 1) {
        low -= high - 1;
        high = 1;
    }
    return extent > 0 && at >= low && at <= high;
}

inline bool shapeShows(const ProgressShape& shape, Vec2 local) {
    if (shape.kind == ProgressShape::Kind::Whole) return true;
    if (shape.box.width <= 0 || shape.box.height <= 0) return false;
    float x = local.x / shape.box.width, y = local.y / shape.box.height;
    float alpha = shape.percentage / 100;
    if (shape.kind == ProgressShape::Kind::Bar) {
        const Vec2& rate = shape.barChangeRate;
        return inBar(x, shape.midpoint.x, 1 - rate.x + rate.x * alpha) &&
               inBar(y, shape.midpoint.y, 1 - rate.y + rate.y * alpha);
    }
    if (alpha >= 1) return true;
    if (alpha <= 0) return false;
    // Clockwise from twelve o'clock, in the unit square as the sweep is defined.
    constexpr float kPi = 3.14159265358979f;
    float angle = std::atan2(x - shape.midpoint.x, y - shape.midpoint.y);
    if (shape.reverse) angle = -angle;
    if (angle < 0) angle += 2 * kPi;
    return angle < alpha * 2 * kPi;
}

// The pixels a quad's bounds touch: x0..x1 × y0..y1, half-open, y from the
// bottom, inside a canvas of width × height and the draw's clip box.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Empty for an empty quad or a transform that flattens it.
inline PixelRect quadPixels(int width, int height, const AffineTransform& m, const DrawOp& op) {
    const Rect& q = op.quad;
    float det = m.a * m.d - m.b * m.c;
    if (q.size.width <= 0 || q.size.height <= 0 || det == 0 || !std::isfinite(det)) return {};
    Rect bounds = m.applyRect(q);
    float left = std::fmax(0.0f, std::floor(bounds.getMinX()));
    float bottom = std::fmax(0.0f, std::floor(bounds.getMinY()));
    float right = std::fmin(static_cast<float>(width), std::ceil(bounds.getMaxX()));
    float top = std::fmin(static_cast<float>(height), std::ceil(bounds.getMaxY()));
    if (!(left < right && bottom < top)) return {}; // also false for NaN
    PixelRect r{static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right),
                static_cast<int>(top)};
    if (op.clipped) {
        r.x0 = std::max(r.x0, op.clip.x);
        r.y0 = std::max(r.y0, op.clip.y);
        r.x1 = std::min(r.x1, op.clip.x + op.clip.width);
        r.y1 = std::min(r.y1, op.clip.y + op.clip.height);
    }
    return r;
}

// How many pixels one point of the quad's space covers, so text is drawn
// as sharp as the picture shows it.
inline float pixelScale(const AffineTransform& m) {
    return std::fmax(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

// The draw's source but for its texels.
inline Source sourceOf(const DrawOp& op) {
    Source src;
    src.rect = op.texRect;
    src.rotated = op.rotated;
    src.flipX = op.flipX;
    src.flipY = op.flipY;
    src.nearest = op.nearest;
    return src;
}

} // namespace sampling
} // namespace render
} // namespace engine
