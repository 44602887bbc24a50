// The key-value store: changes wait in memory and go to the SQLite file in one
// transaction per flush.
#include "engine/platform/UserDefault.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/SqliteFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

namespace engine {

namespace {

// Serves typed reads from the pending changes first and the entries table second, and converts a
// stored value to the type asked for when it is read. Setters replace a key's entry in the pending
// map and touch no file; a commit writes the map's entries between BEGIN and COMMIT and empties it
// once COMMIT succeeds. flush(), the exit handler and the end-of-frame call share that commit and
// differ in counting and in waiting for locks. One static instance owns the open file, its two
// prepared statements and the pending map, so purge() discards them together.
enum class Type { Integer, Boolean, Float, Double, Text };

// A row when some unique index of the table covers exactly its key column.
const char* const uniqueKeySql =
    "SELECT 1 FROM pragma_index_list('entries') AS i WHERE i.\"unique\" AND "
    "(SELECT group_concat(name) FROM pragma_index_info(i.name)) = 'key'";

// Stored in the file's "type" column; the order follows Type.
const char* const typeNames[] = {"integer", "boolean", "float", "double", "text"};

// The type decides which one of the three fields below counts, so code that reads a Value must
// look at it first.
struct Value {
    Type type = Type::Text;
    int64_t integer = 0; // Integer, Boolean
    double real = 0;     // Float, Double
    std::string text;    // Text
};

// The value column has no declared type, so SQLite keeps what was bound as it is: the text "12"
// stays text and the integer 12 stays an integer.
const SqliteFile::Layout layout = {
    "UserDefault",
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
    "SELECT key, type, value FROM entries",
    uniqueKeySql,
    "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)",
    false};

std::unique_ptr<UserDefault> instance;
unsigned flushes = 0;

// Booleans count as numbers because they sit in the integer field. Callers test isReal first, so
// what is left over is read from there.
bool isNumber(Type t) { return t != Type::Text; }
bool isReal(Type t) { return t == Type::Float || t == Type::Double; }

// The whole text, and nothing but it, as a number.
std::optional<long long> parseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // strtoll sets errno when the number overflows but does not clear it, so a leftover error
    // would reject good text.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // "12a" leaves end before the last character, and so does an embedded zero byte, where parsing
    // stops; both give no number.
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> parseReal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> asReal(const Value& v) {
    if (isReal(v.type)) return v.real;
    if (isNumber(v.type)) return static_cast<double>(v.integer);
    return parseReal(v.text);
}

} // namespace

struct UserDefault::Impl {
    // Declared first, so the statements are finalised before it closes.
    SqliteFile file{UserDefault::filePath(), layout};
    SqliteFile::Statement select{file, "SELECT type, value FROM entries WHERE key = ?1"};
    SqliteFile::Statement upsert{
        file, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)"};
    // Holds one entry for each key, so of several sets between two commits just the last value is
    // written.
    std::map<std::string, Value> pending;
    // The last commit failed; the next ones are tried without logging again.
    bool failing = false;

