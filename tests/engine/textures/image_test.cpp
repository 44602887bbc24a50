// PNG decoding: placeholder art, known pixels, and files that must be refused.
#include "engine/base/AutoreleasePool.h"
#include "engine/textures/Image.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using engine::Image;

namespace {

// Checks that Image turns PNG bytes and files into tightly packed 8-bit pixels, and that it
// refuses damaged, forged or missing input without large allocations. Inputs come from three
// places: simple pictures from testsupport::pngBytes, headers forged by withDimensions with the
// checksum recomputed, and other colour types, bit depths and interlacing written through libpng
// by encodePng. Most tests loop over a table of cases and name the current one with SCOPED_TRACE.
// The refusal tests also decode an intact file, so that a decoder refusing everything would fail
// them.
class ImageTest : public ::testing::Test {
protected:
    // The tests never delete the images they create; draining the shared pool after each test
    // keeps one test's objects from piling up into the next.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    // Uses a fresh image for each call and reports only success or failure. An empty string still
    // passes a non-null pointer with size 0, so the null pointer needs its own check.
    static bool decode(const std::string& bytes) {
        return Image::create()->initWithImageData(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
};

// Bitwise CRC-32 as PNG chunks use it: start with all ones, take the low bit first, invert at the
// end.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The braces build the string from exactly four chars, so zero bytes survive: 100000 becomes 00 01
// 86 a0.
std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A valid 1 × 1 file whose header is rewritten to claim other dimensions.
std::string withDimensions(uint32_t width, uint32_t height) {
    // Offsets in the file: signature 0-7, chunk length 8-11, type 12-15, width 16-19, height
    // 20-23, five bytes of format settings 24-28, checksum 29-32. The checksum covers type and
    // data but not the length, and must be recomputed, or the file would be refused for a bad
    // checksum before its dimensions mattered.
    std::string png = testsupport::pngBytes(1, 1, 4, {1, 2, 3, 4});
    std::string ihdr = "IHDR" + bigEndian(width) + bigEndian(height) + png.substr(24, 5);
    return png.substr(0, 12) + ihdr + bigEndian(crc32(ihdr)) + png.substr(33);
}

// A PNG of any colour type, bit depth and interlacing, from its rows as
// stored (palette indices, grey levels, 16-bit samples big-endian).
struct PngPicture {
    // rows needs exactly height entries, each holding a full row at the given bit depth; encodePng
    // does not check this.
    int width, height, bitDepth, colorType;
    bool interlaced;
    std::vector<std::vector<unsigned char>> rows;
    std::vector<png_color> palette;
    std::vector<unsigned char> transparency; // alpha per palette entry
};

// libpng calls this for each piece of output; the io pointer is the string that encodePng
// registered.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

std::string encodePng(const PngPicture& picture) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a failed encode yields an empty string, which
    // the calling test asserts against.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.transparency.empty())
        png_set_tRNS(png, info, picture.transparency.data(),
                     static_cast<int>(picture.transparency.size()), nullptr);
    // Writes everything that precedes the pixels, so header, palette and transparency must be set
    // before this call.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : picture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    // Takes the whole picture at once and runs all the interlacing passes itself, so rows are
    // given in plain top-to-bottom order.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

TEST_F(ImageTest, ReadsPlaceholderArtFromFile) {
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(COURIER_ASSET_DIR "/back7.png"));
    EXPECT_EQ(image->getWidth(), 900);
    EXPECT_EQ(image->getHeight(), 640);
    EXPECT_EQ(image->getFormat(), Image::Format::RGBA8);
    EXPECT_TRUE(image->isPremultipliedAlpha());
    // 2,304,000 bytes, which leaves no room for padding between rows.
    EXPECT_EQ(image->getData().size(), 900u * 640u * 4u);
}

TEST_F(ImageTest, DecodesKnownPixels) {
    struct Case {
        const char* name;
        int channels;
        std::vector<unsigned char> written;
        Image::Format format;
        bool premultiplied;
        std::vector<unsigned char> read;
    };
    // Premultiplying scales each colour by alpha / 255: with alpha 128, 255 becomes 128 and 100
    // becomes 50 (50.2 rounded). Alpha 255 leaves 7, 8, 9 unchanged, and alpha 0 wipes out the
    // colour.
    const Case cases[] = {
        {"rgb stays as written",
         3,
         {10, 20, 30, 200, 100, 0},
         Image::Format::RGB8,
         false,
         {10, 20, 30, 200, 100, 0}},
        {"rgba is premultiplied",
         4,
         {255, 0, 100, 128, 7, 8, 9, 255},
         Image::Format::RGBA8,
         true,
         {128, 0, 50, 128, 7, 8, 9, 255}},
        {"transparent becomes black",
         4,
         {255, 255, 255, 0, 1, 2, 3, 0},
         Image::Format::RGBA8,
         true,
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string png = testsupport::pngBytes(2, 1, c.channels, c.written);
        Image* image = Image::create();
        ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(png.data()),
                                             png.size()));
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 1);
        EXPECT_EQ(image->getFormat(), c.format);
        EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(image->getData(), c.read);
    }
}

