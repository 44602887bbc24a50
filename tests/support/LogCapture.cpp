// Log capture for tests.
#include "tests/support/LogCapture.h"

#include "engine/base/Log.h"

namespace testsupport {

// The log calls its sink under its own lock, so lines_ needs none.
LogCapture::LogCapture() {
    engine::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { engine::Log::setSink({}); }

bool LogCapture::contains(const std::string& text) const {
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace testsupport
