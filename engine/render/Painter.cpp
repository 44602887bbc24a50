// Quad rasterisation, texture sampling, progress shapes and the painting of
// render textures and text that quads show.
#include "engine/render/Painter.h"

#include "engine/render/DrawList.h"
#include "engine/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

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

// Render textures shown more than once in a picture are rasterised once.
using TargetCache = std::map<const DrawList*, Canvas>;

// b / 255.0f for every byte.
struct UnitTable {
    float value[256];
    UnitTable() {
        for (int b = 0; b < 256; ++b) value[b] = static_cast<float>(b) / 255.0f;
    }
};

void fetch(const Texels& t, int x, int y, float out[4]) {
    static const UnitTable unit;
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    const uint8_t* p =
        t.data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + x) * t.channels;
    out[0] = unit.value[p[0]];
    out[1] = unit.value[p[1]];
    out[2] = unit.value[p[2]];
    out[3] = t.channels == 4 ? unit.value[p[3]] : 1.0f;
}

// GL's sampling with clamp-to-edge: nearest texel, or bilinear between texel
// centres. A weight of 0 adds exactly nothing (texels are finite and not
// negative), so a sample on a centre's row or column skips the texels it
// would multiply by 0: the same values from fewer taps.
void sample(const Texels& t, float u, float v, bool nearest, float out[4]) {
    if (nearest) {
        fetch(t, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)), out);
        return;
    }
    float fu = u - 0.5f, fv = v - 0.5f;
    int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
    float ax = fu - x0, ay = fv - y0;
    float c00[4], c10[4], c01[4], c11[4];
    fetch(t, x0, y0, c00);
    if (ax == 0 && ay == 0) {
        for (int c = 0; c < 4; ++c) out[c] = c00[c];
        return;
    }
    if (ay == 0) {
        fetch(t, x0 + 1, y0, c10);
        for (int c = 0; c < 4; ++c) out[c] = (c00[c] * (1 - ax) + c10[c] * ax) * 1.0f;
        return;
    }
    fetch(t, x0, y0 + 1, c01);
    if (ax == 0) {
        for (int c = 0; c < 4; ++c) out[c] = c00[c] * (1 - ay) + c01[c] * ay;
        return;
    }
    fetch(t, x0 + 1, y0, c10);
    fetch(t, x0 + 1, y0 + 1, c11);
    for (int c = 0; c < 4; ++c)
        out[c] =
            (c00[c] * (1 - ax) + c10[c] * ax) * (1 - ay) + (c01[c] * (1 - ax) + c11[c] * ax) * ay;
}

// s and t run 0..1 across the quad from its bottom-left corner.
void texelAt(const Source& src, float s, float t, float out[4]) {
    if (!src.texels.data) {
        out[0] = out[1] = out[2] = out[3] = 1;
        return;
    }
    if (src.flipX) s = 1 - s;
    if (src.flipY) t = 1 - t;
    const Rect& r = src.rect;
    float u, v;
    if (src.rotated) {
        u = r.origin.x + t * r.size.height;
        v = r.origin.y + s * r.size.width;
    } else {
        u = r.origin.x + s * r.size.width;
        v = r.origin.y + (1 - t) * r.size.height;
    }
    sample(src.texels, u, v, src.nearest, out);
}

