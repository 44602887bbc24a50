// The headless font: a fixed, documented advance per UTF-8 character, so that
// label sizes, wrapping and cursor positions come out the same on every machine.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// The metric, for a font of size s (the font name does not matter):
// - a character is one UTF-8 sequence; a byte that does not start a complete,
//   well-formed sequence counts as a character of its own, so text is never
//   split inside a sequence and a broken one never reads past the end;
// - one- and two-byte characters (ASCII, Latin, Greek, Cyrillic) advance 0.5 s;
//   three- and four-byte characters (Chinese, full-width punctuation such as
//   "（", emoji) advance 1.0 s;
// - a line is s high; "\n" ends a line and has no width of its own;
// - widths are not rounded (size 25 gives ASCII advances of 12.5).
class TextMetric {
public:
    struct Line {
        std::size_t begin = 0; // byte offset of the line in the laid-out text
        std::string text;      // the line's bytes, without its newline or breaking space
        float width = 0;
    };

    explicit TextMetric(float fontSize) : fontSize_(fontSize) {}

    float fontSize() const { return fontSize_; }
    float lineHeight() const { return fontSize_; }
    // Advance of the character that starts at byte `at`.
    float advance(const std::string& text, std::size_t at) const;
    // Width of the widest of the text's newline-separated lines.
    float width(const std::string& text) const;
    // The text broken at newlines and, when maxWidth > 0, wrapped so that no
    // line is wider than maxWidth: a line breaks at its last space (the space
    // is dropped), else between two characters; a line always takes at least
    // one character, even one wider than maxWidth. An empty text has no lines.
    std::vector<Line> layout(const std::string& text, float maxWidth = 0) const;

    // Byte count of the character that starts at byte `at` (0 at the end).
    static std::size_t charLength(const std::string& text, std::size_t at);
    // Byte count of the text's last character (0 for an empty text).
    static std::size_t lastCharLength(const std::string& text);
    static std::size_t charCount(const std::string& text);

private:
    float fontSize_;
};

} // namespace engine
