// The request cycle over real loopback HTTP: the map's queue and pump, the
// loading layer's overlays, the failure path with its messages, queue pops
// and guide restarts, the end of a request without a handler, and the mends
// that keep bad values and missing targets off the wire.
#include "net/Loading.h"

#include "core/Lib.h"
#include "core/TestController.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "lists/myFriend.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/QuietMap.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "widgets/Message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using testserver::Script;
using testserver::ScriptedServer;

namespace {

// Compared byte for byte with the dialog's label, so it has to match the game's text exactly,
// full-width punctuation included.
const char* const kNetworkFailure = "联网失败，请重试！";
const int kOverlayTag = 2009;
const int kSpinnerTag = 100;

// Fields other than status and body keep the defaults of Script; a test that needs a slow answer
// sets delaySeconds on the result before it hands the script to the server.
Script answer(int status, std::string body) {
    Script script;
    script.status = status;
    script.body = std::move(body);
    return script;
}

// The queue is static and outlives a test, so SetUp and TearDown both empty it.
void clearQueue() { MyMap::clearUrls(); }

// The dialog's text: its first TTF label.
std::string dialogText(Message* dialog) {
    // A dialog without a label gives an empty string, so the comparison fails instead of the test
    // crashing.
    auto* label = testsupport::findByType<engine::LabelTTF>(dialog);
    return label ? label->getString() : "";
}

// The game keeps its state in statics of Lib, MyMap and Loading, so each test starts by putting
// them back to one known player in his own city. Tests queue requests with MyMap::addUrl, whose
// last argument is 1 for a blocking request and 0 for a background one, then step frames until the
// cycle is idle.
class RequestCycle : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs without its server.
        ASSERT_TRUE(server.running());
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        clearQueue();
        // A flag left true by a test that stopped early would keep stepUntilIdle waiting.
        Loading::isConn = false;
        Lib::connState = 0;
        Lib::isF = false;
        Lib::isFriend = false;
        // None of the steps that the restart cases below set, which lie between 3 and 20.
        Lib::jxIndex = 100;
        Lib::isJxSHibai = false;
        // With the three ids equal, a city load asks for the player's own city; the scene switch
        // cases change friendId alone to turn it into a visit.
        Lib::myUid = Lib::uid = Lib::friendId = "10023";
        Lib::isGuest = "0";
        Lib::isGohome = false;
        Lib::isLoadMap = false;
        Lib::scenceId = Lib::scenceIdQiehuan = 0;
        MyMap::isAntouch = false;
    }
    void TearDown() override {
        // The nodes go first, while the server address and the folders are still set.
        stage.teardown();
        unsetenv("COURIER_SERVER_URL");
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
        clearQueue();
    }

    MyMap* showMap() {
        engine::Scene* scene = engine::Scene::create();
        MyMap* map = MyMap::create();
        testsupport::holdMapCounters(map);
        scene->addChild(map);
        stage.runScene(scene);
        return map;
    }

    // Both conditions are needed: between two queued entries no request runs although one still
    // waits, so the flag alone would end the wait too early. Callers assert the result, which
    // makes a stuck request fail at the wait.
    bool stepUntilIdle() {
        return stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; });
    }

    // Members are destroyed in reverse order, so the server outlives the stage and the folder
    // declared after it.
    ScriptedServer server;
    testsupport::TempDir writable;
    testsupport::Stage stage;
};

TEST_F(RequestCycle, BackgroundFailureShowsNothingAndTheNextEntryStartsAfterIt) {
    MyMap* map = showMap();
    server.script("/shipincome/", answer(502, "bad gateway"));
    // The empty batch still goes out, as the document [] at the end of the expected target.
    Lib::to_jsonRouteIncome = Json::Value(Json::arrayValue);
    MyMap::addUrl("/shipincome/", 190, 0);
    MyMap::addUrl("/getuserinfo/", 230, 0);
    ASSERT_TRUE(stepUntilIdle());
    EXPECT_EQ(map->getChildByTag(Message::kTagDialog), nullptr);
    EXPECT_EQ(testsupport::findByType<Loading>(map), nullptr);
    const std::vector<std::string> sent = server.targets();
    // Exactly two: the failed background request is not sent a second time.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "/shipincome/10023/[]");
    EXPECT_EQ(sent[1], "/getuserinfo/10023");
}

