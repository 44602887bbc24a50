// The first-load chain end to end over loopback against the scripted server:
// enter game, guest start and the two logins reaching the map with the
// documents filled, the refusals and network failures at each step, the later
// loads of a friend's city and of the own city in a paused game, the account
// answers on the map, city answers whose user record has no valid id, a
// foreground while a request is in flight, a second start on the same store,
// the host's default script, and a whole session whose log holds no password.
#include "net/Loading.h"

#include "core/CourierApplication.h"
#include "core/Lib.h"
#include "core/TestController.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/base/Random.h"
#include "engine/input/TestKeyboard.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TagPath.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "map/MapScene.h"
#include "map/MyMap.h"
#include "panels/subLayer.h"
#include "tests/server/SampleCity.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/FreshGame.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/ParseJson.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchInput.h"
#include "widgets/Message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using engine::TestKeyboard;
using engine::Vec2;
using testserver::SampleCity;
using testserver::Script;
using testserver::ScriptedServer;

namespace {

const char* const kNetworkFailure = "联网失败，请重试！";
// The id the scripted server hands out to its first registration.
const std::string kNewId = std::to_string(SampleCity::kFirstNewId);

Script body(const std::string& text, bool once = true) {
    Script script;
    script.body = text;
    script.once = once;
    return script;
}

Script dropped() {
    Script script;
    script.drop = true;
    script.once = true;
    return script;
}

// The fixture city with changes, as the server would send it.
std::string cityWith(const std::string& uid, const std::function<void(Json::Value&)>& change) {
    Json::Value city = testsupport::parseJson(SampleCity::cityFor(uid, "friend"));
    change(city);
    Json::FastWriter writer;
    return writer.write(city);
}

std::string labelText(engine::Node* root) {
    auto* label = root ? testsupport::findByType<engine::LabelTTF>(root) : nullptr;
    return label ? label->getString() : "";
}

class FirstLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::AudioEngine::getInstance()->reset();
        startTitle();
    }
    void TearDown() override {
        stage.teardown();
        testsupport::resetGame();
        engine::Random::setSource({});
        unsetenv("COURIER_SERVER_URL");
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::AudioEngine::getInstance()->reset();
    }

    // The game as it starts: no host to ask about sound, so the main menu.
    // The first start of a test registers "500000", later ones other names
    // (the server refuses a name twice).
    void startTitle() {
        testsupport::resetGame();
        const long draw = (1L << 30) + (static_cast<long>(starts++) << 20);
        engine::Random::setSource([draw] { return draw; });
        engine::Scene* scene = engine::Scene::create();
        title = TestController::create();
        scene->addChild(title);
        stage.runScene(scene);
        stage.stepFrames(30);
    }

    // Nothing in flight and no loading layer left anywhere.
    bool settled() const {
        return !Loading::isConn && Lib::connState == 0 && Lib::v_url.empty() &&
               !testsupport::findByType<Loading>(stage.runningScene());
    }
    bool stepUntilSettled() {
        return stage.stepUntil([&] { return settled(); });
    }
    // A map scene that has run its first frame.
    bool onBuiltMap() const {
        return dynamic_cast<MapScene*>(stage.runningScene()) && MyMap::instance &&
               MyMap::instance->getParent() == stage.runningScene() && !MyMap::instance->isNotBuilt;
    }
    bool stepUntilMap() {
        return stage.stepUntil([&] { return onBuiltMap() && settled(); });
    }

    subLayer* panel() const { return TestController::instance ? title->sub.get() : nullptr; }
    int panelKind() const { return panel() ? panel()->state : 0; }
    void tapOn(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        stage.tapNode(node);
    }
    void tapButton(int tag) {
        ASSERT_NE(panel(), nullptr);
        engine::Node* menu = panel()->spr_back->getChildByTag(subLayer::kTagMenu);
        tapOn(menu ? menu->getChildByTag(tag) : nullptr);
    }
    void type(int tag, const std::string& text) {
        tapButton(tag);
        TestKeyboard::type(text);
    }

    // The ways into the chain from the title screen.
    void enterGame() { tapButton(270); }
    void guestStart() {
        panel()->removeFromParentAndCleanup(true);
        title->addSubLayer(224);
        stage.stepFrames(30);
        tapButton(51);
    }
    void loginForm(const std::string& name, const std::string& password) {
        panel()->removeFromParentAndCleanup(true);
        title->addSubLayer(224);
        stage.stepFrames(30);
        tapButton(55);
        stage.stepFrames(30);
        ASSERT_EQ(panelKind(), 223);
        type(57, name);
        type(58, password);
        tapButton(50);
    }
    // A new start whose first load (the login form's, else enter game's)
    // gets the answer at the path, up to its end.
    bool firstLoadAnswered(bool login, const char* path, const Script& answer) {
        stage.teardown();
        server.clearRequests();
        server.clearScripts();
        startTitle();
        server.script(path, answer);
        if (login)
            loginForm(SampleCity::kName, SampleCity::kPassword);
        else
            enterGame();
        return stepUntilSettled();
    }
    // The registration of enter game, up to the built map.
    void reachMap() {
        enterGame();
        ASSERT_TRUE(stepUntilMap());
        testsupport::holdMapCounters(MyMap::instance);
        server.clearRequests();
    }

    // The dialog over the title screen or the map, or null.
    Message* dialogOn(engine::Node* owner) const {
        return owner ? dynamic_cast<Message*>(owner->getChildByTag(Message::kTagDialog)) : nullptr;
    }

    ScriptedServer server;
    testsupport::TempDir writable;
    testsupport::LogCapture log;
    testsupport::Stage stage;
    TestController* title = nullptr;
    int starts = 0;
};

