// A node that shows part of a sprite according to a percentage: a sweep round
// the midpoint (radial) or a rectangle growing from the midpoint (bar).
// Headless: the state is kept for tests and for the renderer, once there is one.
#pragma once

#include "engine/nodes/Node.h"
#include "engine/nodes/RGBAProtocol.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node, public RGBAProtocol {
public:
    enum class Type { Radial, Bar };

    // Null without a sprite. Starts radial, at 0 %.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    // The content size follows the sprite's.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Kept within 0 to 100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // A radial sweep runs clockwise from twelve o'clock; reversed, anticlockwise.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // In the sprite's unit square: the centre of the sweep, or where a bar
    // starts to grow from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // How much a bar grows along x and y (0: that side is always full).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    // The sprite's own colour and opacity: the timer shows part of it.
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;

    const char* typeName() const override { return "ProgressTimer"; }

private:
    ProgressTimer() = default;

    Sprite* sprite_ = nullptr;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

} // namespace engine
