// Texture set-up from decoded images and from raw pixel rows.
#include "engine/textures/Texture2D.h"

#include "engine/textures/Image.h"

namespace engine {

// Builds textures by copying pixel rows into memory the texture owns, so the source may go away
// afterwards. Both factories hand back an autoreleased object, which a caller must retain to keep,
// or null when set-up fails. Images pass through the same size checks as raw data.
Texture2D* Texture2D::createWithImage(Image* image) {
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithData(const unsigned char* data, std::size_t length,
                                     PixelFormat format, int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->initWithData(data, length, format, width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    PixelFormat format = image->hasAlpha() ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    if (!initWithData(image->getData().data(), image->getData().size(), format, image->getWidth(),
                      image->getHeight()))
        return false;
    // Set after initWithData, which resets the flag to false.
    premultipliedAlpha_ = image->isPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithData(const unsigned char* data, std::size_t length, PixelFormat format,
                             int width, int height) {
    if (!data || width <= 0 || height <= 0) return false;
    std::size_t bytesPerPixel = format == PixelFormat::RGBA8888 ? 4 : 3;
    std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Dividing the length avoids an overflow in the multiplication below. A 2 × 2 RGB888 picture
    // needs 4 pixels: 12 bytes give 12 / 3 = 4 and pass, 11 give 3 and fail. Surplus bytes are
    // ignored.
    if (needed > length / bytesPerPixel) return false;
    needed *= bytesPerPixel;
    data_.assign(data, data + needed);
    pixelsWide_ = width;
    pixelsHigh_ = height;
    format_ = format;
    premultipliedAlpha_ = false;
    return true;
}

} // namespace engine
