// The scripted game server's account rules and first-load answers, as the
// server-link tests and local runs rely on them.
#include "tests/server/ScriptedServer.h"

#include "tests/support/ParseJson.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class ScriptedServerTest : public ::testing::Test {
protected:
    std::string get(const std::string& path) {
        httplib::Client client("127.0.0.1", server.port());
        auto result = client.Get(path.c_str());
        return result ? result->body : "<no answer>";
    }
    // The user record's member of a login-shaped answer.
    std::string user(const std::string& answer, const char* key) {
        return testsupport::parseJson(answer)["user"][key].asString();
    }

    testserver::ScriptedServer server;
};

TEST_F(ScriptedServerTest, AccountRules) {
    EXPECT_EQ(user(get("/register/2"), "uid"), "20001");
    EXPECT_EQ(user(get("/register/newname"), "uid"), "20002");
    EXPECT_EQ(user(get("/register/newname2"), "username"), "newname2");
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"/register/newname", "username is exist"},
        {"/register/taken", "username is exist"},
        {"/register/bad%3Cname", "erro"},
        {"/login/2/0/0/courier/wrong/0", "no user"},
        {"/registerFromGuest/20001/courier/1/pw/0", "username is exist"},
        {"/registerFromGuest/20001/fresh/1/pw/0", "ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(get(c.path), c.expected) << c.path;
    EXPECT_EQ(user(get("/login/2/0/0/courier/secret1/0"), "uid"), "10023");
    EXPECT_EQ(user(get("/login/0/10031/1"), "uid"), "10031");
}

TEST_F(ScriptedServerTest, FirstLoadChainAnswersAreJson) {
    for (const char* path : {"/login/0/10023/0", "/ifriend/10023", "/ishop", "/getBigAward/10023",
                             "/getmessage/10023/0", "/iactivitylist/10023"}) {
        const std::string body = get(path);
        EXPECT_TRUE(body[0] == '{' || body[0] == '[') << path;
        testsupport::parseJson(body);
    }
    EXPECT_EQ(get("/buyBuild/10023/1/500/9003/11/2/2"), "9101");
}

TEST_F(ScriptedServerTest, ScriptsCoverTheFixturesOnceOrAlways) {
    testserver::Script once;
    once.body = "first";
    once.once = true;
    server.script("/upuser/", once);
    EXPECT_EQ(get("/upuser/10023/x"), "first");
    EXPECT_EQ(get("/upuser/10023/x"), "ok");
    EXPECT_EQ(server.targets().size(), 2u);
}

} // namespace
