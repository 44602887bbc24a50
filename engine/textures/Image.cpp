// PNG decoding through libpng's simplified reader, which keeps libpng's
// error jumps inside the library.
#include "engine/textures/Image.h"

#include "engine/platform/FileUtils.h"

#include <png.h>

#include <cstring>
#include <utility>

namespace engine {

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    std::optional<std::vector<unsigned char>> bytes =
        files->getFileData(files->fullPathForFilename(path));
    if (!bytes) return false;
    return initWithImageData(bytes->data(), bytes->size());
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length) {
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, length)) {
        png_image_free(&png);
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        png_image_free(&png);
        return false;
    }
    bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }

    if (alpha) {
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            unsigned a = pixels[i + 3];
            for (std::size_t k = 0; k < 3; ++k)
                pixels[i + k] = static_cast<unsigned char>((pixels[i + k] * a + 127) / 255);
        }
    }
    width_ = static_cast<int>(png.width);
    height_ = static_cast<int>(png.height);
    format_ = alpha ? Format::RGBA8 : Format::RGB8;
    premultipliedAlpha_ = alpha;
    data_ = std::move(pixels);
    return true;
}

} // namespace engine
