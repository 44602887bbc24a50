// The engine's log: formats a line, escapes the control characters its values
// brought, and hands it, under one lock, to stderr or to the sink a test
// installed.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

// Formats hold no control characters, so any in a line came with a value;
// written raw, a value's line break would start a forged line.
struct NamedControl {
    char c;
    const char* text;
};
const NamedControl kNamedControls[] = {{'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

std::string escapeControls(const std::string& line) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        const char* named = nullptr;
        for (const NamedControl& n : kNamedControls)
            if (n.c == c) named = n.text;
        if (named) {
            out += named;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

} // namespace

void Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    currentSink() = std::move(sink);
}

// The sink is called under the lock, one line at a time, so it needs no lock
// of its own; it must not log itself.
void Log::write(const std::string& raw) {
    const std::string line = escapeControls(raw);
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line;
    if (size > 0) {
        line.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<size_t>(size));
    }
    va_end(args);
    // Callers write whole lines; a trailing newline of theirs would make an empty one.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    Log::write(line);
}

} // namespace engine
