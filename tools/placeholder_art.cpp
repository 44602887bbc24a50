// Writes the placeholder package art: a plain coloured box with its name small
// in its top-left corner for every picture of tools/art/pictures.txt (or a
// clear picture, a translucent dimmer, or a number atlas of real glyphs), and
// the sprite sheets of tools/art/sheets.txt as a packed PNG with its plist.
// Usage: placeholder_art PICTURES SHEETS OUTPUT_DIR
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A line's optional flag picks the look in parsePicture; without a flag it stays Box. drawPicture
// has a case for each value, so a new look needs both places changed.
enum class Look { Box, Clear, Dim, Digits };

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    Look look = Look::Box;
    // Digits: what each cell shows, left to right, from the atlas's first cell.
    std::string glyphs;
};

// The position is the picture's top-left pixel within its sheet. It stays 0,0 until pack fills it
// in, so pack has to run before the sheet is drawn or its plist is written.
struct Frame {
    Picture picture;
    int x = 0, y = 0;
};

// Frames keep the order of the list file. pack sorts pointers to them rather than the vector
// itself, so the plist follows the list and not the layout.
struct Sheet {
    std::string plist;
    std::vector<Frame> frames;
};

class Canvas {
public:
    // The zero fill makes every pixel fully transparent, which is why clear pictures and the gaps
    // of a sheet need no drawing. The cast comes first so that the whole product is computed in
    // size_t.
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    // Replaces the pixel without blending, so whatever is drawn later wins. Points outside the
    // canvas are dropped, but the clipping knows nothing of single frames: on a sheet, each
    // drawing routine has to keep to its own rectangle.
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    int width, height;
    // Rows from top to bottom without padding, four bytes a pixel in the order R, G, B, A.
    // encodePng hands this buffer to libpng as it is, so the layout must match the format named
    // there.
    std::vector<uint8_t> pixels;
};

// 3 × 5 capitals, digits and the punctuation of file names; each row is 3 bits.
struct Glyph {
    char c;
    // Top row first; the bit of value 4 is the left column. The second row of '1' is 6, binary
    // 110, so its left and middle pixels are inked.
    uint8_t rows[5];
};
const Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'-', {0, 0, 7, 0, 0}}, {'_', {0, 0, 0, 0, 7}}, {'.', {0, 0, 0, 0, 2}},
};

const Glyph* glyphFor(char c) {
    // Folding to capitals lets lower-case file names use the table. The inner cast is needed
    // because toupper is undefined for negative values, which a plain char above 127 can have.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// 5 × 7 glyphs of the number atlases; each row is 5 bits, the high bit left.
// 'x' is the times sign.
struct AtlasGlyph {
    char c;
    uint8_t rows[7];
};
const AtlasGlyph kAtlasGlyphs[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}},
    {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}},
    {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}},
    {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}},
    {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}},
    {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'/', {0x01, 0x02, 0x02, 0x04, 0x08, 0x08, 0x10}},
    {'x', {0x00, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1f, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}},
    {'%', {0x19, 0x1a, 0x02, 0x04, 0x08, 0x0b, 0x13}},
};

// Matches exactly, without folding case, so only a lower-case 'x' finds the times sign.
// parsePicture also uses this lookup, to reject characters that have no glyph.
const AtlasGlyph* atlasGlyphFor(char c) {
    for (const AtlasGlyph& g : kAtlasGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// 32-bit FNV-1a; the multiplication wraps modulo 2^32 by design. A name hashes alike on every run,
// which std::hash doesn't promise, so box colours stay stable and unchanged files compare equal in
// writeIfChanged.
uint32_t fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// The glyph's ink, scaled by whole pixels to fill the cell less a pixel of
// dark outline all round, centred: light on dark reads on any background.
void drawGlyph(Canvas& canvas, const AtlasGlyph& glyph, int cellX, int cellY, int cellW,
               int cellH) {
    // A 20 × 30 cell gives min(18 / 5, 28 / 7) = 3, so a 15 × 21 glyph starting 2 pixels in and 4
    // down. The lower bound of 1 keeps the divisions by scale below valid in tiny cells.
    const int scale = std::max(1, std::min((cellW - 2) / 5, (cellH - 2) / 7));
    const int x0 = cellX + (cellW - 5 * scale) / 2, y0 = cellY + (cellH - 7 * scale) / 2;
    // Tells whether a scaled pixel, counted from the glyph's top-left corner, is inked. The range
    // test must come first: -1 / scale truncates to 0 for scales above 1, so the outline would
    // otherwise read the first row or column again.
    const auto ink = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= 5 * scale || y >= 7 * scale) return false;
        return (glyph.rows[y / scale] & (0x10 >> (x / scale))) != 0;
    };
    // Runs one pixel past the glyph on each side, since the outline of ink at the border lies
    // there.
    for (int y = -1; y <= 7 * scale; ++y)
        for (int x = -1; x <= 5 * scale; ++x) {
            if (ink(x, y)) {
                canvas.set(x0 + x, y0 + y, 255, 255, 255, 255);
                continue;
            }
            bool edge = false;
            // A pixel without ink becomes outline if one of its eight neighbours has ink,
            // diagonals included. Other pixels aren't touched and keep what the canvas held.
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) edge = ink(x + dx, y + dy);
            if (edge) canvas.set(x0 + x, y0 + y, 40, 30, 20, 255);
        }
}

