// What draws put on the screen, kept between frames block by block; the
// draws that changed; repainting the tiles under them.
#include "engine/render/FramePainter.h"

#include "engine/render/DrawList.h"
#include "engine/render/Painter.h"
#include "engine/render/QuadSampling.h"
#include "engine/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace engine {
namespace render {

using sampling::PixelRect;

// A pixel of a draw: outside the quad or leaving what lies under it as it
// is, replacing it with fixed bytes, or blended with it.
enum PixelKind : uint8_t { kNothing, kOpaque, kBlended };

namespace {

constexpr int kTile = 32;  // the screen's tiles, repainted whole
constexpr int kBlock = 32; // a draw's blocks of pixels, worked out whole

// What a column or a row of an upright quad's pixels shares: its quad
// coordinate, whether that lies inside the quad, and where its texel
// coordinate falls.
struct AxisLine {
    float local = 0;
    bool inside = false;
    sampling::EdgeTap tap;
};

// Pixels of a block, rows bottom first.
struct Block {
    bool built = false;
    PixelRect opaque;                  // every pixel in it is opaque; the draw's coordinates
    std::vector<uint8_t> kinds;        // a PixelKind for each pixel
    std::vector<uint8_t> bytes;        // 4 for each pixel: what an opaque one becomes
    std::vector<float> colours;        // 4 for each blended pixel, in order
    std::vector<std::size_t> rowStart; // the first blended pixel of each row
};

} // namespace

// Pixel (0, 0) is the bottom-left of the extent of the draw that made them.
struct FramePainter::Pixels {
    DrawOp op;
    AffineTransform m;        // of the draw that made them
    int left = 0, bottom = 0; // where that draw's extent lies on the screen
    int width = 0, height = 0;
    sampling::Source src; // no texels and no plain white: nothing shows
    bool shows = true;
    Canvas target; // a render texture's texels
    std::shared_ptr<const Canvas> text;
    bool upright = false;
    std::vector<AxisLine> columns, rows; // of an upright draw
    int blockColumns = 0;
    std::vector<Block> blocks;
};

struct FramePainter::Placed {
    DrawOp op;
    AffineTransform m; // the draw's space to canvas pixels
    PixelRect box;     // the pixels it touches, its clip included
    PixelRect extent;  // the pixels its pixels are worked out for: its quad's, near the screen
    std::size_t look = 0;
    std::shared_ptr<Pixels> pixels; // worked out when first needed
    std::string textKey;            // its text picture's, when it shows text
    unsigned lastUsed = 0;
};

namespace {

bool sameBits(const void* a, const void* b, std::size_t size) {
    return std::memcmp(a, b, size) == 0;
}

bool sameText(const TextBlock* a, const TextBlock* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    if (a->fontName != b->fontName || !sameBits(&a->fontSize, &b->fontSize, sizeof(float)) ||
        !sameBits(&a->box, &b->box, sizeof(Size)) || a->alignment != b->alignment ||
        a->lines.size() != b->lines.size())
        return false;
    for (std::size_t i = 0; i < a->lines.size(); ++i)
        if (a->lines[i].text != b->lines[i].text ||
            !sameBits(&a->lines[i].rect, &b->lines[i].rect, sizeof(Rect)))
            return false;
    return true;
}

// Two draws that put the same pixels on the screen: the same fields but for
// the transform (compared after the projection), the same texture and
// render target contents, the same text.
bool sameDraw(const DrawOp& a, const DrawOp& b) {
    return a.clipped == b.clipped && (!a.clipped || sameBits(&a.clip, &b.clip, sizeof(a.clip))) &&
           a.blend.src == b.blend.src && a.blend.dst == b.blend.dst &&
           sameBits(&a.colour, &b.colour, sizeof(Color4B)) &&
           sameBits(&a.quad, &b.quad, sizeof(Rect)) && a.texture.get() == b.texture.get() &&
           a.renderTarget == b.renderTarget && sameText(a.text.get(), b.text.get()) &&
           sameBits(&a.texRect, &b.texRect, sizeof(Rect)) && a.rotated == b.rotated &&
           a.flipX == b.flipX && a.flipY == b.flipY && a.nearest == b.nearest &&
           a.shape.kind == b.shape.kind &&
           (a.shape.kind == ProgressShape::Kind::Whole ||
            (sameBits(&a.shape.box, &b.shape.box, sizeof(Size)) &&
             sameBits(&a.shape.percentage, &b.shape.percentage, sizeof(float)) &&
             sameBits(&a.shape.midpoint, &b.shape.midpoint, sizeof(Vec2)) &&
             sameBits(&a.shape.barChangeRate, &b.shape.barChangeRate, sizeof(Vec2)) &&
             a.shape.reverse == b.shape.reverse));
}

void mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void mixBits(std::size_t& seed, const void* data, std::size_t size) {
    mix(seed, std::hash<std::string>()(std::string(static_cast<const char*>(data), size)));
}

// Of what sameDraw compares, some: draws alike but for their transform.
std::size_t lookHash(const DrawOp& op) {
    std::size_t seed = 0;
    mixBits(seed, &op.quad, sizeof(op.quad));
    mixBits(seed, &op.texRect, sizeof(op.texRect));
    mix(seed, reinterpret_cast<std::size_t>(op.texture.get()));
    mix(seed, reinterpret_cast<std::size_t>(op.renderTarget.get()));
    if (op.text)
        for (const TextBlock::Line& line : op.text->lines)
            mix(seed, std::hash<std::string>()(line.text));
    return seed;
}

std::size_t drawHash(std::size_t look, const AffineTransform& m) {
    std::size_t seed = look;
    mixBits(seed, &m, sizeof(m));
    return seed;
}

bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
    return sameBits(&a, &b, sizeof(AffineTransform));
}

// What a text picture depends on, as a key.
std::string textKey(const TextBlock& block, float scale) {
    std::string key = block.fontName;
    auto add = [&key](const void* data, std::size_t size) {
        key.append(static_cast<const char*>(data), size);
    };
    add(&scale, sizeof(scale));
    add(&block.fontSize, sizeof(block.fontSize));
    add(&block.box, sizeof(block.box));
    add(&block.alignment, sizeof(block.alignment));
    for (const TextBlock::Line& line : block.lines) {
        add(&line.rect, sizeof(line.rect));
        const std::size_t size = line.text.size();
        add(&size, sizeof(size));
        key += line.text;
    }
    return key;
}

// Whether a source of nothing (zero colour, or zero alpha for the
// straight-alpha pair) leaves every byte as it is under the pairs sprites
// draw with: then such a pixel need not be blended at all.
bool clearSourceKeepsBytes() {
    static const bool keeps = [] {
        const float zero[4] = {0, 0, 0, 0};
        for (const BlendFunc& func : {BlendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA},
                                      BlendFunc{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA}}) {
            Canvas bytes(256, 1, {0, 0, 0, 0});
            for (int b = 0; b < 256; ++b) {
                uint8_t* p = bytes.data() + b * 4;
                p[0] = p[1] = p[2] = p[3] = static_cast<uint8_t>(b);
                bytes.blend(b, 0, zero, func);
                if (p[0] != b || p[1] != b || p[2] != b || p[3] != b) return false;
            }
        }
        return true;
    }();
    return keeps;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return !outer.empty() && outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
           outer.y1 >= inner.y1;
}

