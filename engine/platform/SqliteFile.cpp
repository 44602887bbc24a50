// Opening, checking and querying one SQLite file of the engine's stores.
#include "engine/platform/SqliteFile.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

bool pathExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The files SQLite keeps beside a database while it writes; they belong to it.
const char* const siblingSuffixes[] = {"-journal", "-wal", "-shm"};

} // namespace

SqliteFile::SqliteFile(std::string path, const Layout& layout)
    : path_(std::move(path)), layout_(layout) {
    std::string problem = tryOpen();
    if (problem.empty()) return;
    const std::string aside = moveAside();
    if (aside.empty()) {
        log("%s: %s cannot be used (%s) nor moved aside; values last only until exit", layout_.name,
            path_.c_str(), problem.c_str());
        openInMemory();
        return;
    }
    log("%s: %s cannot be used (%s); moved aside to %s, starting empty", layout_.name,
        path_.c_str(), problem.c_str(), aside.c_str());
    problem = tryOpen();
    if (problem.empty()) return;
    log("%s: a new %s cannot be made either (%s); values last only until exit", layout_.name,
        path_.c_str(), problem.c_str());
    openInMemory();
}

SqliteFile::~SqliteFile() { sqlite3_close_v2(db_); }

std::string SqliteFile::tryOpen() {
    if (layout_.ownerOnly && !prepareFileMode())
        return "it cannot be made readable by its owner only";
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string problem;
    auto firstRow = [this, &rc](const char* sql, sqlite3_stmt** stmt) {
        rc = sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(*stmt);
        return rc == SQLITE_ROW;
    };
    if (rc != SQLITE_OK) {
        problem = sqlite3_errstr(rc);
    } else {
        // Reading the header also rolls back a transaction a dead process left behind.
        sqlite3_stmt* stmt = nullptr;
        if (!firstRow("PRAGMA quick_check", &stmt))
            problem = sqlite3_errstr(rc);
        else if (const auto* verdict = sqlite3_column_text(stmt, 0);
                 !verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok")
            problem = "it failed its integrity check";
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (problem.empty()) {
            if (!firstRow("PRAGMA page_count", &stmt)) problem = sqlite3_errstr(rc);
            const bool fresh = problem.empty() && sqlite3_column_int64(stmt, 0) == 0;
            sqlite3_finalize(stmt);
            stmt = nullptr;
            // Only a file with no pages is new; one with pages but without our
            // table is someone else's or damaged, and is not written over.
            if (fresh) {
                rc = sqlite3_exec(db_, layout_.createSql, nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) problem = sqlite3_errstr(rc);
            }
        }
        if (problem.empty()) {
            rc = sqlite3_prepare_v2(db_, layout_.checkSql, -1, &stmt, nullptr);
            if (rc != SQLITE_OK) problem = "it does not hold the store's table";
            sqlite3_finalize(stmt);
        }
    }
    if (!problem.empty()) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    return problem;
}

// The mode is set on the file before SQLite writes a byte of it; SQLite gives
// its journal the database file's mode.
bool SqliteFile::prepareFileMode() {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = fchmod(fd, 0600) == 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    (st.st_mode & 07777) == 0600;
    ::close(fd);
    return ok;
}

// "<file>.corrupt", or the first free "<file>.corrupt.N": an earlier damaged
// file is kept, not replaced.
std::string SqliteFile::moveAside() {
    std::string aside = path_ + ".corrupt";
    for (int n = 2; pathExists(aside) && n < 1000; ++n)
        aside = path_ + ".corrupt." + std::to_string(n);
    if (std::rename(path_.c_str(), aside.c_str()) != 0) return "";
    for (const char* suffix : siblingSuffixes) {
        const std::string sibling = path_ + suffix;
        if (pathExists(sibling)) std::rename(sibling.c_str(), (aside + suffix).c_str());
    }
    return aside;
}

void SqliteFile::openInMemory() {
    inMemory_ = true;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    exec(layout_.createSql, "creating the store in memory");
}

bool SqliteFile::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void SqliteFile::report(const char* step, int code) const {
    if (quiet_) return;
    log("%s: %s failed: %s", layout_.name, step, sqlite3_errstr(code));
}

bool SqliteFile::exec(const char* sql, const char* step) {
    const int rc = db_ ? sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) return true;
    report(step, rc);
    return false;
}

SqliteFile::Statement::Statement(SqliteFile& file, const char* sql) : file_(file), sql_(sql) {
    const int rc =
        file.db_ ? sqlite3_prepare_v3(file.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr)
                 : SQLITE_CANTOPEN;
    if (rc != SQLITE_OK) {
        failed_ = true;
        file_.report(sql_, rc);
    }
}

SqliteFile::Statement::~Statement() { sqlite3_finalize(stmt_); }

SqliteFile::Statement& SqliteFile::Statement::bind(int index, const std::string& text) {
    if (stmt_)
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SqliteFile::Statement& SqliteFile::Statement::bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqliteFile::Statement& SqliteFile::Statement::bind(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
    return *this;
}

bool SqliteFile::Statement::step() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        file_.report(sql_, rc);
    }
    return false;
}

void SqliteFile::Statement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    failed_ = false;
}

int SqliteFile::Statement::columnType(int column) const {
    return stmt_ ? sqlite3_column_type(stmt_, column) : SQLITE_NULL;
}

int64_t SqliteFile::Statement::columnInt(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double SqliteFile::Statement::columnDouble(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0;
}

std::string SqliteFile::Statement::columnText(int column) const {
    if (!stmt_) return "";
    const auto* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : "";
}

} // namespace engine
