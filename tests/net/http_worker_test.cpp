// The HTTP worker over real loopback HTTP against the scripted server: the
// bytes on the wire, every answer form a server or the network can cause,
// the URL length boundary, the path sent as built, the answer cap and the
// redirect rules.
#include "net/HttpWorker.h"

#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using testserver::Script;
using testserver::ScriptedServer;

namespace {

// The text fetch() returns when the worker gives up on a request. The tests tell failure from an
// answer by this value alone.
const std::string kFailure = "shibai";

// Runs one request the way the loading layer does, polling the flag.
std::string fetch(const std::string& url, int random = 4242) {
    // Set before the worker starts, because the number ends up in the request's Timestamp line:
    // passing 731 must yield "Timestamp:731".
    Lib::md5Random = random;
    // Raised before loadJSON, since a quick worker could otherwise clear the flag first and the
    // late store would leave the poll below waiting out its full 30 seconds.
    Lib::isThreadRunning = true;
    HttpWorker* worker = HttpWorker::loadJSON(url.c_str());
    if (!worker) {
        // With no worker there is nobody to clear the flag, so it is lowered here and does not
        // leak into the next request.
        Lib::isThreadRunning = false;
        return "<not started>";
    }
    // Holds a reference of our own until the release below, so the worker is still there for
    // join() after the poll ends.
    worker->retain();
    // Bounds the poll, so a flag that is never cleared turns into a failed expectation instead of
    // an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Lib::isThreadRunning.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(Lib::isThreadRunning.load());
    EXPECT_TRUE(worker->join());
    // Copied only after the join, when the thread can no longer write it. Lib::strJson is shared,
    // and the next fetch would replace its text.
    const std::string answer = Lib::strJson;
    worker->release();
    // Empties the pool after each request, as tests that loop over many cases would otherwise pile
    // up autoreleased objects until the end.
    engine::AutoreleasePool::instance().drain();
    return answer;
}

Script answer(int status, std::string body) {
    Script script;
    script.status = status;
    script.body = std::move(body);
    return script;
}

// A 302 with an empty body; if the worker did not follow it, the target's text could not appear in
// the answer.
Script redirect(std::string location) {
    Script script = answer(302, "");
    script.location = std::move(location);
    return script;
}

// GoogleTest builds a new fixture for each test, so scripts and recorded requests start empty
// every time. The environment belongs to the whole process, which is why both settings are cleared
// before and after.
class HttpWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs against a server that did
        // not start.
        ASSERT_TRUE(server.running());
        unsetenv("COURIER_SERVER_TIMEOUT");
        unsetenv("COURIER_MAX_ANSWER_BYTES");
    }
    // Runs even when an ASSERT leaves the body early and skips that test's own unsetenv.
    void TearDown() override {
        unsetenv("COURIER_SERVER_TIMEOUT");
        unsetenv("COURIER_MAX_ANSWER_BYTES");
    }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    ScriptedServer server;
};

