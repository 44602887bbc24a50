// Opening, checking, rebuilding and querying one SQLite file of the engine's
// stores.
#include "engine/platform/SqliteFile.h"

#include "engine/base/Log.h"
#include "engine/platform/WriteAheadLog.h"

#include <algorithm>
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

// SQLite's own verdict that the bytes of the file are wrong. Busy, locked,
// read-only, permission and I/O failures say nothing about the file.
bool isDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isLockCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

SqliteFile::SqliteFile(std::string path, const Layout& layout)
    : path_(std::move(path)), layout_(layout) {
    std::string problem;
    const Verdict verdict = tryOpen(problem);
    if (verdict == Verdict::Damaged) {
        replaceDamaged(problem);
    } else if (verdict == Verdict::Usable) {
        checked_ = true;
        if (openedReadOnly_)
            log("%s: %s is read-only; values set last only until exit", layout_.name,
                path_.c_str());
        repairDamagedLog();
    } else if (db_) {
        log("%s: %s cannot be used now (%s); running on what it can read", layout_.name,
            path_.c_str(), problem.c_str());
    } else {
        log("%s: %s cannot be opened (%s); values last only until exit", layout_.name,
            path_.c_str(), problem.c_str());
        openInMemory();
    }
}

SqliteFile::~SqliteFile() { close(); }

SqliteFile::Verdict SqliteFile::tryOpen(std::string& problem) {
    if (layout_.ownerOnly && !prepareFileMode()) {
        problem = "it cannot be made readable by its owner only";
        return Verdict::Unavailable;
    }
    // Judged before SQLite opens the file: its recovery reads past damage.
    logDamage_ = WriteAheadLog::findDamage(path_ + "-wal");
    const int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = sqlite3_errstr(rc);
        lastCode_ = rc;
        close();
        return Verdict::Unavailable;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Asked before the header is read: a damaged header makes SQLite treat
    // the file as read-only later, which this tells apart.
    openedReadOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    const Verdict verdict = check(problem);
    if (verdict == Verdict::Damaged) close();
    if (verdict == Verdict::Usable) useWriteAheadLog();
    return verdict;
}

// A commit appends to the log and waits for no disk: what is committed stays
// across the process being killed, as the store promises (a power cut may
// take the last commits, never the file). A file busy now keeps its journal.
void SqliteFile::useWriteAheadLog() {
    if (openedReadOnly_) return;
    sqlite3_stmt* mode = nullptr;
    bool logged = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        const auto* name = sqlite3_column_text(mode, 0);
        logged = name && std::string(reinterpret_cast<const char*>(name)) == "wal";
    }
    sqlite3_finalize(mode);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (logged) startLog();
}

// The first commit of a session to the log waits for the disk twice: for the
// header of a log begun afresh and for the directory that names the log. That
// commit is made here, at the opening, writing the file's user version as it
// stands, so that no value committed later waits for the disk. Another
// connection's lock is not waited for: its commits have begun the log.
void SqliteFile::startLog() {
    sqlite3_stmt* version = nullptr;
    std::string sql;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW)
        sql = "PRAGMA user_version=" + std::to_string(sqlite3_column_int64(version, 0));
    sqlite3_finalize(version);
    if (sql.empty()) return;
    sqlite3_busy_timeout(db_, 0);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, waitForLocks_ ? kBusyTimeoutMs : 0);
}

// A damaged log counts as damage of the file: it goes aside with the file,
// and what SQLite can still read of both moves to a new one.
void SqliteFile::repairDamagedLog() {
    if (logDamage_.empty() || !checked_) return;
    const std::string why = logDamage_;
    logDamage_.clear();
    rebuildAfter(why);
}

SqliteFile::Verdict SqliteFile::check(std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    // A failure of our own statement: damage when SQLite says so (or, for the
    // schema, when the table is not ours), else the file is only unavailable.
    auto failed = [&](const std::string& why, bool notOurs) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        lastCode_ = rc;
        problem = why.empty() ? std::string(sqlite3_errstr(rc)) : why;
        return isDamageCode(rc) || (notOurs && !isLockCode(rc)) ? Verdict::Damaged
                                                                : Verdict::Unavailable;
    };
    auto firstRow = [&](const char* sql) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        return rc == SQLITE_ROW;
    };

    // Reading the header also rolls back a transaction a dead process left behind.
    if (!firstRow("PRAGMA quick_check")) return failed("", false);
    const auto* verdict = sqlite3_column_text(stmt, 0);
    if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
        rc = SQLITE_CORRUPT;
        return failed("it failed its integrity check", false);
    }
    if (!firstRow("PRAGMA page_count")) return failed("", false);
    // Only a file with no pages is new; one with pages but without our table
    // is someone else's or damaged, and is not written over.
    if (sqlite3_column_int64(stmt, 0) == 0) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        rc = sqlite3_exec(db_, layout_.createSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed("", false);
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, layout_.checkSql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return failed("it does not hold the store's table", true);
    // A table of the right columns without its unique key would append a row
    // on every write and go on reading the old one.
    if (!firstRow(layout_.keySql)) {
        if (rc == SQLITE_DONE) rc = SQLITE_ERROR;
        return failed(isLockCode(rc) ? "" : "its table has no unique key", true);
    }
    sqlite3_finalize(stmt);
    return Verdict::Usable;
}

bool SqliteFile::ensureChecked() {
    if (checked_) return true;
    if (!db_) return false;
    std::string problem;
    const Verdict verdict = check(problem);
    if (verdict == Verdict::Usable) {
        checked_ = true;
        useWriteAheadLog();
        repairDamagedLog();
    }
    if (verdict == Verdict::Damaged) replaceDamaged(problem);
    return checked_;
}