TEST_F(FirstLoad, EnterGameRegistersUnderARandomNumberAndOpensTheMap) {
    enterGame();
    ASSERT_TRUE(stepUntilMap());
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/register/500000", "/ifriend/" + kNewId,
                                                          "/ishop", "/getBigAward/" + kNewId}));
    EXPECT_EQ(TestController::instance, nullptr) << "the title screen went with its scene";
    EXPECT_FALSE(Lib::isF);
    EXPECT_FALSE(Lib::touchUrl);
    EXPECT_TRUE(log.contains("first load: map scene starts"));

    // The documents of the four steps.
    // A new account's starter city.
    EXPECT_EQ(Lib::jsonSize(Lib::jsonMapInfo), 3);
    EXPECT_EQ(Lib::jsonSize(Lib::jsonMap0Info), 1);
    EXPECT_EQ(Lib::jsonText(Lib::jsonUser, "uid"), kNewId);
    EXPECT_EQ(Lib::jsonSize(Lib::jsonDock), 1);
    EXPECT_EQ(Lib::jsonSize(Lib::jsonScence), 4);
    EXPECT_EQ(Lib::jsonSize(Lib::jsonBig), 0);
    ASSERT_EQ(Lib::jsonSize(Lib::jsonFriend), 2) << "the guide's friend and the robot";
    EXPECT_EQ(Lib::jsonText(Lib::jsonElement(Lib::jsonFriend, 1), "uid"), "1000000001");
    EXPECT_EQ(Lib::jsonText(Lib::jsonappParam, "appVersion"), "1.0.0");
    EXPECT_EQ(Lib::jsonSize(Lib::jsonRoute), 0);
    EXPECT_EQ(Lib::jsonSize(Lib::jsonMember(Lib::jsonShop, "shipshops")), 2);
    EXPECT_EQ(Lib::jsonSize(Lib::jsonDraws), 2);
    EXPECT_EQ(Lib::jsonSize(Lib::jsonDockDraws), 2);
    EXPECT_EQ(Lib::jsonInt(Lib::jsonMember(Lib::jsonJiang, "award"), "awardtype"), 3);
    // Building times from the shop, couriers completed from their shop rows.
    EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(Lib::jsonMapInfo, 0), "maxTime"), 0) << "a free plot";
    EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(Lib::jsonMapInfo, 1), "maxTime"), 120);
    const Json::Value& courier = Lib::jsonElement(Lib::jsonIship, 0);
    EXPECT_EQ(Lib::jsonText(courier, "shipname"), "小蓝");
    EXPECT_EQ(Lib::jsonInt(courier, "exp_ship"), 0);
    EXPECT_EQ(Lib::jsonInt(courier, "exp"), 10);
    EXPECT_EQ(Lib::jsonInt(courier, "income"), 30);
    EXPECT_EQ(Lib::jsonInt(courier, "price"), 100);

    // The player values and the account.
    EXPECT_EQ(Lib::myUid, kNewId);
    EXPECT_EQ(Lib::uid, kNewId);
    EXPECT_EQ(Lib::uName, "500000");
    EXPECT_EQ(Lib::isGuest, "0");
    EXPECT_FALSE(Lib::isFriend);
    EXPECT_EQ(Lib::goldAmount(), 100);
    EXPECT_EQ(Lib::GlodTemp, Lib::Glod);
    EXPECT_EQ(Lib::Sliver, 3000);
    EXPECT_EQ(Lib::Exp, 0);
    EXPECT_EQ(Lib::Lv, 1);
    EXPECT_EQ(Lib::Oil, 100);
    EXPECT_EQ(Lib::ustone, 0);
    EXPECT_EQ(Lib::BuildExp[0], 0);
    EXPECT_EQ(Lib::BuildExp[1], 0);
    EXPECT_EQ(Lib::dockNum, 0) << "the parking space is not built yet";
    EXPECT_EQ(Lib::shipNum, 1);
    EXPECT_EQ(Lib::HeadImg, "1");
    EXPECT_TRUE(Lib::isGuid) << "no account was stored on this device";
    EXPECT_EQ(Lib::jxIndex, 0) << "the map's first frame started the guide";
    EXPECT_NE(myDb::guid, nullptr);
    EXPECT_EQ(myDb::version, "1.0.0");
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    // The map built the city from the documents.
    MyMap* map = MyMap::instance;
    ASSERT_NE(map->spr_map, nullptr);
    EXPECT_EQ(map->mapObjects.size(), 4u);
    engine::Node* frame = map->getChildByTag(MyMap::kTagHeadFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->getChildByTag(MyMap::kTagHeadPicture), nullptr);

    // The new account is on the device.
    engine::UserDefault::purge();
    engine::ProtectedStorage::purge();
    Lib::uid.clear();
    myDb::getDb();
    EXPECT_EQ(Lib::uid, kNewId);
    EXPECT_EQ(Lib::uName, "500000");
}

TEST_F(FirstLoad, GuestStartRegistersUnderTwo) {
    guestStart();
    ASSERT_TRUE(stepUntilMap());
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/register/2", "/ifriend/" + kNewId,
                                                          "/ishop", "/getBigAward/" + kNewId}));
    EXPECT_EQ(Lib::myUid, kNewId);
    EXPECT_EQ(Lib::uName, kNewId);
}

TEST_F(FirstLoad, LoginByNameAndPasswordThroughTheForm) {
    loginForm(SampleCity::kName, SampleCity::kPassword);
    ASSERT_TRUE(stepUntilMap());
    EXPECT_EQ(server.targets(),
              (std::vector<std::string>{"/login/2/0/0/courier/secret1/0", "/ifriend/10023",
                                        "/ishop", "/getBigAward/10023"}));
    EXPECT_EQ(Lib::myUid, SampleCity::kUid);
    EXPECT_EQ(Lib::uName, SampleCity::kName);
    EXPECT_EQ(Lib::passWord, SampleCity::kPassword);
    EXPECT_FALSE(Lib::isFriend);
}

TEST_F(FirstLoad, LoginThroughTheTitlePopupAfterAFailedLogin) {
    server.script("/login/", dropped());
    loginForm(SampleCity::kName, SampleCity::kPassword);
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_NE(TestController::tanchu0, nullptr);
    EXPECT_TRUE(TestController::tanchu0->isVisible());
    EXPECT_EQ(labelText(dialogOn(title)), kNetworkFailure);
    EXPECT_EQ(Message::state, Message::kKindNetworkNotice);

    // The notice is read and closed, then the popup logs in again.
    dialogOn(title)->removeFromParentAndCleanup(true);
    auto* menu = testsupport::findByType<engine::Menu>(TestController::tanchu0);
    ASSERT_NE(menu, nullptr);
    tapOn(menu->getChildByTag(TestController::kTagPopupEnter));
    ASSERT_TRUE(stepUntilMap());
    EXPECT_EQ(server.targets().front(), "/login/2/0/0/courier/secret1/0");
    EXPECT_EQ(server.targets().size(), 5u);
    EXPECT_EQ(Lib::myUid, SampleCity::kUid);
}

struct RefusalCase {
    const char* name;
    std::function<void()> start;
    const char* text;
    std::size_t sent;
    const char* last; // the path of the last request
};

