// Colour and opacity of the nodes that bear them (sprites, labels, colour
// layers, menus and menu items, progress timers). A plain node has neither, so
// a fade run on it changes nothing; the renderer reads them through this too.
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {

class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
};

} // namespace engine
