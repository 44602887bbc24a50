// The colour layer: window-sized by default, placed by its origin like every layer.
#include "engine/nodes/LayerColor.h"

#include "engine/platform/Director.h"

namespace engine {

namespace {
// The number of arguments picks the initWithColor overload: a colour alone takes the window's
// size, a colour with two floats takes that size.
template <class... Args> LayerColor* make(Args... args) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(args...)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
} // namespace

LayerColor* LayerColor::create(const Color4B& color) { return make(color); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return make(color, width, height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Must come before setContentSize, because Layer::init sets the window's size and would
    // overwrite the one asked for.
    if (!Layer::init()) return false;
    // The RGBA value is stored in two parts: (10, 20, 30, 128) becomes colour (10, 20, 30) and
    // opacity 128, which getColor4B joins again.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

Color4B LayerColor::getColor4B() const {
    const Color3B& c = getColor();
    return {c.r, c.g, c.b, getOpacity()};
}

} // namespace engine