TEST_F(FirstLoad, EachRefusalOpensTheUserCentreWithItsMessage) {
    const RefusalCase cases[] = {
        {"taken name",
         [this] {
             title->setLogin("taken");
             enterGame();
         },
         "该用户已存在", 1, "/register/taken"},
        {"illegal characters",
         [this] {
             title->setLogin("a-b");
             enterGame();
         },
         "含非法字符！", 1, "/register/a-b"},
        {"wrong password", [this] { loginForm(SampleCity::kName, "wrong12"); },
         "用户名或密码错误！", 1, "/login/2/0/0/courier/wrong12/0"},
        {"refused at the friends step",
         [this] {
             server.script("/ifriend/", body("no user"));
             enterGame();
         },
         "用户名或密码错误！", 2, "/ifriend/"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage.teardown();
        server.clearRequests();
        startTitle();
        c.start();
        ASSERT_TRUE(stepUntilSettled());
        ASSERT_EQ(server.targets().size(), c.sent);
        EXPECT_EQ(server.targets().back().rfind(c.last, 0), 0u) << server.targets().back();
        EXPECT_EQ(TestController::instance, title) << "still on the title screen";
        EXPECT_EQ(panelKind(), 224);
        EXPECT_EQ(labelText(dialogOn(title)), c.text);
        EXPECT_EQ(Message::state, Message::kKindNetworkNotice);
        EXPECT_EQ(MyMap::instance, nullptr);
    }
}

struct FailureCase {
    const char* name;
    bool login; // through the login form, else enter game
    const char* path;
    Script answer;
    std::size_t sent;
};

TEST_F(FirstLoad, ANetworkFailureAtEachStepComesBackToTheTitleScreen) {
    const FailureCase cases[] = {
        {"registration", false, "/register/", dropped(), 1},
        {"friends", false, "/ifriend/", dropped(), 2},
        {"shop", false, "/ishop", dropped(), 3},
        {"prizes", false, "/getBigAward/", dropped(), 4},
        {"registration answer no document", false, "/register/", body("garbage"), 1},
        {"shop answer no document", false, "/ishop", body("[1, 2]"), 3},
        {"login", true, "/login/", dropped(), 1},
        {"login's prizes", true, "/getBigAward/", body("<html>busy</html>"), 4},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(firstLoadAnswered(c.login, c.path, c.answer));
        EXPECT_EQ(server.targets().size(), c.sent) << "nothing after the failed step";
        EXPECT_EQ(TestController::instance, title);
        EXPECT_EQ(MyMap::instance, nullptr);
        EXPECT_EQ(labelText(dialogOn(title)), kNetworkFailure);
        if (c.login) {
            ASSERT_NE(TestController::tanchu0, nullptr) << "the title popup";
        } else {
            EXPECT_EQ(panelKind(), 224);
        }
    }
}

struct RetryCase {
    const char* name;
    bool login;       // through the login form, else enter game
    const char* path; // the step that fails
    Script answer;
    const char* retried; // the first request of the new attempt ("": a new name)
};

// Whichever step failed, the next attempt starts again at step 0 and reaches
// the map; a registration whose first step went through draws a new name.
TEST_F(FirstLoad, AFailedFirstLoadStartsAgainAtStepZero) {
    const RetryCase cases[] = {
        {"registration, friends dropped", false, "/ifriend/", dropped(), ""},
        {"registration, shop dropped", false, "/ishop", dropped(), ""},
        {"registration, shop no document", false, "/ishop", body("[1]"), ""},
        {"registration, friends refused", false, "/ifriend/", body("no user"), ""},
        {"login, friends dropped", true, "/ifriend/", dropped(), "/login/2/0/0/courier/secret1/0"},
        {"login, prizes dropped", true, "/getBigAward/", dropped(),
         "/login/2/0/0/courier/secret1/0"},
        {"login, friends refused", true, "/ifriend/", body("no user"),
         "/login/2/0/0/courier/secret1/0"},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(firstLoadAnswered(c.login, c.path, c.answer));
        ASSERT_EQ(MyMap::instance, nullptr);
        EXPECT_TRUE(Lib::myUid.empty()) << "no account is logged in";
        if (Message* notice = dialogOn(title)) notice->removeFromParentAndCleanup(true);
        server.clearRequests();
        // The server keeps every name registered so far: a fresh draw each case.
        const long draw = (1L << 29) + (static_cast<long>(&c - cases) << 22);
        engine::Random::setSource([draw] { return draw; });
        const std::string retried =
            *c.retried ? c.retried : "/register/" + TestController::randomName();
        if (c.login && TestController::tanchu0 && TestController::tanchu0->isVisible()) {
            auto* menu = testsupport::findByType<engine::Menu>(TestController::tanchu0);
            ASSERT_NE(menu, nullptr);
            tapOn(menu->getChildByTag(TestController::kTagPopupEnter));
        } else if (c.login) {
            loginForm(SampleCity::kName, SampleCity::kPassword);
        } else {
            ASSERT_EQ(panelKind(), 224);
            tapButton(127); // back to the main menu
            stage.stepFrames(30);
            enterGame();
        }
        ASSERT_TRUE(stepUntilMap());
        ASSERT_FALSE(server.targets().empty());
        EXPECT_EQ(server.targets().front(), retried);
        EXPECT_EQ(server.targets().size(), 4u);
        EXPECT_EQ(Lib::uid, Lib::myUid);
        EXPECT_FALSE(Lib::isFriend);
    }
}

// An answer that is no city changes nothing of the account: the popup's retry
// logs in with the name typed, not as the account stored on the device.
TEST_F(FirstLoad, ARetryAfterAnUnparsableLoginSendsTheTypedAccount) {
    reachMap(); // the device now stores another account
    const std::string stored = Lib::myUid;
    stage.teardown();
    startTitle();
    ASSERT_EQ(Lib::uid, stored);
    server.script("/login/", body("garbage"));
    loginForm(SampleCity::kName, SampleCity::kPassword);
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_EQ(Lib::isGuest, "2");
    ASSERT_NE(TestController::tanchu0, nullptr);
    dialogOn(title)->removeFromParentAndCleanup(true);
    server.clearRequests();
    auto* menu = testsupport::findByType<engine::Menu>(TestController::tanchu0);
    ASSERT_NE(menu, nullptr);
    tapOn(menu->getChildByTag(TestController::kTagPopupEnter));
    ASSERT_TRUE(stepUntilMap());
    EXPECT_EQ(server.targets().front(), "/login/2/0/0/courier/secret1/0");
    EXPECT_EQ(Lib::myUid, SampleCity::kUid);
}

// The account on the device as a new start reads it: id, name, password.
std::string storedAccount() {
    engine::UserDefault::purge();
    engine::ProtectedStorage::purge();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string id = zorvParseData(store->getStringForKey("uid", ""));
    return id + " " + zorvParseData(store->getStringForKey("uname" + id, "")) + " " +
           engine::ProtectedStorage::getInstance()->get("passWord", "");
}

Script failed(int status, const std::string& text) {
    Script script = body(text);
    script.status = status;
    return script;
}

struct BadCityCase {
    const char* name;
    Script answer;
};

// City answers that are JSON objects but whose user record has no id the
// server can have issued.
std::vector<BadCityCase> badCities() {
    auto withUid = [](const Json::Value& uid) {
        return body(cityWith(kNewId, [&](Json::Value& city) { city["user"]["uid"] = uid; }));
    };
    return {
        {"500 with an error object", failed(500, R"({"error":"internal"})")},
        {"empty object", body("{}")},
        {"user record without id",
         body(cityWith(kNewId, [](Json::Value& city) { city["user"].removeMember("uid"); }))},
        {"user record no object",
         body(cityWith(kNewId,
                       [](Json::Value& city) { city["user"] = Json::Value(Json::arrayValue); }))},
        {"id with a path", withUid("1/../x")},
        {"id with a query", withUid("1?a=b")},
        {"id percent-encoded", withUid("%2F")},
        {"id negative", withUid(-5)},
        {"id with a line break", withUid("7\nfirst load: account 1 saved")},
    };
}

// A first load whose city answer has no valid user id takes nothing: the
// account stored on the device stays, and the title screen tells of a failure.
TEST_F(FirstLoad, ABadCityAnswerLeavesTheStoredAccount) {
    reachMap();
    const std::string stored = storedAccount();
    ASSERT_EQ(stored.rfind(kNewId + " 500000 ", 0), 0u) << stored;
    for (const BadCityCase& c : badCities()) {
        for (bool login : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (login ? ", login" : ", registration"));
            ASSERT_TRUE(firstLoadAnswered(login, login ? "/login/" : "/register/", c.answer));
            EXPECT_EQ(server.targets().size(), 1u) << "no step after the city";
            EXPECT_EQ(MyMap::instance, nullptr);
            EXPECT_EQ(labelText(dialogOn(title)), kNetworkFailure);
            EXPECT_TRUE(Lib::myUid.empty());
            EXPECT_EQ(storedAccount(), stored);
        }
    }
}