// The pixels a draw's pixels are worked out for: its quad's, up to a screen
// beyond each side of the canvas, so that a dragged draw keeps them as
// its parts move onto the screen.
PixelRect extentOf(int width, int height, const AffineTransform& m, const DrawOp& op) {
    const Rect& q = op.quad;
    float det = m.a * m.d - m.b * m.c;
    if (q.size.width <= 0 || q.size.height <= 0 || det == 0 || !std::isfinite(det)) return {};
    Rect bounds = m.applyRect(q);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    float left = std::fmax(-w, std::floor(bounds.getMinX()));
    float bottom = std::fmax(-h, std::floor(bounds.getMinY()));
    float right = std::fmin(2 * w, std::ceil(bounds.getMaxX()));
    float top = std::fmin(2 * h, std::ceil(bounds.getMaxY()));
    if (!(left < right && bottom < top)) return {};
    return {static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right),
            static_cast<int>(top)};
}

// Whether both put the same pixels in each column (or row): what the sample
// and the quad's edges depend on, and the shape its coordinate.
bool sameLines(const std::vector<AxisLine>& a, const std::vector<AxisLine>& b, bool local) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].inside != b[i].inside || a[i].tap.first != b[i].tap.first ||
            a[i].tap.second != b[i].tap.second ||
            !sameBits(&a[i].tap.weight, &b[i].tap.weight, sizeof(float)) ||
            (local && !sameBits(&a[i].local, &b[i].local, sizeof(float))))
            return false;
    return true;
}

