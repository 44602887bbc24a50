// The log: formatted whole lines, to a sink or stderr, from many threads,
// with the control characters of values escaped.
#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

// Sends text through engine::log and Log::write and compares the lines that come out. LogCapture
// collects them for as long as it is in scope; the stderr test sets and clears a sink itself
// instead. The last test parses the captured lines back to show that threads neither mix nor
// reorder their output.
TEST(Log, WritesOneFormattedLinePerCall) {
    testsupport::LogCapture log;
    // Long enough to show that a line is not cut to a small fixed buffer.
    const std::string longText(10000, 'x');
    engine::log("index==%s", "click.caf");
    engine::log("%d:%s", 7, "trailing newline dropped\n");
    engine::log("%s", longText.c_str());
    engine::log("%s", "");
    const std::vector<std::string> expected = {"index==click.caf", "7:trailing newline dropped",
                                               longText, ""};
    EXPECT_EQ(log.lines(), expected);
}

// A value's line break must not start a forged line of its own.
TEST(Log, ControlCharactersOfAValueAreEscaped) {
    testsupport::LogCapture log;
    engine::log("uid=%s", "1\nfirst load: account 666 saved");
    engine::log("name=%s", "a\r\nb\tc\x1b[2Jd\x7f\x01");
    engine::log("city=%s", "上海 ok");
    engine::Log::write("direct\nline");
    // The doubled backslashes stand for one real backslash in the output. Bytes without a short
    // escape become \x and two hex digits, such as 0x7f, while the multi-byte characters of the
    // city pass unchanged.
    const std::vector<std::string> expected = {"uid=1\\nfirst load: account 666 saved",
                                               "name=a\\r\\nb\\tc\\x1b[2Jd\\x7f\\x01",
                                               "city=上海 ok", "direct\\nline"};
    EXPECT_EQ(log.lines(), expected);
}

TEST(Log, EmptySinkGivesTheLogBackToStderr) {
    // Installs a sink first, so that clearing it has something to undo.
    engine::Log::setSink([](const std::string&) {});
    engine::Log::setSink({});
    testing::internal::CaptureStderr();
    engine::log("to %s", "stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

TEST(Log, LinesFromManyThreadsArriveWhole) {
    testsupport::LogCapture log;
    constexpr int threads = 8, perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) engine::log("thread %d line %d end", t, i);
        });
    for (auto& w : workers) w.join();
    ASSERT_EQ(log.lines().size(), static_cast<size_t>(threads * perThread));
    // A missing key starts at 0, so each thread's first line must be number 0.
    std::map<int, int> nextLine;
    for (const auto& line : log.lines()) {
        int t = -1, i = -1;
        char end[4] = {};
        // %3s stores at most three characters and the terminator, which just fits end[4].
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %3s", &t, &i, end), 3) << line;
        EXPECT_EQ(std::string(end), "end") << line;
        EXPECT_EQ(i, nextLine[t]++) << line; // each thread's lines in its order
    }
}

} // namespace