// Every colour type ends as 8-bit RGB, or RGBA premultiplied when the file
// has alpha or a transparent palette entry.
TEST_F(ImageTest, DecodesEveryColourTypeToEightBitRgbOrRgba) {
    // Nine different values, so a pixel put in the wrong place by de-interlacing shows up.
    const std::vector<unsigned char> gradient = {0, 40, 80, 120, 160, 200, 240, 10, 20};
    struct Case {
        const char* name;
        PngPicture picture;
        Image::Format format;
        std::vector<unsigned char> read;
    };
    // In the palette case the byte 0x10 holds the two-bit indices 0, 1, 0, 0, and width 2 uses the
    // first two. Index 0 is red with alpha 0 and reads as four zeros; index 1 is green with alpha
    // 128 and reads as 0, 128, 0, 128.
    const Case cases[] = {
        {"grey",
         {2, 1, 8, PNG_COLOR_TYPE_GRAY, false, {{16, 128}}, {}, {}},
         Image::Format::RGB8,
         {16, 16, 16, 128, 128, 128}},
        {"grey with alpha",
         {1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {{100, 255}}, {}, {}},
         Image::Format::RGBA8,
         {100, 100, 100, 255}},
        {"two-bit palette with a transparent entry",
         {2, 1, 2, PNG_COLOR_TYPE_PALETTE, false, {{0x10}}, {{255, 0, 0}, {0, 255, 0}}, {0, 128}},
         Image::Format::RGBA8,
         {0, 0, 0, 0, 0, 128, 0, 128}},
        {"16-bit colour keeps the high bytes",
         {1, 1, 16, PNG_COLOR_TYPE_RGB, false, {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}}, {}, {}},
         Image::Format::RGB8,
         {0x12, 0x56, 0x9a}},
        {"interlaced grey",
         {3,
          3,
          8,
          PNG_COLOR_TYPE_GRAY,
          true,
          {{gradient[0], gradient[1], gradient[2]},
           {gradient[3], gradient[4], gradient[5]},
           {gradient[6], gradient[7], gradient[8]}},
          {},
          {}},
         Image::Format::RGB8,
         {0,   0,   0,   40,  40,  40,  80,  80, 80, 120, 120, 120, 160, 160,
          160, 200, 200, 200, 240, 240, 240, 10, 10, 10,  20,  20,  20}},
    };
    // The 20 bytes cut off at the end of each round are the 12-byte end chunk, the image data's
    // 4-byte checksum and the last 4 bytes of that data.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = encodePng(c.picture);
        ASSERT_FALSE(png.empty());
        Image* image = Image::create();
        ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(png.data()),
                                             png.size()));
        EXPECT_EQ(image->getWidth(), c.picture.width);
        EXPECT_EQ(image->getHeight(), c.picture.height);
        EXPECT_EQ(image->getFormat(), c.format);
        EXPECT_EQ(image->getData(), c.read);
        // Cut anywhere inside its rows, the same file is refused.
        EXPECT_FALSE(decode(png.substr(0, png.size() - 20)));
    }
}

