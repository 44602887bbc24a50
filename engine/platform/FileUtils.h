// Where files live: the package directory (read-only resources, set at
// start-up) and the writable directory (the store, downloaded pictures).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Both paths are kept with a trailing "/".
    void setPackageDirectory(const std::string& dir);
    const std::string& getPackageDirectory() const { return packageDir_; }
    // Defaults to $COURIER_WRITABLE_DIR, else "$HOME/.courier/"; created on demand.
    // An empty directory restores the default.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath();

    // A name is looked up in the package directory; an absolute path is kept.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& fullPath) const;
    std::optional<std::vector<unsigned char>> getFileData(const std::string& fullPath) const;

private:
    std::string packageDir_;
    std::string writableDir_;
};

} // namespace engine
