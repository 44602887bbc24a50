// The store's write-ahead log check under any bytes: it answers without
// reading past the log, and a log cut short anywhere after a sound one's
// header is sound too (a killed process leaves such logs).
#include "engine/platform/WriteAheadLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool sound = engine::WriteAheadLog::findDamage(data, size).empty();
    if (sound && size > 0 && !engine::WriteAheadLog::findDamage(data, size / 2).empty() &&
        size / 2 >= 32)
        std::abort();
    return 0;
}