TEST_F(ImageTest, RefusesWhatIsNoCompletePicture) {
    std::vector<unsigned char> pixels(16 * 16 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    const std::string good = testsupport::pngBytes(16, 16, 4, pixels);
    // Shows that the uncut file decodes, so the refusals below come from what was done to it.
    ASSERT_TRUE(decode(good));

    struct Case {
        const char* name;
        std::string bytes;
    };
    // 8 bytes is the bare signature, 20 stops inside the header after the width, and 33 ends just
    // after the header chunk. Overwriting byte 16 changes the width without updating the checksum,
    // while the last two cases carry a correct checksum and must fail on their dimensions.
    const Case cases[] = {
        {"empty", ""},
        {"text", "this is not a picture at all"},
        {"signature only", good.substr(0, 8)},
        {"header cut", good.substr(0, 20)},
        {"no image data", good.substr(0, 33)},
        {"image data cut", good.substr(0, good.size() / 2)},
        {"corrupt header", good.substr(0, 16) + "\xff" + good.substr(17)},
        {"claims a huge picture", withDimensions(100000, 100000)},
        {"claims no width", withDimensions(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(c.bytes));
    }
    // A null pointer must be refused even when the size claims there are bytes.
    EXPECT_FALSE(Image::create()->initWithImageData(nullptr, 10));
    // Every pixel is there when only the end marker is missing.
    EXPECT_TRUE(decode(good.substr(0, good.size() - 12)));
}

// Resident memory in kB: now, and at its peak since the peak was last reset.
long statusKb(const char* field) {
    // Linux lists one field per line here, such as a name, blanks, a number and kB. The rfind at
    // position 0 is a prefix test, and stol skips the blanks and stops at the unit. A missing file
    // or field gives -1.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// The 1 x 1 file with its header rewritten: a few dozen bytes that claim a
// picture of up to a gigabyte.
TEST_F(ImageTest, AForgedHeaderCostsNoMoreThanItsFile) {
    // At four bytes a pixel the first claim needs 1 GiB and the second 64 MiB, both far above the
    // 8 MiB allowed below.
    const struct {
        const char* name;
        uint32_t side;
    } cases[] = {
        {"16384 x 16384: beyond the pixel cap", 16384},
        {"4096 x 4096: within the caps, its rows missing", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string forged = withDimensions(c.side, c.side);
        ASSERT_LT(forged.size(), 100u);
        // The temporary stream is flushed and closed at the end of this statement, so the reset
        // has happened before the starting value is read.
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak
        const long before = statusKb("VmRSS:");
        ASSERT_GT(before, 0);
        EXPECT_FALSE(decode(forged));
        // Compares the peak, not the current size, so a buffer that was filled and then freed
        // before decode returned still counts. Both values are in kB, making the limit 8 MiB.
        EXPECT_LT(statusKb("VmHWM:") - before, 8 * 1024);
    }
}

TEST_F(ImageTest, RefusesMissingAndBrokenFiles) {
    testsupport::TempDir dir;
    std::string good = testsupport::pngBytes(1, 1, 3, {1, 2, 3});
    const std::string paths[] = {
        dir.file("missing.png"), dir.write("truncated.png", good.substr(0, good.size() / 2)),
        dir.write("text.png", "hello"),
        dir.path(), // a directory
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Image::create()->initWithImageFile(path));
    }
    // The same bytes, uncut and written to the same directory, must load, so the refusals above
    // are not caused by the location.
    EXPECT_TRUE(Image::create()->initWithImageFile(dir.write("good.png", good)));
}
