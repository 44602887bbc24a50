// The headless font metric: UTF-8 character boundaries, advances and line layout.
#include "engine/nodes/TextMetric.h"

#include <algorithm>

namespace engine {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length a lead byte announces; 1 for ASCII and for bytes that lead nothing.
std::size_t announcedLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The range of the byte after a lead: narrower than any continuation where a
// wider one would be overlong (E0, F0), a surrogate (ED) or beyond U+10FFFF (F4).
bool secondByteFits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return isContinuation(second);
    }
}

} // namespace

std::size_t TextMetric::charLength(const std::string& text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = announcedLength(lead);
    if (n == 1) return 1;
    if (at + n > text.size()) return 1;
    if (!secondByteFits(lead, static_cast<unsigned char>(text[at + 1]))) return 1;
    for (std::size_t i = 2; i < n; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[at + i]))) return 1;
    return n;
}

std::size_t TextMetric::lastCharLength(const std::string& text) {
    // Forward, so the last character is the one the rest of the metric sees
    // even in a broken sequence.
    std::size_t at = 0, last = 0;
    while (at < text.size()) {
        last = charLength(text, at);
        at += last;
    }
    return last;
}

std::size_t TextMetric::charCount(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += charLength(text, at)) ++count;
    return count;
}

float TextMetric::advance(const std::string& text, std::size_t at) const {
    std::size_t n = charLength(text, at);
    if (n == 0 || text[at] == '\n') return 0;
    return n >= 3 ? fontSize_ : 0.5f * fontSize_;
}

float TextMetric::width(const std::string& text) const {
    float widest = 0;
    for (const Line& line : layout(text)) widest = std::max(widest, line.width);
    return widest;
}

std::vector<TextMetric::Line> TextMetric::layout(const std::string& text, float maxWidth) const {
    std::vector<Line> lines;
    if (text.empty()) return lines;

    std::size_t begin = 0; // first byte of the current line
    std::size_t at = 0;    // next character
    float width = 0;       // of [begin, at)
    std::size_t space = 0; // last space in the line, valid when hasSpace
    bool hasSpace = false;
    float widthBeforeSpace = 0; // of [begin, space)
    auto endLine = [&](std::size_t end, float lineWidth, std::size_t next) {
        lines.push_back({begin, text.substr(begin, end - begin), lineWidth});
        begin = next;
        hasSpace = false;
    };

    while (at < text.size()) {
        std::size_t n = charLength(text, at);
        if (text[at] == '\n') {
            endLine(at, width, at + 1);
            width = 0;
            at += 1;
            continue;
        }
        float a = advance(text, at);
        if (maxWidth > 0 && at > begin && width + a > maxWidth) {
            if (text[at] == ' ') {
                endLine(at, width, at + 1);
                width = 0;
                at += 1;
                continue;
            }
            if (hasSpace && space > begin) {
                float rest = width - widthBeforeSpace - advance(text, space);
                endLine(space, widthBeforeSpace, space + 1);
                width = rest;
                continue; // the same character, measured against the new line
            }
            endLine(at, width, at);
            width = 0;
            continue;
        }
        if (text[at] == ' ') {
            space = at;
            hasSpace = true;
            widthBeforeSpace = width;
        }
        width += a;
        at += n;
    }
    // A text ending in a newline ends with an empty line; any other ends with its rest.
    endLine(at, width, at);
    return lines;
}

} // namespace engine