TEST_F(RequestCycle, BlockingFailureShowsTheMessageAndTakesBothOverlaysDown) {
    MyMap* map = showMap();
    Script slow = answer(500, "Internal Server Error");
    // Holds the answer back so that the frames stepped below still find the request running.
    slow.delaySeconds = 0.2;
    server.script("/dailytop/", slow);
    MyMap::addUrl("/dailytop/", 233, 1);
    // No frame has been stepped yet: addUrl itself blocks touches and puts up the map's overlay
    // for a blocking entry.
    EXPECT_TRUE(MyMap::isAntouch);
    EXPECT_NE(map->getChildByTag(kOverlayTag), nullptr);
    // While the worker runs, the layer's dimmer stays up.
    stage.stepFrames(2);
    Loading* layer = testsupport::findByType<Loading>(map);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->getChildByTag(kSpinnerTag), nullptr);

    ASSERT_TRUE(stepUntilIdle());
    auto* dialog = dynamic_cast<Message*>(map->getChildByTag(Message::kTagDialog));
    ASSERT_NE(dialog, nullptr);
    // The notice has kind 86 on the map; on the title screen the same text comes with kind 87.
    EXPECT_EQ(dialog->getKind(), 86);
    EXPECT_EQ(dialogText(dialog), kNetworkFailure);
    EXPECT_FALSE(MyMap::isAntouch);
    EXPECT_EQ(map->getChildByTag(kOverlayTag), nullptr);
    EXPECT_EQ(map->getChildByTag(kSpinnerTag), nullptr);
    EXPECT_EQ(testsupport::findByType<Loading>(map), nullptr);
}

TEST_F(RequestCycle, KindWithoutHandlerEndsItsRequestAndLeavesTheStateAlone) {
    MyMap* map = showMap();
    // A value other than zero, so that both a reset and an update would show.
    Lib::Sliver = 77;
    MyMap::addUrl("/upuser2/10023/5/0/0", 140, 1);
    ASSERT_TRUE(stepUntilIdle());
    EXPECT_EQ(Lib::Sliver, 77);
    EXPECT_EQ(Lib::connState, 0);
    EXPECT_FALSE(MyMap::isAntouch);
    EXPECT_EQ(map->getChildByTag(Message::kTagDialog), nullptr);
    EXPECT_EQ(testsupport::findByType<Loading>(map), nullptr);
    // The path goes out once and as queued, with no user id added to it.
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/upuser2/10023/5/0/0"});
}

TEST_F(RequestCycle, FirstBlockingAnswerTakesTheMapOverlayDownWhileTheSecondWaits) {
    MyMap* map = showMap();
    Script slow = answer(200, "ok");
    // Keeps the second request open long enough to look at the state between the two answers.
    slow.delaySeconds = 0.5;
    server.script("/getBigAward/", slow);
    MyMap::addUrl("/recommend/", 167, 1);
    MyMap::addUrl("/getBigAward/", 226, 1);
    // An answered entry leaves the queue, so one entry left means that the first request is done
    // and the second is not.
    ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.size() == 1; }));
    EXPECT_FALSE(MyMap::isAntouch);
    EXPECT_EQ(map->getChildByTag(kOverlayTag), nullptr);
    // The second shows the layer's own overlay once it starts.
    stage.stepFrames(1);
    Loading* second = testsupport::findByType<Loading>(map);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getChildByTag(kSpinnerTag), nullptr);
    // Waits out the slow answer so that no request is still running when the fixture is torn down.
    ASSERT_TRUE(stepUntilIdle());
}

