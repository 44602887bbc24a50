// What draws put on the screen, kept between frames; the draws that changed;
// repainting the tiles under them.
#include "engine/render/FramePainter.h"

#include "engine/render/DrawList.h"
#include "engine/render/Painter.h"
#include "engine/render/QuadSampling.h"
#include "engine/render/TextPainter.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace engine {
namespace render {

using sampling::PixelRect;

// A pixel of a placed draw: outside the quad or leaving what lies under it
// as it is, replacing it with fixed bytes, or blended with it.
enum PixelKind : uint8_t { kNothing, kOpaque, kBlended };

struct FramePainter::Placed {
    DrawOp op;
    AffineTransform m;                 // the draw's space to canvas pixels
    PixelRect box;                     // the pixels it touches, its clip included
    std::vector<uint8_t> kinds;        // a PixelKind for each pixel of box, rows bottom first
    std::vector<uint8_t> bytes;        // 4 for each pixel of box: what an opaque one becomes
    std::vector<float> colours;        // 4 for each blended pixel, in order
    std::vector<std::size_t> rowStart; // the first blended pixel of each row
    PixelRect opaque;                  // every pixel in it is opaque
    std::string textKey;               // its text picture's, when it shows text
    bool built = false;                // the pixels are worked out when first needed
    unsigned lastUsed = 0;
};

namespace {

constexpr int kTile = 32;

// What a column or a row of an upright quad's pixels shares: its quad
// coordinate, whether that lies inside the quad, and where its texel
// coordinate falls.
struct AxisLine {
    float local = 0;
    bool inside = false;
    sampling::EdgeTap tap;
};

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

std::size_t drawHash(const DrawOp& op, const AffineTransform& m) {
    std::size_t seed = 0;
    mixBits(seed, &m, sizeof(m));
    mixBits(seed, &op.quad, sizeof(op.quad));
    mixBits(seed, &op.texRect, sizeof(op.texRect));
    mix(seed, reinterpret_cast<std::size_t>(op.texture.get()));
    mix(seed, reinterpret_cast<std::size_t>(op.renderTarget.get()));
    if (op.text)
        for (const TextBlock::Line& line : op.text->lines)
            mix(seed, std::hash<std::string>()(line.text));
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

// The bounds of the opaque pixels, when every pixel within them is opaque.
PixelRect opaqueRect(const FramePainter::Placed& p);

} // namespace

FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

void FramePainter::forgetFrame() { whole_ = true; }

const Canvas& FramePainter::textPicture(const std::string& key, const TextBlock& block,
                                        float scale) {
    auto found = texts_.find(key);
    if (found == texts_.end())
        found = texts_.emplace(key, Text{TextPainter::paint(block, scale), 0}).first;
    found->second.lastUsed = frameNumber_;
    return found->second.picture;
}

std::shared_ptr<FramePainter::Placed> FramePainter::place(const DrawOp& op,
                                                          const AffineTransform& m) {
    const std::size_t hash = drawHash(op, m);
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
    placed->lastUsed = frameNumber_;
    bucket.push_back(placed);
    placed->box = sampling::quadPixels(frame_.width(), frame_.height(), m, op);
    return placed;
}

void FramePainter::build(Placed& p) {
    if (p.built) return;
    p.built = true;
    const DrawOp& op = p.op;
    const AffineTransform& m = p.m;
    const int width = p.box.x1 - p.box.x0, height = p.box.y1 - p.box.y0;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    p.kinds.assign(count, kNothing);
    p.bytes.assign(count * 4, 0);
    p.rowStart.assign(static_cast<std::size_t>(height), 0);

    // The texels, as the plain painter finds them; without any, nothing shows.
    sampling::Source src = sampling::sourceOf(op);
    Canvas target;
    if (op.text) {
        const float scale = sampling::pixelScale(m);
        p.textKey = textKey(*op.text, scale);
        const Canvas& text = textPicture(p.textKey, *op.text, scale);
        if (text.empty()) return;
        src.texels = {text.width(), text.height(), 4, text.pixels().data()};
        src.rect = Rect(0, 0, static_cast<float>(text.width()), static_cast<float>(text.height()));
    } else if (op.renderTarget) {
        Canvas raster = Painter::rasterise(*op.renderTarget);
        target = Canvas::fromPixels(raster.width(), raster.height(), raster.bottomUpRows());
        src.texels = {target.width(), target.height(), 4, target.pixels().data()};
    } else if (op.texture) {
        const Texture2D& t = *op.texture.get();
        if (t.getData().empty()) return;
        src.texels = {t.getPixelsWide(), t.getPixelsHigh(), t.getBytesPerPixel(),
                      t.getData().data()};
    }

    const Rect& q = op.quad;
    const AffineTransform inverse = m.invert();
    // An upright quad's point of a pixel centre has its x from the column
    // and its y from the row alone, bit for bit as the plain painter's
    // product with each centre (the zero terms add exactly nothing), and so
    // has each texel coordinate: what a column or a row shares is worked
    // out once.
    const bool upright = inverse.b == 0 && inverse.c == 0;
    std::vector<AxisLine> columns, rows;
    if (upright) {
        for (int x = p.box.x0; x < p.box.x1; ++x) {
            AxisLine line;
            line.local =
                inverse.apply({static_cast<float>(x) + 0.5f, static_cast<float>(p.box.y0) + 0.5f})
                    .x;
            line.inside = !(line.local < q.getMinX() || line.local >= q.getMaxX());
            float u, v;
            sampling::texelCoordinates(src, (line.local - q.getMinX()) / q.size.width, 0, &u, &v);
            if (src.texels.data)
                line.tap = sampling::clampTap(sampling::tapOf(src.rotated ? v : u, src.nearest),
                                              src.rotated ? src.texels.height : src.texels.width);
            columns.push_back(line);
        }
        for (int y = p.box.y0; y < p.box.y1; ++y) {
            AxisLine line;
            line.local =
                inverse.apply({static_cast<float>(p.box.x0) + 0.5f, static_cast<float>(y) + 0.5f})
                    .y;
            line.inside = !(line.local < q.getMinY() || line.local >= q.getMaxY());
            float u, v;
            sampling::texelCoordinates(src, 0, (line.local - q.getMinY()) / q.size.height, &u, &v);
            if (src.texels.data)
                line.tap = sampling::clampTap(sampling::tapOf(src.rotated ? u : v, src.nearest),
                                              src.rotated ? src.texels.width : src.texels.height);
            rows.push_back(line);
        }
    }
    const bool whole = op.shape.kind == ProgressShape::Kind::Whole;
    const float tint[4] = {op.colour.r / 255.0f, op.colour.g / 255.0f, op.colour.b / 255.0f,
                           op.colour.a / 255.0f};
    const bool spritePair = op.blend.dst == blend::ONE_MINUS_SRC_ALPHA &&
                            (op.blend.src == blend::ONE || op.blend.src == blend::SRC_ALPHA);
    const bool skipClear = spritePair && clearSourceKeepsBytes();
    std::size_t blended = 0;
    for (int y = p.box.y0; y < p.box.y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - p.box.y0);
        p.rowStart[row] = blended;
        if (upright && !rows[row].inside) continue;
        for (int x = p.box.x0; x < p.box.x1; ++x) {
            const std::size_t column = static_cast<std::size_t>(x - p.box.x0);
            float texel[4];
            if (upright) {
                const AxisLine& across = columns[column];
                const AxisLine& up = rows[row];
                if (!across.inside) continue;
                if (!whole && !sampling::shapeShows(op.shape, Vec2(across.local, up.local)))
                    continue;
                if (!src.texels.data) {
                    texel[0] = texel[1] = texel[2] = texel[3] = 1;
                } else {
                    sampling::sampleTaps(src.texels, src.rotated ? up.tap : across.tap,
                                         src.rotated ? across.tap : up.tap, src.nearest, texel);
                }
            } else {
                Vec2 l =
                    inverse.apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                if (l.x < q.getMinX() || l.x >= q.getMaxX() || l.y < q.getMinY() ||
                    l.y >= q.getMaxY())
                    continue;
                if (!sampling::shapeShows(op.shape, l)) continue;
                sampling::texelAt(src, (l.x - q.getMinX()) / q.size.width,
                                  (l.y - q.getMinY()) / q.size.height, texel);
            }
            float colour[4];
            for (int c = 0; c < 4; ++c) colour[c] = texel[c] * tint[c];
            const std::size_t at = row * static_cast<std::size_t>(width) + column;
            if (skipClear && colour[3] == 0 &&
                (op.blend.src == blend::SRC_ALPHA ||
                 (colour[0] == 0 && colour[1] == 0 && colour[2] == 0)))
                continue;
            if (spritePair && colour[3] == 1) {
                // The blend's dst × (1 − 1) is exactly 0 and its src × 1 (or
                // × alpha 1) is src: the bytes of the colour, over anything.
                for (int c = 0; c < 4; ++c) p.bytes[at * 4 + c] = Canvas::toByte(colour[c]);
                p.kinds[at] = kOpaque;
                continue;
            }
            p.kinds[at] = kBlended;
            p.colours.insert(p.colours.end(), colour, colour + 4);
            ++blended;
        }
    }
    p.opaque = opaqueRect(p);
}

namespace {

PixelRect opaqueRect(const FramePainter::Placed& p) {
    const int width = p.box.x1 - p.box.x0;
    PixelRect r{p.box.x1, p.box.y1, p.box.x0, p.box.y0};
    std::size_t opaque = 0;
    for (int y = p.box.y0; y < p.box.y1; ++y)
        for (int x = p.box.x0; x < p.box.x1; ++x)
            if (p.kinds[static_cast<std::size_t>(y - p.box.y0) * width + (x - p.box.x0)] ==
                kOpaque) {
                ++opaque;
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            }
    if (r.empty()) return {};
    const std::size_t area = static_cast<std::size_t>(r.x1 - r.x0) * (r.y1 - r.y0);
    return opaque == area ? r : PixelRect{};
}

// The placed draw's pixels inside `area` (within its box) onto the canvas.
void paintPlaced(const FramePainter::Placed& p, const PixelRect& area, Canvas& canvas) {
    const int width = p.box.x1 - p.box.x0;
    for (int y = area.y0; y < area.y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - p.box.y0);
        const uint8_t* kinds = &p.kinds[row * static_cast<std::size_t>(width)];
        std::size_t next = p.rowStart[row];
        for (int x = p.box.x0; x < area.x0; ++x)
            if (kinds[x - p.box.x0] == kBlended) ++next;
        uint8_t* out = canvas.data() +
                       (static_cast<std::size_t>(canvas.height() - 1 - y) * canvas.width()) * 4;
        for (int x = area.x0; x < area.x1; ++x) {
            const std::size_t column = static_cast<std::size_t>(x - p.box.x0);
            switch (kinds[column]) {
            case kOpaque:
                std::memcpy(out + static_cast<std::size_t>(x) * 4,
                            &p.bytes[(row * static_cast<std::size_t>(width) + column) * 4], 4);
                break;
            case kBlended:
                canvas.blend(x, y, &p.colours[next * 4], p.op.blend);
                ++next;
                break;
            default: break;
            }
        }
    }
}

} // namespace

