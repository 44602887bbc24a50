// Quad rasterisation, texture sampling, progress shapes and the painting of
// render textures and text that quads show.
#include "engine/render/Painter.h"

#include "engine/render/DrawList.h"
#include "engine/render/QuadSampling.h"
#include "engine/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace render {

namespace {

using sampling::Source;
using sampling::Texels;

// Render textures shown more than once in a picture are rasterised once.
using TargetCache = std::map<const DrawList*, Canvas>;

// Walks the pixels under the quad's bounds and maps each centre back into the quad, so a turned or
// skewed quad needs no edge arithmetic: pixels in the bounds but outside the quad fail the test
// below.
void drawQuad(Canvas& canvas, const AffineTransform& m, const DrawOp& op, const Source& src) {
    const Rect& q = op.quad;
    const sampling::PixelRect box = sampling::quadPixels(canvas.width(), canvas.height(), m, op);
    if (box.empty()) return;
    // The box is empty for a zero or non-finite determinant, so from here on the transform can be
    // inverted and the quad's sides are above 0, which the divisions below rely on.
    AffineTransform inverse = m.invert();
    const int x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    const float tint[4] = {op.colour.r / 255.0f, op.colour.g / 255.0f, op.colour.b / 255.0f,
                           op.colour.a / 255.0f};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Pixel 3 is tested at its centre, 3.5.
            Vec2 l = inverse.apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Half-open, so quads that share an edge never both cover a pixel.
            if (l.x < q.getMinX() || l.x >= q.getMaxX() || l.y < q.getMinY() || l.y >= q.getMaxY())
                continue;
            if (!sampling::shapeShows(op.shape, l)) continue;
            float texel[4];
            sampling::texelAt(src, (l.x - q.getMinX()) / q.size.width,
                              (l.y - q.getMinY()) / q.size.height, texel);
            float colour[4];
            for (int c = 0; c < 4; ++c) colour[c] = texel[c] * tint[c];
            canvas.blend(x, y, colour, op.blend);
        }
    }
}

// Borrows the canvas's pixels without copying them, so the canvas must outlive the result.
Texels texelsOf(const Canvas& canvas) {
    return {canvas.width(), canvas.height(), 4, canvas.pixels().data()};
}

Canvas rasteriseList(const DrawList& list, TargetCache& cache);
void paintList(const DrawList& list, Canvas& canvas, const AffineTransform& projection,
               TargetCache& cache);

// Rasterising a list may come back here for the render textures it shows, adding entries to the
// cache. References handed out earlier stay good, since a std::map doesn't move its elements when
// others are inserted.
const Canvas& targetTexels(const DrawList& list, TargetCache& cache) {
    auto found = cache.find(&list);
    if (found != cache.end()) return found->second;
    Canvas raster = rasteriseList(list, cache);
    // Sampled as the texture GL filled, bottom row first.
    Canvas texels = Canvas::fromPixels(raster.width(), raster.height(), raster.bottomUpRows());
    return cache.emplace(&list, std::move(texels)).first->second;
}

void paintOp(const DrawOp& op, Canvas& canvas, const AffineTransform& projection,
             TargetCache& cache) {
    // The draw's own transform applies first, then the projection.
    AffineTransform m = projection.concat(op.transform);
    Source src = sampling::sourceOf(op);
    if (op.text) {
        // The source only points into this local picture, so the quad has to be drawn before the
        // block ends.
        Canvas text = TextPainter::paint(*op.text, sampling::pixelScale(m));
        if (text.empty()) return;
        src.texels = texelsOf(text);
        // The whole text picture is shown, whatever its pixel size, in place of the draw's own
        // texture rectangle.
        src.rect = Rect(0, 0, static_cast<float>(text.width()), static_cast<float>(text.height()));
        drawQuad(canvas, m, op, src);
        return;
    }
    // Tested before the texture because a sprite showing a render texture has both set, and the
    // recorded list is what must show.
    if (op.renderTarget) {
        src.texels = texelsOf(targetTexels(*op.renderTarget, cache));
    } else if (op.texture) {
        const Texture2D& t = *op.texture.get();
        // A texture with no data draws nothing, whereas a draw with no texture at all goes on with
        // null texels and comes out as its plain tint, as colour layers do.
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
    // The identity projection makes one point one pixel.
    paintList(list, canvas, AffineTransform{}, cache);
    return canvas;
}

} // namespace

// The cache lasts for this one call, so its addresses can't be matched against lists from an
// earlier picture.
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
