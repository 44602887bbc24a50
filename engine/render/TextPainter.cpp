// Text painting: a private font set holding only the package's font, one
// pango layout per line, each scaled down when wider than its rectangle.
#include "engine/render/TextPainter.h"

#include "engine/render/DrawList.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace render {

namespace {

constexpr const char* kPackageFamily = "WenQuanYi Micro Hei";

// Font names the package's labels ask for, and the family each is drawn in.
struct FontFamily {
    const char* fontName;
    const char* family;
};
const FontFamily kFontFamilies[] = {
    {"Arial", kPackageFamily},
};

// A text picture larger than this on a side is drawn smaller and stretched:
// a box of design size 2500 must not ask for a giant surface.
constexpr int kMaxSide = 4096;

// The font set is this font file alone, so a picture looks the same on every
// machine whatever fonts it has. Made once and kept: pango and fontconfig
// cache fonts for the life of the process.
struct Fonts {
    PangoContext* context = nullptr;
};

Fonts loadFonts() {
    Fonts fonts;
    FcConfig* config = FcConfigCreate();
    if (!config) return fonts;
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(COURIER_TEXT_FONT))) {
        FcConfigDestroy(config);
        return fonts;
    }
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map) {
        FcConfigDestroy(config);
        return fonts;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config); // the font map holds its own reference
    fonts.context = pango_font_map_create_context(map);
    g_object_unref(map); // the context holds it
    // Unhinted greyscale outlines: the same pixels on every machine.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(fonts.context, options);
    cairo_font_options_destroy(options);
    return fonts;
}

PangoContext* context() {
    static Fonts fonts = loadFonts();
    return fonts.context;
}

// Where a line of `width` × `height` pixels goes in its rectangle, and how
// much it is narrowed to fit. The text keeps its font size: a line wider than
// its rectangle is only narrowed, and the font's line height (ascent and
// descent), taller than the metric's line of one font size, is centred on
// the rectangle and may reach past it.
struct Placement {
    double x, y, narrowing;
};

Placement place(const Rect& px, double width, double height, TextHAlignment alignment) {
    double narrowing = 1;
    if (width > px.size.width) narrowing = px.size.width / width;
    double w = width * narrowing;
    double x = px.origin.x;
    if (alignment == TextHAlignment::Center) x += (px.size.width - w) / 2;
    if (alignment == TextHAlignment::Right) x += px.size.width - w;
    return {x, px.origin.y + (px.size.height - height) / 2, narrowing};
}

// cairo's native-endian premultiplied ARGB to RGBA bytes.
Canvas toCanvas(cairo_surface_t* surface, int width, int height) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t argb;
            std::memcpy(&argb, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(argb >> 16);
            p[1] = static_cast<uint8_t>(argb >> 8);
            p[2] = static_cast<uint8_t>(argb);
            p[3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    return Canvas::fromPixels(width, height, std::move(rgba));
}

} // namespace

const char* TextPainter::familyFor(const std::string& fontName) {
    for (const FontFamily& f : kFontFamilies)
        if (fontName == f.fontName) return f.family;
    return kPackageFamily; // the only font the package has
}

std::string TextPainter::drawableText(const std::string& text) {
    std::string noNul = text;
    std::replace(noNul.begin(), noNul.end(), '\0', ' ');
    gchar* valid = g_utf8_make_valid(noNul.data(), static_cast<gssize>(noNul.size()));
    std::string result = valid ? valid : "";
    g_free(valid);
    return result;
}

Canvas TextPainter::paint(const TextBlock& block, float scale) {
    if (!std::isfinite(scale) || scale <= 0) return {};
    float side = std::fmax(block.box.width, block.box.height) * scale;
    if (!std::isfinite(side) || side <= 0) return {};
    if (side > kMaxSide) scale *= kMaxSide / side;
    int width = static_cast<int>(std::ceil(block.box.width * scale));
    int height = static_cast<int>(std::ceil(block.box.height * scale));
    PangoContext* ctx = context();
    if (width <= 0 || height <= 0 || !ctx) return {};

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_layout_new(ctx);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, familyFor(block.fontName));
    // Text taller than the largest picture is drawn at that size and shrunk to fit.
    const double pixels = std::fmin(static_cast<double>(block.fontSize) * scale, kMaxSide);
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);

    for (const TextBlock::Line& line : block.lines) {
        std::string text = drawableText(line.text);
        if (text.empty()) continue;
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        double w = static_cast<double>(logical.width) / PANGO_SCALE;
        double h = static_cast<double>(logical.height) / PANGO_SCALE;
        if (w <= 0 || h <= 0) continue;
        // The line's rectangle in surface pixels: y down from the box's top.
        Rect px(line.rect.origin.x * scale, (block.box.height - line.rect.getMaxY()) * scale,
                line.rect.size.width * scale, line.rect.size.height * scale);
        Placement at = place(px, w, h, block.alignment);
        // A zero narrowing would leave cairo in an error state for every later line.
        if (!(at.narrowing > 0)) continue;
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y);
        cairo_scale(cr, at.narrowing, 1);
        cairo_move_to(cr, -static_cast<double>(logical.x) / PANGO_SCALE,
                      -static_cast<double>(logical.y) / PANGO_SCALE);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    }

    g_object_unref(layout);
    cairo_destroy(cr);
    Canvas canvas = toCanvas(surface, width, height);
    cairo_surface_destroy(surface);
    return canvas;
}

} // namespace render
} // namespace engine
