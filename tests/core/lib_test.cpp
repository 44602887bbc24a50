// The global state's initial values, its formulas, the gold encoding with the
// commit of provisional costs, and the tolerant readers of server JSON.
#include "core/Lib.h"

#include "engine/base/Clock.h"

#include "tests/support/ParseJson.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// Gives the table rows below a one-call way to turn literal JSON into a value. The parser under
// test, Lib::jsonParse, has its own test further down.
Json::Value parse(const std::string& text) { return testsupport::parseJson(text); }

// The values other tests here change, as they stand when the test program
// starts (the library sets its statics when it is loaded, before this file).
struct ChangedByTests {
    std::string glod;
    // The initializer of atLoad fills these members by position, so their order must match the
    // list there. Six of them are ints, and swapping two would still compile while comparing the
    // wrong values.
    int lv, sliver, dGold, dSliver, expMaxShip, ustoneMax;
};
const ChangedByTests atLoad{Lib::Glod,    Lib::Lv,          Lib::Sliver,    Lib::dGold,
                            Lib::dSliver, Lib::exp_MaxShip, Lib::ustone_max};

// Statics that a test in this file writes are compared through atLoad, the others are read live.
// That keeps the result independent of the order in which tests run. A new test that assigns
// another of these statics must add it to ChangedByTests, or this test starts to depend on that
// order.
TEST(LibState, StartsWithItsInitialValues) {
    EXPECT_EQ(Lib::uid, "a");
    EXPECT_EQ(Lib::myUid, "");
    EXPECT_EQ(Lib::isGuest, "0");
    EXPECT_EQ(Lib::isGusetTemp, "0");
    EXPECT_EQ(Lib::from_sns, "0");
    EXPECT_EQ(Lib::HeadImg, "1");
    EXPECT_EQ(Lib::HeadImgTemp, "1");
    EXPECT_EQ(atLoad.glod, "0");
    EXPECT_EQ(Lib::GlodTemp, "0");
    EXPECT_EQ(Lib::huodongId, "0");
    EXPECT_EQ(Lib::messageTimes, "0");
    EXPECT_EQ(Lib::ping, "ping");
    EXPECT_EQ(Lib::url_md5, "");
    EXPECT_EQ(Lib::txt_rePassword.size(), 1u);
    EXPECT_TRUE(Lib::isF);
    EXPECT_FALSE(Lib::isPause);
    EXPECT_FALSE(Lib::isThreadRunning.load());
    EXPECT_EQ(Lib::shipJsonIndex, -1);
    EXPECT_EQ(Lib::friendJsonIndex, -1);
    EXPECT_EQ(Lib::jxIndex, 22);
    EXPECT_EQ(Lib::jxMax, 22);
    EXPECT_EQ(Lib::endTime, 120);
    EXPECT_EQ(Lib::jiangTime, 86400);
    EXPECT_EQ(atLoad.expMaxShip, 10);
    EXPECT_EQ(atLoad.ustoneMax, 1);
    EXPECT_EQ(Lib::routeSpeed_Incom, 2);
    EXPECT_EQ(Lib::buildSpeed_Incom, 2);
    EXPECT_EQ(atLoad.sliver, 0);
    EXPECT_EQ(atLoad.lv, 0);
    EXPECT_EQ(atLoad.dGold, 0);
    EXPECT_EQ(atLoad.dSliver, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Lib::BuildExp[i], 0);
        EXPECT_EQ(Lib::BuildExpTemp[i], 0);
    }
    EXPECT_TRUE(Lib::v_url.empty() && Lib::v_urlState.empty() && Lib::v_urlType.empty());
    // A default-constructed Json::Value is null, so isNull() holds until something assigns a
    // document.
    EXPECT_TRUE(Lib::jsonUser.isNull());
    EXPECT_TRUE(Lib::to_jsonRouteIncome.isNull());
    EXPECT_EQ(Lib::cache, nullptr);
    EXPECT_EQ(Lib::colorHei, engine::Color3B(0, 0, 0));
    EXPECT_EQ(Lib::colorbai, engine::Color3B(255, 255, 255));
    EXPECT_EQ(Lib::colorzong, engine::Color3B(0, 0, 0));
}

