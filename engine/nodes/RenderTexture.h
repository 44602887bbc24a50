// An off-screen picture: a texture of its own that nodes are drawn into
// between begin() and end(), shown by a sprite. Headless: a clear fills the
// pixels, and every node drawn into it is recorded, by kind for tests and as
// a draw list that the renderer rasterises when a picture is taken.
#pragma once

#include "engine/nodes/Node.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace engine {

class Sprite;
class Texture2D;
namespace render {
class DrawList;
}

class RenderTexture : public Node {
public:
    // A node drawn into the picture, in drawing order.
    struct Drawn {
        std::string type;
        int tag;
    };
    // The record keeps the latest draws only, so a picture drawn every frame
    // without a clear stays bounded.
    static constexpr std::size_t kRecordLimit = 4096;

    // Null unless both sides are positive.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    // Channels from 0 to 1, stored as they are (a clear does not premultiply);
    // forgets what was drawn before.
    void clear(float r, float g, float b, float a);
    // Until end(), every node visited is drawn into this picture rather than
    // into one begun earlier. A second begin before end() changes nothing.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Without a matching begin() it changes nothing.
    void end();
    bool isDrawing() const;

    Sprite* getSprite() const { return sprite_; }
    Texture2D* getTexture() const;
    // The colour of the last clear (transparent black before any).
    const Color4B& getClearColor() const { return clearColor_; }
    const std::deque<Drawn>& getDrawnSinceClear() const { return drawn_; }
    // Completed begin/end pairs since creation.
    unsigned getPassCount() const { return passes_; }

    // Called by Node::visit for each node it draws; goes to the picture
    // begun last, if any.
    static void recordDraw(const Node* node);

    // What was drawn since the last clear, as the renderer keeps it; a
    // picture taken now holds on to this state.
    std::shared_ptr<const render::DrawList> getContents() const { return contents_; }
    // The same for drawing into: copied first while a picture holds the old state.
    render::DrawList& contentsForDrawing();
    // The live render texture whose texture this is, or null.
    static const RenderTexture* forTexture(const Texture2D* texture);

    const char* typeName() const override { return "RenderTexture"; }

private:
    RenderTexture() = default;

    Sprite* sprite_ = nullptr;
    Color4B clearColor_{0, 0, 0, 0};
    std::deque<Drawn> drawn_;
    std::shared_ptr<render::DrawList> contents_;
    unsigned passes_ = 0;
};

} // namespace engine