// An interval of the unit line of length `extent` about `mid`, moved inside [0, 1].
bool inBar(float at, float mid, float extent) {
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

bool shapeShows(const ProgressShape& shape, Vec2 local) {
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
    float angle = std::atan2(x - shape.midpoint.x, y - shape.midpoint.y);
    if (shape.reverse) angle = -angle;
    if (angle < 0) angle += 2 * kPi;
    return angle < alpha * 2 * kPi;
}

void drawQuad(Canvas& canvas, const AffineTransform& m, const DrawOp& op, const Source& src) {
    const Rect& q = op.quad;
    float det = m.a * m.d - m.b * m.c;
    if (q.size.width <= 0 || q.size.height <= 0 || det == 0 || !std::isfinite(det)) return;
    AffineTransform inverse = m.invert();
    Rect bounds = m.applyRect(q);
    float left = std::fmax(0.0f, std::floor(bounds.getMinX()));
    float bottom = std::fmax(0.0f, std::floor(bounds.getMinY()));
    float right = std::fmin(static_cast<float>(canvas.width()), std::ceil(bounds.getMaxX()));
    float top = std::fmin(static_cast<float>(canvas.height()), std::ceil(bounds.getMaxY()));
    if (!(left < right && bottom < top)) return; // also false for NaN
    int x0 = static_cast<int>(left), x1 = static_cast<int>(right);
    int y0 = static_cast<int>(bottom), y1 = static_cast<int>(top);
    if (op.clipped) {
        x0 = std::max(x0, op.clip.x);
        y0 = std::max(y0, op.clip.y);
        x1 = std::min(x1, op.clip.x + op.clip.width);
        y1 = std::min(y1, op.clip.y + op.clip.height);
    }
    const float tint[4] = {op.colour.r / 255.0f, op.colour.g / 255.0f, op.colour.b / 255.0f,
                           op.colour.a / 255.0f};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 l = inverse.apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Half-open, so quads that share an edge never both cover a pixel.
            if (l.x < q.getMinX() || l.x >= q.getMaxX() || l.y < q.getMinY() || l.y >= q.getMaxY())
                continue;
            if (!shapeShows(op.shape, l)) continue;
            float texel[4];
            texelAt(src, (l.x - q.getMinX()) / q.size.width, (l.y - q.getMinY()) / q.size.height,
                    texel);
            float colour[4];
            for (int c = 0; c < 4; ++c) colour[c] = texel[c] * tint[c];
            canvas.blend(x, y, colour, op.blend);
        }
    }
}

Texels texelsOf(const Canvas& canvas) {
    return {canvas.width(), canvas.height(), 4, canvas.pixels().data()};
}

Canvas rasteriseList(const DrawList& list, TargetCache& cache);
void paintList(const DrawList& list, Canvas& canvas, const AffineTransform& projection,
               TargetCache& cache);

const Canvas& targetTexels(const DrawList& list, TargetCache& cache) {
    auto found = cache.find(&list);
    if (found != cache.end()) return found->second;
    Canvas raster = rasteriseList(list, cache);
    // Sampled as the texture GL filled, bottom row first.
    Canvas texels = Canvas::fromPixels(raster.width(), raster.height(), raster.bottomUpRows());
    return cache.emplace(&list, std::move(texels)).first->second;
}

// How many pixels one point of the quad's space covers, so text is drawn
// as sharp as the picture shows it.
float pixelScale(const AffineTransform& m) {
    return std::fmax(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

void paintOp(const DrawOp& op, Canvas& canvas, const AffineTransform& projection,
             TargetCache& cache) {
    AffineTransform m = projection.concat(op.transform);
    Source src;
    src.rect = op.texRect;
    src.rotated = op.rotated;
    src.flipX = op.flipX;
    src.flipY = op.flipY;
    src.nearest = op.nearest;
    if (op.text) {
        Canvas text = TextPainter::paint(*op.text, pixelScale(m));
        if (text.empty()) return;
        src.texels = texelsOf(text);
        src.rect = Rect(0, 0, static_cast<float>(text.width()), static_cast<float>(text.height()));
        drawQuad(canvas, m, op, src);
        return;
    }
    if (op.renderTarget) {
        src.texels = texelsOf(targetTexels(*op.renderTarget, cache));
    } else if (op.texture) {
        const Texture2D& t = *op.texture.get();
        if (t.getData().empty()) return;
        src.texels = {t.getPixelsWide(), t.getPixelsHigh(), t.getBytesPerPixel(),
                      t.getData().data()};
    }
    drawQuad(canvas, m, op, src);
}

void paintList(const DrawList& list, Canvas& canvas, const AffineTransform& projection,
               TargetCache& cache) {
    for (const DrawOp& op : list.ops()) paintOp(op, canvas, projection, cache);
}

Canvas rasteriseList(const DrawList& list, TargetCache& cache) {
    Canvas canvas = list.backgroundPixels().empty()
                        ? Canvas(list.width(), list.height(), list.background())
                        : Canvas::fromPixels(list.width(), list.height(), list.backgroundPixels());
    paintList(list, canvas, AffineTransform{}, cache);
    return canvas;
}

} // namespace

Canvas Painter::rasterise(const DrawList& list) {
    TargetCache cache;
    return rasteriseList(list, cache);
}

void Painter::paint(const DrawList& list, Canvas& canvas, const AffineTransform& projection) {
    TargetCache cache;
    paintList(list, canvas, projection, cache);
}

} // namespace render
} // namespace engine