TEST(LibState, ConstantsHoldTheirValues) {
    struct Row {
        // All rows share one assertion, so the name is streamed into the failure message to tell
        // which constant differs.
        const char* name;
        int value, expected;
    } rows[] = {
        {"exp_base", Lib::exp_base, 60},
        {"dexp_ship", Lib::dexp_ship, 10},
        {"helpExp", Lib::helpExp, 10},
        {"HeadNum", Lib::HeadNum, 10},
        {"sliverSaleBuild", Lib::sliverSaleBuild, 100},
        {"sliverSaleShip", Lib::sliverSaleShip, 100},
        {"sliver_saleItem", Lib::sliver_saleItem, 50},
        {"dockSpeed_Incom", Lib::dockSpeed_Incom, 2},
        {"dijiSpeed_Incom", Lib::dijiSpeed_Incom, 2},
        {"endTime2", Lib::endTime2, 120},
        {"jiangGold", Lib::jiangGold, 2},
        {"vipTime", Lib::vipTime, 604800},
        {"vip_speed", Lib::vip_speed, 3},
        {"vip_choujiang", Lib::vip_choujiang, 3},
        {"time_Item", Lib::time_Item, 14400},
        {"taskInome", Lib::taskInome, 0},
        {"taskExp", Lib::taskExp, 0},
        {"step", Lib::step, 0},
        {"langue", Lib::langue, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(row.value, row.expected) << row.name;
}

// INT_MIN is the edge case: its magnitude does not fit an int, so a conversion that negates first
// and then prints digits would overflow.
TEST(LibFormulas, GetStrIsPercentD) {
    struct Row {
        int n;
        const char* text;
    } rows[] = {
        {0, "0"}, {7, "7"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Row& row : rows) EXPECT_EQ(Lib::getStr(row.n), row.text) << row.n;
}

// Lib::Lv is an input next to the argument n. The level alone drives expMax, while expMaxShip and
// ustoneMax follow n. The call returns the first threshold and stores all three in statics, so
// both the return value and the stored results are checked.
TEST(LibFormulas, ExpGongshiSetsTheThresholds) {
    struct Row {
        const char* name;
        int lv, n;
        // In-range expMax rows fit ((lv-1)^3 + 60) * (4*(lv-1) + 60) / 10 cut toward zero: level 5
        // gives 124 * 76 / 10 = 942.4, so 942, and level -5 gives -156 * 36 / 10 = -561.6, so
        // -561. expMaxShip is 100 * n. ustoneMax is 4^n from n = 2 on and 1 below that, so n = 3
        // gives 64. Results outside the int range stop at its ends: n = 16 would need 2^32 and
        // yields INT_MAX.
        int expMax, expMaxShip, ustoneMax;
    } rows[] = {
        {"before the account answer", 0, 0, 330, 0, 1},
        {"level 1, courier 1", 1, 1, 360, 100, 1},
        {"level 2, courier 2", 2, 2, 390, 200, 16},
        {"level 5, courier 3", 5, 3, 942, 300, 64},
        {"level 10, courier 5", 10, 5, 7574, 500, 1024},
        {"negative level", -5, -3, -561, -300, 1},
        {"high level still in range", 200, 15, 674584410, 1500, 1073741824},
        {"level whose threshold passes the int range", 271, 16, INT_MAX, 1600, INT_MAX},
        {"cube past 32 bits", 1292, 1, INT_MAX, 100, 1},
        {"largest level", INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"smallest level", INT_MIN, INT_MIN, INT_MAX, INT_MIN, 1},
    };
    for (const Row& row : rows) {
        // The level must be set before the call, since expGongshi takes it from the static. Level
        // 1292 shows why the arithmetic needs more than 32 bits: 1291^3 is 2151685171, already
        // above INT_MAX.
        Lib::Lv = row.lv;
        EXPECT_EQ(Lib::expGongshi(row.n), row.expMax) << row.name;
        EXPECT_EQ(Lib::exp_Max, row.expMax) << row.name;
        EXPECT_EQ(Lib::exp_MaxShip, row.expMaxShip) << row.name;
        EXPECT_EQ(Lib::ustone_max, row.ustoneMax) << row.name;
    }
    // Puts the level back to its start value. The thresholds keep the last row's results, which is
    // why the initial-value test reads them from atLoad.
    Lib::Lv = 0;
}

// The text is hours'minutes"seconds without padding: 3725 = 1 * 3600 + 2 * 60 + 5 gives 1'2"5.
// Hours are not wrapped into days, so 90061 gives 25. Division cuts toward zero, so in a negative
// time each nonzero part carries its own minus sign, as in -1'-2"-5.
TEST(LibFormulas, CountDownText) {
    struct Row {
        int seconds;
        const char* text;
    } rows[] = {
        {3725, "1'2\"5"}, {59, "0'0\"59"},      {7200, "2'0\"0"},   {0, "0'0\"0"},
        {-5, "0'0\"-5"},  {-3725, "-1'-2\"-5"}, {90061, "25'1\"1"}, {INT_MAX, "596523'14\"7"},
    };
    for (const Row& row : rows) EXPECT_EQ(Lib::getTime(row.seconds), row.text) << row.seconds;
}

// The game clock and the date text read the engine's wall clock in a fixed
// zone, so the boundaries do not depend on the machine.
class LibClock : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // once zone() calls setenv. The separate flag keeps an unset TZ apart from one set to
        // empty text, which the C library treats differently.
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (hadTz_) oldTz_ = tz;
    }
    void TearDown() override {
        // The clock function and TZ are process-wide, so both are undone here; otherwise later
        // tests would run with this test's time and zone. The empty function drops the one
        // installed by wallAt.
        engine::Clock::setWallTime({});
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library caches the zone, so tzset must follow the change of TZ for the restored
        // value to take effect.
        tzset();
    }
    static void zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    static void wallAt(double seconds) {
        // Captures the number by value because the function is called after wallAt has returned.
        // It yields the same reading on each call, so time stands still within a row.
        engine::Clock::setWallTime([seconds] { return seconds; });
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

// The epoch is local midnight, so its Unix time shifts with the zone: 841507200 at UTC+8 and 28800
// seconds later, 841536000, at UTC. In POSIX notation the sign is inverted, so "CST-8" lies eight
// hours ahead of UTC.
TEST_F(LibClock, GameClockCountsFromItsEpochInLocalTime) {
    // 1 September 1996 00:00:00 at UTC+8 is 841507200 on the Unix clock.
    const double epochUtc8 = 841507200;
    struct Row {
        const char* name;
        const char* tz;
        double wall;
        // For EST5EDT midnight is taken in standard time, 841536000 + 5 * 3600 = 841554000, which
        // gives 10 in that row. Taking it in summer time would put the epoch an hour earlier and
        // give 3610. The reading is a double, yet it holds whole seconds within the int range.
        double expected;
    } rows[] = {
        {"the epoch itself", "CST-8", epochUtc8, 0},
        {"ten seconds in", "CST-8", epochUtc8 + 10, 10},
        {"a fraction is cut as time() cuts it", "CST-8", epochUtc8 + 10.75, 10},
        {"one day in", "CST-8", epochUtc8 + 86400, 86400},
        {"before the epoch", "CST-8", epochUtc8 - 1, -1},
        {"another zone moves the epoch", "UTC0", epochUtc8 + 8 * 3600 + 10, 10},
        // The zone's summer time is not in effect for the epoch (isdst 0).
        {"a zone with summer time", "EST5EDT", 841554000 + 10, 10},
        // Every caller cuts the reading to an int.
        {"a wall clock far ahead saturates", "UTC0", 1e30, 2147483647.0},
        {"a wall clock far behind saturates", "UTC0", -1e30, -2147483648.0},
        {"a wall clock that is no number reads as the epoch", "UTC0", std::nan(""), 0},
    };
    for (const Row& row : rows) {
        // The zone has to be in place before diffTime runs, because the epoch is worked out from
        // local time.
        zone(row.tz);
        wallAt(row.wall);
        EXPECT_EQ(Lib::diffTime(), row.expected) << row.name;
    }
}

// The extreme rows show that the limit applies to seconds since the game's epoch, not since 1970:
// 841536000 + 2147483647 falls in September 2064, while a limit on the Unix time itself would end
// in January 2038. The text keeps the line feed that ctime appends.
TEST_F(LibClock, DateTextIsCtimeOfTheWallClock) {
    zone("UTC0");
    struct Row {
        double wall;
        const char* text;
    } rows[] = {
        {841536010, "Sun Sep  1 00:00:10 1996\n"},
        {1700000000.9, "Tue Nov 14 22:13:20 2023\n"},
        {1e30, "Fri Sep 19 03:14:07 2064\n"},
        {-1e30, "Mon Aug 13 20:45:52 1928\n"},
    };
    for (const Row& row : rows) {
        wallAt(row.wall);
        EXPECT_EQ(Lib::getTime(), row.text);
    }
}

// There is one more piece than there are separators found, so empty text still gives one empty
// piece and "1,2," ends with an empty one. A caller cannot take an empty vector as the sign of
// empty input.
TEST(LibText, Split2) {
    struct Row {
        const char* name;
        // A std::string rather than a char pointer, so that the zero-byte row can pass its
        // explicit length of 5. Built from the literal alone, it would stop after "a" and never
        // reach the separator.
        std::string text;
        const char* sep;
        std::vector<std::string> pieces;
    } rows[] = {
        {"empty text", "", ",", {""}},
        {"trailing separator", "1,2,", ",", {"1", "2", ""}},
        {"empty middle piece", "a,,b", ",", {"a", "", "b"}},
        {"no separator", "abc", ",", {"abc"}},
        {"only a separator", ",", ",", {"", ""}},
        {"separator of two characters", "a--b--c", "--", {"a", "b", "c"}},
        {"a piece ends at a zero byte", std::string("a\0x,c", 5), ",", {"a", "c"}},
        {"empty separator gives the whole text", "abc", "", {"abc"}},
        {"no separator at all", "abc", nullptr, {"abc"}},
    };
    for (const Row& row : rows) EXPECT_EQ(Lib::split2(row.text, row.sep), row.pieces) << row.name;
}

// The scan goes on behind the text just inserted and does not look at it again. In "aab" with "ab"
// replaced by "b", the result "ab" matches once more but stays. With "bbaa" the result "abbaa"
// starts with a new match, so repeated passes would keep growing the text.
TEST(LibText, ReplaceAll1) {
    struct Row {
        const char* name;
        std::string text, from, to, expected;
    } rows[] = {
        {"nothing to replace", "abc", "x", "y", "abc"},
        {"blanks removed", "a b c ", " ", "", "abc"},
        {"line feeds removed", "a\nb\n", "\n", "", "ab"},
        {"what a replacement makes with the text beside it stays", "aab", "ab", "b", "ab"},
        {"a replacement that re-creates the searched text ends", "aab", "ab", "bbaa", "abbaa"},
        {"a character replaced by two dashes", "a b", " ", "--", "a--b"},
        {"longer replacement", "a-b", "-", "+++", "a+++b"},
        {"empty searched text", "abc", "", "x", "abc"},
        {"replacement holding the searched text is made once", "a-b-", "-", "--", "a--b--"},
    };
    // Each row is copied because the call edits its first argument in place. The address check
    // shows that the returned reference is that same string, not a temporary or a second buffer.
    for (Row row : rows) {
        std::string& result = Lib::replace_all1(row.text, row.from, row.to);
        EXPECT_EQ(&result, &row.text) << row.name;
        EXPECT_EQ(row.text, row.expected) << row.name;
    }
}

// A match needs an element that is an object whose member is stored as an integer. Text "5" and
// real 5.0 are passed over, although jsonInt would read both as 5. With duplicates the earliest
// element wins.
TEST(LibJson, FindJsonValue) {
    const Json::Value doc = parse(R"([
        7, [1], "x", null,
        {"id": "5", "tag": "text"},
        {"id": 5.0, "tag": "real"},
        {"tag": "no id"},
        {"id": 5, "tag": "first"},
        {"id": 5, "tag": "second"},
        {"id": -2, "tag": "negative"}
    ])");
    const Json::Value before = doc;
    struct Row {
        const char* name;
        Json::Value array;
        const char* key;
        int n;
        const char* tag; // nullptr: null result
    } rows[] = {
        {"first of two matches; text, real and odd elements skipped", doc, "id", 5, "first"},
        {"negative value", doc, "id", -2, "negative"},
        {"no match", doc, "id", 6, nullptr},
        {"missing member everywhere", doc, "nothing", 0, nullptr},
        {"empty array", parse("[]"), "id", 5, nullptr},
        {"an object is no array", parse(R"({"a": {"id": 5}})"), "id", 5, nullptr},
        {"a number is no array", parse("5"), "id", 5, nullptr},
        {"null", Json::Value(), "id", 5, nullptr},
    };
    for (const Row& row : rows) {
        Json::Value found = Lib::findJsonValue(row.array, row.key, row.n);
        if (row.tag) {
            EXPECT_EQ(Lib::jsonText(found, "tag"), row.tag) << row.name;
        } else {
            EXPECT_TRUE(found.isNull()) << row.name;
        }
    }
    // The result is a copy; the searched document is left as it was.
    Json::Value found = Lib::findJsonValue(doc, "id", 5);
    // Writes through the result on purpose: if it shared data with the array, the comparison with
    // the earlier copy would fail.
    found["tag"] = "changed";
    EXPECT_EQ(doc, before);
    // A failed search yields null, and reading a member of null yields 0, so callers can chain the
    // two without checking in between.
    EXPECT_EQ(Lib::jsonInt(Lib::findJsonValue(doc, "id", 99), "missing"), 0);
}

// JsonCpp's own operator[] can insert a null member when a key is missing, and throws when the
// value has the wrong type. The readers return null for both cases, and the copies taken first
// show that no lookup added anything.
TEST(LibJson, MemberElementAndSizeNeverThrowNorGrow) {
    const Json::Value object = parse(R"({"gold": "25", "list": [1, 2], "n": 3})");
    const Json::Value array = parse(R"([{"a": 1}, 2])");
    const Json::Value objectBefore = object, arrayBefore = array;

    EXPECT_EQ(Lib::jsonMember(object, "n"), Json::Value(3));
    EXPECT_TRUE(Lib::jsonMember(object, "missing").isNull());
    EXPECT_TRUE(Lib::jsonMember(array, "a").isNull());
    EXPECT_TRUE(Lib::jsonMember(Json::Value(7), "a").isNull());
    EXPECT_TRUE(Lib::jsonMember(Json::Value("text"), "a").isNull());
    EXPECT_TRUE(Lib::jsonMember(Json::Value(), "a").isNull());

    EXPECT_EQ(Lib::jsonElement(array, 1), Json::Value(2));
    EXPECT_TRUE(Lib::jsonElement(array, 2).isNull());
    EXPECT_TRUE(Lib::jsonElement(array, -1).isNull());
    EXPECT_TRUE(Lib::jsonElement(object, 0).isNull());
    EXPECT_TRUE(Lib::jsonElement(Json::Value(7), 0).isNull());
    EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(Lib::jsonMember(object, "list"), 0)), 1);

    EXPECT_EQ(Lib::jsonSize(array), 2);
    // Differs from JsonCpp's size(), which would count the object's three members. Here only
    // arrays have a size, so a loop up to jsonSize does not run on an object.
    EXPECT_EQ(Lib::jsonSize(object), 0);
    EXPECT_EQ(Lib::jsonSize(Json::Value("abc")), 0);
    EXPECT_EQ(Lib::jsonSize(Json::Value()), 0);

    EXPECT_EQ(object, objectBefore);
    EXPECT_EQ(array, arrayBefore);
}

