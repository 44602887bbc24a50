// The headless text metric: character boundaries, widths and wrapping, with
// the game's Chinese texts among the cases.
#include "engine/nodes/TextMetric.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::TextMetric;

namespace {

// Size 20: ASCII 10 wide, Chinese 20 wide, lines 20 high.
const TextMetric kMetric(20);

// Turns each line into "begin:text:width", so a mismatch prints readably. begin is a byte offset
// into the whole text, not a character index. The cast to int loses nothing here, because at size
// 20 every width is a multiple of 10.
std::vector<std::string> describe(const std::vector<TextMetric::Line>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(std::to_string(l.begin) + ":" + l.text + ":" +
                      std::to_string(static_cast<int>(l.width)));
    return out;
}

} // namespace

TEST(TextMetric, CharacterBoundaries) {
    struct Case {
        const char* name;
        std::string text;
        // count is in characters but last is in bytes: "ab中" has 3 characters, and its last one is
        // 3 bytes long.
        std::size_t count, last;
    };
    // A byte that starts no valid sequence counts as one character of length 1. In "a\xE4\xBD" the
    // two bytes left of a cut-off character count separately, which with the a makes 3.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"ascii", "abc", 3, 1},
        {"chinese last", "ab中", 3, 3},
        {"chinese first", "中a", 2, 1},
        {"name placeholder", "输入名字(3-12位)", 11, 1},
        {"full-width bracket", "密码（", 3, 3},
        {"two-byte latin", "café", 4, 2},
        {"four-byte emoji", "a😀", 2, 4},
        {"truncated sequence counts byte by byte", "a\xE4\xBD", 3, 1},
        {"stray continuation byte",
         "\x80"
         "b",
         2, 1},
        // Sequences of the right shape that are no character count byte by byte.
        {"overlong three-byte slash", "\xE0\x80\xAF", 3, 1},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 4, 1},
        {"surrogate", "\xED\xA0\x80", 3, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4, 1},
        {"highest character", "\xF4\x8F\xBF\xBF", 1, 4},
        {"last before the surrogates", "\xED\x9F\xBF", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMetric::charCount(c.text), c.count);
        EXPECT_EQ(TextMetric::lastCharLength(c.text), c.last);
    }
    EXPECT_EQ(TextMetric::charLength("中a", 0), 3u);
    EXPECT_EQ(TextMetric::charLength("中a", 3), 1u);
    // At the end of the text the length is 0, so a loop that advances by it must check for the end
    // itself or it never finishes.
    EXPECT_EQ(TextMetric::charLength("中a", 4), 0u);
}

TEST(TextMetric, Widths) {
    struct Case {
        const char* name;
        std::string text;
        float width;
    };
    // The name placeholder has 5 Chinese characters at 20 and 6 ASCII ones at 10, together 160.
    // Full-width brackets count as wide, so the password text comes to 7 * 20 + 4 * 10 = 180. With
    // newlines the widest line decides: 10, 40 and 30 give 40.
    const Case cases[] = {
        {"empty", "", 0},
        {"ascii", "abc", 30},
        {"chinese", "输入名字", 80},
        {"name placeholder", "输入名字(3-12位)", 160},
        {"password placeholder, full-width brackets", "输入密码（6-12位）", 180},
        {"two-byte latin is narrow", "é", 10},
        {"emoji is wide", "😀", 20},
        {"truncated sequence is two narrow bytes", "\xE4\xBD", 20},
        {"widest line counts", "a\n中文\nbcd", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(kMetric.width(c.text), c.width);
    }
    EXPECT_FLOAT_EQ(kMetric.lineHeight(), 20);
    // Half of an odd size is kept as a fraction and not rounded to a whole point.
    EXPECT_FLOAT_EQ(TextMetric(25).width("a"), 12.5f);
}

TEST(TextMetric, LayoutBreaksAtSpacesElseBetweenCharacters) {
    struct Case {
        const char* name;
        std::string text;
        float maxWidth;
        // begin counts the bytes of the original text, including a space or newline that was
        // dropped at a break.
        std::vector<std::string> lines; // begin:text:width
    };
    // A maxWidth of 0 means no wrapping. At 60, "hello " just fits and the w would reach 70, so
    // the line ends before the space and the next begins after it, at byte 6. Without a space the
    // break falls before the character that overflows: in "输入a名字" at 50 that is byte 3 + 3 + 1 =
    // 7. Breaking at a leading space would leave an empty line, so " abcd" is split between
    // characters.
    const Case cases[] = {
        {"empty text has no lines", "", 0, {}},
        {"no box, one line", "hello world", 0, {"0:hello world:110"}},
        {"break at the space", "hello world", 60, {"0:hello:50", "6:world:50"}},
        {"the overflowing space itself breaks", "abc def", 30, {"0:abc:30", "4:def:30"}},
        {"chinese between characters",
         "点击输入内容",
         50,
         {"0:点击:40", "6:输入:40", "12:内容:40"}},
        {"space before chinese", "abc 中文字", 70, {"0:abc:30", "4:中文字:60"}},
        {"mixed, no space", "输入a名字", 50, {"0:输入a:50", "7:名字:40"}},
        {"long word between characters", "abcdefgh", 35, {"0:abc:30", "3:def:30", "6:gh:20"}},
        {"a character wider than the box still takes a line", "中文", 5, {"0:中:20", "3:文:20"}},
        {"newlines break lines", "a\n\nb", 0, {"0:a:10", "2::0", "3:b:10"}},
        {"a trailing newline ends with an empty line", "ab\n", 0, {"0:ab:20", "3::0"}},
        {"newline and wrap together",
         "ab cd\n中文字",
         40,
         {"0:ab:20", "3:cd:20", "6:中文:40", "12:字:20"}},
        {"a leading space is no break point", " abcd", 30, {"0: ab:30", "3:cd:20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(kMetric.layout(c.text, c.maxWidth)), c.lines);
    }
}

TEST(TextMetric, WrappingNeverSplitsAUtf8Sequence) {
    // At every box width, every line starts and ends on a character boundary
    // of the text and the lines join back to it (it holds no space or newline).
    const std::string text = "输入名字a😀é（中";
    // One entry more than there are bytes, because the end of the text is a valid boundary too.
    std::vector<bool> boundary(text.size() + 1, false);
    for (std::size_t at = 0; at <= text.size(); at += TextMetric::charLength(text, at)) {
        boundary[at] = true;
        // charLength is 0 at the end, so without this break the loop would stay there forever.
        if (at == text.size()) break;
    }
    // The widths start below that of a single character. The whole text is 160 wide, so even at
    // 120 it has to wrap.
    for (float w = 1; w <= 120; w += 1) {
        std::string joined;
        for (const auto& line : kMetric.layout(text, w)) {
            EXPECT_TRUE(boundary[line.begin]) << "width " << w;
            EXPECT_TRUE(boundary[line.begin + line.text.size()]) << "width " << w;
            // Ties the text of a line to its begin; the joined string alone would not notice a
            // wrong offset.
            EXPECT_EQ(text.compare(line.begin, line.text.size(), line.text), 0) << "width " << w;
            joined += line.text;
        }
        EXPECT_EQ(joined, text) << "width " << w;
    }
}
