// Render texture set-up, clears, and the stack of pictures being drawn into.
#include "engine/nodes/RenderTexture.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"
#include "engine/render/Recorder.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Pictures begun and not yet ended, the one drawn into last.
std::vector<RenderTexture*>& drawing() {
    static std::vector<RenderTexture*> stack;
    return stack;
}

// Every render texture with its picture, for the renderer to find by texture.
std::vector<RenderTexture*>& live() {
    static std::vector<RenderTexture*> all;
    return all;
}

uint8_t channel(float value) {
    // fmax first: NaN turns into 0 rather than into undefined behaviour.
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, value)) * 255.0f));
}

std::vector<unsigned char> filled(int width, int height, const Color4B& c) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    return pixels;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (!texture->initWithSize(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

RenderTexture::~RenderTexture() {
    auto& stack = drawing();
    if (std::find(stack.begin(), stack.end(), this) != stack.end()) {
        stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
        render::Recorder::endTarget(this);
    }
    auto& all = live();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (sprite_) sprite_->release();
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> pixels = filled(width, height, clearColor_);
    Texture2D* texture = Texture2D::createWithData(pixels.data(), pixels.size(),
                                                   Texture2D::PixelFormat::RGBA8888, width, height);
    if (!texture) return false;
    // What is drawn in with the usual blending is premultiplied, so the
    // sprite shows it with ONE, ONE_MINUS_SRC_ALPHA until told otherwise.
    texture->setPremultipliedAlpha(true);
    sprite_ = Sprite::createWithTexture(texture);
    if (!sprite_) return false;
    sprite_->retain();
    // GL fills a render target bottom row first, so its picture is upside down.
    sprite_->setFlipY(true);

    Size size(static_cast<float>(width), static_cast<float>(height));
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite_->setPosition(size.width / 2, size.height / 2);
    addChild(sprite_);
    contents_ = std::make_shared<render::DrawList>(width, height, clearColor_);
    live().push_back(this);
    return true;
}

Texture2D* RenderTexture::getTexture() const { return sprite_->getTexture(); }

void RenderTexture::clear(float r, float g, float b, float a) {
    clearColor_ = Color4B(channel(r), channel(g), channel(b), channel(a));
    Texture2D* texture = getTexture();
    int width = texture->getPixelsWide();
    int height = texture->getPixelsHigh();
    std::vector<unsigned char> pixels = filled(width, height, clearColor_);
    texture->initWithData(pixels.data(), pixels.size(), Texture2D::PixelFormat::RGBA8888, width,
                          height);
    texture->setPremultipliedAlpha(true);
    drawn_.clear();
    // A new list, not an emptied one: a picture taken before keeps the old.
    contents_ = std::make_shared<render::DrawList>(width, height, clearColor_);
}

void RenderTexture::begin() {
    if (isDrawing()) return;
    drawing().push_back(this);
    render::Recorder::beginTarget(this);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    auto& stack = drawing();
    auto found = std::find(stack.begin(), stack.end(), this);
    if (found == stack.end()) return;
    stack.erase(found);
    render::Recorder::endTarget(this);
    ++passes_;
}

bool RenderTexture::isDrawing() const {
    const auto& stack = drawing();
    return std::find(stack.begin(), stack.end(), this) != stack.end();
}

void RenderTexture::recordDraw(const Node* node) {
    auto& stack = drawing();
    if (stack.empty()) return;
    std::deque<Drawn>& drawn = stack.back()->drawn_;
    if (drawn.size() == kRecordLimit) drawn.pop_front();
    drawn.push_back({node->typeName(), node->getTag()});
}

render::DrawList& RenderTexture::contentsForDrawing() {
    if (contents_.use_count() > 1) contents_ = std::make_shared<render::DrawList>(*contents_);
    return *contents_;
}

const RenderTexture* RenderTexture::forTexture(const Texture2D* texture) {
    if (!texture) return nullptr;
    for (const RenderTexture* rt : live())
        if (rt->sprite_ && rt->sprite_->getTexture() == texture) return rt;
    return nullptr;
}

} // namespace engine