// Numbers outside the int range stop at its ends, reals lose their fraction toward zero, and text
// is read up to the first character that is no digit. Shapes without a number give 0, so a result
// of 0 does not tell a missing member from a real zero.
TEST(LibJson, JsonIntReadsEveryShape) {
    struct Row {
        const char* name;
        Json::Value value;
        int expected;
    } rows[] = {
        {"int", Json::Value(25), 25},
        {"negative int", Json::Value(-7), -7},
        {"uint beyond int", Json::Value(4000000000u), INT_MAX},
        {"int64 below int", Json::Value(Json::Int64(-9000000000LL)), INT_MIN},
        {"real cut toward zero", Json::Value(3.9), 3},
        {"negative real cut toward zero", Json::Value(-3.9), -3},
        {"huge real", Json::Value(1e300), INT_MAX},
        {"numeric text", Json::Value("25"), 25},
        {"text with leading digits", Json::Value("12abc"), 12},
        {"negative text", Json::Value("-40"), -40},
        {"text beyond int", Json::Value("99999999999"), INT_MAX},
        {"text without digits", Json::Value("abc"), 0},
        {"empty text", Json::Value(""), 0},
        {"true", Json::Value(true), 1},
        {"false", Json::Value(false), 0},
        {"null", Json::Value(), 0},
        {"array", parse("[5]"), 0},
        {"object", parse(R"({"a": 5})"), 0},
    };
    for (const Row& row : rows) EXPECT_EQ(Lib::jsonInt(row.value), row.expected) << row.name;

    const Json::Value user = parse(R"({"gold": "25", "lv": 3})");
    // The form with a key reads the member by the same rules, so a server may send an amount as 25
    // or "25" with the same result.
    EXPECT_EQ(Lib::jsonInt(user, "gold"), 25);
    EXPECT_EQ(Lib::jsonInt(user, "lv"), 3);
    EXPECT_EQ(Lib::jsonInt(user, "missing"), 0);
    EXPECT_EQ(Lib::jsonInt(parse("[1]"), "lv"), 0);
    EXPECT_EQ(Lib::jsonInt(Json::Value(3), "lv"), 0);
}

