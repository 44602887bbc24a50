// One SQLite database file of the engine's stores: opened with its schema
// checked, moved aside and replaced by an empty one when it cannot be used,
// and queried through prepared statements only.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteFile {
public:
    struct Layout {
        const char* name;      // the store's name in log lines
        const char* createSql; // the schema of a new file
        const char* checkSql;  // a statement that prepares only on a file with that schema
        bool ownerOnly;        // the file is created and kept with mode 0600
    };

    // Never fails: a file that cannot be used is logged and moved aside, and
    // when no file can be made the store lives in memory for this process.
    SqliteFile(std::string path, const Layout& layout);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    const std::string& path() const { return path_; }
    bool inMemory() const { return inMemory_; }
    bool inTransaction() const;

    // Runs one of our own statements that gives no rows; a failure is logged
    // with the step's name and SQLite's generic text for the code, never data.
    bool exec(const char* sql, const char* step);
    // While set, failures are not logged (a caller retrying every frame logs
    // only the first failure of a run).
    void setQuiet(bool quiet) { quiet_ = quiet; }

    class Statement {
    public:
        Statement(SqliteFile& file, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // Parameters count from 1; texts are bound by length, so any bytes pass.
        Statement& bind(int index, const std::string& text);
        Statement& bind(int index, int64_t value);
        Statement& bind(int index, double value);
        // True for a row; false when done or on an error (logged).
        bool step();
        // Ready for the next use, bindings cleared.
        void reset();
        bool failed() const { return failed_; }

        int columnType(int column) const;
        int64_t columnInt(int column) const;
        double columnDouble(int column) const;
        std::string columnText(int column) const;

    private:
        SqliteFile& file_;
        sqlite3_stmt* stmt_ = nullptr;
        const char* sql_;
        bool failed_ = false;
    };

private:
    std::string path_;
    Layout layout_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    bool quiet_ = false;

    // The reason the file at path_ cannot serve as the store, or "" once it is open.
    std::string tryOpen();
    bool prepareFileMode();
    std::string moveAside();
    void openInMemory();
    void report(const char* step, int code) const;
};

} // namespace engine
