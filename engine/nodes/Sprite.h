// A node that shows a rectangle of a texture, from a picture file, a sprite
// frame or a texture. Its anchor is its centre unless set otherwise; its
// content size is the untrimmed size of what it shows.
#pragma once

#include "engine/nodes/Node.h"
#include "engine/nodes/RGBAProtocol.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node, public RGBAProtocol {
public:
    // An empty sprite (no texture yet), for subclasses that init later.
    ENGINE_CREATE_FUNC(Sprite)
    Sprite() = default;
    ~Sprite() override;
    // Each of these is null when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    // False when the picture cannot be loaded; the sprite is then unusable.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

    // Keeps the texture rectangle; the blend function and "opacity modifies
    // colour" follow the texture's premultiplied-alpha flag.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }

    // The rectangle is in texture pixels and may reach outside the texture.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Where the drawn rectangle's bottom-left corner sits in the content box
    // (a trimmed frame is smaller than the picture it came from).
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    virtual void setDisplayFrame(SpriteFrame* frame);
    // A new frame of what is shown now.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Colour and opacity belong to this sprite only: children keep their own.
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setColor(const Color3B& color) override { color_ = color; }
    const Color3B& getColor() const override { return color_; }

    void setBlendFunc(const BlendFunc& blendFunc) { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    // With premultiplied textures the colour is scaled by the opacity too.
    void setOpacityModifyRGB(bool modify) { opacityModifyRGB_ = modify; }
    bool isOpacityModifyRGB() const { return opacityModifyRGB_; }
    // The colour the quad is drawn with.
    Color4B getQuadColor() const;

    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;

    const char* typeName() const override { return "Sprite"; }

private:
    void updateOffsetPosition();

    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 unflippedOffset_;
    Vec2 offsetPosition_;
    BlendFunc blendFunc_;
    bool opacityModifyRGB_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
};

} // namespace engine
