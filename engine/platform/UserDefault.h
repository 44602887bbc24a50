// The key-value store: typed values by key in one SQLite file in the
// writable directory. Values set wait in memory and are committed together,
// in one transaction: by flush() at once, else at the end of the frame in
// which they were set, when the application goes to the background and when
// the process exits. A process killed in the middle of a frame loses only
// what that frame set. Commits go through SQLite's write-ahead log and wait
// for no disk; a log found damaged at opening counts as a damaged file. A file SQLite finds damaged
// at opening is logged, moved aside and replaced by an empty store; one found damaged by a commit
// is replaced by a new file holding what could be read of it and the pending
// values. A file that is only locked, read-only or unopenable stays in place
// (see SqliteFile).
//
// Each value keeps the type it was set with. Read with another type it
// converts where the meaning is plain, else gives the default: numbers and
// booleans convert among themselves (a real to an integer drops its fraction,
// one outside int gives the default); a text reads as a number or boolean only
// when it is exactly one ("12", "-3", "0.5", "true", "false", "1", "0"); a
// number reads as its decimal text, a boolean as "true" or "false".
#pragma once

#include <memory>
#include <string>

namespace engine {

class UserDefault {
public:
    // Opens the store file on first use.
    static UserDefault* getInstance();
    // Closes the store (unflushed values are dropped) so that the next
    // getInstance() opens the file again, as a new process would.
    static void purge();
    // The store's file: "<writable directory>/UserDefault.sqlite".
    static std::string filePath();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    float getFloatForKey(const std::string& key, float defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    void flush();
    // Flushes since the process started, for tests.
    static unsigned flushCount();
    // Commit what is pending without counting as a flush; neither opens the
    // store, and a failed commit keeps the values pending for the next one.
    // The application calls the first when it goes to the background (and
    // exit does); it waits for another connection's lock as a flush does.
    static void commitPending();
    // The director's, at the end of every frame: another connection's lock
    // makes it give up at once, and the next frame tries again.
    static void commitAtFrameEnd();

    ~UserDefault();

private:
    UserDefault();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