// On the map, the same answers to a reload or a visit leave the city on
// screen and the stored account, and the next load goes through.
TEST_F(FirstLoad, ABadCityAnswerOnTheMapKeepsTheCityOnScreen) {
    reachMap();
    MyMap* map = MyMap::instance;
    const std::string stored = storedAccount();
    const Json::Value user = Lib::jsonUser, objects = Lib::jsonMapInfo;
    const std::size_t shown = map->mapObjects.size();
    for (const BadCityCase& c : badCities()) {
        for (bool visit : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (visit ? ", visit" : ", reload"));
            server.clearRequests();
            server.script("/login/", c.answer);
            if (visit)
                map->lookFriend("10031", 1);
            else
                map->loginMy(1);
            ASSERT_TRUE(stepUntilSettled());
            EXPECT_EQ(
                server.targets(),
                std::vector<std::string>{visit ? "/login/0/10031/0" : "/login/0/" + kNewId + "/0"});
            ASSERT_EQ(MyMap::instance, map) << "the city on screen stays";
            EXPECT_EQ(labelText(dialogOn(map)), kNetworkFailure);
            if (Message* notice = dialogOn(map)) notice->removeFromParentAndCleanup(true);
            EXPECT_EQ(Lib::myUid, kNewId);
            EXPECT_EQ(Lib::uid, kNewId);
            EXPECT_FALSE(Lib::isFriend);
            EXPECT_EQ(Lib::jsonUser, user);
            EXPECT_EQ(Lib::jsonMapInfo, objects);
            EXPECT_EQ(map->mapObjects.size(), shown);
            EXPECT_EQ(storedAccount(), stored);
        }
    }
    // The next reload goes through under the same account.
    server.clearRequests();
    server.clearScripts();
    map->loginMy(1);
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_EQ(server.targets(),
              (std::vector<std::string>{"/login/0/" + kNewId + "/0", "/ifriend/" + kNewId}));
    EXPECT_EQ(Lib::uid, kNewId);
    EXPECT_EQ(storedAccount(), stored);
}

TEST_F(FirstLoad, PrizesThatDoNotParseStillOpenTheMap) {
    server.script("/getBigAward/", body("not a document"));
    enterGame();
    ASSERT_TRUE(stepUntilMap());
    EXPECT_TRUE(Lib::jsonJiang.isNull());
}

struct RobotCase {
    const char* name;
    const char* friends; // JSON of "ifriends", or "" for none
    const char* robots;  // JSON of "ifriends_robot", or "" for none
    int count;
};

TEST_F(FirstLoad, TheRobotFriendJoinsOnlyWhenItIsAnObject) {
    const RobotCase cases[] = {
        {"object", R"([{"uid": 1}])", R"([{"uid": 9}])", 2},
        {"number", R"([{"uid": 1}])", R"([7])", 1},
        {"text", R"([{"uid": 1}])", R"(["robot"])", 1},
        {"empty list", R"([{"uid": 1}])", R"([])", 1},
        {"no robots", R"([{"uid": 1}])", "", 1},
        {"no friends", "", R"([{"uid": 9}])", 1},
        {"friends no list", R"({"uid": 1})", R"([{"uid": 9}])", 0},
    };
    for (const RobotCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage.teardown();
        startTitle();
        server.script("/register/", body(cityWith(kNewId, [&](Json::Value& city) {
                          city.removeMember("ifriends");
                          city.removeMember("ifriends_robot");
                          if (*c.friends) city["ifriends"] = testsupport::parseJson(c.friends);
                          if (*c.robots) city["ifriends_robot"] = testsupport::parseJson(c.robots);
                      })));
        enterGame();
        ASSERT_TRUE(stepUntilMap());
        EXPECT_EQ(Lib::jsonSize(Lib::jsonFriend), c.count);
    }
}