TEST_F(RequestCycle, CityLoadFailureRestoresTheAreaOnlyInTheOwnCity) {
    struct Case {
        const char* name;
        bool friendCity;
        int expectedArea;
    } cases[] = {{"own_city", false, 1}, {"friend_city", true, 3}};
    for (const Case& c : cases) {
        showMap();
        server.script("/login/", answer(404, "not here"));
        Lib::isFriend = c.friendCity;
        // The load is set up as a switch from area 1 to area 3. After the failure the own city is
        // back at 1, while the friend's city stays at 3.
        Lib::scenceIdQiehuan = 1;
        Lib::scenceId = 3;
        MyMap::addUrl("", 142, 1);
        ASSERT_TRUE(stepUntilIdle()) << c.name;
        EXPECT_EQ(Lib::scenceId, c.expectedArea) << c.name;
        auto* dialog = dynamic_cast<Message*>(MyMap::instance->getChildByTag(Message::kTagDialog));
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->getKind(), 86) << c.name;
    }
}

TEST_F(RequestCycle, GuideStepsRestartAfterFailures) {
    struct Case {
        const char* name;
        int step;
        int kind;
        const char* path;
        int type;
        // The expected value of Lib::isJxSHibai after the failure. It depends on step, kind and
        // type together: at step 17 a failed blocking batch leaves it false, while a failed city
        // load sets it even in the background.
        bool restarts;
    } cases[] = {
        {"step3_blocking", 3, 190, "/shipincome/", 1, true},
        {"step9_blocking", 9, 190, "/shipincome/", 1, true},
        {"step15_blocking", 15, 190, "/shipincome/", 1, true},
        // No failure notice for the retry to point at.
        {"step3_background", 3, 190, "/shipincome/", 0, false},
        {"step9_background", 9, 164, "/shipstart/", 0, false},
        {"step15_background", 15, 191, "/buildincome/", 0, false},
        {"step17_batch", 17, 190, "/shipincome/", 1, false},
        {"step17_city_load", 17, 142, "", 0, true},
        {"step20_city_load", 20, 142, "", 1, true},
        {"step4_city_load", 4, 142, "", 1, false},
    };
    showMap();
    // The prefix matches every target, so each case fails whatever its path is.
    server.script("/", answer(503, "down"));
    for (const Case& c : cases) {
        Lib::jxIndex = c.step;
        // Cleared for each case, since a true left by the case before would hide a missing restart
        // or break a case that expects none.
        Lib::isJxSHibai = false;
        MyMap::addUrl(c.path, c.kind, c.type);
        ASSERT_TRUE(stepUntilIdle()) << c.name;
        EXPECT_EQ(Lib::isJxSHibai, c.restarts) << c.name;
    }
}

TEST_F(RequestCycle, FailuresOnTheTitleScreenOpenItsPanelsAndTheNotice) {
    struct Case {
        const char* name;
        int kind;
        bool popup; // the title popup, else the user centre
    } cases[] = {
        {"login", 142, true},
        {"guest_start", 143, false},
        {"registration", 146, false},
    };
    server.script("/", answer(500, "<html>down</html>"));
    for (const Case& c : cases) {
        engine::Scene* scene = engine::Scene::create();
        TestController* title = TestController::create();
        scene->addChild(title);
        stage.runScene(scene);
        Lib::isF = true;
        // Without a user id of its own the load takes the first-load form.
        Lib::myUid.clear();
        Lib::uid = "10023";
        Lib::isGuest = c.kind == 143 ? "2" : "0";
        testsupport::LogCapture log;
        // Registration is started by hand: the layer is created with -1, and conn2 below gets the
        // path and kind 146. The other two kinds start through callBack1, which uses the kind
        // given here.
        Loading* layer = Loading::create(c.kind == 146 ? -1 : c.kind);
        title->addChild(layer);
        if (c.kind == 146) {
            layer->addUntouch();
            layer->conn2("/register/", 146, 1);
        } else {
            layer->callBack1();
        }
        // These layers start their requests without the map's queue, so the connection flag alone
        // tells the end.
        ASSERT_TRUE(stage.stepUntil([&] { return !Loading::isConn; })) << c.name;
        if (c.popup) {
            EXPECT_NE(TestController::tanchu0, nullptr) << c.name;
        } else {
            ASSERT_TRUE(title->sub) << c.name;
            EXPECT_EQ(title->sub->state, 224) << c.name;
        }
        auto* dialog = dynamic_cast<Message*>(title->getChildByTag(Message::kTagDialog));
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->getKind(), 87) << c.name;
        EXPECT_EQ(dialogText(dialog), kNetworkFailure) << c.name;
        EXPECT_EQ(testsupport::findByType<Loading>(title), nullptr) << c.name;
    }
}