void SqliteFile::replaceDamaged(const std::string& problem) {
    close();
    const std::string aside = moveAside();
    if (aside.empty()) {
        log("%s: %s cannot be used (%s) nor moved aside; values last only until exit", layout_.name,
            path_.c_str(), problem.c_str());
        openInMemory();
        return;
    }
    log("%s: %s cannot be used (%s); moved aside to %s, starting empty", layout_.name,
        path_.c_str(), problem.c_str(), aside.c_str());
    std::string again;
    if (tryOpen(again) == Verdict::Usable) {
        checked_ = true;
        return;
    }
    log("%s: a new %s cannot be made either (%s); values last only until exit", layout_.name,
        path_.c_str(), again.c_str());
    close();
    openInMemory();
}

bool SqliteFile::rebuild() {
    if (inMemory_ || !db_) return false;
    return rebuildAfter(std::string("fails to commit (") + sqlite3_errstr(lastCode_) + ")");
}

bool SqliteFile::rebuildAfter(const std::string& trouble) {
    if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);

    // Every row still readable, in the file's order; a damaged page ends the reading.
    std::vector<std::vector<sqlite3_value*>> rows;
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, layout_.checkSql, -1, &all, nullptr) == SQLITE_OK) {
        const int columns = sqlite3_column_count(all);
        while (sqlite3_step(all) == SQLITE_ROW) {
            std::vector<sqlite3_value*> row;
            for (int i = 0; i < columns; ++i)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(all, i)));
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(all);

    // The log goes aside as it is, not folded into the file on closing.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
    const std::string aside = moveAside();
    std::string again;
    if (aside.empty()) {
        log("%s: %s %s and cannot be moved aside; values last only until exit", layout_.name,
            path_.c_str(), trouble.c_str());
        openInMemory();
    } else if (tryOpen(again) == Verdict::Usable) {
        checked_ = true;
        log("%s: %s %s; moved aside to %s, its %zu readable entries kept in a new file",
            layout_.name, path_.c_str(), trouble.c_str(), aside.c_str(), rows.size());
    } else {
        log("%s: %s %s; moved aside to %s, and a new file cannot be made (%s); values last only "
            "until exit",
            layout_.name, path_.c_str(), trouble.c_str(), aside.c_str(), again.c_str());
        close();
        openInMemory();
    }

    bool copied = db_ && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    copied =
        copied && sqlite3_prepare_v2(db_, layout_.insertSql, -1, &insert, nullptr) == SQLITE_OK;
    for (auto& row : rows) {
        for (std::size_t i = 0; copied && i < row.size(); ++i)
            sqlite3_bind_value(insert, static_cast<int>(i) + 1, row[i]);
        // A row the damage left without its key cannot be kept; the rest can.
        if (copied) sqlite3_step(insert);
        if (copied) sqlite3_reset(insert);
        for (sqlite3_value* value : row) sqlite3_value_free(value);
    }
    sqlite3_finalize(insert);
    copied = copied && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!copied && inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return copied;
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

void SqliteFile::close() {
    for (Statement* statement : statements_) statement->finalize();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    checked_ = false;
}

void SqliteFile::openInMemory() {
    inMemory_ = true;
    checked_ = true;
    openedReadOnly_ = false;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    exec(layout_.createSql, "creating the store in memory");
}

bool SqliteFile::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void SqliteFile::setWaitForLocks(bool wait) {
    waitForLocks_ = wait;
    if (db_ && !inMemory_) sqlite3_busy_timeout(db_, wait ? kBusyTimeoutMs : 0);
}

bool SqliteFile::lastFailureIsDamage() const {
    if (inMemory_) return false;
    // Opened for writing, refused as read-only: the header says so (a write
    // version SQLite does not know), not the file's permissions.
    return isDamageCode(lastCode_) || (lastCode_ == SQLITE_READONLY && !openedReadOnly_);
}

void SqliteFile::report(const char* step, int code) {
    lastCode_ = code;
    if (quiet_) return;
    log("%s: %s failed: %s", layout_.name, step, sqlite3_errstr(code));
}

bool SqliteFile::exec(const char* sql, const char* step) {
    if (!ensureChecked()) {
        report(step, lastCode_ ? lastCode_ : SQLITE_CANTOPEN);
        return false;
    }
    const int rc = db_ ? sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) return true;
    report(step, db_ ? sqlite3_extended_errcode(db_) : rc);
    return false;
}

SqliteFile::Statement::Statement(SqliteFile& file, const char* sql) : file_(file), sql_(sql) {
    file_.statements_.push_back(this);
    // A file not yet checked is checked again at the statement's first use.
    if (file_.checked_) prepare();
}

SqliteFile::Statement::~Statement() {
    finalize();
    auto& all = file_.statements_;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void SqliteFile::Statement::finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

bool SqliteFile::Statement::prepare() {
    const int rc = file_.db_ ? sqlite3_prepare_v3(file_.db_, sql_, -1, SQLITE_PREPARE_PERSISTENT,
                                                  &stmt_, nullptr)
                             : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) return true;
    file_.report(sql_, rc);
    return false;
}

void SqliteFile::Statement::reset() {
    failed_ = false;
    // Unchecked (busy since the open): nothing to prepare against yet, and
    // nothing logged, as the check says why.
    if (!stmt_ && (!file_.ensureChecked() || !prepare())) {
        failed_ = true;
        return;
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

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
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        file_.report(sql_, sqlite3_extended_errcode(file_.db_));
    }
    return false;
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
