// The engine's log: free-form printf lines to stderr, or to a sink that tests
// install to capture them. Safe to call from any thread.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Replaces the output; an empty sink restores stderr.
    static void setSink(Sink sink);
    // Every line passes here: control characters in it (a value's line
    // break, tab, escape) are written as \n, \r, \t or \xHH, so that a value
    // cannot start a line of its own.
    static void write(const std::string& line);
};

// Writes one line (no trailing newline needed). The format is always ours.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
