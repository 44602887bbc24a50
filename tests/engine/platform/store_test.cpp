// The key-value store: typed values, the ways to the file (flush, the end of
// a frame, the background, exit), a process killed before any of them, and
// files that cannot be used.
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::ProtectedStorage;
using engine::UserDefault;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(dir.path()); }
    void TearDown() override {
        // Both stores are closed before the writable path changes, so the next test opens its own
        // files.
        UserDefault::purge();
        ProtectedStorage::purge();
        engine::FileUtils::getInstance()->setWritablePath("");
    }

    // Closes the store and opens its file again, as the next run of the game would.
    static UserDefault* reopen() {
        // purge drops whatever was not flushed, so the new instance shows the file's contents.
        // Earlier pointers are stale after this.
        UserDefault::purge();
        return UserDefault::getInstance();
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

// "" for anything but a regular file.
std::string readFile(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return "";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Step = std::function<void(UserDefault*)>;

// One row of a table: set stores values and check reads them back. check runs several times on
// different instances, so it must not change the store.
struct TypedCase {
    const char* name;
    Step set;
    Step check;
};

TEST_F(StoreTest, TypedValuesReadBackBeforeFlushAfterFlushAndAfterReopen) {
    // Closes a quoted string and a statement early if it is ever pasted into SQL instead of being
    // bound.
    const std::string sqlLike = "k'); DROP TABLE entries; --";
    // Where a default is given it differs from the stored value, such as 7 against INT_MIN or true
    // against a stored false, so a lost key cannot pass. Floats are compared exactly, so 0.1f has
    // to come back with the same bits.
    const TypedCase cases[] = {
        {"integer extremes",
         [](UserDefault* s) {
             s->setIntegerForKey("min", INT_MIN);
             s->setIntegerForKey("max", INT_MAX);
         },
         [](UserDefault* s) {
             EXPECT_EQ(s->getIntegerForKey("min", 7), INT_MIN);
             EXPECT_EQ(s->getIntegerForKey("max", 7), INT_MAX);
         }},
        {"booleans, false unlike absent",
         [](UserDefault* s) {
             s->setBoolForKey("yes", true);
             s->setBoolForKey("no", false);
         },
         [](UserDefault* s) {
             EXPECT_TRUE(s->getBoolForKey("yes", false));
             EXPECT_FALSE(s->getBoolForKey("no", true));
         }},
        {"float kept to the bit",
         [](UserDefault* s) {
             s->setFloatForKey("f", 0.1f);
             s->setFloatForKey("tiny", -1e-30f);
         },
         [](UserDefault* s) {
             EXPECT_EQ(s->getFloatForKey("f"), 0.1f);
             EXPECT_EQ(s->getFloatForKey("tiny"), -1e-30f);
         }},
        {"double kept to the bit",
         [](UserDefault* s) {
             s->setDoubleForKey("d", 0.1);
             s->setDoubleForKey("big", 1e308);
         },
         [](UserDefault* s) {
             EXPECT_EQ(s->getDoubleForKey("d"), 0.1);
             EXPECT_EQ(s->getDoubleForKey("big"), 1e308);
         }},
        {"texts: empty, UTF-8, a zero byte",
         [](UserDefault* s) {
             s->setStringForKey("empty", "");
             s->setStringForKey("zh", "你好");
             // Built with its length, 3, as the literal alone would stop at the zero.
             s->setStringForKey("nul", std::string("a\0b", 3));
         },
         [](UserDefault* s) {
             EXPECT_EQ(s->getStringForKey("empty", "default"), "");
             EXPECT_EQ(s->getStringForKey("zh"), "你好");
             EXPECT_EQ(s->getStringForKey("nul"), std::string("a\0b", 3));
         }},
        {"key and value that look like SQL",
         [sqlLike](UserDefault* s) { s->setStringForKey(sqlLike, sqlLike); },
         [sqlLike](UserDefault* s) {
             EXPECT_EQ(s->getStringForKey(sqlLike), sqlLike);
             EXPECT_EQ(s->getStringForKey("other", "none"), "none");
         }},
        {"a key set again takes the new type",
         [](UserDefault* s) {
             // The second set has to replace the type along with the value; a leftover integer
             // type would misread "five".
             s->setIntegerForKey("k", 5);
             s->setStringForKey("k", "five");
         },
         [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "five"); }},
        {"absent keys give the caller's default", [](UserDefault*) {},
         [](UserDefault* s) {
             EXPECT_EQ(s->getIntegerForKey("none", -4), -4);
             EXPECT_TRUE(s->getBoolForKey("none", true));
             EXPECT_EQ(s->getDoubleForKey("none", 2.5), 2.5);
             EXPECT_EQ(s->getStringForKey("none", "d"), "d");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file stays the same from case to case, so the keys of earlier cases are still in it.
        UserDefault* store = reopen();
        c.set(store);
        {
            // At this stage the values can come only from memory, as nothing has been written yet.
            SCOPED_TRACE("set, not flushed");
            c.check(store);
        }
        store->flush();
        {
            SCOPED_TRACE("flushed");
            c.check(store);
        }
        SCOPED_TRACE("reopened");
        c.check(reopen());
    }
    // Ordinary use must log nothing. The message after << is evaluated on failure alone, when
    // there is a first line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(StoreTest, ReadWithAnotherTypeConvertsOrGivesTheDefault) {
    // A text converts only as a whole: "12" gives 12, but "12abc" gives the default 7. Numbers
    // outside int give the default too: 3000000000 is above 2147483647. Doubles are cut toward
    // zero, 3.9 to 3 and -3.9 to -3. As text, 0.1f takes nine significant digits, 0.100000001,
    // which is enough to restore the same float.
    const TypedCase cases[] = {
        {"text \"12\" as integer", [](UserDefault* s) { s->setStringForKey("k", "12"); },
         [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k", 7), 12); }},
        {"text \"-3\" as double", [](UserDefault* s) { s->setStringForKey("k", "-3"); },
         [](UserDefault* s) { EXPECT_EQ(s->getDoubleForKey("k", 7), -3.0); }},
        {"text \"12abc\" as integer", [](UserDefault* s) { s->setStringForKey("k", "12abc"); },
         [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k", 7), 7); }},
        {"text beyond int", [](UserDefault* s) { s->setStringForKey("k", "3000000000"); },
         [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k", 7), 7); }},
        {"empty text as float", [](UserDefault* s) { s->setStringForKey("k", ""); },
         [](UserDefault* s) { EXPECT_EQ(s->getFloatForKey("k", 7), 7.0f); }},
        {"text \"0.5\" as float", [](UserDefault* s) { s->setStringForKey("k", "0.5"); },
         [](UserDefault* s) { EXPECT_EQ(s->getFloatForKey("k", 7), 0.5f); }},
        {"text \"true\" as boolean", [](UserDefault* s) { s->setStringForKey("k", "true"); },
         [](UserDefault* s) { EXPECT_TRUE(s->getBoolForKey("k", false)); }},
        {"text \"yes\" as boolean", [](UserDefault* s) { s->setStringForKey("k", "yes"); },
         [](UserDefault* s) { EXPECT_TRUE(s->getBoolForKey("k", true)); }},
        {"double 3.9 as integer", [](UserDefault* s) { s->setDoubleForKey("k", 3.9); },
         [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k", 7), 3); }},
        {"double -3.9 as integer", [](UserDefault* s) { s->setDoubleForKey("k", -3.9); },
         [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k", 7), -3); }},
        {"double beyond int", [](UserDefault* s) { s->setDoubleForKey("k", 1e12); },
         [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k", 7), 7); }},
        {"integer as double", [](UserDefault* s) { s->setIntegerForKey("k", 5); },
         [](UserDefault* s) { EXPECT_EQ(s->getDoubleForKey("k"), 5.0); }},
        {"integer as text", [](UserDefault* s) { s->setIntegerForKey("k", -42); },
         [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "-42"); }},
        {"integer 0 as boolean", [](UserDefault* s) { s->setIntegerForKey("k", 0); },
         [](UserDefault* s) { EXPECT_FALSE(s->getBoolForKey("k", true)); }},
        {"boolean as integer", [](UserDefault* s) { s->setBoolForKey("k", true); },
         [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k"), 1); }},
        {"boolean as text", [](UserDefault* s) { s->setBoolForKey("k", false); },
         [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "false"); }},
        {"float as text", [](UserDefault* s) { s->setFloatForKey("k", 0.1f); },
         [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "0.100000001"); }},
        {"double as text", [](UserDefault* s) { s->setDoubleForKey("k", 0.5); },
         [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "0.5"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the key "k", so each set also has to replace the previous case's value
        // and type.
        UserDefault* store = reopen();
        c.set(store);
        c.check(store);
        store->flush();
        // Checked again from the file: the conversion must not depend on the value still being
        // held in memory.
        c.check(reopen());
    }
}

// The child sets, flushes part of it, sets more and dies without flushing.
TEST_F(StoreTest, ProcessKilledBetweenSetAndFlushLeavesTheFlushedState) {
    const struct {
        const char* name;
        // Ends the child without giving the store a chance to write: _exit skips exit handlers and
        // destructors, and SIGKILL cannot be handled.
        void (*die)();
    } deaths[] = {
        {"_exit", [] { _exit(0); }},
        {"SIGKILL", [] { raise(SIGKILL); }},
    };
    for (const auto& death : deaths) {
        SCOPED_TRACE(death.name);
        // Closing before the fork keeps the child from inheriting an open SQLite connection;
        // removing the file makes each case start empty.
        UserDefault::purge();
        std::remove(UserDefault::filePath().c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            UserDefault* store = UserDefault::getInstance();
            store->setIntegerForKey("a", 1);
            store->setStringForKey("b", "flushed");
            store->flush();
            // From here on nothing is flushed: a changed number, a changed text and a new key,
            // none of which may reach the file.
            store->setIntegerForKey("a", 2);
            store->setStringForKey("b", "lost");
            store->setBoolForKey("c", true);
            if (store->getIntegerForKey("a") != 2) _exit(3); // reads see the unflushed value
            death.die();
            // Reached only if die returned; the code 4 then fails the parent's check.
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Status 0 or SIGKILL are the two intended deaths. Codes 3 and 4 and any other signal stop
        // the test with the raw status.
        ASSERT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            << "child status " << status;
        UserDefault* store = UserDefault::getInstance();
        // The file holds the state of the one flush: a is 1, not 2, and c was never written.
        EXPECT_EQ(store->getIntegerForKey("a"), 1);
        EXPECT_EQ(store->getStringForKey("b"), "flushed");
        EXPECT_EQ(store->getStringForKey("c", "absent"), "absent");
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The application object as the engine sees it; nothing of the game.
struct IdleApplication : engine::Application {
    bool launch() override { return true; }
};

// What happens between setting a value without a flush and the SIGKILL of
// the child, and whether the value reads back in the next process.
TEST_F(StoreTest, AValueSetIsOnFileOnceItsFrameEnds) {
    const struct {
        const char* name;
        // Runs in the child after the unflushed sets; what it does decides whether they reach the
        // file.
        void (*then)();
        // True when the values set after the flush must be found by the parent.
        bool kept;
    } cases[] = {
        {"its frame ends", [] { engine::Director::getInstance()->mainLoop(1.0f / 60); }, true},
        {"the application goes to the background",
         [] {
             IdleApplication app;
             app.enterBackground();
         },
         true},
        {"the process exits", [] { std::exit(0); }, true},
        {"killed before its frame ends", [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::purge();
        std::remove(UserDefault::filePath().c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            UserDefault* store = UserDefault::getInstance();
            store->setIntegerForKey("a", 1);
            // Gives the file a known older state, so a value that is lost shows as 1 and not as a
            // missing key.
            store->flush();
            store->setIntegerForKey("a", 2);
            store->setStringForKey("b", "set");
            c.then();
            // Kills the child at once, so no exit handler can write the values in place of the
            // step being tested. The std::exit case does not get this far.
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Exit status 0 comes from the std::exit case; the others end by SIGKILL.
        ASSERT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            << "child status " << status;
        UserDefault* store = UserDefault::getInstance();
        // The changed key and the new key share one fate: 2 and "set", or 1 and "absent".
        EXPECT_EQ(store->getIntegerForKey("a"), c.kept ? 2 : 1);
        EXPECT_EQ(store->getStringForKey("b", "absent"), c.kept ? "set" : "absent");
    }
}

// Another connection holds the file's write lock for a few frames.
TEST_F(StoreTest, ACommitThatFailsKeepsItsValuesPendingForALaterFrame) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("a", 1);
    store->flush();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(UserDefault::filePath().c_str(), &other), SQLITE_OK);
    // Takes the write lock and changes nothing, so a commit by the store has to fail until the
    // COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setIntegerForKey("a", 2);
    // The counter belongs to the class and not to this store, so it is compared with its value
    // here.
    const unsigned flushes = UserDefault::flushCount();
    for (int i = 0; i < 3; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    // Reads still give the pending value while the file holds 1.
    EXPECT_EQ(store->getIntegerForKey("a"), 2);
    // Tried every frame, logged once.
    EXPECT_EQ(log.lines().size(), 1u);
    // Attempts that fail are not counted as flushes.
    EXPECT_EQ(UserDefault::flushCount(), flushes);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // No value is set again: the frame has to write the one still pending from before.
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    // Reopening drops pending values, so a 2 read here was really committed.
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 2);
}

TEST_F(StoreTest, PurgeDropsUnflushedValuesAndReopenShowsTheLastFlush) {
    // Other tests in the process add to the same count, so only the difference is checked.
    const unsigned flushesBefore = UserDefault::flushCount();
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("a", 1);
    store->flush();
    store->setIntegerForKey("a", 2);
    store->setIntegerForKey("b", 2);
    store->flush();
    // Set after the second flush and lost at reopen: a falls back from 3 to 2, and c, which was in
    // no flush, gives the default -1.
    store->setIntegerForKey("a", 3);
    store->setIntegerForKey("c", 3);
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("a"), 2);
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
    EXPECT_EQ(store->getIntegerForKey("c", -1), -1);
    // Two calls of flush, two counted; closing the store adds none.
    EXPECT_EQ(UserDefault::flushCount(), flushesBefore + 2);
}

// Reads four bytes, most significant first: 00 00 10 00 gives 4096. The caller must make sure that
// at + 4 lies within bytes.
unsigned bigEndianAt(const std::string& bytes, std::size_t at) {
    unsigned n = 0;
    // Without the cast a byte such as 0xFF could be sign-extended and overwrite the bits already
    // gathered.
    for (std::size_t i = at; i < at + 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[i]);
    return n;
}

// Committed write transactions in the file's write-ahead log: frames of the
// log's salts (header bytes 16..23) whose commit field (frame bytes 4..7) is set.
unsigned changeCounter(const std::string& path) {
    const std::string bytes = readFile(path + "-wal");
    // The log begins with a 32-byte header. A log that is missing reads as "" and so counts 0
    // commits.
    if (bytes.size() < 32) return 0;
    // A frame is a 24-byte header and one page, whose size stands in bytes 8..11 of the log's
    // header: 24 + 4096 = 4120.
    const std::size_t frame = 24 + bigEndianAt(bytes, 8);
    unsigned commits = 0;
    // The bound takes whole frames only, so a frame cut off at the end of the file is not read.
    for (std::size_t at = 32; at + frame <= bytes.size(); at += frame) {
        // Frames with other salts are left from an earlier use of the same log file; the current
        // ones end here.
        if (bigEndianAt(bytes, at + 8) != bigEndianAt(bytes, 16) ||
            bigEndianAt(bytes, at + 12) != bigEndianAt(bytes, 20))
            break;
        // The field is set on the last frame of a transaction, so one that wrote several pages
        // still counts once.
        commits += bigEndianAt(bytes, at + 4) != 0 ? 1 : 0;
    }
    return commits;
}

TEST_F(StoreTest, FlushWritesEveryPendingChangeInOneTransaction) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("first", 1);
    store->flush();
    const unsigned before = changeCounter(UserDefault::filePath());
    // Makes sure the count really reads a log; with 0 before and after, the comparisons below
    // would say little.
    ASSERT_GT(before, 0u);
    // Twenty new keys and one replaced: 21 changes that must add a single commit.
    for (int i = 0; i < 20; ++i) store->setIntegerForKey("k" + std::to_string(i), i);
    store->setStringForKey("first", "replaced");
    store->flush();
    EXPECT_EQ(changeCounter(UserDefault::filePath()), before + 1);
    store->flush(); // nothing pending: nothing written
    EXPECT_EQ(changeCounter(UserDefault::filePath()), before + 1);
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("k19"), 19);
    EXPECT_EQ(store->getStringForKey("first"), "replaced");
}

// Pads to two digits, 7 to key07 and 12 to key12, so for 0..99 each key is 5 bytes long. The
// search for key07's index cell relies on that length.
std::string twoDigitKey(int i) { return (i < 10 ? "key0" : "key") + std::to_string(i); }

// Damaged files, each made in the writable directory under the store's file name.
struct DamagedFile {
    const char* name;
    // Writes the file at path; the store must be closed at that time.
    void (*make)(const std::string& path);
};

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The assertions return from this helper alone; a caller that needs the file has to check for a
// fatal failure itself.
void makeSqliteFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Shared by the tests of both stores. The files run from bytes that are no database at all to a
// valid database whose table merely does not fit, so a check of the file's header would not find
// them all.
const DamagedFile damagedFiles[] = {
    {"garbage bytes",
     [](const std::string& path) {
         std::string bytes(8192, '\0');
         unsigned x = 12345;
         // A fixed starting number makes the same bytes on every run. Each byte comes from bits
         // 16..23, since the low bits of such a generator repeat quickly.
         for (auto& b : bytes) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
         writeBytes(path, bytes);
     }},
    {"a short text", [](const std::string& path) { writeBytes(path, "not a database\n"); }},
    {"SQLite file without the table",
     [](const std::string& path) {
         makeSqliteFile(path, "CREATE TABLE other (x); INSERT INTO other VALUES (1);");
     }},
    {"SQLite file whose table lacks a column",
     [](const std::string& path) { makeSqliteFile(path, "CREATE TABLE entries (key TEXT);"); }},
    {"SQLite file with a damaged page",
     [](const std::string& path) {
         makeSqliteFile(path, "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                              "NULL, value); CREATE TABLE filler (x);");
         std::string bytes = readFile(path);
         // The second page has to exist, or the loop below would have nothing to damage.
         ASSERT_GT(bytes.size(), 4096u);
         // The first page, with the schema, and the first 8 bytes of the second stay whole. The
         // file therefore still opens and shows the right table, and the damage appears only when
         // the later pages are read.
         for (size_t i = 4096 + 8; i < bytes.size(); ++i) bytes[i] = '\xA5';
         writeBytes(path, bytes);
     }},
    {"SQLite file whose table has no unique key",
     [](const std::string& path) {
         // The columns are right, but nothing stops two rows from having the same key.
         makeSqliteFile(path, "CREATE TABLE entries (key TEXT NOT NULL, type TEXT NOT NULL, value);"
                              "INSERT INTO entries VALUES ('a', 'integer', 1);");
     }},
};

TEST_F(StoreTest, UnusableFileIsLoggedMovedAsideAndReplacedByAnEmptyStore) {
    for (const auto& damaged : damagedFiles) {
        SCOPED_TRACE(damaged.name);
        // Closes the store of the previous round, so the damaged file is put in place while nobody
        // has it open.
        UserDefault::purge();
        const std::string path = UserDefault::filePath();
        damaged.make(path);
        // Read before the store opens, to show that the file set aside is the damaged one byte for
        // byte.
        const std::string original = readFile(path);
        log.clear();

        UserDefault* store = UserDefault::getInstance();
        EXPECT_TRUE(log.contains("UserDefault.sqlite") && log.contains("moved aside"))
            << (log.lines().empty() ? "nothing logged" : log.lines().front());
        struct stat st {};
        ASSERT_EQ(stat((path + ".corrupt").c_str(), &st), 0);
        EXPECT_EQ(readFile(path + ".corrupt"), original);

        // The replacement starts empty: even the last file's readable row for "a" is not carried
        // over.
        EXPECT_EQ(store->getIntegerForKey("a", -1), -1);
        store->setIntegerForKey("a", 5);
        store->flush();
        EXPECT_EQ(reopen()->getIntegerForKey("a", -1), 5);

        UserDefault::purge();
        // With .corrupt gone the next round's file gets that name again instead of a numbered one.
        std::filesystem::remove_all(path + ".corrupt");
        std::remove(path.c_str());
    }
}

TEST_F(StoreTest, SecondDamagedFileKeepsTheFirstAside) {
    const std::string path = UserDefault::filePath();
    writeBytes(path, "first damaged file");
    // Called for the opening alone, which moves the first file aside and puts an empty store in
    // its place.
    UserDefault::getInstance();
    UserDefault::purge();
    // Overwrites the fresh store with the second damaged file while it is closed.
    writeBytes(path, "second damaged file");
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    EXPECT_EQ(readFile(path + ".corrupt"), "first damaged file");
    // The second file gets a number because .corrupt is taken; the first must not be overwritten.
    EXPECT_EQ(readFile(path + ".corrupt.2"), "second damaged file");
}

TEST_F(StoreTest, UnusableProtectedFileIsMovedAsideToo) {
    for (const auto& damaged : damagedFiles) {
        SCOPED_TRACE(damaged.name);
        ProtectedStorage::purge();
        const std::string path = ProtectedStorage::filePath();
        damaged.make(path);
        // Cleared in each round, so the messages checked below belong to this file.
        log.clear();

        ProtectedStorage* store = ProtectedStorage::getInstance();
        EXPECT_TRUE(log.contains("protected.sqlite") && log.contains("moved aside"));
        struct stat st {};
        EXPECT_EQ(stat((path + ".corrupt").c_str(), &st), 0);
        EXPECT_FALSE(store->contains("k"));
        store->set("k", "v");
        // Closing without a flush is enough here, as each set of this store is committed at once.
        ProtectedStorage::purge();
        EXPECT_EQ(ProtectedStorage::getInstance()->get("k"), "v");

        ProtectedStorage::purge();
        std::filesystem::remove_all(path + ".corrupt");
        std::remove(path.c_str());
    }
}

// Neither damaged nor someone else's: the file stays where it is and the
// store, saying so, runs on what it can read.
TEST_F(StoreTest, AFileThatCannotBeOpenedIsNotMovedAside) {
    for (const bool protectedStore : {false, true}) {
        SCOPED_TRACE(protectedStore ? "protected storage" : "key-value store");
        const std::string path =
            protectedStore ? ProtectedStorage::filePath() : UserDefault::filePath();
        // A directory under the file's name makes the opening fail for every user, root included,
        // unlike a file mode.
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        log.clear();
        if (protectedStore) {
            ProtectedStorage::getInstance()->set("k", "v");
            // Nothing can reach the disk, so the value is served from memory for as long as the
            // store is open.
            EXPECT_EQ(ProtectedStorage::getInstance()->get("k"), "v");
        } else {
            UserDefault::getInstance()->setIntegerForKey("a", 5);
            UserDefault::getInstance()->flush();
            EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("a"), 5);
        }
        EXPECT_TRUE(log.contains("cannot be opened")) << log.lines().front();
        EXPECT_FALSE(log.contains("moved aside"));
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
        // Both stores are closed before the directory is removed, so that the next round opens
        // anew.
        UserDefault::purge();
        ProtectedStorage::purge();
        std::filesystem::remove_all(path);
    }
}

// Read-only by its mode (not for root, whom no mode stops): the values are
// read, nothing is moved, and the log says that what is set is not kept.
TEST_F(StoreTest, AReadOnlyFileIsReadWhereItIs) {
    // Root could write the file in spite of its mode, and the store would then not be read-only.
    if (geteuid() == 0) GTEST_SKIP() << "file modes do not stop root";
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    UserDefault::getInstance()->flush();
    UserDefault::purge();
    // The mode is changed while the store is closed, as it takes effect at the next opening.
    ASSERT_EQ(chmod(UserDefault::filePath().c_str(), 0444), 0);
    log.clear();
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("a"), 1);
    EXPECT_TRUE(log.contains("read-only"));
    store->setIntegerForKey("a", 2);
    store->flush();
    // The flush cannot write the 2, yet this process goes on reading it.
    EXPECT_EQ(store->getIntegerForKey("a"), 2);
    EXPECT_FALSE(std::filesystem::exists(UserDefault::filePath() + ".corrupt"));
}

// The store's file holding key00..key19 = 0..19, as the store wrote it.
void writeTwentyValues() {
    UserDefault* store = UserDefault::getInstance();
    for (int i = 0; i < 20; ++i) store->setIntegerForKey(twoDigitKey(i), i);
    store->flush();
    // Closing folds the write-ahead log into the main file, so the damage is done to a file that
    // is complete by itself.
    UserDefault::purge();
}

struct DamagedStore {
    const char* name;
    void (*damage)(const std::string& path); // applied to the file of writeTwentyValues
    bool lockedWhileOpening;                 // another connection holds the file meanwhile
    // Expected both of the log message and of the .corrupt file.
    bool movedAside;
    bool valuesKept; // the twenty values read back after the first flush
};

// Each file opens, takes a flush of key07 and a new key, and then reads back
// what could be read of it; every later flush lands.
TEST_F(StoreTest, DamagedFilesKeepWhatCanBeReadAndLaterFlushesLand) {
    // A file can be moved aside and still keep its values: what is readable is carried into the
    // new one. The foreign table is the exception; its key00 is not taken over. The empty and the
    // locked file are not damaged and stay in place.
    const DamagedStore cases[] = {
        {"a write version SQLite does not know",
         [](const std::string& path) {
             std::string bytes = readFile(path);
             // Byte 18 of the database header is the write version; SQLite knows 1 and 2.
             bytes[18] = 3; // read-only to SQLite, though quick_check passes
             writeBytes(path, bytes);
         },
         false, true, true},
        {"a flipped byte in the key's index page",
         [](const std::string& path) {
             std::string bytes = readFile(path);
             // The index cell of key07: record header size, the key's type (a
             // 5-byte text), the row id's type; its last copy is the index's.
             const auto at = bytes.rfind(std::string("\x03\x17\x01key07", 8));
             // Without the cell there is nothing to flip, and the case would run on a whole file.
             ASSERT_NE(at, std::string::npos);
             // A text of n bytes has the type 2n + 13, so 5 bytes give 23 = 0x17. With the top bit
             // set, 0x97, the number runs on into the next byte and the cell no longer describes
             // key07.
             bytes[at + 1] ^= '\x80';
             writeBytes(path, bytes);
         },
         false, true, true},
        {"a foreign table without its unique key",
         [](const std::string& path) {
             // The twenty values go first, so the table can be created in a new file.
             std::remove(path.c_str());
             makeSqliteFile(path, "CREATE TABLE entries (key TEXT NOT NULL, type TEXT NOT NULL, "
                                  "value); INSERT INTO entries VALUES ('key00', 'integer', 0);");
         },
         false, true, false},
        {"an empty file", [](const std::string& path) { writeBytes(path, ""); }, false, false,
         false},
        {"a file another connection holds locked", [](const std::string&) {}, true, false, true},
    };
    for (const DamagedStore& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = UserDefault::filePath();
        writeTwentyValues();
        c.damage(path);
        // An assertion that fails inside damage leaves only that function, so the test has to stop
        // here by itself.
        if (testing::Test::HasFatalFailure()) return;
        log.clear();

        sqlite3* other = nullptr;
        if (c.lockedWhileOpening) {
            ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
            // Through the write-ahead log a writer's lock leaves readers be:
            // only a connection in exclusive locking mode keeps them out.
            ASSERT_EQ(sqlite3_exec(other,
                                   "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                   "UPDATE entries SET value = value WHERE key = 'key00'",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        UserDefault* store = UserDefault::getInstance();
        // The store opened while the lock was held. It is released before the first flush, which
        // must then write to the file that was in use.
        if (other) {
            EXPECT_TRUE(log.contains("cannot be used now"));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        // key07 is the key whose index entry one case damages, so replacing it goes through the
        // repaired index.
        store->setIntegerForKey("key07", 107);
        store->setStringForKey("new", "first");
        store->flush();

        store = reopen();
        // The log was cleared before the first opening, so it covers both openings and the flush
        // between them.
        EXPECT_EQ(log.contains("moved aside"), c.movedAside);
        EXPECT_EQ(std::filesystem::exists(path + ".corrupt"), c.movedAside);
        EXPECT_EQ(store->getIntegerForKey("key07"), 107);
        EXPECT_EQ(store->getStringForKey("new"), "first");
        for (int i = 0; i < 20; ++i)
            if (i != 7) {
                // For key12 this expects 12 where the values are kept and -1, the default, where
                // they are not.
                EXPECT_EQ(store->getIntegerForKey(twoDigitKey(i), -1), c.valuesKept ? i : -1) << i;
            }
        for (const char* later : {"second", "third"}) {
            UserDefault::getInstance()->setStringForKey("new", later);
            UserDefault::getInstance()->flush();
            // Read through a new instance each time, so every later flush is checked from the
            // file.
            EXPECT_EQ(reopen()->getStringForKey("new"), later);
        }

        UserDefault::purge();
        // The next case needs both names free: a leftover .corrupt would make its check for a
        // moved file meaningless.
        for (const std::string& file : {path, path + ".corrupt"})
            for (const char* suffix : {"", "-journal"}) std::remove((file + suffix).c_str());
    }
}

struct DamagedLog {
    const char* name;
    void (*damage)(std::string& log); // the log left after two flushes
    bool movedAside;
    bool secondFlushKept; // key10..key19; key00..key09 are kept unless moved aside
};

// A store left with its write-ahead log as a killed process leaves it, after
// a flush of key00..key09 and one of key10..key19; then the log is cut or
// damaged. A log that only ends early reads as a kill in the middle of a
// commit; damage before a commit moves the file aside with its log.
TEST_F(StoreTest, AWriteAheadLogCutShortOrDamagedOpens) {
    // The frames' checksums build on each other, so a bad byte spoils its own frame and those
    // after it. In the last frame that costs the second flush alone; in the first it takes every
    // commit. Cutting 100 bytes stays inside the last frame, which has 4120. Byte 9 is part of the
    // page size in the header and turns 00 00 10 00 into 00 10 10 00.
    const DamagedLog cases[] = {
        {"left as it was", [](std::string&) {}, false, true},
        {"cut short in its last frame", [](std::string& log) { log.resize(log.size() - 100); },
         false, false},
        {"a flipped byte in its last frame", [](std::string& log) { log[log.size() - 50] ^= 1; },
         false, false},
        {"a flipped byte in its first frame", [](std::string& log) { log[32 + 24 + 100] ^= 1; },
         true, false},
        {"a damaged header", [](std::string& log) { log[9] ^= 0x10; }, true, false},
    };
    for (const DamagedLog& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = UserDefault::filePath();
        UserDefault* store = UserDefault::getInstance();
        // The opening's own commit, which begins the log.
        const unsigned opened = changeCounter(path);
        for (int i = 0; i < 20; ++i) {
            store->setIntegerForKey(twoDigitKey(i), i);
            // Two commits, after key09 and after key19, so damage to the end of the log can cost
            // the second and spare the first.
            if (i == 9 || i == 19) store->flush();
        }
        // The files as they stand now, before closing folds the log into the file.
        const std::string file = readFile(path);
        std::string wal = readFile(path + "-wal");
        // The header and more than two frames of 24 + 4096 bytes: 32 + 2 * 4120 = 8272. Smaller
        // logs would put the damaged places in the wrong frames.
        ASSERT_GT(wal.size(), 32u + 2 * 4120u);
        // One commit for each flush on top of the opening's own; otherwise the expected losses
        // below would not hold.
        ASSERT_EQ(changeCounter(path), opened + 2);
        // Closes the store, which changes both files; the copies read above are then written back
        // to bring about the state of a killed process.
        UserDefault::purge();
        // The shared index belongs to the closed store. Without it SQLite has to rebuild the index
        // from the log, which is where the damage is found.
        std::remove((path + "-shm").c_str());
        writeBytes(path, file);
        c.damage(wal);
        writeBytes(path + "-wal", wal);
        log.clear();

        store = UserDefault::getInstance();
        EXPECT_EQ(log.contains("write-ahead log") && log.contains("moved aside"), c.movedAside);
        EXPECT_EQ(std::filesystem::exists(path + ".corrupt"), c.movedAside);
        // The log has to move along with its file: left behind, it would be applied to the new
        // store.
        EXPECT_EQ(std::filesystem::exists(path + ".corrupt-wal"), c.movedAside);
        for (int i = 0; i < 20; ++i) {
            // With the log cut short, key03 reads 3 and key12 reads -1. With a bad first frame the
            // file is moved aside and both read -1.
            const bool kept = i < 10 ? !c.movedAside : c.secondFlushKept;
            EXPECT_EQ(store->getIntegerForKey(twoDigitKey(i), -1), kept ? i : -1) << i;
        }
        // After any of these openings the store must take a new flush and keep it.
        store->setStringForKey("later", c.name);
        store->flush();
        EXPECT_EQ(reopen()->getStringForKey("later"), c.name);

        UserDefault::purge();
        for (const std::string& name : {path, path + ".corrupt"})
            for (const char* suffix : {"", "-wal", "-shm"}) std::remove((name + suffix).c_str());
    }
}

// A child sets and flushes as fast as it can and is killed at a random
// moment; whatever it reported as flushed reads back, and the file is never
// taken for damaged.
TEST_F(StoreTest, KilledAtRandomPointsNoFlushedValueIsLost) {
    // The fixed seed repeats the same pauses, though where the child stands when it is killed
    // still depends on the machine.
    std::mt19937 random(20261226);
    // Microseconds, so a child lives for up to about 6 ms: some die while opening the file, others
    // after a number of flushes.
    std::uniform_int_distribution<int> pause(0, 6000);
    // The highest number reported in any round so far. The file is kept between rounds, so this
    // must hold from one to the next.
    int flushedSoFar = 0;
    for (int round = 0; round < 300; ++round) {
        // The child sends the numbers it has flushed through this pipe; what it wrote stays
        // readable after it is killed.
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        // Output still buffered would be copied into the child and could be printed twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(reports[0]);
            UserDefault* store = UserDefault::getInstance();
            // Goes on after the last number in the file, so the keys run without gaps across the
            // rounds.
            for (int n = store->getIntegerForKey("last", 0) + 1;; ++n) {
                store->setIntegerForKey("k" + std::to_string(n), n);
                store->setIntegerForKey("last", n);
                store->flush();
                // Reported after flush has returned, so every number the parent reads was
                // committed before it.
                if (write(reports[1], &n, sizeof n) != sizeof n) _exit(3);
            }
        }
        // The parent's copy of the writing end must be closed, or the reading loop below would
        // wait forever instead of seeing the end.
        close(reports[1]);
        usleep(static_cast<useconds_t>(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Reads until the pipe is empty and closed. A round whose child was killed before its
        // first report leaves flushedSoFar as it was.
        for (int n; read(reports[0], &n, sizeof n) == sizeof n;)
            flushedSoFar = std::max(flushedSoFar, n);
        close(reports[0]);

        UserDefault* store = reopen();
        const int last = store->getIntegerForKey("last", 0);
        // last may be higher: a kill between the commit and the report leaves a flushed number
        // that was not sent.
        ASSERT_GE(last, flushedSoFar) << "round " << round;
        // Checks the newest numbers in each round, from 20 before the highest up to it; going
        // through all of them 300 times is left to the loop at the end.
        for (int n = std::max(1, flushedSoFar - 20); n <= flushedSoFar; ++n)
            ASSERT_EQ(store->getIntegerForKey("k" + std::to_string(n), -1), n) << "round " << round;
        // Closed before the next fork, so no child inherits an open connection.
        UserDefault::purge();
        ASSERT_FALSE(std::filesystem::exists(UserDefault::filePath() + ".corrupt"));
    }
    UserDefault* store = reopen();
    // Each number ever reported, from the first round on, must still be there after all the kills.
    for (int n = 1; n <= flushedSoFar; ++n)
        ASSERT_EQ(store->getIntegerForKey("k" + std::to_string(n), -1), n);
    // Were every child killed before its first flush, the loops above would have checked nothing.
    EXPECT_GT(flushedSoFar, 0) << "no child got as far as a flush";
}

} // namespace