// Scalars become text, while null, arrays and objects become an empty string. An id sent as the
// number 10023 therefore compares equal to the same id sent as text.
TEST(LibJson, JsonTextReadsEveryShape) {
    struct Row {
        const char* name;
        Json::Value value;
        const char* expected;
    } rows[] = {
        {"text", Json::Value("abc"), "abc"},     {"int", Json::Value(25), "25"},
        {"negative int", Json::Value(-7), "-7"}, {"uint", Json::Value(4000000000u), "4000000000"},
        {"true", Json::Value(true), "true"},     {"null", Json::Value(), ""},
        {"array", parse(R"(["a"])"), ""},        {"object", parse(R"({"a": "b"})"), ""},
    };
    for (const Row& row : rows) EXPECT_EQ(Lib::jsonText(row.value), row.expected) << row.name;

    const Json::Value user = parse(R"({"uid": 10023, "username": "abc"})");
    EXPECT_EQ(Lib::jsonText(user, "uid"), "10023");
    EXPECT_EQ(Lib::jsonText(user, "username"), "abc");
    EXPECT_EQ(Lib::jsonText(user, "missing"), "");
    EXPECT_EQ(Lib::jsonText(parse("[1]"), "uid"), "");
}

TEST(LibJson, ParseRefusesWhatIsNotJsonWithoutThrowing) {
    struct Row {
        const char* name;
        std::string text;
        // Selects whether text after the first value is refused. "404 page" starts with a valid
        // number, so it parses when this is false and fails when it is true.
        bool whole;
        bool parses;
    } rows[] = {
        {"object", R"({"a": 1})", false, true},
        {"token", "no", false, false},
        {"empty", "", false, false},
        // The library throws past its nesting limit; the fuzzer found it.
        {"nested past the limit", std::string(230, '[') + std::string(230, ']'), false, true},
        {"nested far past the limit", std::string(100000, '['), false, false},
        {"deep and whole", std::string(5000, '['), true, false},
        {"trailing text taken leniently", "404 page", false, true},
        {"trailing text refused whole", "404 page", true, false},
        {"one whole value", R"([1, "x"])", true, true},
    };
    for (const Row& row : rows) {
        // Starts with a non-null value so that the null check after a failed parse proves the
        // function cleared it, rather than left it alone.
        Json::Value out(7);
        bool parses = true;
        // The assignment sits inside the macro so that one call serves both checks. If it threw,
        // the test would go on with parses still true.
        EXPECT_NO_THROW(parses = Lib::jsonParse(row.text, out, row.whole)) << row.name;
        EXPECT_EQ(parses, row.parses) << row.name;
        if (!parses) {
            EXPECT_TRUE(out.isNull()) << row.name;
        }
    }
}