// Whether taking a texel's bytes as they are gives what sampling and storing
// them gives: b / 255 stored back as b.
bool bytesRoundTrip() {
    static const bool same = [] {
        for (int b = 0; b < 256; ++b)
            if (Canvas::toByte(sampling::unit().value[b]) != b) return false;
        return true;
    }();
    return same;
}

// Works out the block at column bx, row by of the draw's blocks.
void buildBlock(const FramePainter::Pixels& px, int bx, int by, Block& block) {
    block.built = true;
    const int x0 = bx * kBlock, y0 = by * kBlock;
    const int x1 = std::min(x0 + kBlock, px.width), y1 = std::min(y0 + kBlock, px.height);
    const int width = x1 - x0, height = y1 - y0;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    block.kinds.assign(count, kNothing);
    block.bytes.assign(count * 4, 0);
    block.rowStart.assign(static_cast<std::size_t>(height), 0);
    block.opaque = {};
    if (!px.shows) return;

    const DrawOp& op = px.op;
    const sampling::Source& src = px.src;
    const Rect& q = op.quad;
    const AffineTransform inverse = px.m.invert();
    const bool whole = op.shape.kind == ProgressShape::Kind::Whole;
    const float tint[4] = {op.colour.r / 255.0f, op.colour.g / 255.0f, op.colour.b / 255.0f,
                           op.colour.a / 255.0f};
    const bool white =
        op.colour.r == 255 && op.colour.g == 255 && op.colour.b == 255 && op.colour.a == 255;
    const bool spritePair = op.blend.dst == blend::ONE_MINUS_SRC_ALPHA &&
                            (op.blend.src == blend::ONE || op.blend.src == blend::SRC_ALPHA);
    const bool skipClear = spritePair && clearSourceKeepsBytes();
    // A sample on a texel centre in both directions is that texel, and a
    // white tint multiplies it by exactly 1: its bytes are the texel's.
    const bool direct = px.upright && white && src.texels.data && src.texels.channels == 4 &&
                        spritePair && bytesRoundTrip();
    const float* unitValue = sampling::unit().value;
    std::size_t blended = 0, opaque = 0;
    PixelRect opaqueBounds{x1, y1, x0, y0};
    auto markOpaque = [&](std::size_t at, int x, int y) {
        block.kinds[at] = kOpaque;
        ++opaque;
        opaqueBounds.x0 = std::min(opaqueBounds.x0, x);
        opaqueBounds.y0 = std::min(opaqueBounds.y0, y);
        opaqueBounds.x1 = std::max(opaqueBounds.x1, x + 1);
        opaqueBounds.y1 = std::max(opaqueBounds.y1, y + 1);
    };
    for (int y = y0; y < y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - y0);
        block.rowStart[row] = blended;
        if (px.upright && !px.rows[y].inside) continue;
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = row * static_cast<std::size_t>(width) + (x - x0);
            float texel[4];
            if (px.upright) {
                const AxisLine& across = px.columns[x];
                const AxisLine& up = px.rows[y];
                if (!across.inside) continue;
                if (!whole && !sampling::shapeShows(op.shape, Vec2(across.local, up.local)))
                    continue;
                if (!src.texels.data) {
                    texel[0] = texel[1] = texel[2] = texel[3] = 1;
                } else {
                    const sampling::EdgeTap& u = src.rotated ? up.tap : across.tap;
                    const sampling::EdgeTap& v = src.rotated ? across.tap : up.tap;
                    if (direct && (src.nearest || (u.weight == 0 && v.weight == 0))) {
                        const uint8_t* t =
                            src.texels.data + (static_cast<std::size_t>(v.first) *
                                                   static_cast<std::size_t>(src.texels.width) +
                                               u.first) *
                                                  4;
                        if (t[3] == 255) {
                            std::memcpy(&block.bytes[at * 4], t, 4);
                            markOpaque(at, x, y);
                            continue;
                        }
                        if (skipClear && t[3] == 0 &&
                            (op.blend.src == blend::SRC_ALPHA ||
                             (t[0] == 0 && t[1] == 0 && t[2] == 0)))
                            continue;
                        block.kinds[at] = kBlended;
                        for (int c = 0; c < 4; ++c) block.colours.push_back(unitValue[t[c]]);
                        ++blended;
                        continue;
                    }
                    sampling::sampleTaps(src.texels, u, v, src.nearest, texel);
                }
            } else {
                Vec2 l = inverse.apply({static_cast<float>(px.left + x) + 0.5f,
                                        static_cast<float>(px.bottom + y) + 0.5f});
                if (l.x < q.getMinX() || l.x >= q.getMaxX() || l.y < q.getMinY() ||
                    l.y >= q.getMaxY())
                    continue;
                if (!sampling::shapeShows(op.shape, l)) continue;
                sampling::texelAt(src, (l.x - q.getMinX()) / q.size.width,
                                  (l.y - q.getMinY()) / q.size.height, texel);
            }
            float colour[4];
            for (int c = 0; c < 4; ++c) colour[c] = texel[c] * tint[c];
            if (skipClear && colour[3] == 0 &&
                (op.blend.src == blend::SRC_ALPHA ||
                 (colour[0] == 0 && colour[1] == 0 && colour[2] == 0)))
                continue;
            if (spritePair && colour[3] == 1) {
                // The blend's dst × (1 − 1) is exactly 0 and its src × 1 (or
                // × alpha 1) is src: the bytes of the colour, over anything.
                for (int c = 0; c < 4; ++c) block.bytes[at * 4 + c] = Canvas::toByte(colour[c]);
                markOpaque(at, x, y);
                continue;
            }
            block.kinds[at] = kBlended;
            block.colours.insert(block.colours.end(), colour, colour + 4);
            ++blended;
        }
    }
    if (!opaqueBounds.empty() &&
        opaque == static_cast<std::size_t>(opaqueBounds.x1 - opaqueBounds.x0) *
                      static_cast<std::size_t>(opaqueBounds.y1 - opaqueBounds.y0))
        block.opaque = opaqueBounds;
}

