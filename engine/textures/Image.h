// A decoded PNG picture in memory: 8-bit RGB, or 8-bit RGBA with the colour
// premultiplied by alpha (the form textures are blended in).
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class Image : public Ref {
public:
    enum class Format { RGB8, RGBA8 };

    // Pictures beyond these are refused: no phone texture is that large.
    static constexpr unsigned kMaxSide = 16384;
    static constexpr unsigned long long kMaxPixels = 4096ull * 4096ull;

    // Decoded rows as they come from a file, made without any engine object
    // so that any thread may decode.
    struct Pixels {
        int width = 0;
        int height = 0;
        bool alpha = false; // RGBA premultiplied, else RGB
        std::vector<unsigned char> data;
    };
    // False, never a crash, for bytes that are not a whole PNG picture.
    static bool decode(const unsigned char* data, std::size_t length, Pixels& out);

    static Image* create();
    // The path goes through FileUtils::fullPathForFilename. False, never a
    // crash, for a missing, truncated or non-PNG file.
    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const unsigned char* data, std::size_t length);
    // Takes over pixels decode() made.
    bool initWithPixels(Pixels pixels);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Format getFormat() const { return format_; }
    bool hasAlpha() const { return format_ == Format::RGBA8; }
    bool isPremultipliedAlpha() const { return premultipliedAlpha_; }
    int getBytesPerPixel() const { return hasAlpha() ? 4 : 3; }
    // Rows top to bottom, width × height × bytes per pixel.
    const std::vector<unsigned char>& getData() const { return data_; }

private:
    Image() = default;

    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::RGBA8;
    bool premultipliedAlpha_ = false;
    std::vector<unsigned char> data_;
};

} // namespace engine