void drawDigits(Canvas& canvas, const Picture& p, int ox, int oy) {
    // Relies on parsePicture having ensured at least one glyph and a width that divides evenly:
    // 120 pixels with 12 glyphs make cells of 10.
    const int cellW = p.width / static_cast<int>(p.glyphs.size());
    for (size_t i = 0; i < p.glyphs.size(); ++i)
        if (const AtlasGlyph* glyph = atlasGlyphFor(p.glyphs[i]))
            drawGlyph(canvas, *glyph, ox + static_cast<int>(i) * cellW, oy, cellW, p.height);
}

// The name without its extension, small in the top-left corner, so that it
// never sits under the text a dialog centres on its picture; as much of it
// as fits.
void drawName(Canvas& canvas, const Picture& p, int ox, int oy, uint8_t ink) {
    // Only the last extension goes, so "a.b.png" gives "a.b". Without a dot rfind returns npos,
    // and substr then keeps the whole name.
    const std::string label = p.name.substr(0, p.name.rfind('.'));
    // Each letter takes three columns and a blank one, less the blank after the last: four letters
    // are 15 pixels wide at scale 1.
    const int textWidth = static_cast<int>(label.size()) * 4 - 1;
    // Double size needs a big enough picture and room for the whole label within 3-pixel margins.
    // At width 64 there are 58 pixels: four letters need 30 and are doubled, eight need 62 and
    // stay small.
    const int scale = p.width >= 64 && p.height >= 56 && textWidth * 2 <= p.width - 6 ? 2 : 1;
    // The letters start 3 pixels down, and one more row is kept for the bottom edge. At scale 1 a
    // picture must therefore be at least 9 pixels high to get a name.
    if (p.height < 5 * scale + 4) return;
    const int x0 = ox + 3, y0 = oy + 3;
    for (size_t i = 0; i < label.size(); ++i) {
        const int left = static_cast<int>(i) * 4 * scale;
        // Stops before a letter that would not fit whole. A picture 20 pixels wide has room for
        // 14, so letters at 0, 4 and 8 are drawn and the one at 12 is not.
        if (left + 3 * scale > p.width - 6) break;
        const Glyph* glyph = glyphFor(label[i]);
        // A character without a glyph leaves a blank space, because positions come from the index
        // and not from the letters drawn.
        if (!glyph) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (!(glyph->rows[row] & (4 >> col))) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx)
                        canvas.set(x0 + left + col * scale + sx, y0 + row * scale + sy, ink, ink,
                                   ink, 255);
            }
    }
}

// A box of the name's colour with a darker edge and the name in a corner; a
// dimmer is black at half opacity all over.
void drawPicture(Canvas& canvas, const Picture& p, int ox, int oy) {
    switch (p.look) {
    case Look::Clear: return;
    case Look::Digits: drawDigits(canvas, p, ox, oy); return;
    case Look::Dim:
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) canvas.set(ox + x, oy + y, 0, 0, 0, 128);
        return;
    case Look::Box: break;
    }
    uint32_t h = fnv1a(p.name);
    // The mask leaves 0–31 or 128–159, so each channel lands in 64–95 or 192–223. That can't
    // overflow a byte, and halving it for the edge still gives a visibly darker shade.
    uint8_t r = 64 + (h & 0x9f), g = 64 + ((h >> 8) & 0x9f), b = 64 + ((h >> 16) & 0x9f);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            bool edge = x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1;
            canvas.set(ox + x, oy + y, edge ? r / 2 : r, edge ? g / 2 : g, edge ? b / 2 : b, 255);
        }
    // Weighs the channels 3:6:1 for brightness and picks black ink on light boxes, white on dark
    // ones: 200, 80, 70 gives 115 and white ink. It must follow the fill, which would overwrite
    // the letters.
    drawName(canvas, p, ox, oy, (r * 3 + g * 6 + b) / 10 > 128 ? 0 : 255);
}

