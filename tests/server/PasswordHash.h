// A password as the scripted server keeps it: a salted, slow hash, so that
// neither its record file nor a copy of it holds the password itself.
#pragma once

#include <json/json.h>

#include <string>

namespace testserver {

class PasswordHash {
public:
    // The hash of the password under a fresh random salt; an empty hash
    // (that nothing matches) when no salt could be drawn.
    static PasswordHash of(const std::string& password);
    // From its record form; empty when the value is not one.
    static PasswordHash fromRecord(const Json::Value& value);

    bool empty() const { return hash_.empty(); }
    // True when the password is the one hashed; compared in constant time.
    bool matches(const std::string& password) const;
    // Salt and hash in hexadecimal.
    Json::Value record() const;

private:
    static std::string derive(const std::string& password, const std::string& salt);

    std::string salt_; // raw bytes
    std::string hash_; // raw bytes
};

} // namespace testserver
