// The stored-number codec under any bytes: every byte string comes back from
// its base64 text, any text decodes, and an amount read from a decoded text
// comes back from its stored form.
#include "core/Lib.h"
#include "core/myDb.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string encoded = zorvSaveData(data, size);
    if (encoded.size() != (size + 2) / 3 * 4) std::abort();
    if (zorvParseData(encoded) != bytes) std::abort();

    const std::string decoded = zorvParseData(bytes);
    if (decoded.size() > size) std::abort();
    const int amount = Lib::leadingInt(decoded);
    if (Lib::decodeAmount(Lib::encodeAmount(amount)) != amount) std::abort();
    if (Lib::decodeAmount(bytes) != amount) std::abort();
    return 0;
}