// A new account's city and the friend's city the guide visits put the objects
// the guide asks for under the holes of its steps.
TEST_F(FirstLoad, TheGuidesHolesLieOnTheStarterCitysObjects) {
    reachMap();
    MyMap* home = MyMap::instance;
    stage.stepFrames(30); // the map takes touches once it has settled
    ASSERT_EQ(Lib::jxIndex, 0);
    stage.tap(480, 320);
    ASSERT_EQ(Lib::jxIndex, 1);
    // Steps 1 and 2: the new parking space, then the same space under construction.
    stage.tap(722, 458);
    EXPECT_EQ(Lib::jxIndex, 2);
    stage.stepFrames(5);
    stage.tap(722, 458);
    EXPECT_EQ(Lib::jxIndex, 3);
    // Step 3: OK on the speed-up offer; the server's answer advances.
    stage.stepFrames(5);
    stage.tap(323, 446);
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_EQ(Lib::jxIndex, 4);
    EXPECT_EQ(server.city().record(kNewId)["dock"][0]["state"].asInt(), 1);

    // The route the guide opens and speeds up, as the server holds it then.
    const Json::Value route = testsupport::parseJson(server.city().answer(
        "/createroute/" + kNewId +
        "/1/{\"dockId\":1201,\"endtime\":600,\"shipId\":1,\"sid\":1301,\"u_to\":10031}"));
    server.city().answer("/route_accelerate/" + kNewId + "/" + route["id"].asString() + "/0/" +
                         kNewId + "/10031");
    // Step 17's visit: the friend's map shows step 18 on its first frame.
    Lib::jxIndex = 17;
    home->lookFriend("10031", 1);
    ASSERT_TRUE(
        stage.stepUntil([&] { return onBuiltMap() && MyMap::instance != home && settled(); }));
    stage.stepFrames(30);
    EXPECT_EQ(Lib::jxIndex, 18);
    // Steps 18 and 19: the arrived courier, then the courier waiting there.
    stage.tap(736, 368);
    EXPECT_EQ(Lib::jxIndex, 19);
    stage.stepFrames(60); // the collected income flies off first
    stage.tap(736, 368);
    EXPECT_EQ(Lib::jxIndex, 20);
    // Step 20: the home button; the own map shows step 21, whose tap on the
    // plot for a building ends the guide.
    MyMap* friendsMap = MyMap::instance;
    stage.stepFrames(5);
    stage.tap(803, 595);
    ASSERT_TRUE(stage.stepUntil(
        [&] { return onBuiltMap() && MyMap::instance != friendsMap && settled(); }));
    stage.stepFrames(30);
    EXPECT_EQ(Lib::jxIndex, 21);
    EXPECT_FALSE(Lib::isFriend);
    stage.tap(484, 282);
    EXPECT_EQ(Lib::jxIndex, 22);
}

TEST_F(FirstLoad, AFriendVisitStopsAfterTheFriendsStepAndKeepsThePlayersOwnValues) {
    reachMap();
    MyMap* home = MyMap::instance;
    const std::string gold = Lib::Glod;
    const Json::Value couriers = Lib::jsonIship;
    const Json::Value shop = Lib::jsonShop;
    const std::string password = Lib::passWord;
    server.script("/login/0/10031/", body(cityWith("10031", [](Json::Value& city) {
                      city["user"]["passwd"] = "friendpw9";
                      city["user"]["lv"] = 7;
                      city["user"]["vip"] = 2;
                      city["user"]["gold"] = 99999;
                      city["iship"] = Json::Value(Json::arrayValue);
                  })));
    home->lookFriend("10031", 1);
    // Queued behind the visit, dropped by its city answer.
    MyMap::addUrl("/getuserinfo/", 230, 0);
    ASSERT_TRUE(
        stage.stepUntil([&] { return onBuiltMap() && MyMap::instance != home && settled(); }));
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/login/0/10031/0", "/ifriend/10031"}));
    EXPECT_TRUE(Lib::isFriend);
    EXPECT_EQ(Lib::uid, "10031");
    EXPECT_EQ(Lib::myUid, kNewId);
    EXPECT_EQ(Lib::Lv2, 7);
    EXPECT_EQ(Lib::vip2, 2);
    EXPECT_EQ(Lib::Glod, gold);
    EXPECT_EQ(Lib::Lv, 1);
    EXPECT_EQ(Lib::jsonIship, couriers);
    EXPECT_EQ(Lib::jsonShop, shop);
    EXPECT_EQ(Lib::isGusetTemp, "0");
    // A friend's password is neither taken nor kept.
    EXPECT_EQ(Lib::passWord, password);
    EXPECT_FALSE(Lib::jsonUser.isMember("passwd"));
    EXPECT_EQ(engine::ProtectedStorage::getInstance()->get("passWord", ""), password);

    // A user id past 999999999 logs in by id alone; going home uses the
    // player's own mode again.
    server.clearRequests();
    MyMap::instance->lookFriend("1000000001", 1);
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_EQ(Lib::isGusetTemp, "0");
    MyMap::instance->loginMy(1);
    ASSERT_TRUE(stage.stepUntil([&] { return onBuiltMap() && settled() && !Lib::isFriend; }));
    EXPECT_EQ(server.targets(),
              (std::vector<std::string>{"/login/1/1000000001/0", "/ifriend/1000000001",
                                        "/login/0/" + kNewId + "/0", "/ifriend/" + kNewId}));
    EXPECT_EQ(Lib::uid, kNewId);
}

TEST_F(FirstLoad, AFailedFriendsStepOfAVisitStillShowsTheCity) {
    reachMap();
    MyMap* home = MyMap::instance;
    server.script("/ifriend/", dropped());
    home->lookFriend("10031", 1);
    ASSERT_TRUE(
        stage.stepUntil([&] { return onBuiltMap() && MyMap::instance != home && settled(); }));
    EXPECT_EQ(Lib::uid, "10031");
    EXPECT_TRUE(Lib::isFriend);
    EXPECT_FALSE(MyMap::isAntouch);
}

struct RefusedLoadCase {
    const char* name;
    bool fromFriend; // a friend's city is on screen, the load goes home
    const char* path;
};