// The draw's blocks under `area` (screen pixels within its box), worked out;
// whether they cover all of it opaquely.
bool buildUnder(FramePainter::Pixels& px, const FramePainter::Placed& p, const PixelRect& area) {
    if (!px.shows) return false;
    const int left = p.extent.x0, bottom = p.extent.y0;
    const PixelRect local{area.x0 - left, area.y0 - bottom, area.x1 - left, area.y1 - bottom};
    bool covered = true;
    for (int by = local.y0 / kBlock; by <= (local.y1 - 1) / kBlock; ++by)
        for (int bx = local.x0 / kBlock; bx <= (local.x1 - 1) / kBlock; ++bx) {
            Block& block = px.blocks[static_cast<std::size_t>(by) * px.blockColumns + bx];
            if (!block.built) buildBlock(px, bx, by, block);
            const PixelRect part =
                intersect(local, {bx * kBlock, by * kBlock, (bx + 1) * kBlock, (by + 1) * kBlock});
            covered = covered && contains(block.opaque, part);
        }
    return covered;
}

// The draw's pixels inside `area` (within its box) onto the canvas.
void paintPlaced(const FramePainter::Pixels& px, const FramePainter::Placed& p,
                 const PixelRect& area, Canvas& canvas) {
    if (!px.shows) return;
    const int left = p.extent.x0, bottom = p.extent.y0;
    const PixelRect local{area.x0 - left, area.y0 - bottom, area.x1 - left, area.y1 - bottom};
    for (int by = local.y0 / kBlock; by <= (local.y1 - 1) / kBlock; ++by)
        for (int bx = local.x0 / kBlock; bx <= (local.x1 - 1) / kBlock; ++bx) {
            const Block& block = px.blocks[static_cast<std::size_t>(by) * px.blockColumns + bx];
            const int bx0 = bx * kBlock, by0 = by * kBlock;
            const int width = std::min(bx0 + kBlock, px.width) - bx0;
            const PixelRect part = intersect(local, {bx0, by0, bx0 + kBlock, by0 + kBlock});
            for (int y = part.y0; y < part.y1; ++y) {
                const std::size_t row = static_cast<std::size_t>(y - by0);
                const uint8_t* kinds = &block.kinds[row * static_cast<std::size_t>(width)];
                std::size_t next = block.rowStart[row];
                for (int x = bx0; x < part.x0; ++x)
                    if (kinds[x - bx0] == kBlended) ++next;
                const int screenY = bottom + y;
                uint8_t* out =
                    canvas.data() +
                    (static_cast<std::size_t>(canvas.height() - 1 - screenY) * canvas.width()) * 4;
                for (int x = part.x0; x < part.x1; ++x) {
                    const std::size_t column = static_cast<std::size_t>(x - bx0);
                    switch (kinds[column]) {
                    case kOpaque:
                        std::memcpy(
                            out + static_cast<std::size_t>(left + x) * 4,
                            &block.bytes[(row * static_cast<std::size_t>(width) + column) * 4], 4);
                        break;
                    case kBlended:
                        canvas.blend(left + x, screenY, &block.colours[next * 4], px.op.blend);
                        ++next;
                        break;
                    default: break;
                    }
                }
            }
        }
}

} // namespace

FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

void FramePainter::forgetFrame() { whole_ = true; }

std::shared_ptr<const Canvas> FramePainter::textPicture(const std::string& key,
                                                        const TextBlock& block, float scale) {
    auto found = texts_.find(key);
    if (found == texts_.end())
        found =
            texts_
                .emplace(key,
                         Text{std::make_shared<const Canvas>(TextPainter::paint(block, scale)), 0})
                .first;
    found->second.lastUsed = frameNumber_;
    return found->second.picture;
}

std::shared_ptr<FramePainter::Placed> FramePainter::place(const DrawOp& op,
                                                          const AffineTransform& m) {
    const std::size_t look = lookHash(op);
    const std::size_t hash = drawHash(look, m);
    std::vector<std::shared_ptr<Placed>>& bucket = kept_[hash];
    for (const std::shared_ptr<Placed>& kept : bucket)
        if (sameTransform(kept->m, m) && sameDraw(kept->op, op)) {
            kept->lastUsed = frameNumber_;
            // Its text stays kept too, for when the label moves.
            if (!kept->textKey.empty()) {
                auto text = texts_.find(kept->textKey);
                if (text != texts_.end()) text->second.lastUsed = frameNumber_;
            }
            return kept;
        }

    auto placed = std::make_shared<Placed>();
    placed->op = op;
    placed->m = m;
    placed->look = look;
    placed->lastUsed = frameNumber_;
    bucket.push_back(placed);
    looks_[look].push_back(placed);
    placed->box = sampling::quadPixels(frame_.width(), frame_.height(), m, op);
    if (!placed->box.empty()) {
        const AffineTransform inverse = m.invert();
        // Only an upright draw's pixels are worked out off the screen.
        placed->extent = inverse.b == 0 && inverse.c == 0
                             ? extentOf(frame_.width(), frame_.height(), m, op)
                             : placed->box;
    }
    return placed;
}