// Requests that must not go out take the failure path without a byte sent.
TEST_F(RequestCycle, UnsendableRequestsFailWithoutReachingTheServer) {
    struct Case {
        const char* name;
        // The length case is made of valid digits, so only its size can stop it: 4990 digits and
        // the 10 characters of /buystuff/ make 5000 before the server's address is added.
        int kind;
        const char* path;
        // Runs once the map is shown, so MyMap::instance can be used in it.
        void (*prepare)();
    } cases[] = {
        {"url_of_5000_bytes", 213, "/buystuff/", [] { Lib::myUid = std::string(4990, '1'); }},
        {"user_id_with_a_slash", 226, "/getBigAward/", [] { Lib::myUid = "10023/../admin"; }},
        {"mail_id_with_a_query", 182, "/delmessage/",
         [] {
             Lib::jsonMessage = Json::Value(Json::arrayValue);
             Lib::jsonMessage[0]["id"] = "61?drop=1";
             Lib::select0 = 0;
         }},
        {"read_marks_not_ids", 228, "/readed/", [] { Lib::readId = "1,2/3"; }},
        {"activity_id_not_digits", 244, "/giveactivity/", [] { Lib::huodongId = "a1"; }},
        {"head_picture_not_digits", 160, "/createroute/", [] { Lib::HeadImgTemp = "3/4"; }},
        {"no_selected_object", 194, "/build_accelerate/",
         [] { MyMap::instance->selItem = nullptr; }},
        {"no_friends_panel", 154, "/delfriend/", [] {}},
        {"courier_index_outside", 205, "/upgradeship/",
         [] {
             Lib::jsonIship = Json::Value(Json::arrayValue);
             // Any index is outside an empty array; 3 is simply not the first one.
             Lib::jsonIndex = 3;
         }},
    };
    MyMap* map = showMap();
    for (const Case& c : cases) {
        // Undoes the ids that earlier cases spoiled; otherwise a later case could fail for their
        // reason and prove nothing.
        Lib::myUid = Lib::uid = "10023";
        c.prepare();
        MyMap::addUrl(c.path, c.kind, 1);
        ASSERT_TRUE(stepUntilIdle()) << c.name;
        auto* dialog = dynamic_cast<Message*>(map->getChildByTag(Message::kTagDialog));
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialogText(dialog), kNetworkFailure) << c.name;
        // Without this the next case would find the old dialog and pass without showing one.
        dialog->removeFromParent();
        EXPECT_FALSE(MyMap::isAntouch) << c.name;
    }
    // Checked once after the loop, as the server's list covers all the cases.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RequestCycle, PasswordsNeverReachTheLog) {
    showMap();
    Lib::txt_Name = "pilot";
    Lib::txt_Password = "hunter42";
    // Shows as the 2 between name and password in the first target below.
    Lib::friendJsonIndex = 2;
    testsupport::LogCapture log;
    MyMap::addUrl("/registerFromGuest/", 141, 1);
    ASSERT_TRUE(stepUntilIdle());
    // A city load by name and password from the map.
    Lib::isGuest = "2";
    // Going home with a remembered mode of "2" logs in by name and password, which puts the
    // password into a second URL.
    Lib::isGohome = true;
    Lib::isGusetTemp = "2";
    MyMap::addUrl("", 142, 1);
    ASSERT_TRUE(stepUntilIdle());
    const std::vector<std::string> sent = server.targets();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "/registerFromGuest/10023/pilot/2/hunter42/0");
    EXPECT_EQ(sent[1], "/login/2/10023/0/pilot/hunter42/0");
    // The name and password just registered log in: the load goes on.
    EXPECT_EQ(sent.size() > 2 ? sent[2] : "", "/ifriend/10023");
    // The password is part of both URLs, so logging either one whole would be caught here.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("hunter42"), std::string::npos) << line;
}