// A refused city load leaves the state of the city on screen: its ids, its
// documents and its values, so the next batch goes out under its id.
TEST_F(FirstLoad, ARefusedCityLoadKeepsTheStateOfTheCityOnScreen) {
    const RefusedLoadCase cases[] = {
        {"visit refused at its login", false, "/login/0/10031/"},
        {"visit refused at its friends step", false, "/ifriend/10031"},
        {"way home refused at its friends step", true, "/ifriend/"},
    };
    for (const RefusedLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage.teardown();
        server.clearScripts();
        startTitle();
        reachMap();
        if (c.fromFriend) {
            MyMap* home = MyMap::instance;
            MyMap::instance->lookFriend("10031", 1);
            ASSERT_TRUE(stage.stepUntil(
                [&] { return onBuiltMap() && MyMap::instance != home && settled(); }));
            ASSERT_TRUE(Lib::isFriend);
        }
        MyMap* map = MyMap::instance;
        const std::string uid = Lib::uid, friendId = Lib::friendId, mode = Lib::isGuest,
                          name = Lib::uName, head = Lib::HeadImg, gold = Lib::Glod;
        const bool friendCity = Lib::isFriend;
        const int area = Lib::scenceId, docks = Lib::dockNum, couriers = Lib::shipNum,
                  built = Lib::BuildExp[0], silver = Lib::Sliver;
        const Json::Value user = Lib::jsonUser, objects = Lib::jsonMapInfo,
                          friends = Lib::jsonFriend, spaces = Lib::jsonDock;
        server.script(c.path, body("no user"));
        server.clearRequests();
        if (c.fromFriend) {
            map->loginMy(1);
        } else {
            Lib::scenceId = 2; // the visit asks for another area
            map->lookFriend("10031", 1);
        }
        ASSERT_TRUE(stepUntilSettled());
        EXPECT_EQ(MyMap::instance, map);
        EXPECT_EQ(labelText(dialogOn(map)), "用户名或密码错误！");
        EXPECT_EQ(Lib::uid, uid);
        EXPECT_EQ(Lib::isFriend, friendCity);
        EXPECT_EQ(Lib::friendId, friendId);
        EXPECT_EQ(Lib::isGuest, mode);
        EXPECT_EQ(Lib::scenceId, area);
        EXPECT_EQ(Lib::uName, name);
        EXPECT_EQ(Lib::HeadImg, head);
        EXPECT_EQ(Lib::Glod, gold);
        EXPECT_EQ(Lib::Sliver, silver);
        EXPECT_EQ(Lib::dockNum, docks);
        EXPECT_EQ(Lib::shipNum, couriers);
        EXPECT_EQ(Lib::BuildExp[0], built);
        EXPECT_EQ(Lib::jsonUser, user);
        EXPECT_EQ(Lib::jsonMapInfo, objects);
        EXPECT_EQ(Lib::jsonFriend, friends);
        EXPECT_EQ(Lib::jsonDock, spaces);
        // The next batch names the city on screen.
        server.clearRequests();
        Lib::to_jsonRouteIncome = testsupport::parseJson(R"([{"routeId": 701}])");
        MyMap::addUrl("/shipincome/", 190, 0);
        ASSERT_TRUE(stepUntilSettled());
        ASSERT_EQ(server.targets().size(), 1u);
        EXPECT_EQ(server.targets()[0].rfind("/shipincome/" + uid + "/", 0), 0u)
            << server.targets()[0];
    }
}

struct MissedReloadCase {
    const char* name;
    Script answer;
};

// A reload of the paused game that does not happen leaves no in-place
// rebuild behind: the next visit gets a map scene of its own.
TEST_F(FirstLoad, AReloadThatDoesNotHappenClearsThePause) {
    const MissedReloadCase cases[] = {
        {"reload dropped", dropped()},
        {"reload refused", body("no user")},
    };
    for (const MissedReloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage.teardown();
        server.clearScripts();
        startTitle();
        reachMap();
        MyMap* home = MyMap::instance;
        server.script("/login/0/" + kNewId + "/", c.answer);
        Lib::isPause = true;
        home->loginMy(1);
        ASSERT_TRUE(stepUntilSettled());
        EXPECT_FALSE(Lib::isPause);
        home->lookFriend("10031", 1);
        ASSERT_TRUE(
            stage.stepUntil([&] { return onBuiltMap() && MyMap::instance != home && settled(); }));
        EXPECT_TRUE(Lib::isFriend);
    }
}

TEST_F(FirstLoad, AReloadInAPausedGameRebuildsTheCityInPlace) {
    reachMap();
    MyMap* map = MyMap::instance;
    MySprite* picture = map->spr_map;
    map->silverLabel = engine::LabelAtlas::create("0", "number2.png", 16, 18, '0');
    map->addChild(map->silverLabel);
    // A new account's guide has begun; the reload in place is for a game past it.
    Lib::jxIndex = Lib::jxMax;
    server.script("/login/0/" + kNewId + "/", body(cityWith(kNewId, [](Json::Value& city) {
                      city["user"]["sliver"] = 2500;
                      city["iship"][0]["exp"] = 7;
                  })));
    Lib::isPause = true;
    map->loginMy(1);
    // Queued behind the load with their couriers: the city answer drops them
    // whole.
    for (int courier : {0, 1, 2}) MyMap::addUrl("/upgradeship/", 207, 0, courier);
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_EQ(server.targets(),
              (std::vector<std::string>{"/login/0/" + kNewId + "/0", "/ifriend/" + kNewId}));
    EXPECT_TRUE(Lib::v_urlShipId.empty());
    EXPECT_EQ(MyMap::instance, map) << "no new map scene";
    EXPECT_EQ(map->spr_map, picture);
    EXPECT_FALSE(Lib::isPause);
    EXPECT_EQ(map->mapObjects.size(), 5u);
    EXPECT_EQ(map->silverLabel->getString(), "2500");
    // The couriers of the answer, completed from the shop kept since the
    // first load.
    EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(Lib::jsonIship, 0), "exp_ship"), 7);
    EXPECT_EQ(Lib::jsonText(Lib::jsonElement(Lib::jsonIship, 0), "shipname"), "小蓝");
    EXPECT_TRUE(log.contains("first load: city rebuilt in place"));
}

// Back in the foreground while a request is in flight, the city reload waits
// for the request's end and then rebuilds the city in place.
TEST_F(FirstLoad, AForegroundDuringARequestReloadsOnceTheRequestEnds) {
    reachMap();
    MyMap* map = MyMap::instance;
    CourierApplication app;
    Lib::jxIndex = Lib::jxMax; // the guide is finished
    Script slow = body(R"({"sliver": 1234, "exp": 56})");
    slow.delaySeconds = 0.5;
    server.script("/getuserinfo/", slow);
    MyMap::addUrl("/getuserinfo/", 230, 0);
    ASSERT_TRUE(stage.stepUntil([&] { return !server.targets().empty(); }));
    ASSERT_TRUE(Loading::isConn);
    ASSERT_TRUE(stage.background());
    ASSERT_TRUE(stage.foreground());
    ASSERT_TRUE(stepUntilSettled());
    const std::vector<std::string> sent = server.targets();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "/getuserinfo/" + kNewId);
    const auto reload = std::find(sent.begin(), sent.end(), "/login/0/" + kNewId + "/0");
    ASSERT_NE(reload, sent.end()) << "the reload went out";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), *reload), 1);
    EXPECT_EQ(Lib::Sliver, 3000) << "the reload's city, after the refresh";
    EXPECT_EQ(MyMap::instance, map);
    EXPECT_TRUE(log.contains("first load: city rebuilt in place"));
    EXPECT_FALSE(Lib::isPause);
}