// Decoding and reading the number are separate steps: text that decodes but holds no digits gives
// 0, and amounts outside the int range stop at its ends.
TEST(LibGold, EncodedAmountsRead) {
    struct Row {
        const char* name;
        const char* encoded;
        int amount;
    } rows[] = {
        {"the start value is no encoded amount", "0", 0},
        {"empty", "", 0},
        {"25", "MjU=", 25},
        {"negative", "LTU=", -5},
        {"no digits", "YWJj", 0},
        {"leading digits", "MTIzYWJj", 123},
        {"leading blank", "IDQy", 42},
        {"beyond int", "OTk5OTk5OTk5OTk=", INT_MAX},
        {"below int", "LTk5OTk5OTk5OTk5", INT_MIN},
    };
    for (const Row& row : rows) EXPECT_EQ(Lib::decodeAmount(row.encoded), row.amount) << row.name;
}

TEST(LibGold, GoldIsHeldEncoded) {
    // The start value "0" is plain text, not an encoded amount, but it still reads as 0, so gold
    // can be read before any amount has been set.
    Lib::Glod = "0";
    EXPECT_EQ(Lib::goldAmount(), 0);
    Lib::setGoldAmount(25);
    EXPECT_EQ(Lib::Glod, "MjU=");
    EXPECT_EQ(Lib::goldAmount(), 25);
    EXPECT_EQ(Lib::encodeAmount(-5), "LTU=");
}

