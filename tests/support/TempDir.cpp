// Per-test temporary directories.
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset and gives /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/courier-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = std::string(name.data()) + "/";
}

TempDir::~TempDir() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    // The temporary stream closes when this statement ends, so the bytes are written out before
    // the path is returned.
    std::ofstream(full, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return full;
}

} // namespace testsupport
