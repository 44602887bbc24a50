// A picture ready to draw. Headless: the pixels stay in memory so tests (and
// the renderer, once there is one) can read them back.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <vector>

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    enum class PixelFormat { RGB888, RGBA8888 };

    static Texture2D* createWithImage(Image* image);
    // Raw rows top to bottom; false when the bytes are fewer than w × h pixels.
    static Texture2D* createWithData(const unsigned char* data, std::size_t length,
                                     PixelFormat format, int width, int height);

    bool initWithImage(Image* image);
    bool initWithData(const unsigned char* data, std::size_t length, PixelFormat format, int width,
                      int height);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // In points; one point is one pixel (the content scale is 1).
    Size getContentSize() const {
        return {static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)};
    }
    Size getContentSizeInPixels() const { return getContentSize(); }
    PixelFormat getPixelFormat() const { return format_; }
    int getBytesPerPixel() const { return format_ == PixelFormat::RGBA8888 ? 4 : 3; }
    const std::vector<unsigned char>& getData() const { return data_; }

    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    void setPremultipliedAlpha(bool premultiplied) { premultipliedAlpha_ = premultiplied; }

    // Nearest-neighbour (aliased) or linear (antialiased, the default) filtering.
    void setAliasTexParameters() { antialiased_ = false; }
    void setAntiAliasTexParameters() { antialiased_ = true; }
    bool isAntialiased() const { return antialiased_; }

private:
    Texture2D() = default;

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool premultipliedAlpha_ = false;
    bool antialiased_ = true;
    std::vector<unsigned char> data_;
};

} // namespace engine