    std::optional<Value> find(const std::string& key);
    bool write(const std::string& key, const Value& v);
    void commit();
    bool tryCommit(bool& damaged);
};

std::optional<Value> UserDefault::Impl::find(const std::string& key) {
    if (auto it = pending.find(key); it != pending.end()) return it->second;
    select.reset();
    select.bind(1, key);
    // A missing row and a failed read both end here, and the getter then gives its default.
    if (!select.step()) return std::nullopt;
    Value v;
    const std::string type = select.columnText(0);
    // The name is turned back into its enumerator by position, so Type and typeNames must keep the
    // same order, with Text last. An unknown name leaves the Text that Value starts with.
    for (int t = 0; t <= static_cast<int>(Type::Text); ++t)
        if (type == typeNames[t]) v.type = static_cast<Type>(t);
    if (isReal(v.type))
        v.real = select.columnDouble(1);
    else if (isNumber(v.type))
        v.integer = select.columnInt(1);
    else
        v.text = select.columnText(1);
    // A statement left standing on a row keeps SQLite's read transaction open; the values are
    // already copied into v.
    select.reset();
    return v;
}

bool UserDefault::Impl::write(const std::string& key, const Value& v) {
    upsert.reset();
    upsert.bind(1, key).bind(2, std::string(typeNames[static_cast<int>(v.type)]));
    if (isReal(v.type))
        upsert.bind(3, v.real);
    else if (isNumber(v.type))
        upsert.bind(3, v.integer);
    else
        upsert.bind(3, v.text);
    upsert.step();
    // The outcome is taken before the reset, which readies the statement for the next row.
    const bool ok = !upsert.failed();
    upsert.reset();
    return ok;
}

// Only this file's getInstance() may construct the store.
UserDefault::UserDefault() : impl_(new Impl) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header just
// declares that type.
UserDefault::~UserDefault() = default;

UserDefault* UserDefault::getInstance() {
    if (!instance) {
        // Registered after the store's own static, so it runs before that is destroyed.
        static const bool committedAtExit = std::atexit(commitPending) == 0;
        (void)committedAtExit;
        instance.reset(new UserDefault); // the constructor is private
    }
    return instance.get();
}

// Pointers that getInstance() gave out earlier dangle after this.
void UserDefault::purge() { instance.reset(); }

std::string UserDefault::filePath() {
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
}

unsigned UserDefault::flushCount() { return flushes; }

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const auto v = impl_->find(key);
    if (!v) return defaultValue;
    // Stays empty when nothing converts. Reals must be below 1e18 in size because casting one
    // outside long long's range, about 9.2e18, is undefined. The narrower range of int is tested
    // afterwards, so 3e9 passes the cast and then gives the default.
    std::optional<long long> n;
    if (v->type == Type::Text)
        n = parseInteger(v->text);
    else if (!isReal(v->type))
        n = v->integer;
    else if (std::isfinite(v->real) && std::fabs(v->real) < 1e18)
        n = static_cast<long long>(std::trunc(v->real));
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*n);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const auto v = impl_->find(key);
    if (!v) return defaultValue;
    // A non-zero number is true, so 0.2 and 2 both are, whereas the text "2" matches neither test
    // below and gives the default.
    if (v->type != Type::Text) return isReal(v->type) ? v->real != 0 : v->integer != 0;
    if (v->text == "true" || v->text == "1") return true;
    if (v->text == "false" || v->text == "0") return false;
    return defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const auto v = impl_->find(key);
    const auto real = v ? asReal(*v) : std::nullopt;
    return real ? static_cast<float>(*real) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const auto v = impl_->find(key);
    const auto real = v ? asReal(*v) : std::nullopt;
    return real ? *real : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const auto v = impl_->find(key);
    if (!v) return defaultValue;
    char digits[40];
    switch (v->type) {
    case Type::Text: return v->text;
    case Type::Integer: return std::to_string(v->integer);
    case Type::Boolean: return v->integer ? "true" : "false";
    // Nine significant digits bring any finite float back unchanged, and seventeen any finite
    // double: 0.1 comes out as 0.100000001 from a float and as 0.10000000000000001 from a double.
    case Type::Float:
        std::snprintf(digits, sizeof digits, "%.9g", static_cast<float>(v->real));
        return digits;
    case Type::Double: std::snprintf(digits, sizeof digits, "%.17g", v->real); return digits;
    }
    return defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    impl_->pending[key] = Value{Type::Integer, value, 0, ""};
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    impl_->pending[key] = Value{Type::Boolean, value ? 1 : 0, 0, ""};
}

// Widening the float to the double field is exact, so getFloatForKey casts it back to the same
// value.
void UserDefault::setFloatForKey(const std::string& key, float value) {
    impl_->pending[key] = Value{Type::Float, 0, value, ""};
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    impl_->pending[key] = Value{Type::Double, 0, value, ""};
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    impl_->pending[key] = Value{Type::Text, 0, 0, value};
}

// All pending changes or none reach the file. On a failure (logged) they stay
// pending: reads go on seeing them and the next commit tries again. A file
// found damaged by the commit is rebuilt from what can be read of it, and the
// pending values go to the new one.
void UserDefault::Impl::commit() {
    if (pending.empty()) return;
    file.setQuiet(failing);
    bool damaged = false;
    bool ok = tryCommit(damaged);
    // The rebuild is tried once. A failed attempt leaves pending untouched, so the second pass
    // writes the full set.
    if (!ok && damaged && file.rebuild()) ok = tryCommit(damaged);
    file.setQuiet(false);
    failing = !ok;
}

bool UserDefault::Impl::tryCommit(bool& damaged) {
    // IMMEDIATE takes the write lock at the start, so another writer is met here, before any row
    // is written.
    bool ok = file.exec("BEGIN IMMEDIATE", "starting a flush");
    for (auto it = pending.begin(); ok && it != pending.end(); ++it)
        ok = write(it->first, it->second);
    ok = ok && file.exec("COMMIT", "committing a flush");
    // Asked before the rollback, whose own result could otherwise be the last one recorded.
    damaged = !ok && file.lastFailureIsDamage();
    // ROLLBACK needs an open transaction: there is none when BEGIN failed, and SQLite ends it by
    // itself on some errors.
    if (ok)
        pending.clear();
    else if (file.inTransaction())
        file.exec("ROLLBACK", "rolling back a flush");
    return ok;
}

void UserDefault::flush() {
    // Counted even when nothing is pending and commit() returns at once.
    ++flushes;
    impl_->commit();
}

void UserDefault::commitPending() {
    if (instance) instance->impl_->commit();
}

void UserDefault::commitAtFrameEnd() {
    if (!instance || instance->impl_->pending.empty()) return;
    SqliteFile& file = instance->impl_->file;
    // Waiting is switched on again after the commit, because flush() and commitPending() use the
    // same file object and rely on it.
    file.setWaitForLocks(false);
    instance->impl_->commit();
    file.setWaitForLocks(true);
}

} // namespace engine