FramePainter::Pixels& FramePainter::pixelsOf(Placed& p) {
    if (p.pixels) return *p.pixels;
    auto px = std::make_shared<Pixels>();
    const DrawOp& op = p.op;
    const AffineTransform& m = p.m;
    px->op = op;
    px->m = m;
    px->left = p.extent.x0;
    px->bottom = p.extent.y0;
    px->width = p.extent.x1 - p.extent.x0;
    px->height = p.extent.y1 - p.extent.y0;
    px->blockColumns = (px->width + kBlock - 1) / kBlock;
    px->blocks.resize(static_cast<std::size_t>(px->blockColumns) *
                      ((px->height + kBlock - 1) / kBlock));

    // The texels, as the plain painter finds them; without any, nothing shows.
    sampling::Source& src = px->src;
    src = sampling::sourceOf(op);
    if (op.text) {
        const float scale = sampling::pixelScale(m);
        p.textKey = textKey(*op.text, scale);
        px->text = textPicture(p.textKey, *op.text, scale);
        const Canvas& text = *px->text;
        px->shows = !text.empty();
        src.texels = {text.width(), text.height(), 4, text.pixels().data()};
        src.rect = Rect(0, 0, static_cast<float>(text.width()), static_cast<float>(text.height()));
    } else if (op.renderTarget) {
        Canvas raster = Painter::rasterise(*op.renderTarget);
        px->target = Canvas::fromPixels(raster.width(), raster.height(), raster.bottomUpRows());
        src.texels = {px->target.width(), px->target.height(), 4, px->target.pixels().data()};
    } else if (op.texture) {
        const Texture2D& t = *op.texture.get();
        px->shows = !t.getData().empty();
        src.texels = {t.getPixelsWide(), t.getPixelsHigh(), t.getBytesPerPixel(),
                      t.getData().data()};
    }

    // Plain colour that a sprite's blend leaves out everywhere.
    const Color4B& tint = op.colour;
    if (!op.text && !op.renderTarget && !op.texture && tint.a == 0 &&
        op.blend.dst == blend::ONE_MINUS_SRC_ALPHA &&
        (op.blend.src == blend::SRC_ALPHA ||
         (op.blend.src == blend::ONE && tint.r == 0 && tint.g == 0 && tint.b == 0)) &&
        clearSourceKeepsBytes())
        px->shows = false;

    const Rect& q = op.quad;
    const AffineTransform inverse = m.invert();
    // An upright quad's point of a pixel centre has its x from the column
    // and its y from the row alone, bit for bit as the plain painter's
    // product with each centre (the zero terms add exactly nothing), and so
    // has each texel coordinate: what a column or a row shares is worked
    // out once.
    px->upright = inverse.b == 0 && inverse.c == 0;
    if (px->upright) {
        const float yMid = static_cast<float>(p.extent.y0) + 0.5f;
        for (int x = p.extent.x0; x < p.extent.x1; ++x) {
            AxisLine line;
            line.local = inverse.apply({static_cast<float>(x) + 0.5f, yMid}).x;
            line.inside = !(line.local < q.getMinX() || line.local >= q.getMaxX());
            float u, v;
            sampling::texelCoordinates(src, (line.local - q.getMinX()) / q.size.width, 0, &u, &v);
            if (src.texels.data)
                line.tap = sampling::clampTap(sampling::tapOf(src.rotated ? v : u, src.nearest),
                                              src.rotated ? src.texels.height : src.texels.width);
            px->columns.push_back(line);
        }
        const float xMid = static_cast<float>(p.extent.x0) + 0.5f;
        for (int y = p.extent.y0; y < p.extent.y1; ++y) {
            AxisLine line;
            line.local = inverse.apply({xMid, static_cast<float>(y) + 0.5f}).y;
            line.inside = !(line.local < q.getMinY() || line.local >= q.getMaxY());
            float u, v;
            sampling::texelCoordinates(src, 0, (line.local - q.getMinY()) / q.size.height, &u, &v);
            if (src.texels.data)
                line.tap = sampling::clampTap(sampling::tapOf(src.rotated ? u : v, src.nearest),
                                              src.rotated ? src.texels.width : src.texels.height);
            px->rows.push_back(line);
        }
        // The same draw moved by whole pixels, its taps moved with it into
        // the same texels: its pixels, shifted.
        const bool local = op.shape.kind != ProgressShape::Kind::Whole;
        auto alike = looks_.find(p.look);
        if (alike != looks_.end())
            for (const std::shared_ptr<Placed>& other : alike->second) {
                const Pixels* kept = other->pixels.get();
                if (kept && kept->upright && kept->width == px->width &&
                    kept->height == px->height && kept->src.texels.data == src.texels.data &&
                    sameDraw(kept->op, op) && sameLines(kept->columns, px->columns, local) &&
                    sameLines(kept->rows, px->rows, local)) {
                    p.pixels = other->pixels;
                    return *p.pixels;
                }
            }
    }
    p.pixels = std::move(px);
    return *p.pixels;
}

void FramePainter::repaint(const std::vector<const Placed*>& over, int x0, int y0, int x1, int y1) {
    const PixelRect area{x0, y0, x1, y1};
    // Nothing under the last draw that covers the area opaquely shows, and
    // the pixels of draws under it are never worked out.
    std::size_t first = over.size();
    for (std::size_t i = over.size(); i-- > 0;) {
        Placed& placed = const_cast<Placed&>(*over[i]);
        const PixelRect part = intersect(placed.box, area);
        if (buildUnder(pixelsOf(placed), placed, part) && contains(part, area)) {
            first = i;
            break;
        }
    }
    if (first == over.size()) {
        first = 0;
        for (int y = y0; y < y1; ++y) {
            uint8_t* out = frame_.data() +
                           (static_cast<std::size_t>(frame_.height() - 1 - y) * frame_.width() +
                            static_cast<std::size_t>(x0)) *
                               4;
            for (int x = x0; x < x1; ++x, out += 4) {
                out[0] = background_.r;
                out[1] = background_.g;
                out[2] = background_.b;
                out[3] = background_.a;
            }
        }
    }
    for (std::size_t i = first; i < over.size(); ++i)
        paintPlaced(*over[i]->pixels, *over[i], intersect(over[i]->box, area), frame_);
}

