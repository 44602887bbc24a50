// The scripted game server's account rules and first-load answers, as the
// server-link tests and local runs rely on them.
#include "tests/server/ScriptedServer.h"

#include "core/TextTables.h"
#include "tests/support/ParseJson.h"
#include "tests/support/TempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Talks to a ScriptedServer over HTTP on the local machine and checks how one request changes the
// answer to a later one. The fixture starts a new server for each test, so accounts, mails and
// purchases from one test are not seen by another, and new ids start at 20001. Within a test the
// order of the requests matters, because the server keeps their effects. The last test uses no
// fixture: it runs two servers one after the other on the same record file to show what survives.
class ScriptedServerTest : public ::testing::Test {
protected:
    // Opens a new client for each request. The body is returned whatever the HTTP status, so
    // refusals can be compared as text, and a failed connection gives a marker that matches no
    // expected answer.
    std::string get(const std::string& path) {
        httplib::Client client("127.0.0.1", server.port());
        auto result = client.Get(path.c_str());
        return result ? result->body : "<no answer>";
    }
    // The user record's member of a login-shaped answer.
    std::string user(const std::string& answer, const char* key) {
        // A member that is absent reads as null, which asString turns into "". That is how a later
        // test checks that no password is sent.
        return testsupport::parseJson(answer)["user"][key].asString();
    }

    testserver::ScriptedServer server;
};