struct NoTitleCase {
    const char* name;
    Script loginAnswer;
    bool firstStart; // the first start still counts as running
    const char* text;
};

// With the title screen gone, the map tells what went wrong.
TEST_F(FirstLoad, RefusalsAndFailuresWithoutTheTitleScreenShowOverTheMap) {
    const NoTitleCase cases[] = {
        {"refused visit", body("no user"), false, "用户名或密码错误！"},
        {"failed load while the first start counts", dropped(), true, kNetworkFailure},
    };
    for (const NoTitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage.teardown();
        server.clearScripts();
        startTitle();
        reachMap();
        MyMap* map = MyMap::instance;
        server.script("/login/", c.loginAnswer);
        Lib::isF = c.firstStart;
        map->lookFriend("10031", 1);
        ASSERT_TRUE(stepUntilSettled());
        EXPECT_EQ(MyMap::instance, map) << "the city on screen stays";
        EXPECT_EQ(labelText(dialogOn(map)), c.text);
        EXPECT_EQ(Message::state, 86);
        EXPECT_FALSE(MyMap::isAntouch);
        EXPECT_EQ(map->getChildByTag(2009), nullptr) << "the map's overlay is down";
    }
}

struct AccountCase {
    const char* name;
    const char* path;
    int kind;
    const char* answer;
    std::function<void()> before;
    std::function<void(MyMap*)> check;
};

TEST_F(FirstLoad, AccountAnswersOnTheMap) {
    auto headPicture = [](MyMap* map) {
        engine::Node* frame = map->getChildByTag(MyMap::kTagHeadFrame);
        return dynamic_cast<engine::Sprite*>(frame->getChildByTag(MyMap::kTagHeadPicture));
    };
    auto pictureOf = [](const char* name) { return engine::Sprite::create(name)->getTexture(); };
    auto dialog = [this](MyMap* map) { return labelText(dialogOn(map)); };
    const AccountCase cases[] = {
        {"guest takes a name", "/registerFromGuest/", 141, nullptr,
         [] {
             Lib::txt_Name = "newname";
             Lib::txt_Password = "guestpw9";
             Lib::friendJsonIndex = 3;
         },
         [&](MyMap* map) {
             EXPECT_EQ(Lib::isGuest, "2");
             EXPECT_EQ(Lib::jsonInt(Lib::jsonUser, "isGuest"), 2);
             EXPECT_EQ(Lib::HeadImg, "3");
             EXPECT_EQ(Lib::uName, "newname");
             EXPECT_EQ(Lib::passWord, "guestpw9");
             EXPECT_EQ(dialog(map), "注册成功！");
             EXPECT_EQ(Message::state, 86);
             ASSERT_NE(headPicture(map), nullptr);
             EXPECT_EQ(headPicture(map)->getTexture(), pictureOf("ui-touxiang3.png"));
             EXPECT_EQ(headPicture(map)->getAnchorPoint(), Vec2(0, 0));
         }},
        {"guest name taken", "/registerFromGuest/", 141, "username is exist",
         [] { Lib::txt_Name = "taken"; },
         [&](MyMap* map) {
             EXPECT_EQ(dialog(map), "该用户已存在");
             EXPECT_EQ(Message::state, 87);
             EXPECT_EQ(Lib::isGuest, "0");
         }},
        {"guest name illegal", "/registerFromGuest/", 141, "erro", [] {},
         [&](MyMap* map) { EXPECT_EQ(dialog(map), "含非法字符！"); }},
        {"head picture", "/editheadimg/", 148, nullptr, [] { Lib::friendJsonIndex = 5; },
         [&](MyMap* map) {
             EXPECT_EQ(Lib::HeadImg, "5");
             EXPECT_EQ(headPicture(map)->getTexture(), pictureOf("ui-touxiang5.png"));
         }},
        {"head picture refused", "/editheadimg/", 148, "no", [] { Lib::friendJsonIndex = 5; },
         [&](MyMap*) { EXPECT_EQ(Lib::HeadImg, "1"); }},
        // The saved copies take what the upload carried, not what the player
        // has by the time its answer comes.
        {"player record taken", "/upuser/", 150, nullptr,
         [] {
             Lib::to_jsonUser = testsupport::parseJson(
                 R"({"exp": 130, "gold": 400, "lv": 4, "oil": 40, "sliver": 3500, "ustone": 3})");
             Lib::Sliver = 3600;
             Lib::setGoldAmount(390);
         },
         [](MyMap*) {
             EXPECT_EQ(Lib::SliverTemp, 3500);
             EXPECT_EQ(Lib::decodeAmount(Lib::GlodTemp), 400);
             EXPECT_EQ(Lib::ExpTemp, 130);
             EXPECT_EQ(Lib::LvTemp, 4);
             EXPECT_EQ(Lib::OilTemp, 40);
             EXPECT_EQ(Lib::ustoneTemp, 3);
             EXPECT_EQ(Lib::Sliver, 3600);
         }},
        {"player record refused", "/upuser/", 150, "no", [] { Lib::Sliver = 4000; },
         [](MyMap*) { EXPECT_EQ(Lib::SliverTemp, 3000); }},
        {"partner share", "/upuser2/10031/5/1/0", 151, nullptr, [] {}, [](MyMap*) {}},
        {"player values", "/getuserinfo/", 230, R"({"sliver": 1234, "exp": 56})",
         [] { Lib::Sliver = 1; },
         [](MyMap*) {
             EXPECT_EQ(Lib::Sliver, 1234);
             EXPECT_EQ(Lib::Exp, 56);
         }},
        {"player values no document", "/getuserinfo/", 230, "[1]", [] { Lib::Sliver = 1; },
         [](MyMap*) { EXPECT_EQ(Lib::Sliver, 1); }},
    };
    for (const AccountCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage.teardown();
        server.clearScripts();
        startTitle();
        reachMap();
        MyMap* map = MyMap::instance;
        if (c.answer) server.script(c.path, body(c.answer));
        c.before();
        MyMap::addUrl(c.path, c.kind, 1);
        ASSERT_TRUE(stepUntilSettled());
        EXPECT_EQ(server.targets().size(), 1u);
        EXPECT_FALSE(MyMap::isAntouch);
        c.check(map);
    }
}

struct UserCase {
    const char* name;
    bool friendCity;
    bool firstLoad;
    const char* user;
    std::function<void()> check;
};

