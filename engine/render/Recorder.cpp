// The passes being recorded, and what each kind of node adds to a draw list:
// sprites, colour layers, text labels, atlas labels and progress timers.
#include "engine/render/Recorder.h"

#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RGBAProtocol.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Scissor.h"
#include "engine/render/DrawList.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <memory>

namespace engine {
namespace render {

namespace {

using Ops = std::vector<DrawOp>;

// Where a node's draw lands: its transform into the pass's space and the
// scissor box on at the time.
struct Placing {
    AffineTransform transform;
    bool clipped;
    Scissor::Box clip;
};

DrawOp placed(const Placing& at) {
    DrawOp op;
    op.transform = at.transform;
    op.clipped = at.clipped;
    op.clip = at.clip;
    return op;
}

// Colour and opacity come only from nodes that bear them; any other node
// draws in plain white, fully opaque.
struct Rgba {
    Color3B colour;
    uint8_t opacity = 255;
};

Rgba rgbaOf(const Node& node) {
    if (const auto* rgba = dynamic_cast<const RGBAProtocol*>(&node))
        return {rgba->getColor(), rgba->getOpacity()};
    return {};
}

bool bearsColour(const Node& node) { return dynamic_cast<const RGBAProtocol*>(&node) != nullptr; }

// Premultiplied pictures are tinted by colour × opacity, others by the colour
// with the opacity as alpha.
Color4B tint(const Color3B& c, uint8_t opacity, bool premultiply) {
    if (!premultiply) return {c.r, c.g, c.b, opacity};
    auto scale = [opacity](uint8_t v) { return static_cast<uint8_t>((v * opacity + 127) / 255); };
    return {scale(c.r), scale(c.g), scale(c.b), opacity};
}

BlendFunc textureBlend(const Texture2D& texture) {
    if (texture.hasPremultipliedAlpha()) return {blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
    return {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
}

// A sprite's picture as a quad: its texture rectangle where the offset puts
// it in the content box.
void showTexture(DrawOp& op, const Sprite& sprite, Texture2D* texture) {
    const Rect& rect = sprite.getTextureRect();
    const Vec2& offset = sprite.getOffsetPosition();
    op.quad = Rect(offset.x, offset.y, rect.size.width, rect.size.height);
    op.texture.reset(texture);
    op.texRect = rect;
    op.rotated = sprite.isTextureRectRotated();
    op.flipX = sprite.isFlipX();
    op.flipY = sprite.isFlipY();
    op.nearest = !texture->isAntialiased();
    if (const RenderTexture* target = RenderTexture::forTexture(texture))
        op.renderTarget = target->getContents();
}

void addSprite(Ops& list, const Placing& at, const Sprite& sprite) {
    Texture2D* texture = sprite.getTexture();
    if (!texture) return;
    DrawOp op = placed(at);
    showTexture(op, sprite, texture);
    Rgba rgba = rgbaOf(sprite);
    op.colour = tint(rgba.colour, rgba.opacity, sprite.isOpacityModifyRGB());
    op.blend = sprite.getBlendFunc();
    list.push_back(std::move(op));
}

void addLayerColor(Ops& list, const Placing& at, const LayerColor& layer) {
    DrawOp op = placed(at);
    const Size& size = layer.getContentSize();
    op.quad = Rect(0, 0, size.width, size.height);
    Rgba rgba = rgbaOf(layer);
    op.colour = tint(rgba.colour, rgba.opacity, false);
    op.blend = layer.getBlendFunc();
    list.push_back(std::move(op));
}

void addLabel(Ops& list, const Placing& at, const LabelTTF& label) {
    if (label.getLines().empty()) return;
    auto text = std::make_shared<TextBlock>();
    text->fontName = label.getFontName();
    text->fontSize = label.getFontSize();
    text->box = label.getContentSize();
    text->alignment = label.getHorizontalAlignment();
    for (std::size_t i = 0; i < label.getLines().size(); ++i)
        text->lines.push_back({label.getLines()[i].text, label.getLineRect(i)});
    DrawOp op = placed(at);
    op.quad = Rect(0, 0, text->box.width, text->box.height);
    op.text = std::move(text);
    // Text pictures are premultiplied white, tinted by the label's colour.
    op.colour = tint(label.getShownColor(), rgbaOf(label).opacity, true);
    op.blend = {blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
    list.push_back(std::move(op));
}

void addAtlasLabel(Ops& list, const Placing& at, const LabelAtlas& label) {
    Texture2D* texture = label.getTexture();
    if (!texture) return;
    Rgba rgba = rgbaOf(label);
    const float w = static_cast<float>(label.getItemWidth());
    const float h = static_cast<float>(label.getItemHeight());
    for (std::size_t i = 0; i < label.getString().size(); ++i) {
        Rect cell = label.cellRect(i);
        if (cell.size.width <= 0) continue; // a character the map lacks stays blank
        DrawOp op = placed(at);
        op.quad = Rect(w * static_cast<float>(i), 0, w, h);
        op.texture.reset(texture);
        op.texRect = cell;
        op.nearest = !texture->isAntialiased();
        op.colour = tint(rgba.colour, rgba.opacity, texture->hasPremultipliedAlpha());
        op.blend = textureBlend(*texture);
        list.push_back(std::move(op));
    }
}

void addProgressTimer(Ops& list, const Placing& at, const ProgressTimer& timer) {
    const Sprite* sprite = timer.getSprite();
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture) return;
    DrawOp op = placed(at);
    showTexture(op, *sprite, texture);
    // The timer bears the colour when it can; else its sprite does.
    Rgba rgba = bearsColour(timer) ? rgbaOf(timer) : rgbaOf(*sprite);
    op.colour = tint(rgba.colour, rgba.opacity, sprite->isOpacityModifyRGB());
    op.blend = sprite->getBlendFunc();
    op.shape.kind = timer.getType() == ProgressTimer::Type::Bar ? ProgressShape::Kind::Bar
                                                                : ProgressShape::Kind::Radial;
    op.shape.box = timer.getContentSize();
    op.shape.percentage = timer.getPercentage();
    op.shape.midpoint = timer.getMidpoint();
    op.shape.barChangeRate = timer.getBarChangeRate();
    op.shape.reverse = timer.isReverseDirection();
    list.push_back(std::move(op));
}

// Each kind of node that shows something, most derived first where one
// derives from another (a text field is a label, a list is a colour layer).
void addNode(Ops& list, const Placing& at, const Node& node) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node))
        return addSprite(list, at, *sprite);
    if (const auto* layer = dynamic_cast<const LayerColor*>(&node))
        return addLayerColor(list, at, *layer);
    if (const auto* label = dynamic_cast<const LabelTTF*>(&node)) return addLabel(list, at, *label);
    if (const auto* atlas = dynamic_cast<const LabelAtlas*>(&node))
        return addAtlasLabel(list, at, *atlas);
    if (const auto* timer = dynamic_cast<const ProgressTimer*>(&node))
        return addProgressTimer(list, at, *timer);
}

// The node's transforms from itself up to the pass's root. A node drawn
// outside any visit of the pass (draw() called on its own) is drawn with
// none, as GL draws it with the matrix the pass began with.
AffineTransform transformInPass(const Node& node, const Node* root, int depth) {
    if (depth == 0) return {};
    AffineTransform t = node.nodeToParentTransform();
    if (&node == root) return t;
    for (const Node* p = node.getParent(); p; p = p->getParent()) {
        t = p->nodeToParentTransform().concat(t);
        if (p == root) break;
    }
    return t;
}

unsigned nextPassId() {
    static unsigned id = 0;
    return ++id == 0 ? ++id : id;
}

} // namespace

std::vector<Recorder::Pass>& Recorder::passes() {
    static std::vector<Pass> passes;
    return passes;
}

void Recorder::VisitScope::enter(const Node* node) {
    Pass& pass = passes().back();
    if (pass.depth == 0) pass.root = node;
    ++pass.depth;
    passId_ = pass.id;
}

void Recorder::VisitScope::leave() {
    // The pass may have ended inside the visit (a render texture ended from
    // a draw); then there is nothing to unwind.
    for (Pass& pass : passes())
        if (pass.id == passId_) --pass.depth;
}

void Recorder::draw(const Node& node) {
    if (!recording_) return;
    Pass& pass = passes().back();
    Placing at{transformInPass(node, pass.root, pass.depth), Scissor::isEnabled(),
               Scissor::currentBox()};
    Ops ops;
    addNode(ops, at, node);
    if (ops.empty()) return;
    // Taken after the node's draws are made: a render texture's own picture
    // drawn into it then shows what it held before, and no list holds itself.
    DrawList* list = pass.target ? &pass.target->contentsForDrawing() : pass.frame;
    for (DrawOp& op : ops) list->add(std::move(op));
}

void Recorder::beginTarget(RenderTexture* texture) {
    passes().push_back({nextPassId(), texture, nullptr, nullptr, 0});
    recording_ = true;
}

void Recorder::endTarget(const RenderTexture* texture) { end(texture); }

void Recorder::beginFrame(DrawList* list) {
    passes().push_back({nextPassId(), nullptr, list, nullptr, 0});
    recording_ = true;
}

void Recorder::endFrame(DrawList* list) { end(list); }

void Recorder::end(const void* key) {
    auto& all = passes();
    auto found = std::find_if(all.rbegin(), all.rend(), [key](const Pass& p) {
        return p.target ? static_cast<const void*>(p.target) == key
                        : static_cast<const void*>(p.frame) == key;
    });
    if (found != all.rend()) all.erase(std::next(found).base());
    recording_ = !all.empty();
}

} // namespace render
} // namespace engine