void FramePainter::repaint(const std::vector<std::shared_ptr<Placed>>& shown, int x0, int y0,
                           int x1, int y1) {
    const PixelRect area{x0, y0, x1, y1};
    // Nothing under the last draw that covers the area opaquely shows, and
    // the pixels of draws under it are never worked out.
    std::size_t first = shown.size();
    for (std::size_t i = shown.size(); i-- > 0;) {
        if (intersect(shown[i]->box, area).empty()) continue;
        build(*shown[i]);
        if (contains(shown[i]->opaque, area)) {
            first = i;
            break;
        }
    }
    if (first == shown.size()) {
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
    for (std::size_t i = first; i < shown.size(); ++i) {
        const PixelRect part = intersect(shown[i]->box, area);
        if (!part.empty()) paintPlaced(*shown[i], part, frame_);
    }
}

const Canvas& FramePainter::paint(const DrawList& list, const AffineTransform& projection) {
    ++frameNumber_;
    const Color4B& background = list.background();
    if (frame_.width() != list.width() || frame_.height() != list.height() ||
        !sameBits(&background_, &background, sizeof(Color4B))) {
        frame_ = Canvas(list.width(), list.height(), background);
        background_ = background;
        kept_.clear();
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

    // Runs of dirty tiles along each row of tiles.
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns;) {
            if (!dirty[static_cast<std::size_t>(ty) * columns + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns && dirty[static_cast<std::size_t>(ty) * columns + end]) ++end;
            repaint(shown, tx * kTile, ty * kTile, std::min(end * kTile, frame_.width()),
                    std::min((ty + 1) * kTile, frame_.height()));
            tx = end;
        }

    shown_ = std::move(shown);
    forgetUnused();
    return frame_;
}

void FramePainter::forgetUnused() {
    for (auto bucket = kept_.begin(); bucket != kept_.end();) {
        auto& placed = bucket->second;
        placed.erase(std::remove_if(placed.begin(), placed.end(),
                                    [this](const std::shared_ptr<Placed>& p) {
                                        return p->lastUsed != frameNumber_;
                                    }),
                     placed.end());
        bucket = placed.empty() ? kept_.erase(bucket) : std::next(bucket);
    }
    for (auto text = texts_.begin(); text != texts_.end();)
        text = text->second.lastUsed != frameNumber_ ? texts_.erase(text) : std::next(text);
}

} // namespace render
} // namespace engine
