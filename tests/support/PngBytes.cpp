// PNG encoding for test fixtures, with libpng's simplified writer.
#include "tests/support/PngBytes.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

std::string pngBytes(int width, int height, int channels,
                     const std::vector<unsigned char>& pixels) {
    png_image image;
    // libpng's simplified API wants the structure zeroed before the version and the picture's
    // fields are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A 2 x 2 RGBA picture needs 16 bytes. The check matters because libpng is given no buffer
    // length.
    if (pixels.size() != PNG_IMAGE_SIZE(image)) throw std::invalid_argument("pixel count");
    png_alloc_size_t size = 0;
    // This first call only measures; the second one writes into a buffer of that size.
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    // The write sets size to the bytes actually used.
    out.resize(size);
    return out;
}

} // namespace testsupport