TEST_F(RequestCycle, OversizedBatchGoesOutInPartsAcrossFlushes) {
    showMap();
    Lib::to_jsonRouteIncome = Json::Value(Json::arrayValue);
    // One entry such as {"routeId":100000} takes 18 characters, so 400 of them with commas and
    // brackets make 7601, too many for one URL below 5000.
    for (int i = 0; i < 400; ++i) {
        Json::Value entry;
        entry["routeId"] = 100000 + i;
        Lib::to_jsonRouteIncome.append(entry);
    }
    MyMap::addUrl("/shipincome/", 190, 0);
    ASSERT_TRUE(stepUntilIdle());
    // The confirming answer took the entries that went out off the front.
    const int first = 400 - Lib::jsonSize(Lib::to_jsonRouteIncome);
    ASSERT_GT(first, 0);
    ASSERT_LT(first, 400);
    // Ids rise with the position, so the front entry tells how many went: after 230 sent entries
    // it would be 100230.
    EXPECT_EQ(Lib::jsonInt(Lib::jsonElement(Lib::to_jsonRouteIncome, 0), "routeId"),
              100000 + first);

    MyMap::addUrl("/shipincome/", 190, 0);
    ASSERT_TRUE(stepUntilIdle());
    EXPECT_EQ(Lib::jsonSize(Lib::to_jsonRouteIncome), 0);
    const std::vector<std::string> sent = server.targets();
    ASSERT_EQ(sent.size(), 2u);
    for (const std::string& target : sent)
        EXPECT_LT(server.baseUrl().size() + target.size(), 5000u);
    // The first part starts with the first entry and the second closes with the last; together
    // with the empty batch this shows that the rest went out in one more flush.
    EXPECT_NE(sent[0].find("{\"routeId\":100000}"), std::string::npos);
    EXPECT_NE(sent[1].find("{\"routeId\":100399}]"), std::string::npos);
}

TEST_F(RequestCycle, DockBatchSkipsEntriesWhoseUserIsNoId) {
    MyMap* map = showMap();
    Lib::to_jsonDockBUild = Json::Value(Json::arrayValue);
    // Only the middle entry has a user that is no id; its neighbours must still go out.
    const char* uids[] = {"10023", "10023/x", "10023"};
    for (int i = 0; i < 3; ++i) {
        Json::Value entry;
        entry["uid"] = uids[i];
        entry["dockId"] = 301 + i;
        entry["times"] = 0;
        Lib::to_jsonDockBUild.append(entry);
    }
    // The pump refreshes the elapsed time of the spaces on the map.
    MySprite* dock = MySprite::spriteWithFile("bantou.png");
    ASSERT_NE(dock, nullptr);
    // Matches the third entry, whose 0 becomes 45 in the sent batch. Entry 301 has no space on the
    // map and keeps its 0.
    dock->dockId = 303;
    dock->times = 45;
    map->addChild(dock);
    // The sprite is entered in the map's object list by hand, besides being its child, and is
    // taken out again at the end of the test.
    map->mapObjects.push_back(dock);
    MyMap::addUrl("/createdock/", 159, 0);
    ASSERT_TRUE(stepUntilIdle());
    // JsonCpp writes object members in alphabetical order, hence dockId, times, uid.
    EXPECT_EQ(server.targets(),
              std::vector<std::string>{"/createdock/10023/"
                                       "[{\"dockId\":301,\"times\":0,\"uid\":\"10023\"},"
                                       "{\"dockId\":303,\"times\":45,\"uid\":\"10023\"}]"});
    // The entry that could not go out counts as sent: none is left.
    EXPECT_EQ(Lib::jsonSize(Lib::to_jsonDockBUild), 0);
    map->mapObjects.clear();
}

} // namespace

