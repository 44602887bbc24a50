// The settings store: the base64 codec that is its stored form, every key as
// the next run of the game reads it, the password in protected storage, the
// timed items' boundary and the player's keys while a friend's city is shown.
#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

using engine::ProtectedStorage;
using engine::UserDefault;

namespace {

// Passes the length along with the pointer, so zero bytes inside the text are encoded too.
std::string encode(const std::string& bytes) {
    return zorvSaveData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

struct EncodeCase {
    const char* name;
    std::string bytes;
    std::string text;
};

// Each row goes through both encoders and back through the decoder. A remainder of one byte gives
// two characters and "==", two bytes give three and "=". The long row has 58 digits, so 20 groups
// or 80 characters, enough to show a break if lines were wrapped at 76.
TEST(Base64Codec, EncodesAndDecodesBackEveryLength) {
    const EncodeCase cases[] = {
        {"empty", "", ""},
        {"one trailing byte", "f", "Zg=="},
        {"two trailing bytes", "fo", "Zm8="},
        {"one full group", "foo", "Zm9v"},
        {"group and one byte", "foob", "Zm9vYg=="},
        {"group and two bytes", "fooba", "Zm9vYmE="},
        {"two groups", "foobar", "Zm9vYmFy"},
        {"high bytes", "\xff\xfe\xfd\x80", "//79gA=="},
        {"zero bytes inside", std::string("a\0b", 3), "YQBi"},
        {"UTF-8 text", "金币", "6YeR5biB"},
        {"decimal digits", "25", "MjU="},
        {"negative number", "-5", "LTU="},
        {"zero", "0", "MA=="},
        {"long number, no line breaks",
         "1234567890123456789012345678901234567890123456789012345678",
         "MTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3OA=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.bytes), c.text);
        EXPECT_EQ(myDb::jiami(c.bytes), c.text);
        EXPECT_EQ(zorvParseData(c.text), c.bytes);
    }

    std::string every;
    // The counter is an int because an unsigned char would never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    // 256 bytes are 85 groups of three and one byte more, so 86 groups of four characters.
    EXPECT_EQ(encode(every).size(), 4u * 86);
    EXPECT_EQ(zorvParseData(encode(every)), every);
}

struct DecodeCase {
    const char* name;
    std::string text;
    std::string bytes;
};

// Decoding keeps the bytes completed before the first foreign character. "Zh==" holds 12 bits: the
// first eight are 102, which is "f", and the last four are dropped. A lone sixth of a group, as in
// "Zm9vY", fills no byte. Damaged text therefore gives a shorter or empty result and no error, so
// callers cannot tell it from a short value.
TEST(Base64Codec, DecodingStopsAtPaddingOrOutsideTheAlphabetAndNeverFails) {
    const DecodeCase cases[] = {
        {"no padding, two left", "Zg", "f"},
        {"no padding, three left", "Zm8", "fo"},
        {"one character left adds nothing", "Zm9vY", "foo"},
        {"single character", "Z", ""},
        {"low bits that fill no byte are dropped", "Zh==", "f"},
        {"groups after '=' are ignored", "Zg==Zm9v", "f"},
        {"'=' after a full group", "Zm9v=Zm9v", "foo"},
        {"'=' first", "=Zm9v", ""},
        {"space stops", "Zm9v Zm9v", "foo"},
        {"line break stops", "Zm9v\nYmFy", "foo"},
        {"'-' stops", "Zm9v-YmFy", "foo"},
        {"'_' stops", "Zm9v_YmFy", "foo"},
        {"byte above 127 stops", "Zm\xc3\xa9Zm9v", "f"},
        {"zero byte stops", std::string("Zm9v\0YmFy", 9), "foo"},
        {"nothing decodable", "***", ""},
        {"plain digits are no encoding", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zorvParseData(c.text), c.bytes);
    }
}

// Gives each test an empty store in its own directory and known account values. The purge calls
// drop the loaded stores, so the next access reads the files as a newly started game would.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the purge calls, so that the stores created next open their files in
        // the temporary directory.
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        UserDefault::purge();
        ProtectedStorage::purge();
        Lib::uid = "a";
        // While myUid is empty the keys end in uid; the visit test sets both to see which one
        // counts.
        Lib::myUid = "";
        Lib::uName = "";
        Lib::passWord = "";
        Lib::isGuest = "0";
        Lib::from_sns = "0";
        Lib::isOne = "";
        Lib::vip = 0;
    }
    void TearDown() override {
        // The stores are dropped before the path is changed and before the directory member is
        // destroyed, so none of them outlives its files.
        UserDefault::purge();
        ProtectedStorage::purge();
        engine::FileUtils::getInstance()->setWritablePath("");
        // Takes away the fixed time of the timed-effect test, which would otherwise stay for the
        // tests after it.
        engine::Clock::setWallTime({});
    }

    // Fetched anew at each use; a pointer kept across a purge would belong to the dropped
    // instance.
    static UserDefault* kv() { return UserDefault::getInstance(); }
    // Gives the stored text undecoded. A missing key and an empty value both come back as "".
    static std::string raw(const std::string& key) { return kv()->getStringForKey(key, ""); }

    // Runs the writes in a child process that ends without any clean-up, as a
    // game killed right after them would; what reads back here was flushed.
    static void inChildProcess(void (*writes)()) {
        // The child works on a copy of the memory, so what it does to the Lib and myDb statics
        // never shows up here. The parent can learn the values only from the files.
        pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            writes();
            // _exit runs no exit handlers and no static destructors, so nothing can be flushed
            // late.
            _exit(0);
        }
        int status = 0;
        // Waits for the child to end, so the files are complete before they are read. A signal or
        // a status other than 0 fails the check below.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The parent may have loaded the stores before the fork; dropping them makes it read what
        // the child wrote.
        UserDefault::purge();
        ProtectedStorage::purge();
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

// SetUp does not reset the myDb members, so this has to run before any test in the same process
// that changes them. Keep it first in the fixture.
TEST_F(SettingsStoreTest, StaticsStartAsLoaded) {
    EXPECT_EQ(myDb::jxIndex, -1);
    EXPECT_EQ(myDb::version, "");
    EXPECT_FALSE(myDb::isShipTuTishi);
    EXPECT_EQ(myDb::jiangCount, 0);
    EXPECT_EQ(myDb::count_vipSpeed, 0);
    EXPECT_EQ(myDb::count_vipChoujiang, 0);
    EXPECT_EQ(myDb::vipTime, 0);
    EXPECT_EQ(myDb::time_isIncome + myDb::time_isSpeed + myDb::time_isExp, 0);
    EXPECT_FALSE(myDb::isIncome || myDb::isSpeed || myDb::isExp);
    EXPECT_EQ(myDb::guid, nullptr);
}

// Runs in the child. setDb and setJiang take their values from the statics, which must be set
// beforehand; the other setters take arguments. The three start times differ, so a mix-up of their
// keys would show.
void writeEveryKey() {
    Lib::uid = "10086";
    Lib::isGuest = "2";
    Lib::uName = "快递王";
    Lib::passWord = "pa55";
    Lib::from_sns = "0";
    Lib::vip = 3;
    myDb::setDb();
    myDb::setJx(7);
    myDb::setVersion("1.0.2");
    myDb::setShipTu(true);
    myDb::jiangCount = 2;
    myDb::setJiang();
    myDb::setVipSpeed(4);
    myDb::setVipTime(500123);
    myDb::setVipChoujiang(1);
    myDb::setIsIncome(400001, true);
    myDb::setIsspeed(400002, true);
    myDb::setIsexp(400003, true);
}

struct StoredCase {
    const char* key;
    std::string text; // as the store's text; numbers and booleans as their decimal text
};

TEST_F(SettingsStoreTest, EveryKeyReadsBackInTheNextProcess) {
    inChildProcess(writeEveryKey);

    // The table fixes the stored form that existing files rely on. Most keys end in the user id,
    // but uid, one, jxIndex and vipChoujiang do not. The jxIndex, version and shiptu values are
    // plain text, the others base64: "MTAwODY=" is 10086.
    const StoredCase stored[] = {
        {"uid", "MTAwODY="},
        {"one", "MTAwODY="},
        {"isGuest10086", "Mg=="},
        {"uname10086", "5b+r6YCS546L"},
        {"from10086", "MA=="},
        {"vip10086", "Mw=="},
        {"jxIndex", "7"},
        {"version10086", "1.0.2"},
        {"shiptu10086", "true"},
        {"jiangcount10086", "Mg=="},
        {"vipSpeed10086", "NA=="},
        {"vipTime10086", "NTAwMTIz"},
        {"vipChoujiang", "MQ=="},
        {"time_isIncome10086", "NDAwMDAx"},
        {"time_isSpeed10086", "NDAwMDAy"},
        {"time_isExp10086", "NDAwMDAz"},
        // The password lives only in protected storage.
        {"passWord", ""},
    };
    for (const auto& s : stored) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(raw(s.key), s.text);
    }
    EXPECT_EQ(ProtectedStorage::getInstance()->get("passWord"), "pa55");

    // Has to come before the other getters: it loads the user id that completes their keys. Until
    // then uid is "a" from SetUp, and getVersion would look for "versiona".
    myDb::getDb();
    EXPECT_EQ(Lib::uid, "10086");
    EXPECT_EQ(Lib::isOne, "10086");
    EXPECT_EQ(Lib::passWord, "pa55");
    EXPECT_EQ(Lib::isGuest, "2");
    EXPECT_EQ(Lib::uName, "快递王");
    EXPECT_EQ(Lib::from_sns, "0");
    EXPECT_EQ(Lib::vip, 3);

    myDb::getJx();
    myDb::getVersion();
    myDb::getShipTu();
    myDb::getJiang();
    myDb::getVipSpeed();
    myDb::getVipTime();
    myDb::getVipChoujiang();
    EXPECT_EQ(myDb::jxIndex, 7);
    EXPECT_EQ(myDb::version, "1.0.2");
    EXPECT_TRUE(myDb::isShipTuTishi);
    EXPECT_EQ(myDb::jiangCount, 2);
    EXPECT_EQ(myDb::count_vipSpeed, 4);
    EXPECT_EQ(myDb::vipTime, 500123);
    EXPECT_EQ(myDb::count_vipChoujiang, 1);

    // The password must not appear in any captured line, so a log line added to the load path must
    // not print it.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
}

// A game may be killed right after a setter returns, so each one has to flush by itself. Exactly
// one flush also means that setDb writes its several keys first and flushes once at the end.
TEST_F(SettingsStoreTest, EverySetterFlushesOnceAtOnce) {
    struct Case {
        const char* name;
        void (*set)();
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    const Case cases[] = {
        {"setDb", [] { myDb::setDb(); }},
        {"setJx", [] { myDb::setJx(3); }},
        {"setVersion", [] { myDb::setVersion("1"); }},
        {"setShipTu", [] { myDb::setShipTu(true); }},
        {"setJiang", [] { myDb::setJiang(); }},
        {"setVipSpeed", [] { myDb::setVipSpeed(1); }},
        {"setVipTime", [] { myDb::setVipTime(1); }},
        {"setVipChoujiang", [] { myDb::setVipChoujiang(1); }},
        {"setIsIncome", [] { myDb::setIsIncome(1, true); }},
        {"setIsspeed", [] { myDb::setIsspeed(1, true); }},
        {"setIsexp", [] { myDb::setIsexp(1, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned flushes = UserDefault::flushCount();
        c.set();
        EXPECT_EQ(UserDefault::flushCount(), flushes + 1);
    }
}

// Loading overwrites what SetUp put in place: uid goes from "a" to empty and isGuest from "0" to
// empty. With no user id the key is the bare name, and the missing jxIndex loads as 0, not as the
// -1 it starts with.
TEST_F(SettingsStoreTest, NothingStoredLoadsEmptyAccountAndBareKeys) {
    myDb::getDb();
    EXPECT_EQ(Lib::uid, "");
    EXPECT_EQ(Lib::isOne, "");
    EXPECT_EQ(Lib::passWord, "");
    EXPECT_EQ(Lib::isGuest, "");
    EXPECT_EQ(Lib::uName, "");
    EXPECT_EQ(Lib::from_sns, "");
    EXPECT_EQ(Lib::vip, 0);
    EXPECT_EQ(myDb::myDataKey("vipSpeed"), "vipSpeed");

    myDb::getJx();
    EXPECT_EQ(myDb::jxIndex, 0);
}

struct NumberCase {
    const char* name;
    std::string stored;
    int value;
};

// The text is decoded first and then read up to the first character that is no digit. Plain "42"
// is valid base64 for the byte 227, no digit, and so gives 0. A number too large for an int ends
// at 2147483647.
TEST_F(SettingsStoreTest, StoredNumberIsTheDecimalAtTheStartOfTheDecodedText) {
    const NumberCase cases[] = {
        {"absent", "", 0},
        {"digits", "MjU=", 25},
        {"digits, then other bytes", myDb::jiami("12abc"), 12},
        {"no digit first", myDb::jiami("abc"), 0},
        {"negative", myDb::jiami("-7"), -7},
        {"plain digits, not encoded", "42", 0},
        {"beyond int", myDb::jiami("99999999999"), 2147483647},
    };
    Lib::uid = "9";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv()->setStringForKey("jiangcount9", c.stored);
        myDb::getJiang();
        EXPECT_EQ(myDb::jiangCount, c.value);
    }
}

// An old password is base64 text in the settings file. getDb moves it to protected storage and
// clears the old entry. If protected storage already holds one, that one wins and the old entry is
// still cleared.
TEST_F(SettingsStoreTest, PasswordOfAnEarlierVersionMovesToProtectedStorage) {
    struct Case {
        const char* name;
        std::string protectedBefore; // "" for none
        std::string loaded;
    };
    const Case cases[] = {
        {"only the old entry", "", "old-secret"},
        {"protected storage already holds one", "new-secret", "new-secret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left behind, so that the first row really starts with the
        // old entry alone.
        ProtectedStorage::getInstance()->remove("passWord");
        if (!c.protectedBefore.empty())
            ProtectedStorage::getInstance()->set("passWord", c.protectedBefore);
        kv()->setStringForKey("passWord", myDb::jiami("old-secret"));
        kv()->flush();

        myDb::getDb();
        EXPECT_EQ(Lib::passWord, c.loaded);

        // Dropping both stores straight after the load shows that getDb saved the move itself,
        // without a later setDb.
        UserDefault::purge();
        ProtectedStorage::purge();
        EXPECT_EQ(raw("passWord"), "");
        EXPECT_EQ(ProtectedStorage::getInstance()->get("passWord"), c.loaded);
        // Emptied so that the second load has to bring the password back from protected storage,
        // now that the old entry is gone.
        Lib::passWord = "";
        myDb::getDb();
        EXPECT_EQ(Lib::passWord, c.loaded);
    }
    // "secret" is part of both passwords, so one search covers the two rows.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

// Ties a getter to its key, without the user id, and to the two members it fills, so one loop can
// put the three effects through the same cases.
struct TimedEffect {
    const char* name;
    const char* key;
    void (*get)();
    int* start;
    bool* running;
};

const TimedEffect kEffects[] = {
    {"income", "time_isIncome", myDb::getIsIncome, &myDb::time_isIncome, &myDb::isIncome},
    {"speed", "time_isSpeed", myDb::getIsspeed, &myDb::time_isSpeed, &myDb::isSpeed},
    {"experience", "time_isExp", myDb::getIsexp, &myDb::time_isExp, &myDb::isExp},
};

TEST_F(SettingsStoreTest, TimedEffectRunsForItsDurationAndEndsOneSecondLater) {
    engine::Clock::setWallTime([] { return 1700000000.25; });
    // Taken from diffTime instead of the clock value, so the cases hold whatever that function
    // counts from. The cast drops the quarter second.
    const int now = static_cast<int>(Lib::diffTime());
    struct Case {
        const char* name;
        std::string stored;
        bool running;
        int start; // the member and the stored number after the getter
    };
    // An effect lasts 14400 s, four hours, with the last second included: at 14400 it still runs,
    // at 14401 it is over. A start in the future counts as running, and a start of 0 as not
    // running.
    const Case cases[] = {
        {"started exactly the duration ago", myDb::jiami(Lib::getStr(now - 14400)), true,
         now - 14400},
        {"one second later", myDb::jiami(Lib::getStr(now - 14401)), false, 0},
        {"started just now", myDb::jiami(Lib::getStr(now)), true, now},
        {"start in the future", myDb::jiami(Lib::getStr(now + 3600)), true, now + 3600},
        {"stored start 0", myDb::jiami("0"), false, 0},
        {"nothing stored", "", false, 0},
    };
    Lib::uid = "77";
    for (const auto& e : kEffects) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.name);
            kv()->setStringForKey(std::string(e.key) + "77", c.stored);
            *e.start = -1;
            *e.running = false;
            // Both members were just set to values that a running effect cannot have, so what is
            // read below was written by the getter.
            unsigned flushes = UserDefault::flushCount();
            e.get();
            EXPECT_EQ(*e.running, c.running);
            EXPECT_EQ(*e.start, c.start);
            if (c.running) {
                EXPECT_EQ(raw(std::string(e.key) + "77"), c.stored);
            } else {
                // A getter can write as well: when the effect is not running it stores 0 ("MA==")
                // and flushes, even if the key was missing. A running effect keeps its stored
                // text.
                EXPECT_EQ(raw(std::string(e.key) + "77"), "MA==");
                EXPECT_GT(UserDefault::flushCount(), flushes);
            }
        }
    }
}

// These two pairs are left out of the table of flushing setters: neither setting nor reading the
// sound choice causes a flush.
TEST_F(SettingsStoreTest, SoundChoiceIsNotStored) {
    unsigned flushes = UserDefault::flushCount();
    myDb::setSoundBg(false);
    myDb::setSoundEffect(false);
    myDb::getSoundBg();
    myDb::getSoundEffect();
    EXPECT_EQ(UserDefault::flushCount(), flushes);
}

// During a visit uid is the friend's id while myUid stays the player's. Keys must then be built
// from myUid, and setDb must not save the friend's name, guest state or password as the player's
// own.
TEST_F(SettingsStoreTest, FriendsCityOnScreenKeepsThePlayersAccountAndKeys) {
    Lib::myUid = Lib::uid = "100";
    Lib::uName = "me";
    Lib::passWord = "my-pass";
    Lib::isGuest = "2";
    Lib::vip = 1;
    myDb::setDb();

    // A visit: the city documents and these account texts are the friend's.
    Lib::uid = "200";
    Lib::uName = "friend";
    Lib::passWord = "friend-pass";
    Lib::isGuest = "0";
    Lib::vip = 2; // the player's own, bought during the visit
    // Called with the friend's texts in place. Of the values changed here only vip may reach the
    // store, because it is the player's own.
    myDb::setDb();
    myDb::jiangCount = 5;
    myDb::setJiang();
    myDb::setVipSpeed(3);
    myDb::setVipTime(1234);
    myDb::setIsIncome(999, true);
    myDb::setVersion("2.0");
    myDb::setShipTu(true);

    UserDefault::purge();
    ProtectedStorage::purge();
    // "MTAw" is 100, so the next start logs in the player and not the friend. The name and guest
    // state are those of the first setDb, vip is that of the second.
    const StoredCase stored[] = {
        {"uid", "MTAw"},
        {"one", "MTAw"},
        {"uname100", myDb::jiami("me")},
        {"isGuest100", myDb::jiami("2")},
        {"vip100", myDb::jiami("2")},
        {"jiangcount100", myDb::jiami("5")},
        {"vipSpeed100", myDb::jiami("3")},
        {"vipTime100", myDb::jiami("1234")},
        {"time_isIncome100", myDb::jiami("999")},
        {"version100", "2.0"},
        {"shiptu100", "true"},
    };
    for (const auto& s : stored) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(raw(s.key), s.text);
    }
    // Nothing may be stored under the friend's id, whichever setter ran.
    for (const char* name : {"isGuest", "uname", "from", "vip", "version", "shiptu", "jiangcount",
                             "vipSpeed", "vipTime", "time_isIncome"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(raw(std::string(name) + "200"), "");
    }
    EXPECT_EQ(ProtectedStorage::getInstance()->get("passWord"), "my-pass");

    // Reads during the visit come from the player's keys too.
    myDb::jiangCount = 0;
    // The member was set to 0 and uid is still 200, so the 5 can only come from jiangcount100.
    myDb::getJiang();
    EXPECT_EQ(myDb::jiangCount, 5);

    // Back home the account loads as the player saved it.
    Lib::uid = "a";
    // The visit's texts are still in the Lib statics; loading replaces them with the player's
    // stored values, including the vip of 2 bought on the way.
    myDb::getDb();
    EXPECT_EQ(Lib::uid, "100");
    EXPECT_EQ(Lib::uName, "me");
    EXPECT_EQ(Lib::passWord, "my-pass");
    EXPECT_EQ(Lib::isGuest, "2");
    EXPECT_EQ(Lib::vip, 2);

    // "pass" matches both passwords and also the key name passWord, so the log may not even
    // mention the key.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("pass"), std::string::npos) << line;
}

} // namespace
