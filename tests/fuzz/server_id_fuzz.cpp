// The id check of server values on arbitrary bytes: what passes is digits
// only (or a comma list of them), and so passes the encoder unchanged.
#include "net/Loading.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool id = Loading::isServerId(text);
    const bool list = Loading::isServerIdList(text);
    if (id) {
        if (text.empty() || !list) std::abort();
        for (char c : text)
            if (c < '0' || c > '9') std::abort();
    }
    if (list && !text.empty()) {
        if (text.front() == ',' || text.back() == ',' || text.find(",,") != std::string::npos)
            std::abort();
        for (char c : text)
            if (c != ',' && (c < '0' || c > '9')) std::abort();
    }
    // A value that passes goes into a path exactly as it is.
    if (id && Loading::URLEncode(text) != text) std::abort();
    return 0;
}
