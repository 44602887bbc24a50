// The percent-encoder on arbitrary bytes: its output stays within the bytes
// a URL path may carry unescaped and decodes back to the input.
#include "net/Loading.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decode(const std::string& encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= encoded.size()) std::abort();
            const int high = hexValue(encoded[i + 1]), low = hexValue(encoded[i + 2]);
            if (high < 0 || low < 0) std::abort();
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string encoded = Loading::URLEncode(text);
    for (unsigned char c : encoded) {
        // Only "%" and "+" of the always-escaped set may appear: as escapes.
        if (c < 0x21 || c > 0x7A) std::abort();
        if (c != '%' && c != '+' && std::strchr("/<>^[]`$,@:;!#?=& ", c)) std::abort();
    }
    if (decode(encoded) != text) std::abort();
    return 0;
}
