// The platform's protected storage: a separate store of texts whose file
// only the owner can read. Every set is committed at once. Its values never
// reach the log.
#pragma once

#include <memory>
#include <string>

namespace engine {

class ProtectedStorage {
public:
    static ProtectedStorage* getInstance();
    static void purge();
    // "<writable directory>/protected.sqlite", mode 0600.
    static std::string filePath();

    std::string get(const std::string& key, const std::string& defaultValue = "");
    bool contains(const std::string& key);
    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    ~ProtectedStorage();

private:
    ProtectedStorage();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
