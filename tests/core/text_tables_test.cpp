// The fixed texts, request paths and purchase table, and the server settings
// that stand beside them.
#include "core/TextTables.h"

#include "core/Lib.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

namespace {

// The texts are addressed by number, so the table sizes are fixed here. The loop then checks each
// pair: the first column holds the text, the second is an empty string and not a null pointer.
TEST(TextTables, SizesAndEmptySecondLanguage) {
    EXPECT_EQ(std::size(msgText), 132u);
    EXPECT_EQ(std::size(guideText), 22u);
    EXPECT_EQ(std::size(routeTitle), 10u);
    EXPECT_EQ(std::size(topTitle), 5u);
    EXPECT_EQ(std::size(topTitle[0]), 4u);
    EXPECT_EQ(std::size(payItem), 23u);
    EXPECT_EQ(std::size(requestPaths), 57u);
    EXPECT_EQ(std::size(loginSteps), 4u);
    EXPECT_EQ(std::size(registerSteps), 4u);

    struct Table {
        const char* name;
        // Points at rows of two strings, which fits three of the tables directly. topTitle has one
        // more dimension, so its entry starts at topTitle[0] and counts 5 * 4 = 20 rows.
        const char* const (*rows)[2];
        size_t count;
    } tables[] = {
        {"msgText", msgText, std::size(msgText)},
        {"guideText", guideText, std::size(guideText)},
        {"routeTitle", routeTitle, std::size(routeTitle)},
        {"topTitle", topTitle[0], std::size(topTitle) * std::size(topTitle[0])},
    };
    for (const Table& table : tables) {
        // For topTitle the index runs through the kinds one after another: i = 7 is kind 1, column
        // 3.
        for (size_t i = 0; i < table.count; ++i) {
            ASSERT_NE(table.rows[i][0], nullptr) << table.name << " " << i;
            EXPECT_STREQ(table.rows[i][1], "") << table.name << " " << i;
            // topTitle has headings that are blank on purpose; RankingHeaderBlanks checks which
            // ones.
            if (std::strcmp(table.name, "topTitle") != 0) {
                EXPECT_STRNE(table.rows[i][0], "") << table.name << " " << i;
            }
        }
    }
}

// Guards the numbering, which the size check cannot do alone: removing one text and adding another
// keeps the count at 132 but shifts the entries between them. The samples also fix line breaks,
// double blanks and printf placeholders. The first row selects its column with Lib::langue, so it
// passes only while that selects the filled column.
TEST(TextTables, SpotTexts) {
    struct Row {
        const char* name;
        const char* text;
        const char* expected;
    } rows[] = {
        {"msg 0", msgText[0][Lib::langue], "没有空闲的快递员是否购买快递员？"},
        {"msg 34 keeps its percent signs", msgText[34][0],
         "快递员升级成功\n路线经验+10%\n路线银币收入+50%"},
        {"msg 53 placeholders", msgText[53][0], "确定花%d银币购买%d食物吗？"},
        {"msg 61", msgText[61][0], "联网失败，请重试！"},
        {"msg 87 line breaks", msgText[87][0], "来自：%s\n\n%s\n\n%s"},
        {"msg 100 two blanks", msgText[100][0], "音  效"},
        {"msg 112 ends with a line break", msgText[112][0], "本级任务:\n"},
        {"msg 131", msgText[131][0], "只有抽奖才能抽到"},
        {"guide 0", guideText[0][0], "欢迎来到Velora!在这里打造你的Velora"},
        {"guide 21", guideText[21][0],
         "点击地基建设建筑、建设建筑可以增加基地建设度.基地建设度越高出行的收入越多\n"
         "恭喜你已经基本掌握的快递技巧，奖励20钞票、20000银币、5000食物，继续你的旅程吧！"},
        {"route 0", routeTitle[0][0], "快递员"},
        {"route 8", routeTitle[8][0], "行走时间"},
        {"route 9", routeTitle[9][0], "EXP收入"},
        {"top 0/2", topTitle[0][2][0], "昨日收入"},
        {"top 0/3", topTitle[0][3][0], "奖励"},
        {"top 4/2", topTitle[4][2][0], "等级"},
    };
    for (const Row& row : rows) EXPECT_STREQ(row.text, row.expected) << row.name;

    // Texts that stand twice keep both numbers.
    const int twice[][2] = {{13, 56}, {32, 105}, {39, 46}, {69, 72}};
    // Dropping one copy as a duplicate would shift the number of each text after it.
    for (const auto& pair : twice)
        EXPECT_STREQ(msgText[pair[0]][0], msgText[pair[1]][0]) << pair[0] << "/" << pair[1];
}

// Column 0 is blank and column 1 is the name for each of the five kinds. Only kind 0 has a heading
// in column 3, which SpotTexts checks, so the loop leaves it out there.
TEST(TextTables, RankingHeaderBlanks) {
    for (int kind = 0; kind < 5; ++kind) {
        EXPECT_STREQ(topTitle[kind][0][0], "") << kind;
        EXPECT_STREQ(topTitle[kind][1][0], "姓名") << kind;
        if (kind > 0) {
            EXPECT_STREQ(topTitle[kind][3][0], "") << kind;
        }
    }
}

// Checks the form of the paths, which are appended directly to a base URL that has no slash at its
// end.
TEST(TextTables, RequestPathsAndSteps) {
    std::set<std::string> seen;
    for (const char* path : requestPaths) {
        std::string p = path;
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.front(), '/') << p;
        // Arguments are appended straight after the closing slash, as in /register/500000. /ishop
        // is the one path that ends without it.
        if (p != "/ishop") {
            EXPECT_EQ(p.back(), '/') << p;
        }
        // insert reports false in second when the path is already in the set.
        EXPECT_TRUE(seen.insert(p).second) << "twice: " << p;
    }
    EXPECT_STREQ(requestPaths[0], "/createdock/");
    EXPECT_STREQ(requestPaths[56], "/giveactivity/");
    EXPECT_STREQ(path_ishop, "/ishop");
    EXPECT_STREQ(path_msg_friend_recommend, "/msg_friend_recommend/");
    EXPECT_STREQ(path_buyBuild, "/buyBuild/");