TEST_F(ScriptedServerTest, AccountRules) {
    // Ids are handed out in order, so the second registration must get 20002.
    EXPECT_EQ(user(get("/register/2"), "uid"), "20001");
    EXPECT_EQ(user(get("/register/newname"), "uid"), "20002");
    EXPECT_EQ(user(get("/register/newname2"), "username"), "newname2");
    struct Case {
        // The rows run in order and build on the registrations above: "newname" is taken by then,
        // and 20001 is the guest. That guest is refused the name "courier" first and can still
        // take "fresh" afterwards.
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

TEST_F(ScriptedServerTest, AnAccountRegisteredByNameLogsInWithThePlatformPassword) {
    const std::string password = platformLoginPassword();
    const std::string guest = user(get("/register/2"), "uid");
    const std::string named = user(get("/register/platformer"), "uid");
    ASSERT_FALSE(named.empty());
    // A second guest picks a name and a password of its own. The rows below expect that password
    // to work and the platform one to be refused for it.
    const std::string taker = user(get("/register/2"), "uid");
    ASSERT_EQ(get("/registerFromGuest/" + taker + "/chosen/1/mypass1/0"), "ok");
    struct Case {
        std::string path;
        std::string uid; // "" for a refusal
    } cases[] = {
        {"/login/2/0/0/platformer/" + password + "/0", named},
        {"/login/2/0/0/platformer/" + password + "0/0", ""},
        {"/login/2/0/0/platformer//0", ""},
        {"/login/2/0/0/chosen/mypass1/0", taker},
        {"/login/2/0/0/chosen/" + password + "/0", ""},
        // A guest's id is its name, but it has no password to log in with.
        {"/login/2/0/0/" + guest + "/" + password + "/0", ""},
        {"/login/2/0/0/nobody/" + password + "/0", ""},
    };
    // The refusal is compared as plain text because it is not JSON; an accepted login is
    // identified by its uid.
    for (const Case& c : cases) {
        const std::string answer = get(c.path);
        if (c.uid.empty())
            EXPECT_EQ(answer, "no user") << c.path;
        else
            EXPECT_EQ(user(answer, "uid"), c.uid) << c.path;
    }
    // The city answer carries no password.
    EXPECT_EQ(user(get("/login/2/0/0/platformer/" + password + "/0"), "passwd"), "");
}

TEST_F(ScriptedServerTest, FirstLoadChainAnswersAreJson) {
    for (const char* path : {"/login/0/10023/0", "/ifriend/10023", "/ishop", "/getBigAward/10023",
                             "/getmessage/10023/0", "/iactivitylist/10023"}) {
        const std::string body = get(path);
        // A plain word such as "ok" would fail here, before the parser sees the body.
        EXPECT_TRUE(body[0] == '{' || body[0] == '[') << path;
        testsupport::parseJson(body);
    }
    // The shop's seven tabs, each under the name the shop reads.
    const Json::Value shop = testsupport::parseJson(get("/ishop"));
    for (const char* tab : {"shipshops", "buildshops", "goldshops", "oilshops", "slivershops",
                            "stuffs", "expandshops"})
        EXPECT_GT(shop[tab].size(), 0u) << tab;
    // The types matter as well as the names: stuffType has to be a JSON integer, not a number
    // written as a string.
    for (const Json::Value& item : shop["stuffs"]) {
        EXPECT_TRUE(item["stuffname"].isString());
        EXPECT_TRUE(item["stuffType"].isInt());
    }
    for (const Json::Value& area : shop["expandshops"]) EXPECT_TRUE(area["expandname"].isString());
    // The lottery's prizes and a draw carry their prize under "award".
    const Json::Value prizes = testsupport::parseJson(get("/getBigAward/10023"));
    EXPECT_TRUE(prizes["times"].isInt());
    EXPECT_TRUE(prizes["award"]["awardtype"].isInt());
    EXPECT_TRUE(testsupport::parseJson(get("/getAward/10023/4"))["award"]["awardname"].isString());
}

TEST_F(ScriptedServerTest, TheNextCityLoadShowsWhatTheRequestsChanged) {
    // The answer is the new plot's id as bare digits. It is checked for being empty first, since
    // an empty string would pass the digits test below.
    const std::string id = get("/buyBuild/10023/1/520/9003/2/4/2");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    get("/upuser/10023/{\"exp\":130,\"gold\":480,\"lv\":3,\"oil\":45,\"sliver\":2100}");
    const std::string courier = get("/buy/10023/{\"objId\":2,\"shopType\":1}");
    const Json::Value city = testsupport::parseJson(get("/login/0/10023/0"));
    const Json::Value& user = city["user"];
    // The upload sets gold to 480 and the purchase then takes 300, which leaves 180. With the two
    // requests swapped, the upload would overwrite the payment.
    EXPECT_EQ(user["gold"].asInt(), 480 - 300) << "the courier's price paid after the upload";
    EXPECT_EQ(user["sliver"].asInt(), 2100);
    EXPECT_EQ(user["oil"].asInt(), 45);
    bool placed = false;
    // The plot is looked up by the returned id, so its place in the list does not matter.
    for (const Json::Value& plot : city["mapinfo_user"])
        if (std::to_string(plot["id"].asInt()) == id)
            placed = plot["objId"].asInt() == 2 && plot["types"].asInt() == 4;
    EXPECT_TRUE(placed) << "the bought building stands on the plot";
    EXPECT_EQ(city["scence"][0]["buidExp"].asInt(), 520);
    // The new courier is expected at the end of the list, under the id that the purchase answered.
    EXPECT_EQ(city["iship"][city["iship"].size() - 1]["id"], testsupport::parseJson(courier)["id"]);
}

TEST_F(ScriptedServerTest, ATripHomeTurnsTheRouteAndAnUpgradeRaisesIt) {
    get("/login/0/10023/0");
    get("/shipstart/10031/[{\"routeId\":701,\"times\":0,\"u_from\":10031,\"u_to\":10023,"
        "\"formScenceId\":2,\"toScenceId\":0}]");
    get("/updateroute/701/3/1");
    // The sent trip starts at 10031 and ends at 10023, and the stored route must now show that
    // direction. Level 3 and drawId 1 come from the last two parts of the updateroute path.
    const Json::Value route = testsupport::parseJson(get("/login/0/10023/0"))["route"][0];
    EXPECT_EQ(route["state"].asInt(), 1);
    EXPECT_EQ(route["u_from"].asInt(), 10031);
    EXPECT_EQ(route["u_to"].asInt(), 10023);
    EXPECT_EQ(route["formScenceId"].asInt(), 2);
    EXPECT_EQ(route["lv"].asInt(), 3);
    EXPECT_EQ(route["drawId"].asInt(), 1);
}

TEST_F(ScriptedServerTest, EachPollDeliversAMailOnceAndReadMarksStay) {
    ASSERT_EQ(user(get("/register/2"), "uid"), "20001");
    // The welcome mail, then nothing new after its cursor.
    const Json::Value first = testsupport::parseJson(get("/getmessage/20001/0"));
    ASSERT_EQ(first["message_list"].size(), 1u);
    // The answer's "times" serves as the cursor of the next poll. The same cursor gives an empty
    // list before the message is sent and just the new mail after it.
    const std::string cursor = first["times"].asString();
    EXPECT_EQ(testsupport::parseJson(get("/getmessage/20001/" + cursor))["message_list"].size(),
              0u);
    EXPECT_EQ(get("/sendmessage/10023/20001/hello"), "ok");
    const Json::Value next = testsupport::parseJson(get("/getmessage/20001/" + cursor));
    ASSERT_EQ(next["message_list"].size(), 1u);
    EXPECT_EQ(next["message_list"][0]["content"].asString(), "hello");
    EXPECT_EQ(next["message_list"][0]["send_from"].asInt(), 10023);
    EXPECT_TRUE(next["message_list"][0]["times"].isString());
    EXPECT_EQ(get("/readed/" + std::to_string(first["message_list"][0]["id"].asInt())), "ok");
    // Asking from 0 again returns both mails, so delivery does not remove them, and only the one
    // reported as read is marked.
    const Json::Value all = testsupport::parseJson(get("/getmessage/20001/0"));
    ASSERT_EQ(all["message_list"].size(), 2u);
    EXPECT_TRUE(all["message_list"][0]["isread"].asBool());
    EXPECT_FALSE(all["message_list"][1]["isread"].asBool());
}

// A script replaces the server's own answer for paths under its prefix. With once set it is used
// up by the first request, and the second gets the normal "ok". Both requests are counted in
// targets().
TEST_F(ScriptedServerTest, ScriptsCoverTheFixturesOnceOrAlways) {
    testserver::Script once;
    once.body = "first";
    once.once = true;
    server.script("/upuser/", once);
    EXPECT_EQ(get("/upuser/10023/x"), "first");
    EXPECT_EQ(get("/upuser/10023/x"), "ok");
    EXPECT_EQ(server.targets().size(), 2u);
}

TEST(ScriptedServerRecord, ALaterServerOnTheSameFileFindsTheAccountAndItsCity) {
    testsupport::TempDir dir;
    const std::string file = dir.path() + "/record.json";
    // Takes the server as a parameter because this test has two of them.
    const auto get = [](testserver::ScriptedServer& server, const std::string& path) {
        httplib::Client client("127.0.0.1", server.port());
        auto result = client.Get(path.c_str());
        return result ? result->body : "<no answer>";
    };
    std::string uid;
    {
        // The inner scope ends the first server before the file is read and before the second
        // server opens it.
        testserver::ScriptedServer first;
        first.city().keepIn(file);
        uid = testsupport::parseJson(get(first, "/register/2"))["user"]["uid"].asString();
        get(first, "/dock_accelerate/" + uid + "/1201/3");
        get(first, "/register/keptname");
    }
    // The record keeps the password only as a salted hash.
    std::ifstream in(file);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("keptname"), std::string::npos);
    EXPECT_EQ(kept.find(platformLoginPassword()), std::string::npos) << kept;
    testserver::ScriptedServer second;
    second.city().keepIn(file);
    // Logging in by name on the second server shows that the stored hash is enough to check the
    // password.
    const std::string byName = "/login/2/0/0/keptname/" + platformLoginPassword() + "/0";
    EXPECT_EQ(testsupport::parseJson(get(second, byName))["user"]["username"].asString(),
              "keptname");
    const Json::Value city = testsupport::parseJson(get(second, "/login/0/" + uid + "/0"));
    EXPECT_EQ(city["user"]["exp"].asInt(), 0) << "a new account, not the fixture";
    // This fits a start of 100 less the 3 in the dock_accelerate request.
    EXPECT_EQ(city["user"]["gold"].asInt(), 97);
    EXPECT_EQ(city["dock"][0]["state"].asInt(), 1) << "the parking space was built";
    // A new guest must not be given the kept account's id, so handing out ids has to take the
    // record into account.
    EXPECT_NE(testsupport::parseJson(get(second, "/register/2"))["user"]["uid"].asString(), uid);
}

} // namespace
