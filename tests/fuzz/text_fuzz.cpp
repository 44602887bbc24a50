// The text helpers under any text: splitting, replacing (which must end),
// leading numbers, count-down texts and the font metric's character bounds
// and line layout.
#include "core/Lib.h"
#include "engine/nodes/TextMetric.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void splitAndReplace(const std::string& text, const std::string& from, const std::string& to) {
    const std::vector<std::string> pieces = Lib::split2(text, from.c_str());
    check(!pieces.empty());
    std::string replaced = text;
    Lib::replace_all1(replaced, from, to);
    // Without zero bytes (which end split2's pieces and the C separator),
    // replacing is splitting at the same occurrences and joining with `to`.
    if (from.empty() || text.find('\0') != std::string::npos ||
        from.find('\0') != std::string::npos) {
        if (from.empty()) check(replaced == text);
        return;
    }
    std::string joined = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) joined += to + pieces[i];
    check(replaced == joined);
}

void metric(const std::string& text, float maxWidth) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const std::size_t n = engine::TextMetric::charLength(text, at);
        check(n >= 1 && n <= 4 && at + n <= text.size());
        at += n;
    }
    check(engine::TextMetric::charCount(text) == characters);
    check(engine::TextMetric::lastCharLength(text) <= 4);
    const engine::TextMetric font(20);
    std::size_t next = 0;
    for (const engine::TextMetric::Line& line : font.layout(text, maxWidth)) {
        // Lines follow one another, each a run of whole characters of the text.
        check(line.begin >= next && line.begin <= text.size());
        check(text.compare(line.begin, line.text.size(), line.text) == 0);
        check(engine::TextMetric::charCount(line.text) <= characters);
        check(line.width >= 0);
        if (maxWidth > 0 && engine::TextMetric::charCount(line.text) > 1)
            check(line.width <= maxWidth);
        next = line.begin + line.text.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string from = input.ConsumeRandomLengthString(8);
    const std::string to = input.ConsumeRandomLengthString(8);
    const int seconds = input.ConsumeIntegral<int>();
    const float maxWidth = static_cast<float>(input.ConsumeIntegralInRange<int>(0, 400));
    const std::string text = input.ConsumeRemainingBytesAsString();

    splitAndReplace(text, from, to);
    metric(text, maxWidth);
    Lib::leadingInt(text);
    check(Lib::getStr(Lib::leadingInt(Lib::getStr(seconds))) == Lib::getStr(seconds));
    check(!Lib::getTime(seconds).empty());
    return 0;
}
