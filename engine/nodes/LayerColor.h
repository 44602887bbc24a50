// A layer filled with one colour: the colour and opacity come from one RGBA
// value, the size defaults to the window's, and the blend function is kept
// for the drawing that overlays (dimmers, the guide's hole) depend on.
#pragma once

#include "engine/nodes/Layer.h"
#include "engine/nodes/RGBAProtocol.h"

namespace engine {

class LayerColor : public Layer, public RGBAProtocol {
public:
    ENGINE_CREATE_FUNC(LayerColor)
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    // A plain colour layer is transparent black.
    bool init() override { return initWithColor(Color4B(0, 0, 0, 0)); }
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setColor(const Color3B& color) override { color_ = color; }
    const Color3B& getColor() const override { return color_; }
    Color4B getColor4B() const;
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    const char* typeName() const override { return "LayerColor"; }

private:
    // The fill is not premultiplied, so it blends by its own alpha.
    BlendFunc blend_{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
    uint8_t opacity_ = 255;
    Color3B color_;
};

} // namespace engine