namespace {

TEST_F(RequestCycle, SceneSwitchSendsTheFirstStepOfEachLoadForm) {
    struct Case {
        const char* name;
        int kind;
        std::function<void()> prepare;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"first_load_by_id", 142, [] { Lib::myUid.clear(); }, "/login/0/10023/2"},
        {"first_load_empty_mode", 142,
         [] {
             Lib::myUid.clear();
             Lib::isGuest.clear();
         },
         "/login/0/10023/2"},
        {"first_load_by_name", 142,
         [] {
             Lib::myUid.clear();
             Lib::isGuest = "2";
         },
         "/login/2/0/2/pi+lot/p%2fw/0"},
        {"area_switch_uses_first_form", 142, [] { Lib::isLoadMap = true; }, "/login/0/10023/2"},
        {"visit_friend", 142, [] { Lib::friendId = "10031"; }, "/login/0/10031/2"},
        {"visit_large_id", 142,
         [] {
             // An id this large changes the form: mode 1 is sent and the area is 0, although
             // scenceId is 2.
             Lib::friendId = "1000000001";
             Lib::isGuest = "2";
         },
         "/login/1/1000000001/0"},
        {"home_by_name", 142,
         [] {
             Lib::isGohome = true;
             Lib::isGusetTemp = "2";
         },
         "/login/2/10023/2/pi+lot/p%2fw/0"},
        {"guest_start", 143, [] { Lib::isGuest = "2"; }, "/register/2"},
    };
    for (const Case& c : cases) {
        stage.runScene(engine::Scene::create());
        // gtest calls SetUp once per test, so the loop calls it again to clear what the case
        // before changed.
        SetUp();
        // Has to follow SetUp, which sets it to 0. It is the 2 that closes the login by id.
        Lib::scenceId = 2;
        // The space and the slash show the escaping: "pi lot" is sent as pi+lot and "p/w" as
        // p%2fw, so the slash cannot split the path.
        Lib::txt_Name = "pi lot";
        Lib::txt_Password = "p/w";
        // Comes after the defaults so that a case can override them.
        c.prepare();
        // The server is shared by the cases, so its list is emptied to make front() this case's
        // first request.
        server.clearRequests();
        Loading* layer = Loading::create(c.kind);
        stage.runningScene()->addChild(layer);
        layer->callBack1();
        // The flag is up as soon as callBack1 returns, before a frame is stepped.
        EXPECT_TRUE(Loading::isConn) << c.name;
        EXPECT_EQ(Loading::shopState, c.kind) << c.name;
        ASSERT_TRUE(stage.stepUntil([] { return !Loading::isConn; })) << c.name;
        // The chain's later steps follow; the form shows in its first request.
        ASSERT_FALSE(server.targets().empty()) << c.name;
        EXPECT_EQ(server.targets().front(), c.expected) << c.name;
        // A visit remembers the player's own mode for the way home.
        if (std::string(c.name) == "visit_large_id") {
            // The mode "2" kept here is what the home_by_name case sets by hand to get the login
            // by name.
            EXPECT_EQ(Lib::isGusetTemp, "2");
        }
    }
}

} // namespace
