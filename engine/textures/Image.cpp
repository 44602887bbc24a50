// PNG decoding with libpng's row reader. The pixel buffer is reserved once,
// for no more rows than the file's bytes can inflate to, and grows with the
// rows actually decoded: a header that claims more than its file holds costs
// no more memory than that file could really have.
#include "engine/textures/Image.h"

#include "engine/platform/FileUtils.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <utility>

namespace engine {

namespace {

struct Source {
    const unsigned char* data;
    std::size_t length;
    std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->length - source->offset) png_error(png, "file cut short");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// Deflate never inflates a byte to more than this many.
constexpr std::size_t kMaxInflation = 1032;

// (c * a + 127) / 255 for every colour and alpha byte.
struct PremultiplyTable {
    unsigned char product[256][256];
    PremultiplyTable() {
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                product[a][c] = static_cast<unsigned char>((c * a + 127) / 255);
    }
};

void premultiply(std::vector<unsigned char>& pixels) {
    static const PremultiplyTable table;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255) continue;
        const unsigned char* row = table.product[a];
        pixels[i] = row[pixels[i]];
        pixels[i + 1] = row[pixels[i + 1]];
        pixels[i + 2] = row[pixels[i + 2]];
    }
}

void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// libpng leaves through longjmp on any error: nothing in this frame needs a
// destructor, and everything it fills lives in the caller's objects.
bool decodeRows(png_structp png, png_infop info, std::size_t fileBytes, Image::Pixels& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > Image::kMaxSide || height > Image::kMaxSide ||
        static_cast<unsigned long long>(width) * height > Image::kMaxPixels)
        return false;
    const int colorType = png_get_color_type(png, info);
    out.alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Everything becomes 8-bit RGB or RGBA: palettes and small grey depths
    // expand, a transparent colour becomes alpha, 16 bits are cut to 8.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<std::size_t>(width) * (out.alpha ? 4 : 3)) return false;
    const std::size_t claimed = rowBytes * height;
    out.data.reserve(std::min(claimed, fileBytes * kMaxInflation + rowBytes));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            // The first pass visits every row once: each is made as it is reached.
            if (pass == 0) out.data.resize((static_cast<std::size_t>(y) + 1) * rowBytes);
            png_read_row(png, out.data.data() + y * rowBytes, nullptr);
        }
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

} // namespace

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

bool Image::decode(const unsigned char* data, std::size_t length, Pixels& out) {
    out = Pixels();
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Source source{data, length, 0};
    png_set_read_fn(png, &source, readFromMemory);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked, and it covers the compressed bytes
    // the checksum of the inflated ones would guard; the rows are the same.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // The end of the file (after the last row) is not read: a picture whose
    // rows are all there is whole.
    const bool ok = decodeRows(png, info, length, out);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        out = Pixels();
        return false;
    }
    if (out.alpha) premultiply(out.data);
    return true;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length) {
    Pixels pixels;
    return decode(data, length, pixels) && initWithPixels(std::move(pixels));
}

bool Image::initWithPixels(Pixels pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.data.size() != static_cast<std::size_t>(pixels.width) *
                                  static_cast<std::size_t>(pixels.height) * (pixels.alpha ? 4 : 3))
        return false;
    width_ = pixels.width;
    height_ = pixels.height;
    format_ = pixels.alpha ? Format::RGBA8 : Format::RGB8;
    premultipliedAlpha_ = pixels.alpha;
    data_ = std::move(pixels.data);
    return true;
}

} // namespace engine