    // The two sequences differ only in their first step, so a change to the later steps has to be
    // made in both tables.
    const char* login[] = {"/login/", "/ifriend/", "/ishop", "/getBigAward/"};
    const char* reg[] = {"/register/", "/ifriend/", "/ishop", "/getBigAward/"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(loginSteps[i], login[i]) << i;
        EXPECT_STREQ(registerSteps[i], reg[i]) << i;
    }
}

// True only for a non-empty string of decimal digits. The cast is needed because isdigit is
// undefined for negative values, which a plain char can hold for bytes above 127.
bool allDigits(const std::string& text) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !text.empty();
}

// Walks the 23 rows against expected columns kept in parallel arrays, where the same index means
// the same row. Billing codes must all differ, while the account must be the same in each row.
TEST(TextTables, PurchaseTableShape) {
    const int gold[] = {10,   50,   100,  200,  300,  400,  500,  600,  700,  800,  900, 1000,
                        1200, 1500, 1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000};
    // Each price is the gold amount divided by 100, from 10 and "0.1" up to 5000 and "50". The
    // column is compared as text, so "1.0" in place of "1" would fail.
    const char* price[] = {"0.1", "0.5", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                           "12",  "15",  "16", "18", "20", "25", "30", "35", "40", "45", "50"};
    // Covers rows 0 to 5 only; from row 6 on the column is "16", and the condition below keeps the
    // index inside this array.
    const char* small[] = {"4", "2", "6", "8", "10", "12"};
    std::set<std::string> codes;
    for (int row = 0; row < 23; ++row) {
        const std::string code = payItem[row][0], account = payItem[row][1];
        EXPECT_EQ(code.size(), 70u) << row;
        EXPECT_TRUE(allDigits(code)) << row;
        EXPECT_TRUE(codes.insert(code).second) << "billing code twice in row " << row;
        EXPECT_EQ(account.size(), 12u) << row;
        EXPECT_TRUE(allDigits(account)) << row;
        EXPECT_STREQ(payItem[row][1], payItem[0][1]) << row;
        EXPECT_STRNE(payItem[row][2], "") << row;
        EXPECT_EQ(payItem[row][3], std::to_string(gold[row])) << row;
        EXPECT_STREQ(payItem[row][4], row < 6 ? small[row] : "16") << row;
        EXPECT_STREQ(payItem[row][5], price[row]) << row;
        // From row 10 on the name is built from the amount, so row 10 must read "900颗金矿". The
        // earlier rows have names of their own and need only be non-empty.
        if (row >= 10) {
            EXPECT_EQ(payItem[row][2], std::to_string(gold[row]) + "颗金矿") << row;
        }
    }
    EXPECT_STREQ(payItem[0][2], "一小堆钞票");
}

// The settings are read at each use, so the environment can be changed here.
class ServerSettings : public ::testing::Test {
protected:
    // save also removes each variable, so a test starts from the defaults whatever the surrounding
    // environment sets.
    void SetUp() override {
        save("COURIER_SERVER_URL", url_);
        save("COURIER_PLATFORM_PASSWORD", password_);
    }
    void TearDown() override {
        restore("COURIER_SERVER_URL", url_);
        restore("COURIER_PLATFORM_PASSWORD", password_);
    }

private:
    // had keeps a variable that was not set apart from one set to an empty string, so that each is
    // restored as it was.
    struct Saved {
        bool had = false;
        std::string value;
    };
    // The value is copied before unsetenv, since the pointer from getenv need not stay valid once
    // the environment changes.
    static void save(const char* name, Saved& saved) {
        const char* value = std::getenv(name);
        saved.had = value != nullptr;
        if (value) saved.value = value;
        unsetenv(name);
    }
    static void restore(const char* name, const Saved& saved) {
        if (saved.had)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Saved url_, password_;
};

TEST_F(ServerSettings, BaseUrlDefaultsAndOverrides) {
    EXPECT_EQ(serverBaseUrl(), "http://127.0.0.1:9013");
    setenv("COURIER_SERVER_URL", "", 1);
    EXPECT_EQ(serverBaseUrl(), "http://127.0.0.1:9013") << "an empty setting is no setting";
    setenv("COURIER_SERVER_URL", "http://127.0.0.1:40123", 1);
    EXPECT_EQ(serverBaseUrl(), "http://127.0.0.1:40123");
    EXPECT_EQ(serverBaseUrl() + path_ishop, "http://127.0.0.1:40123/ishop");
}

// The fallback is read while the variable is unset. Only its shape is checked, six digits, and the
// value read is then compared with the result for an empty setting.
TEST_F(ServerSettings, PlatformLoginPasswordDefaultsAndOverrides) {
    const std::string fallback = platformLoginPassword();
    EXPECT_EQ(fallback.size(), 6u);
    EXPECT_TRUE(allDigits(fallback));
    setenv("COURIER_PLATFORM_PASSWORD", "777111", 1);
    EXPECT_EQ(platformLoginPassword(), "777111");
    setenv("COURIER_PLATFORM_PASSWORD", "", 1);
    EXPECT_EQ(platformLoginPassword(), fallback);
}

} // namespace