// No script is set for this path, so the "ok" is the server's default answer.
TEST_F(HttpWorkerTest, SendsTheHeaderLinesInOrderWithoutXAuth) {
    EXPECT_EQ(fetch(url("/upuser/10023"), 731), "ok");
    const std::vector<std::string> heads = server.requests();
    ASSERT_EQ(heads.size(), 1u);
    const std::string& head = heads[0];
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(head.rfind("GET /upuser/10023 HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_EQ(head.find("X-Auth"), std::string::npos) << head;
    const std::vector<std::string> ours = {
        "\r\nTimestamp:731\r\n",
        "\r\nAccept-Encoding: gzip, deflate\r\n",
        "\r\nUser-Agent: Mozilla/5.11 (Macintosh; Intel Mac OS X 10_8_2) AppleWebKit/536.26.17 "
        "(KHTML, like Gecko) Version/6.0.2 Safari/536.26.17\r\n",
        "\r\nConnection: Keep-Alive\r\n",
    };
    std::size_t from = 0;
    for (const std::string& line : ours) {
        const std::size_t at = head.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << head;
        // Each needle begins with the line break that ends the previous header, so the search
        // moves on by one byte only. A match of the 17-byte Timestamp needle at 100 leaves its
        // closing break at 115, still ahead of 101 and free to open the next match. Other headers
        // may stand in between.
        from = at + 1;
    }
    // Decoding is on, yet the advertised line is still the only one.
    EXPECT_EQ(head.find("Accept-Encoding", head.find("Accept-Encoding") + 1), std::string::npos);
}

// Status 200 passes text through unless it contains lower-case "<html>". Under an error status
// only certain answers survive: "no", "username is exist" and text that is JSON as a whole, so a
// tail after the closing brace makes it a failure.
TEST_F(HttpWorkerTest, AnswerForms) {
    struct Case {
        const char* name;
        Script script;
        std::string expected;
    };
    // The expected text is the plain JSON, so this case passes only if the worker undoes the
    // compression.
    Script zipped = answer(200, R"({"gold":5})");
    zipped.gzip = true;
    Script html5xx = answer(502, "<html><body>bad gateway</body></html>");
    // The zero-byte case gives its length, 7, explicitly; built from the literal alone, the string
    // would stop at "ok" and the case would prove nothing.
    const std::vector<Case> cases = {
        {"plain_token", answer(200, "ok"), "ok"},
        {"empty_200", answer(200, ""), ""},
        {"html_page", answer(200, "<p><html>x</html>"), kFailure},
        {"upper_case_html_passes", answer(200, "<HTML>up</HTML>"), "<HTML>up</HTML>"},
        {"cut_at_zero_byte", answer(200, std::string("ok\0more", 7)), "ok"},
        {"status_500_no", answer(500, "no"), "no"},
        {"status_500_user_exists", answer(500, "username is exist"), "username is exist"},
        {"status_404_text", answer(404, "404 page"), kFailure},
        {"status_503_json", answer(503, R"({"a":[1,2]})"), R"({"a":[1,2]})"},
        {"status_500_json_then_text", answer(500, R"({"a":1} tail)"), kFailure},
        {"status_502_html", html5xx, kFailure},
        {"status_500_nested_past_the_reader_limit", answer(500, std::string(2000, '[')), kFailure},
        {"gzip_body_decoded", zipped, R"({"gold":5})"},
    };
    for (const Case& c : cases) {
        // A path for each case keeps one script from answering for another.
        const std::string path = std::string("/case/") + c.name;
        server.script(path, c.script);
        EXPECT_EQ(fetch(url(path)), c.expected) << c.name;
    }
}

TEST_F(HttpWorkerTest, Redirects) {
    // A chain of n hops: /hop<n> -> /hop<n-1> ... /hop1 -> /end.
    server.script("/end", answer(200, "arrived"));
    server.script("/hop1", redirect("/end"));
    // /hop5 takes five redirects to reach /end and arrives; /hop6 needs a sixth and fails, so the
    // limit lies at five.
    for (int i = 2; i <= 6; ++i)
        server.script("/hop" + std::to_string(i), redirect("/hop" + std::to_string(i - 1)));
    // Were this followed, the text of a readable local file would come back as the answer instead
    // of the failure token.
    server.script("/to-file", redirect("file:///etc/hostname"));
    server.script("/to-ftp", redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/x"));
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"/hop1", "arrived"},   {"/hop5", "arrived"},  {"/hop6", kFailure},
        {"/to-file", kFailure}, {"/to-ftp", kFailure},
    };
    for (const Case& c : cases) EXPECT_EQ(fetch(url(c.path)), c.expected) << c.path;
}

TEST_F(HttpWorkerTest, NetworkFailuresGiveTheFailureToken) {
    Script drop;
    drop.drop = true;
    server.script("/dropped", drop);
    Script slow = answer(200, "late");
    // Far longer than the 0.3 s limit set below and than the 10 s bound on the elapsed time, so a
    // quick failure can come only from the time-out, not from the server answering.
    slow.delaySeconds = 20;
    server.script("/slow", slow);

    EXPECT_EQ(fetch(url("/dropped")), kFailure);
    setenv("COURIER_SERVER_TIMEOUT", "0.3", 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch(url("/slow")), kFailure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    unsetenv("COURIER_SERVER_TIMEOUT");

    // Nothing listens on a port that a closed server had.
    std::string refused;
    {
        // The inner scope destroys this server before the fetch, while the URL with its port lives
        // on outside.
        ScriptedServer gone;
        refused = gone.baseUrl() + "/upuser/1";
    }
    EXPECT_EQ(fetch(refused), kFailure);
}

// Below a millisecond libcurl would wait for ever; far beyond it the
// milliseconds would overflow. Such values, and no number, give 60 s.
TEST_F(HttpWorkerTest, TimeOutSettingOutsideItsRangeGivesTheDefault) {
    // Both ends of the range are included: 0.001 and 600 are taken, 0.0009 and 600.5 are not. "5s"
    // shows that a number with trailing text is refused as a whole.
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"0.001", 0.001}, {"0.3", 0.3},  {"600", 600}, {"0.0009", 60}, {"0", 60},    {"-5", 60},
        {"600.5", 60},    {"1e300", 60}, {"nan", 60},  {"inf", 60},    {"soon", 60}, {"5s", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setenv("COURIER_SERVER_TIMEOUT", c.text, 1);
        EXPECT_DOUBLE_EQ(HttpWorker::timeoutSeconds(), c.seconds);
    }
    unsetenv("COURIER_SERVER_TIMEOUT");
    EXPECT_DOUBLE_EQ(HttpWorker::timeoutSeconds(), 60);
}

// A bad value is named once in the log, not at every request.
TEST_F(HttpWorkerTest, ABadTimeOutSettingIsLoggedOnce) {
    testsupport::LogCapture log;
    // This value appears in no other test here. If it did, its one log line might already have
    // been spent and the count below would be 0.
    setenv("COURIER_SERVER_TIMEOUT", "0.00001", 1);
    for (int i = 0; i < 3; ++i) HttpWorker::timeoutSeconds();
    unsetenv("COURIER_SERVER_TIMEOUT");
    int lines = 0;
    for (const std::string& line : log.lines())
        lines += line.find("COURIER_SERVER_TIMEOUT=0.00001") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(HttpWorkerTest, UrlOf4999BytesIsSentAnd5000IsRefused) {
    const std::string base = url("/upuser/");
    // Pads with digits to the exact length whatever the port's width: a base of 30 bytes gets 4969
    // sevens.
    const std::string longest = base + std::string(4999 - base.size(), '7');
    ASSERT_EQ(longest.size(), 4999u);
    EXPECT_EQ(fetch(longest), "ok");
    ASSERT_EQ(server.requests().size(), 1u);

    // Called directly because the null return is the point; the unchanged request count then shows
    // that nothing was sent.
    EXPECT_EQ(HttpWorker::loadJSON((longest + "7").c_str()), nullptr);
    EXPECT_EQ(server.requests().size(), 1u);
}

// libcurl drops "." and ".." segments unless told not to: a server value of
// ".." would send the request to another path.
TEST_F(HttpWorkerTest, ThePathGoesOutAsBuilt) {
    const char* const paths[] = {"/getmessage/10023/..", "/search/10023/./x", "/ifriend/../10023"};
    for (const char* path : paths) {
        server.clearRequests();
        fetch(url(path));
        // Comparing with a one-element list also checks that exactly one request went out, which
        // is why the record is cleared on each round.
        EXPECT_EQ(server.targets(), std::vector<std::string>{path});
    }
}

// The body is kept as plain text even with gzip set, so callers can compare it with the decoded
// answer. One repeated byte compresses extremely well, giving a small transfer with a large
// result.
Script sized(std::size_t bytes, bool gzip) {
    Script script = answer(200, std::string(bytes, '7'));
    script.gzip = gzip;
    return script;
}

// The cap counts decoded bytes: a small compressed answer that grows past it
// is refused like a long plain one, and the transfer is a failure.
TEST_F(HttpWorkerTest, AnAnswerPastItsCapIsAFailure) {
    const std::size_t kDefault = 4u << 20;
    struct Case {
        const char* name;
        const char* setting; // COURIER_MAX_ANSWER_BYTES, or null
        Script script;
        bool taken;
    };
    // Each cap is tried at its exact size and one byte beyond, plain and, for the cap of 1000,
    // compressed too. The 64 MiB case decodes to sixteen times the default cap of 4194304 bytes.
    const std::vector<Case> cases = {
        {"default_cap_exactly", nullptr, sized(kDefault, false), true},
        {"default_cap_passed", nullptr, sized(kDefault + 1, false), false},
        {"default_cap_gzip_bomb", nullptr, sized(64u << 20, true), false},
        {"set_cap_exactly", "1000", sized(1000, false), true},
        {"set_cap_passed", "1000", sized(1001, false), false},
        {"set_cap_gzip_exactly", "1000", sized(1000, true), true},
        {"set_cap_gzip_passed", "1000", sized(1001, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable outlives a round of the loop, so a case without a setting must remove it to
        // get the default whatever the order of the table.
        if (c.setting)
            setenv("COURIER_MAX_ANSWER_BYTES", c.setting, 1);
        else
            unsetenv("COURIER_MAX_ANSWER_BYTES");
        const std::string path = std::string("/case/") + c.name;
        server.script(path, c.script);
        const std::string got = fetch(url(path));
        if (c.taken)
            EXPECT_EQ(got, c.script.body);
        else
            EXPECT_EQ(got, kFailure);
    }
}

// Accepted values run from 1 to 268435456 inclusive and must be digits only: a leading space, a
// sign, a suffix or an exponent gives the default, as does a number too large for 64 bits.
TEST_F(HttpWorkerTest, AnswerCapSettingOutsideItsRangeGivesTheDefault) {
    const std::size_t kDefault = 4u << 20;
    const struct {
        const char* text;
        std::size_t bytes;
    } cases[] = {
        {"1", 1},
        {"1000", 1000},
        {"268435456", 268435456},
        {"268435457", kDefault},
        {"0", kDefault},
        {"-1", kDefault},
        {" 5", kDefault},
        {"5k", kDefault},
        {"1e3", kDefault},
        {"", kDefault},
        {"99999999999999999999", kDefault},
    };
    testsupport::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setenv("COURIER_MAX_ANSWER_BYTES", c.text, 1);
        EXPECT_EQ(HttpWorker::maxAnswerBytes(), c.bytes);
        // The second call must give the same result without adding another log line, which the
        // count at the end relies on.
        EXPECT_EQ(HttpWorker::maxAnswerBytes(), c.bytes);
    }
    unsetenv("COURIER_MAX_ANSWER_BYTES");
    EXPECT_EQ(HttpWorker::maxAnswerBytes(), kDefault);
    // Each bad value named once.
    int lines = 0;
    for (const std::string& line : log.lines())
        lines += line.rfind("COURIER_MAX_ANSWER_BYTES=", 0) == 0;
    // Eight rows fall back to the default but seven lines are expected, so falling back and being
    // logged are not the same condition.
    EXPECT_EQ(lines, 7);
}

// The writer has the shape of a libcurl write callback, where returning fewer bytes than were
// offered makes libcurl abort the transfer. That is how passing the cap becomes a failure.
TEST(HttpWorkerWriter, TakesUpToItsCapAndNothingWithoutABody) {
    char bytes[] = "abcd";
    HttpWorker::Body body;
    // Two chunks of 3 fill the cap of 6 exactly and are both taken. One further byte is refused
    // with 0, and the text gathered so far stays as it was.
    body.cap = 6;
    EXPECT_EQ(HttpWorker::writer(bytes, 1, 3, &body), 3u);
    EXPECT_EQ(HttpWorker::writer(bytes, 1, 3, &body), 3u);
    EXPECT_EQ(body.text, "abcabc");
    EXPECT_EQ(HttpWorker::writer(bytes, 1, 1, &body), 0u) << "past the cap";
    EXPECT_EQ(body.text, "abcabc");
    EXPECT_EQ(HttpWorker::writer(bytes, 1, 3, nullptr), 0u);
}

} // namespace