// A cost is first reserved in dGold or dSliver and leaves the balance only on commit: 25 with 10
// reserved becomes 15. The balance is not held at zero, so 5 with 10 reserved becomes -5. The
// subtraction stops at INT_MIN.
TEST(LibGold, CommitOfProvisionalCosts) {
    struct Row {
        const char* name;
        int gold, dGold;
        const char* glodAfter;
        int silver, dSliver, silverAfter;
    } rows[] = {
        {"price below the amount", 25, 10, "MTU=", 100, 30, 70},
        {"price above the amount goes negative", 5, 10, "LTU=", 10, 15, -5},
        {"nothing reserved", 25, 0, "MjU=", 7, 0, 7},
        {"saturates instead of overflowing", INT_MIN, 1, "LTIxNDc0ODM2NDg=", INT_MIN, 1, INT_MIN},
    };
    for (const Row& row : rows) {
        // All four values are set anew for each row, so no row depends on what the previous one
        // left behind.
        Lib::setGoldAmount(row.gold);
        Lib::dGold = row.dGold;
        Lib::Sliver = row.silver;
        Lib::dSliver = row.dSliver;
        Lib::commitGold();
        EXPECT_EQ(Lib::Glod, row.glodAfter) << row.name;
        // Commit must clear the reservation, or a second commit would charge the same cost again.
        EXPECT_EQ(Lib::dGold, 0) << row.name;
        // Checked between the two commits, while dSliver is still pending, to show that each
        // currency is settled by its own call.
        EXPECT_EQ(Lib::Sliver, row.silver) << row.name << ": the gold commit leaves silver";
        Lib::commitSliver();
        EXPECT_EQ(Lib::Sliver, row.silverAfter) << row.name;
        EXPECT_EQ(Lib::dSliver, 0) << row.name;
    }
}

} // namespace