bool encodePng(const Canvas& canvas, std::vector<uint8_t>& out) {
    png_image image;
    // libpng requires the structure's opaque pointer to be null before a write, and the zeroing
    // takes care of that along with the fields not set below.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width);
    image.height = static_cast<png_uint_32>(canvas.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This is a macro that takes the addresses of image and size itself, hence no & here, unlike
    // the call below. A row stride of 0 means tightly packed rows, as Canvas stores them.
    if (!png_image_write_get_memory_size(image, size, 0, canvas.pixels.data(), 0, nullptr))
        return false;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, canvas.pixels.data(), 0, nullptr))
        return false;
    // The second call sets size to the bytes really written, so the buffer is cut to that length
    // before it is compared or saved.
    out.resize(size);
    return true;
}

// Writes only when the content changed, so the package keeps its file times.
bool writeIfChanged(const std::string& path, const std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == content) return true;
    }
    // Also reached when the old file could not be opened. No directory is created, so a missing
    // output directory leaves this stream failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Flushing before the test brings out errors of buffered writes, which would otherwise surface
    // only in the destructor, where nobody sees them. A failed open is reported here too.
    return static_cast<bool>(out.flush());
}

bool writePng(const std::string& path, const Canvas& canvas) {
    std::vector<uint8_t> bytes;
    if (!encodePng(canvas, bytes)) return false;
    return writeIfChanged(path, std::string(bytes.begin(), bytes.end()));
}

// Applied to pictures, frames and plists alike. File names are joined to the output directory, so
// a slash would point into a subdirectory, and the ban on a leading dot rules out "." and "..".
bool validName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name[0] != '.';
}

// "name width height [clear | dim | digits GLYPHS]"; a number atlas's width
// is its glyph count times its cell width. Blank lines and # comments are
// skipped.
bool parsePicture(const std::string& line, Picture& p, std::string& error) {
    std::istringstream in(line);
    std::string flag;
    if (!(in >> p.name >> p.width >> p.height) || p.width <= 0 || p.height <= 0 || p.width > 4096 ||
        p.height > 4096 || !validName(p.name)) {
        error = "expected: name width height [clear | dim | digits GLYPHS]";
        return false;
    }
    if (!(in >> flag)) return true;
    if (flag == "clear") {
        p.look = Look::Clear;
    } else if (flag == "dim") {
        p.look = Look::Dim;
    } else if (flag == "digits") {
        p.look = Look::Digits;
        // A successful read yields at least one character, so the modulo never divides by zero.
        // Twelve glyphs with a width of 120 pass, with 125 they don't.
        if (!(in >> p.glyphs) || p.width % static_cast<int>(p.glyphs.size()) != 0) {
            error = "digits: the width must be the glyph count times the cell width";
            return false;
        }
        for (char c : p.glyphs)
            if (!atlasGlyphFor(c)) {
                error = std::string("digits: no glyph for ") + c;
                return false;
            }
    } else {
        error = "unknown flag " + flag;
        return false;
    }
    if (in >> flag) {
        error = "unexpected " + flag;
        return false;
    }
    return true;
}

// Appends to lines, so a caller reusing the vector must clear it first. Skipped lines still count,
// which makes the numbers in error messages match the file. Returns false only if the file can't
// be opened.
bool readLines(const std::string& path, std::vector<std::pair<int, std::string>>& lines) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        lines.emplace_back(number, line.substr(start));
    }
    return true;
}

// Shelf packing, tallest first, left to right, a new row when one is full.
void pack(Sheet& sheet, int& width, int& height) {
    // Clear pixels between neighbours, so that filtered sampling at a frame's border doesn't mix
    // in the next picture.
    const int gap = 2;
    width = 1024;
    std::vector<Frame*> order;
    for (Frame& f : sheet.frames) {
        // The sheet grows to its widest frame, so every frame fits in a fresh row.
        width = std::max(width, f.picture.width);
        order.push_back(&f);
    }
    // Stability keeps frames of equal height in list order, so the same list gives the same layout
    // and the files aren't rewritten.
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        return a->picture.height > b->picture.height;
    });
    int x = 0, y = 0, rowHeight = 0;
    for (Frame* frame : order) {
        Frame& f = *frame;
        // Widths 600, 300 and 200 with heights 50, 40 and 30: the first two sit at x 0 and 602,
        // the third would reach 1104 of 1024 and opens a row at y 52. The sheet ends up 82 high.
        if (x > 0 && x + f.picture.width > width) {
            x = 0;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        f.x = x;
        f.y = y;
        x += f.picture.width + gap;
        rowHeight = std::max(rowHeight, f.picture.height);
    }
    // The last row adds no gap. A sheet without frames still gets one row of pixels, because a PNG
    // can't have a height of zero.
    height = std::max(y + rowHeight, 1);
}