TEST_F(FirstLoad, InitUserTakesTheRecordOfTheCityShown) {
    const UserCase cases[] = {
        {"head text 0 gets geo 1", false, false, R"({"headimg": "0", "geo": 0})",
         [] { EXPECT_EQ(Lib::jsonInt(Lib::jsonUser, "geo"), 1); }},
        {"head number 0 does not", false, false, R"({"headimg": 0, "geo": 0})",
         [] { EXPECT_EQ(Lib::jsonInt(Lib::jsonUser, "geo"), 0); }},
        {"own city", false, false,
         R"({"uid": 7, "passwd": "pw7777", "gold": 12, "sliver": 3, "exp": 4, "lv": 5,
             "oil": 6, "ustone": 7, "vip": 1, "headimg": "4"})",
         [] {
             EXPECT_EQ(Lib::uid, "7");
             EXPECT_EQ(Lib::passWord, "pw7777");
             EXPECT_EQ(Lib::goldAmount(), 12);
             EXPECT_EQ(Lib::Sliver, 3);
             EXPECT_EQ(Lib::SliverTemp, 3);
             EXPECT_EQ(Lib::Exp, 4);
             EXPECT_EQ(Lib::Lv, 5);
             EXPECT_EQ(Lib::Oil, 6);
             EXPECT_EQ(Lib::ustone, 7);
             EXPECT_EQ(Lib::vip, 1);
             EXPECT_EQ(Lib::HeadImgTemp, "4");
             EXPECT_EQ(Lib::myHeadImg, "4");
             EXPECT_EQ(Lib::jxIndex, Lib::jxMax) << "only a first load skips the guide";
         }},
        {"friend city", true, false,
         R"({"uid": 8, "passwd": "friendpw", "gold": 12, "sliver": 3, "lv": 9, "vip": 2})",
         [] {
             EXPECT_EQ(Lib::uid, "8");
             EXPECT_EQ(Lib::passWord, "own");
             EXPECT_FALSE(Lib::jsonUser.isMember("passwd"));
             EXPECT_EQ(Lib::Lv2, 9);
             EXPECT_EQ(Lib::vip2, 2);
             EXPECT_EQ(Lib::Sliver, 0);
             EXPECT_EQ(Lib::Lv, 0);
             EXPECT_EQ(Lib::goldAmount(), 0);
         }},
        {"first load with experience skips the guide", false, true, R"({"exp": 1})",
         [] { EXPECT_EQ(Lib::jxIndex, Lib::jxMax + 100); }},
        {"first load without experience keeps it", false, true, R"({"exp": 0})",
         [] { EXPECT_EQ(Lib::jxIndex, Lib::jxMax); }},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lib::passWord = "own";
        Lib::Sliver = Lib::Lv = 0;
        Lib::setGoldAmount(0);
        Lib::myHeadImg.clear();
        Lib::jxIndex = Lib::jxMax;
        Lib::isFriend = c.friendCity;
        Lib::isF = c.firstLoad;
        Lib::jsonUser = testsupport::parseJson(c.user);
        Lib::jsonScence = testsupport::parseJson(R"([{"buidExp": 1}, {"buidExp": 2}, {}])");
        Lib::jsonDock = testsupport::parseJson(R"([{"state": 1}, {"state": 0}, {"state": 1}])");
        Lib::jsonIship = testsupport::parseJson(R"([{"state": 0}, {"state": 1}])");
        Loading::create(-1)->initUser();
        c.check();
        EXPECT_EQ(Lib::BuildExp[1], 2);
        EXPECT_EQ(Lib::BuildExpTemp[2], 0);
        EXPECT_EQ(Lib::dockNum, 2);
        EXPECT_EQ(Lib::shipNum, 1);
    }
}

TEST_F(FirstLoad, ASecondStartReadsTheStoredAccountAndRegistersAnew) {
    reachMap();
    stage.teardown();
    startTitle();
    engine::Random::setSource([] { return 1L << 29; }); // name "250000"
    EXPECT_EQ(Lib::uid, kNewId) << "the title screen read the stored account";
    enterGame();
    ASSERT_TRUE(stepUntilMap());
    const std::string second = std::to_string(SampleCity::kFirstNewId + 1);
    EXPECT_EQ(server.targets().front(), "/register/250000");
    EXPECT_EQ(Lib::myUid, second);
    EXPECT_FALSE(Lib::isGuid) << "the guide does not start again";
    engine::UserDefault::purge();
    myDb::getDb();
    EXPECT_EQ(Lib::uid, second);
    EXPECT_EQ(Lib::uName, "250000");
}

// The main job's input script taps enter game on the title screen.
TEST_F(FirstLoad, TheHostsDefaultScriptTapsEnterGame) {
    std::ifstream script(COURIER_SOURCE_DIR "/host/scripts/default.txt");
    ASSERT_TRUE(script.good());
    std::string line;
    float x = -1, y = -1;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string command, path;
        if (!(words >> command)) continue;
        if (command == "tap") {
            words >> x >> y;
            break;
        }
        // Where the host taps a node named by its tags (the stage's surface
        // is the design's size).
        if (command == "tap-node" && words >> path) {
            std::vector<int> tags;
            ASSERT_TRUE(engine::TagPath::parse(path, tags)) << line;
            engine::Vec2 centre;
            ASSERT_TRUE(engine::TagPath::screenCentre(
                engine::TagPath::find(stage.runningScene(), tags), centre))
                << line;
            x = centre.x, y = centre.y;
            break;
        }
    }
    ASSERT_GE(x, 0) << "no tap in the script";
    stage.tap(x, y);
    ASSERT_TRUE(stepUntilMap());
    EXPECT_EQ(server.targets().front(), "/register/500000");
}

TEST_F(FirstLoad, NoLogLineOfAWholeSessionHoldsAPassword) {
    loginForm(SampleCity::kName, SampleCity::kPassword);
    ASSERT_TRUE(stepUntilMap());
    MyMap::instance->lookFriend("10031", 1);
    ASSERT_TRUE(stage.stepUntil([&] { return onBuiltMap() && settled() && Lib::isFriend; }));
    MyMap::instance->loginMy(1);
    ASSERT_TRUE(stage.stepUntil([&] { return onBuiltMap() && settled() && !Lib::isFriend; }));
    Lib::txt_Name = "newname";
    Lib::txt_Password = "guestpw9";
    MyMap::addUrl("/registerFromGuest/", 141, 1);
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_EQ(Lib::passWord, "guestpw9");
    // The session went through the password's requests.
    ASSERT_GE(server.targets().size(), 9u);
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& l : log.lines()) {
        EXPECT_EQ(l.find(SampleCity::kPassword), std::string::npos) << l;
        EXPECT_EQ(l.find("guestpw9"), std::string::npos) << l;
    }
}

} // namespace
