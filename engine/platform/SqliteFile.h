// One SQLite database file of the engine's stores: opened with its schema
// checked, moved aside only when SQLite finds it damaged or it is someone
// else's, rebuilt from what can be read when a commit finds damage or its
// write-ahead log is damaged, written through that log, and queried through
// prepared statements only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteFile {
public:
    struct Layout {
        const char* name;      // the store's name in log lines
        const char* createSql; // the schema of a new file
        const char* checkSql;  // every row, all columns; prepares only on a file with that schema
        const char* keySql;    // gives a row only when the table's key is unique
        const char* insertSql; // one row of checkSql's columns, as ?1, ?2, ...
        bool ownerOnly;        // the file is created and kept with mode 0600
    };

    // How long a statement waits for a lock another connection holds.
    static constexpr int kBusyTimeoutMs = 1000;

    // Never fails. A file SQLite calls damaged, or one without the store's
    // table and key, is logged and moved aside. One that is busy, locked,
    // read-only or cannot be opened stays where it is: the store runs on what
    // it can read (checked again at its next use) and says so in the log;
    // with no file at all it lives in memory for this process.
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
    // While clear, statements give up at once on another connection's lock
    // instead of waiting kBusyTimeoutMs.
    void setWaitForLocks(bool wait);

    // The last failure says the file itself is damaged (corrupt, not a
    // database, or read-only though it was opened for writing).
    bool lastFailureIsDamage() const;
    // Moves the damaged file aside and copies every row that can still be
    // read into a fresh one (in memory when no file can be made). Statements
    // are prepared again at their next use.
    bool rebuild();

    class Statement {
    public:
        Statement(SqliteFile& file, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // Each use starts here: ready for binding, bindings cleared; a
        // statement not yet prepared (the file was busy, or rebuilt since) is
        // prepared now.
        void reset();
        // Parameters count from 1; texts are bound by length, so any bytes pass.
        Statement& bind(int index, const std::string& text);
        Statement& bind(int index, int64_t value);
        Statement& bind(int index, double value);
        // True for a row; false when done or on an error (logged).
        bool step();
        bool failed() const { return failed_; }

        int columnType(int column) const;
        int64_t columnInt(int column) const;
        double columnDouble(int column) const;
        std::string columnText(int column) const;

    private:
        friend class SqliteFile;
        bool prepare();
        void finalize();

        SqliteFile& file_;
        sqlite3_stmt* stmt_ = nullptr;
        const char* sql_;
        bool failed_ = false;
    };

private:
    enum class Verdict { Usable, Damaged, Unavailable };

    std::string path_;
    Layout layout_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    bool openedReadOnly_ = false; // SQLite could open it for reading only
    bool checked_ = false;        // the open checks have passed
    bool quiet_ = false;
    bool waitForLocks_ = true;
    int lastCode_ = 0;
    std::vector<Statement*> statements_;
    std::string logDamage_; // why the log was found damaged at the last open

    // Opens and checks the file at path_; problem says why when not Usable.
    // db_ stays open unless the file was damaged or could not be opened.
    Verdict tryOpen(std::string& problem);
    Verdict check(std::string& problem);
    // Runs the open checks on a file that was unavailable until they pass.
    bool ensureChecked();
    // After a damaged verdict: the file aside, a fresh one (or memory).
    void replaceDamaged(const std::string& problem);
    void useWriteAheadLog();
    void startLog();
    void repairDamagedLog();
    // rebuild(), logging the trouble (a clause after the file's name).
    bool rebuildAfter(const std::string& trouble);
    void close();
    bool prepareFileMode();
    std::string moveAside();
    void openInMemory();
    void report(const char* step, int code);
};

} // namespace engine
