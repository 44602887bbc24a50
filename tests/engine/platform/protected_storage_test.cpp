// Protected storage: an owner-only file, every set committed at once, and no
// value of it in the log, failures included.
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::ProtectedStorage;

namespace {

class ProtectedStorageTest : public ::testing::Test {
protected:
    // The path is set before a test first opens the store, so its file lies in the temporary
    // directory.
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(dir.path()); }
    void TearDown() override {
        // Closes the store while its directory is still the writable path.
        ProtectedStorage::purge();
        engine::FileUtils::getInstance()->setWritablePath("");
    }

    // Closes the store and opens its file again, so what is read next comes from disk. Pointers
    // from before are stale afterwards, which is why callers assign the result.
    static ProtectedStorage* reopen() {
        ProtectedStorage::purge();
        return ProtectedStorage::getInstance();
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

// Permission bits without the file type; 0 also stands for a file that is not there.
mode_t fileMode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(ProtectedStorageTest, FileIsReadableByItsOwnerOnly) {
    const struct {
        const char* name;
        mode_t umaskDuringOpen;
        mode_t existingMode; // 0: no file before
    } cases[] = {
        {"new file under umask 0", 0, 0},
        {"new file under umask 022", 022, 0},
        {"existing file readable by all", 022, 0644},
        {"existing file writable by all", 0, 0666},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is created or tightened when the store opens, so each case has to begin with
        // the store closed.
        ProtectedStorage::purge();
        const std::string path = ProtectedStorage::filePath();
        std::remove(path.c_str());
        if (c.existingMode) {
            const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            // The mode given to open is cut by the umask: 0666 under 022 would become 0644. fchmod
            // sets it exactly.
            fchmod(fd, c.existingMode);
            close(fd);
        }
        // The umask belongs to the whole process, so it is changed just around the opening and put
        // back before any check.
        const mode_t saved = umask(c.umaskDuringOpen);
        ProtectedStorage::getInstance()->set("passWord", "pw");
        umask(saved);
        EXPECT_EQ(fileMode(path), 0600u);
        EXPECT_EQ(reopen()->get("passWord"), "pw");
    }
}

TEST_F(ProtectedStorageTest, SetGetContainsRemoveAcrossReopen) {
    ProtectedStorage* store = ProtectedStorage::getInstance();
    EXPECT_FALSE(store->contains("passWord"));
    EXPECT_EQ(store->get("passWord", "none"), "none");
    store->set("passWord", "first");
    // Replaces "first". The quotes and the SQL in the value must be stored as plain text.
    store->set("passWord", "it's \"quoted\"; DROP TABLE entries; --");
    store->set("other", "");
    store = reopen();
    EXPECT_EQ(store->get("passWord"), "it's \"quoted\"; DROP TABLE entries; --");
    EXPECT_TRUE(store->contains("other"));
    // An empty value is a stored value: the default "none" must not take its place.
    EXPECT_EQ(store->get("other", "none"), "");
    store->remove("passWord");
    // Removing an absent key must leave the other entries alone.
    store->remove("never set");
    store = reopen();
    EXPECT_FALSE(store->contains("passWord"));
    EXPECT_TRUE(store->contains("other"));
}

TEST_F(ProtectedStorageTest, EverySetIsCommittedAtOnce) {
    // An SQLite connection must not be carried across a fork, so the store is closed first and the
    // child opens its own.
    ProtectedStorage::purge();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProtectedStorage::getInstance()->set("passWord", "kept");
        _exit(0); // no purge, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that the child got past its set, so a missing value below cannot be blamed on a crash.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ProtectedStorage::getInstance()->get("passWord"), "kept");
}

TEST_F(ProtectedStorageTest, ValuesNeverReachTheLogEvenWhenWritesFail) {
    const std::string secrets[] = {"s3cret-one", "s3cret-two", "s3cret-three"};
    ProtectedStorage* store = ProtectedStorage::getInstance();
    store->set("passWord", secrets[0]);
    EXPECT_EQ(store->get("passWord"), secrets[0]);

    // Another connection writes and folds the write-ahead log into the file,
    // so the store's next statement reads the file instead of its cache; the
    // file is overwritten under the open store: its next statements fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(ProtectedStorage::filePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "UPDATE entries SET value = value; PRAGMA wal_checkpoint(TRUNCATE)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    std::ofstream(ProtectedStorage::filePath(), std::ios::binary | std::ios::trunc)
        << std::string(4096, 'x');
    // All four operations run against the overwritten file; they must come back to the caller and
    // report their failure in the log alone.
    store->set("passWord", secrets[1]);
    store->get("passWord");
    store->contains("passWord");
    store->remove("passWord");
    // Counted before the reopening, whose own message would otherwise hide that the failed
    // statements logged nothing.
    const size_t failures = log.lines().size();

    // Reopening finds the damaged file and moves it aside.
    reopen()->set("passWord", secrets[2]);

    EXPECT_GT(failures, 0u) << "the failing writes were not logged";
    EXPECT_TRUE(log.contains("moved aside"));
    // Checks every captured line against all three values, those whose writes failed included.
    for (const auto& line : log.lines())
        for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

} // namespace