const Canvas& FramePainter::paint(const DrawList& list, const AffineTransform& projection) {
    ++frameNumber_;
    const Color4B& background = list.background();
    if (frame_.width() != list.width() || frame_.height() != list.height() ||
        !sameBits(&background_, &background, sizeof(Color4B))) {
        frame_ = Canvas(list.width(), list.height(), background);
        background_ = background;
        kept_.clear();
        looks_.clear();
        whole_ = true;
    }
    if (frame_.empty()) return frame_;

    std::vector<std::shared_ptr<Placed>> shown;
    shown.reserve(list.ops().size());
    for (const DrawOp& op : list.ops()) {
        std::shared_ptr<Placed> placed = place(op, projection.concat(op.transform));
        if (!placed->box.empty()) shown.push_back(std::move(placed));
    }

    // The tiles under what changed: draws the two frames do not share at
    // their start and end, where those in between differ.
    const int columns = (frame_.width() + kTile - 1) / kTile;
    const int rows = (frame_.height() + kTile - 1) / kTile;
    std::vector<uint8_t> dirty(static_cast<std::size_t>(columns) * rows, whole_ ? 1 : 0);
    if (!whole_) {
        auto mark = [&](const PixelRect& r) {
            for (int ty = r.y0 / kTile; ty <= (r.y1 - 1) / kTile; ++ty)
                for (int tx = r.x0 / kTile; tx <= (r.x1 - 1) / kTile; ++tx)
                    dirty[static_cast<std::size_t>(ty) * columns + tx] = 1;
        };
        std::size_t head = 0;
        while (head < shown.size() && head < shown_.size() && shown[head] == shown_[head]) ++head;
        std::size_t tail = 0;
        while (tail < shown.size() - head && tail < shown_.size() - head &&
               shown[shown.size() - 1 - tail] == shown_[shown_.size() - 1 - tail])
            ++tail;
        const std::size_t newEnd = shown.size() - tail, oldEnd = shown_.size() - tail;
        const bool pairwise = newEnd - head == oldEnd - head;
        for (std::size_t i = head; i < newEnd; ++i)
            if (!pairwise || shown[i] != shown_[i]) mark(shown[i]->box);
        for (std::size_t i = head; i < oldEnd; ++i)
            if (!pairwise || shown[i] != shown_[i]) mark(shown_[i]->box);
    }
    whole_ = false;

    // Each dirty tile from the draws over it, in order.
    std::vector<std::vector<const Placed*>> over(dirty.size());
    for (const std::shared_ptr<Placed>& placed : shown) {
        const PixelRect& r = placed->box;
        for (int ty = r.y0 / kTile; ty <= (r.y1 - 1) / kTile; ++ty)
            for (int tx = r.x0 / kTile; tx <= (r.x1 - 1) / kTile; ++tx) {
                const std::size_t tile = static_cast<std::size_t>(ty) * columns + tx;
                if (dirty[tile]) over[tile].push_back(placed.get());
            }
    }
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            const std::size_t tile = static_cast<std::size_t>(ty) * columns + tx;
            if (dirty[tile])
                repaint(over[tile], tx * kTile, ty * kTile,
                        std::min((tx + 1) * kTile, frame_.width()),
                        std::min((ty + 1) * kTile, frame_.height()));
        }

    shown_ = std::move(shown);
    forgetUnused();
    return frame_;
}

void FramePainter::forgetUnused() {
    auto unused = [this](const std::shared_ptr<Placed>& p) { return p->lastUsed != frameNumber_; };
    for (auto* kept : {&kept_, &looks_})
        for (auto bucket = kept->begin(); bucket != kept->end();) {
            auto& placed = bucket->second;
            placed.erase(std::remove_if(placed.begin(), placed.end(), unused), placed.end());
            bucket = placed.empty() ? kept->erase(bucket) : std::next(bucket);
        }
    for (auto text = texts_.begin(); text != texts_.end();)
        text = text->second.lastUsed != frameNumber_ ? texts_.erase(text) : std::next(text);
}

} // namespace render
} // namespace engine
