// Reads SQLite's write-ahead log beside a store's file to tell a log that a
// killed process left behind (an unfinished last transaction, which SQLite
// drops by itself) from one whose bytes were damaged (committed transactions
// SQLite would silently drop with them).
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class WriteAheadLog {
public:
    // Why the log's bytes are damaged, or "" for a sound log: empty, missing,
    // cut short, or ending in a transaction that was never committed.
    static std::string findDamage(const unsigned char* data, std::size_t size);
    // The same for the log file at the path; an unreadable file says nothing.
    static std::string findDamage(const std::string& path);
};

} // namespace engine