// Needs the positions set by pack. Frames are stored upright and untrimmed, so the offset is zero,
// rotated is false and the source size equals the frame size.
std::string plistText(const Sheet& sheet, const std::string& texture, int width, int height) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const Frame& f : sheet.frames) {
        const Picture& p = f.picture;
        out << "        <key>" << p.name << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f.x << "," << f.y << "},{"
            << p.width << "," << p.height << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << p.width
            << "," << p.height << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << p.width << ","
            << p.height << "}</string>\n        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << texture << "</string>\n"
        << "        <key>size</key>\n        <string>{" << width << "," << height << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << texture << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

// Returns the exit status, so that main can report and leave in a single statement.
int fail(const std::string& message) {
    std::cerr << "placeholder_art: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: placeholder_art PICTURES SHEETS OUTPUT_DIR");
    const std::string picturesPath = argv[1], sheetsPath = argv[2], outDir = argv[3];

    std::vector<std::pair<int, std::string>> lines;
    if (!readLines(picturesPath, lines)) return fail("cannot read " + picturesPath);
    std::map<std::string, Picture> pictures;
    // Keeps the file's order for writing, while the map serves to find duplicates and look up
    // names from the sheets list.
    std::vector<Picture> pictureList;
    for (const auto& [number, line] : lines) {
        Picture p;
        std::string error;
        if (!parsePicture(line, p, error))
            return fail(picturesPath + ":" + std::to_string(number) + ": " + error);
        if (!pictures.emplace(p.name, p).second)
            return fail(picturesPath + ":" + std::to_string(number) + ": " + p.name + " twice");
        pictureList.push_back(p);
    }

    lines.clear();
    if (!readLines(sheetsPath, lines)) return fail("cannot read " + sheetsPath);
    std::vector<Sheet> sheets;
    std::set<std::string> frameNames;
    for (const auto& [number, line] : lines) {
        std::string where = sheetsPath + ":" + std::to_string(number) + ": ";
        std::istringstream in(line);
        std::string word, plist;
        in >> word;
        // Opens a new sheet; the frame lines after it belong to that sheet until the next such
        // line.
        if (word == "sheet") {
            // The minimum of 7 demands a character before ".plist" and keeps size() - 6 from
            // wrapping below zero in the comparison.
            if (!(in >> plist) || !validName(plist) || plist.size() < 7 ||
                plist.compare(plist.size() - 6, 6, ".plist") != 0)
                return fail(where + "expected: sheet NAME.plist");
            sheets.push_back({plist, {}});
            continue;
        }
        if (sheets.empty()) return fail(where + "frame before the first sheet line");
        Frame f;
        std::string error;
        if (!parsePicture(line, f.picture, error)) return fail(where + error);
        // One set spans all sheets, so a name repeated within a single sheet is refused as well.
        if (!frameNames.insert(f.picture.name).second)
            return fail(where + f.picture.name + " is in two sheets");
        // A name that is also a picture file must look the same both ways.
        auto file = pictures.find(f.picture.name);
        // A box's colour comes from its name alone, so two boxes of the same name and size are
        // drawn alike.
        if (file != pictures.end() &&
            (file->second.width != f.picture.width || file->second.height != f.picture.height))
            return fail(where + f.picture.name + " has another size in " + picturesPath);
        sheets.back().frames.push_back(f);
    }

    // Writing starts only after both lists have been parsed, so a malformed line leaves the output
    // directory as it was.
    for (const Picture& p : pictureList) {
        Canvas canvas(p.width, p.height);
        drawPicture(canvas, p, 0, 0);
        if (!writePng(outDir + "/" + p.name, canvas)) return fail("cannot write " + p.name);
    }
    for (Sheet& sheet : sheets) {
        std::string texture = sheet.plist.substr(0, sheet.plist.size() - 6) + ".png";
        // "icons.plist" gets the texture "icons.png"; a picture of that name was written by the
        // loop above and would be overwritten.
        if (pictures.count(texture))
            return fail(texture + " is both a picture and the texture of " + sheet.plist);
        int width = 0, height = 0;
        // Must come first: it sets the canvas size and the frame positions that both the drawing
        // and the plist use.
        pack(sheet, width, height);
        Canvas canvas(width, height);
        for (const Frame& f : sheet.frames) drawPicture(canvas, f.picture, f.x, f.y);
        if (!writePng(outDir + "/" + texture, canvas)) return fail("cannot write " + texture);
        if (!writeIfChanged(outDir + "/" + sheet.plist, plistText(sheet, texture, width, height)))
            return fail("cannot write " + sheet.plist);
    }
    return 0;
}
