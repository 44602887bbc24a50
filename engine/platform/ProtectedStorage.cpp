// The protected store of texts: its own SQLite file, owner-only, every change
// committed at once. Nothing here logs a key or a value, failures included.
#include "engine/platform/ProtectedStorage.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/SqliteFile.h"

namespace engine {

namespace {

const SqliteFile::Layout layout = {
    "ProtectedStorage",
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
    "SELECT key, value FROM entries",
    "SELECT 1 FROM pragma_index_list('entries') AS i WHERE i.\"unique\" AND "
    "(SELECT group_concat(name) FROM pragma_index_info(i.name)) = 'key'",
    "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)",
    true};

std::unique_ptr<ProtectedStorage> instance;

} // namespace

struct ProtectedStorage::Impl {
    SqliteFile file{ProtectedStorage::filePath(), layout};
    SqliteFile::Statement select{file, "SELECT value FROM entries WHERE key = ?1"};
    SqliteFile::Statement upsert{file,
                                 "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)"};
    SqliteFile::Statement erase{file, "DELETE FROM entries WHERE key = ?1"};
};

// Only this file's getInstance() may construct the store.
ProtectedStorage::ProtectedStorage() : impl_(new Impl) {}

ProtectedStorage::~ProtectedStorage() = default;

ProtectedStorage* ProtectedStorage::getInstance() {
    if (!instance) instance.reset(new ProtectedStorage); // the constructor is private
    return instance.get();
}

void ProtectedStorage::purge() { instance.reset(); }

std::string ProtectedStorage::filePath() {
    return FileUtils::getInstance()->getWritablePath() + "protected.sqlite";
}

std::string ProtectedStorage::get(const std::string& key, const std::string& defaultValue) {
    auto& select = impl_->select;
    select.reset();
    select.bind(1, key);
    const std::string value = select.step() ? select.columnText(0) : defaultValue;
    select.reset();
    return value;
}

bool ProtectedStorage::contains(const std::string& key) {
    auto& select = impl_->select;
    select.reset();
    select.bind(1, key);
    const bool found = select.step();
    select.reset();
    return found;
}

void ProtectedStorage::set(const std::string& key, const std::string& value) {
    auto& upsert = impl_->upsert;
    // A file that turns out damaged at this write is rebuilt from what can be
    // read of it, and the write made in the new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        upsert.reset();
        upsert.bind(1, key).bind(2, value);
        upsert.step();
        const bool failed = upsert.failed();
        upsert.reset();
        if (!failed || attempt > 0 || !impl_->file.lastFailureIsDamage() || !impl_->file.rebuild())
            return;
    }
}

void ProtectedStorage::remove(const std::string& key) {
    auto& erase = impl_->erase;
    erase.reset();
    erase.bind(1, key);
    erase.step();
    erase.reset();
}

} // namespace engine
