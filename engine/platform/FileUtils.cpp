// Where files live: package and writable directories, path lookup and reading.
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string withSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// mkdir -p: every missing component, each an error only when it is not there afterwards.
bool makeDirectories(const std::string& dir) {
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (mkdir(part.c_str(), 0755) == 0 || errno == EEXIST) continue;
        log("FileUtils: cannot create %s: %s", part.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setPackageDirectory(const std::string& dir) { packageDir_ = withSlash(dir); }

// An empty directory brings back the default.
void FileUtils::setWritablePath(const std::string& dir) { writableDir_ = withSlash(dir); }

std::string FileUtils::getWritablePath() {
    std::string dir = writableDir_;
    if (dir.empty()) {
        const char* env = std::getenv("COURIER_WRITABLE_DIR");
        dir = withSlash(env && *env ? std::string(env) : homeDirectory() + "/.courier");
    }
    // Made on every ask: a test or the user may have removed it since.
    makeDirectories(dir);
    return dir;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    return packageDir_ + name;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    struct stat st {};
    return !fullPath.empty() && stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Plain reads: a stream would throw on an I/O error instead of reporting it.
std::optional<std::vector<unsigned char>>
FileUtils::getFileData(const std::string& fullPath) const {
    if (!isFileExist(fullPath)) return std::nullopt;
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<unsigned char> data;
    unsigned char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            log("FileUtils: cannot read %s: %s", fullPath.c_str(), std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    return data;
}

} // namespace engine
