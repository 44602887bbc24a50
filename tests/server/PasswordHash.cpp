// Salted PBKDF2-HMAC-SHA256 password hashes of the scripted server.
#include "tests/server/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace testserver {

namespace {

constexpr int kSaltBytes = 16;
// fromRecord accepts no other length. A record holds neither this length nor the iteration count,
// so changing either one leaves hashes recorded earlier matching nothing.
constexpr int kHashBytes = 32;
// Slow enough to make a guess cost, quick enough for the tests' many
// registrations.
constexpr int kIterations = 10000;

// The loop variable is unsigned so that a byte above 127 still indexes the digit table with 0 to
// 15: 0xAF gives 10 and 15, "af".
std::string toHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// Empty for a text that is not whole hexadecimal bytes.
std::string fromHex(const std::string& hex) {
    // Takes lower-case digits only, the form toHex writes; an upper-case "AF" is refused.
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    if (hex.size() % 2 != 0) return bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::string();
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

} // namespace

// Gives kHashBytes raw bytes, or an empty string when OpenSSL reports a failure; of() then yields
// an empty hash and matches() fails on the size.
std::string PasswordHash::derive(const std::string& password, const std::string& salt) {
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), kIterations, EVP_sha256(), kHashBytes,
                          out) != 1)
        return std::string();
    return std::string(reinterpret_cast<const char*>(out), kHashBytes);
}

PasswordHash PasswordHash::of(const std::string& password) {
    PasswordHash made;
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1) return made;
    made.salt_.assign(reinterpret_cast<const char*>(salt), kSaltBytes);
    made.hash_ = derive(password, made.salt_);
    return made;
}

PasswordHash PasswordHash::fromRecord(const Json::Value& value) {
    PasswordHash kept;
    // The object test comes first because JsonCpp does not allow a lookup by name on, say, a
    // number or an array. A missing member reads as null and so fails isString.
    if (!value.isObject() || !value["salt"].isString() || !value["hash"].isString()) return kept;
    kept.salt_ = fromHex(value["salt"].asString());
    kept.hash_ = fromHex(value["hash"].asString());
    // fromHex gives an empty string for bad text, so this one test covers malformed fields as well
    // as a wrong hash length.
    if (kept.salt_.empty() || kept.hash_.size() != kHashBytes) return PasswordHash();
    return kept;
}

bool PasswordHash::matches(const std::string& password) const {
    if (empty()) return false;
    const std::string tried = derive(password, salt_);
    // The sizes are compared first because CRYPTO_memcmp reads hash_.size() bytes from both sides,
    // and tried is empty when derive fails.
    return tried.size() == hash_.size() &&
           CRYPTO_memcmp(tried.data(), hash_.data(), hash_.size()) == 0;
}

// An empty hash is written as an empty "hash" text, which fromRecord reads back as an empty hash.
Json::Value PasswordHash::record() const {
    Json::Value value(Json::objectValue);
    value["salt"] = toHex(salt_);
    value["hash"] = toHex(hash_);
    return value;
}

} // namespace testserver
