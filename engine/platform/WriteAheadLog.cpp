// The log is a 32-byte header and frames of a 24-byte header and one page.
// Each frame carries the header's two salts and a running checksum over
// everything before it; SQLite reads frames up to the first whose salts or
// checksum do not match and keeps the transactions committed before it.
// Frames with other salts are left from before the log restarted.
#include "engine/platform/WriteAheadLog.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr uint32_t kMagic = 0x377f0682; // its low bit: checksums big-endian
constexpr uint32_t kVersion = 3007000;

uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t littleEndian(const unsigned char* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

struct Checksum {
    bool bigEndianWords;
    uint32_t s1 = 0, s2 = 0;

    // Over a multiple of eight bytes.
    void add(const unsigned char* p, std::size_t size) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const uint32_t a = bigEndianWords ? bigEndian(p + i) : littleEndian(p + i);
            const uint32_t b = bigEndianWords ? bigEndian(p + i + 4) : littleEndian(p + i + 4);
            s1 += a + s2;
            s2 += b + s1;
        }
    }
    bool matches(const unsigned char* stored) const {
        return bigEndian(stored) == s1 && bigEndian(stored + 4) == s2;
    }
};

bool validPageSize(uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

} // namespace

std::string WriteAheadLog::findDamage(const unsigned char* data, std::size_t size) {
    // Shorter than a header: nothing of it was ever committed.
    if (size < kHeaderBytes) return "";
    const uint32_t magic = bigEndian(data);
    const uint32_t pageSize = bigEndian(data + 8);
    if ((magic & ~1u) != kMagic || bigEndian(data + 4) != kVersion || !validPageSize(pageSize))
        return size > kHeaderBytes ? "its write-ahead log has no valid header" : "";
    Checksum running{(magic & 1) != 0};
    running.add(data, 24);
    const std::size_t frameBytes = kFrameHeaderBytes + pageSize;
    if (!running.matches(data + 24))
        return size >= kHeaderBytes + frameBytes ? "its write-ahead log's header is damaged" : "";

    const uint32_t salt1 = bigEndian(data + 16), salt2 = bigEndian(data + 20);
    const auto ofThisLog = [&](const unsigned char* frame) {
        return bigEndian(frame + 8) == salt1 && bigEndian(frame + 12) == salt2;
    };
    std::size_t at = kHeaderBytes;
    for (; at + frameBytes <= size; at += frameBytes) {
        const unsigned char* frame = data + at;
        if (!ofThisLog(frame)) return ""; // the end of this log's frames
        running.add(frame, 8);
        running.add(frame + kFrameHeaderBytes, pageSize);
        if (!running.matches(frame + 16)) break;
    }
    // A frame that fails its checksum ends what SQLite reads. After a kill
    // only an unfinished transaction follows it; a commit of this log's
    // further on means committed data would be lost.
    for (at += frameBytes; at + frameBytes <= size; at += frameBytes) {
        const unsigned char* frame = data + at;
        if (ofThisLog(frame) && bigEndian(frame + 4) != 0)
            return "its write-ahead log is damaged before a committed transaction";
    }
    return "";
}

std::string WriteAheadLog::findDamage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    return findDamage(bytes.data(), bytes.size());
}

} // namespace engine
