// The request builder: every request kind's completed path from one prepared
// game state, the rules of single kinds with their side effects, the
// percent-encoder and the id check of server values.
#include "net/Loading.h"

#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "tests/support/ParseJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::parseJson;

namespace {

// Checks the strings that Loading::buildPath completes for a numeric request kind, and the global
// state it reads or changes on the way. The fixture makes a map, a friends panel, a Loading layer
// and a selected sprite, and prepare() writes one known game state into them and into the Lib,
// myFriend and myShip statics. Building a path can alter that state, so the tests call prepare()
// again between cases. The tables cover completed paths, side effects, refusals and paths that
// arrive ready-made. The tests at the end need no fixture because they call static helpers and a
// free function directly.
class RequestBuilder : public ::testing::Test {
protected:
    // The package directory has to be set before spriteWithFile looks for its picture. The objects
    // are retained because the fixture uses them until TearDown, beyond the life of their
    // autoreleased references. prepare() comes last because it writes through friends, object and
    // map.
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        map = MyMap::create();
        map->retain();
        friends = myFriend::create();
        friends->retain();
        layer = Loading::create(-1);
        layer->retain();
        object = MySprite::spriteWithFile("bantou.png");
        ASSERT_NE(object, nullptr);
        object->retain();
        prepare();
    }
    void TearDown() override {
        // These calls give back the retains of SetUp. The drain below then drops the references
        // still held by the pool, so one test's objects do not linger into the next.
        object->release();
        layer->release();
        friends->release();
        map->release();
        // No frame ends here: the autoreleased references go now.
        engine::AutoreleasePool::instance().drain();
        engine::FileUtils::getInstance()->setPackageDirectory("");
    }

    // The one game state every row starts from.
    void prepare() {
        // The two ids differ so that a path shows which one was read: kind 213 must send 10023,
        // kind 230 must send 10031.
        Lib::myUid = "10023";
        Lib::uid = "10031";
        // Blank and plus together test the encoder: the blank becomes "+", so the real plus has to
        // become "%2b" to stay distinct.
        Lib::txt_Name = "a b+c";
        myFriend::searchText = "a b+c";
        Lib::txt_Password = "p%ss";
        Lib::txt = "你好 x";
        Lib::friendJsonIndex = 4;
        // Deliberately not "0", so that the 0 which ends the path of kind 141 cannot come from
        // this value.
        Lib::from_sns = "9";
        Lib::isGuest = "0";
        // Different numbers for the two head pictures tell the sources apart: kind 160 sends the
        // 3, and kind 148 falls back to the 5 when friendJsonIndex is -1.
        Lib::HeadImgTemp = "3";
        Lib::HeadImg = "5";
        Lib::to_jsonUser = parseJson(R"({"buildup":0,"exp":120,"gold":500,"lv":3,"oil":50,
                                         "sliver":2000,"step":0,"ustone":2})");
        Lib::to_jsonDockBUild = parseJson(R"([{"uid":"10023","dockId":301,"times":5}])");
        // The keys here and in the edit record below are out of order on purpose. JsonCpp keeps
        // object members sorted by key, so the expected paths have dockId before shipId, and id,
        // scal, x, y.
        Lib::to_json = parseJson(R"({"shipId":2,"dockId":301})");
        Lib::to_jsonbuyShip = parseJson(R"({"shopType":1,"objId":2})");
        Lib::to_jsonShipStart = Json::Value();
        Lib::to_jsonRouteIncome = Json::Value(Json::arrayValue);
        Lib::to_jsonBuildIncom = parseJson(R"([{"id":9001}])");
        Lib::to_jsonBuildEdit = parseJson(R"({"y":80,"x":120,"scal":-1,"id":9001})");
        // Set again for each case because one of the refusal rows clears this pointer. The same
        // holds for map->selItem at the end.
        myFriend::instance = friends;
        friends->selectedUid = 10031;
        Lib::messageTimes = "1798286400";
        Lib::typeIndex = 2;
        Lib::objIndex = 5;
        Lib::money = 30;
        Lib::moneyType = 0;
        // One id is a number and the other a string. Kind 182 must send both forms alike, as 61
        // for select0 = 0 and as 62 for select0 = 1.
        Lib::jsonMessage = parseJson(R"([{"id":61},{"id":"62"}])");
        Lib::select0 = 1;
        Lib::select1 = 2;
        Lib::dGold = 7;
        Lib::dBuildExp = 0;
        Lib::scenceId = 1;
        // The starting value for the sums of kinds 195 and 209. It sits at index 1, the same
        // number as scenceId.
        Lib::BuildExp[1] = 120;
        Lib::jsonScence = parseJson(R"([{"id":1,"scenceId":0},{"id":2,"scenceId":1},
                                        {"id":3,"scenceId":2}])");
        // objId 11 appears twice, so the result shows which entry counts: the last one gives 120 -
        // 25 = 95 in the path of kind 195, where the first would give 100.
        Lib::jsonShop = parseJson(R"({"buildshops":[{"objId":11,"buidExp":20},
                                     {"objId":12,"buidExp":90},{"objId":11,"buidExp":25}]})");
        // For kind 209 the old paint 11 is taken out and the new paint 2 is added: 120 - 10 + 30 =
        // 140.
        Lib::jsonDockDraws = parseJson(R"([{"objId":11,"exp":10},{"objId":2,"exp":30}])");
        // There are two couriers, so the valid indexes are 0 and 1, and the refusal rows use 2, -1
        // and 9.
        Lib::jsonIship = parseJson(R"([{"id":501,"exp_ship":40,"lv":2},{"id":502}])");
        Lib::jsonIndex = 0;
        Lib::shipJsonIndex = 0;
        // Kind 258 adds tempbuman1 to the courier's experience, 40 + 25 = 65. For kind 260 the
        // value after the level is 5 with both numbers set and 3 with tempbuman1 cleared. With
        // tempbuman2 cleared it is 2, and the last value turns from 0 into 6.
        myShip::tempbuman1 = 25;
        myShip::tempbuman2 = 3;
        Lib::ustone_max = 6;
        Lib::ustone = 2;
        Lib::readId = "61,62";
        Lib::huodongId = "4";
        object->routeId = 701;
        object->uid = 10023;
        object->u_to = 10031;
        object->idAuto = 9001;
        object->lv = 2;
        object->objId = 11;
        map->selItem = object;
    }

    // Works on a copy because buildPath completes its argument in place. A refused path is
    // recorded as a failure naming the kind, but the test goes on and still compares the string.
    std::string build(const std::string& path, int kind) {
        std::string completed = path;
        EXPECT_TRUE(layer->buildPath(completed, kind)) << kind;
        return completed;
    }

    MyMap* map = nullptr;
    myFriend* friends = nullptr;
    Loading* layer = nullptr;
    MySprite* object = nullptr;
};

TEST_F(RequestBuilder, EveryKindFromOnePreparedState) {
    // The UTF-8 bytes of the two Chinese characters, three each, as lower-case hex, then "+" for
    // the blank. Kinds 178, 180 and 181 share it.
    const std::string text = "%e4%bd%a0%e5%a5%bd+x";
    struct Case {
        int kind;
        const char* path;
        std::string expected;
        // Changes the prepared state for a single row; nullptr means the row uses it as it is.
        std::function<void()> tweak;
    };
    // A kind may appear more than once when its path depends on state. Kind 221, for example, gets
    // a second path nested after "?json=" when objIndex is -100 or -99. The last rows expect
    // success with the path left untouched.
    const std::vector<Case> cases = {
        {141, "/registerFromGuest/", "/registerFromGuest/10023/a+b%2bc/4/p%25ss/0", nullptr},
        {146, "/register/", "/register/a+b%2bc", nullptr},
        {148, "/editheadimg/", "/editheadimg/10023/4", nullptr},
        {150, "/upuser/",
         R"(/upuser/10023/{"buildup":0,"exp":120,"gold":500,"lv":3,"oil":50,"sliver":2000,"step":0,"ustone":2})",
         nullptr},
        {154, "/delfriend/", "/delfriend/10023/10031", nullptr},
        {159, "/createdock/", R"(/createdock/10023/[{"dockId":301,"times":5,"uid":"10023"}])",
         nullptr},
        {160, "/createroute/", R"(/createroute/10023/3/{"dockId":301,"shipId":2})", nullptr},
        {162, "/buy/", R"(/buy/10023/{"objId":2,"shopType":1})", nullptr},
        {164, "/shipstart/", "/shipstart/10031/null", nullptr},
        {167, "/recommend/", "/recommend/10023", nullptr},
        {168, "/msg_friend_recommend/", "/msg_friend_recommend/10023", nullptr},
        {169, "/msg_friend_recommend/", "/msg_friend_recommend/10023", nullptr},
        {177, "/search/", "/search/10023/a+b%2bc", nullptr},
        {178, "/sendmessage/", "/sendmessage/10023/10031/" + text, nullptr},
        {179, "/getmessage/", "/getmessage/10023/1798286400", nullptr},
        {180, "/seekstuff/", "/seekstuff/10023/10031/" + text, nullptr},
        {181, "/givestuff/", "/givestuff/10023/10031/" + text + "/2/5/30/0", nullptr},
        {182, "/delmessage/", "/delmessage/62", nullptr},
        {182, "/delmessage/", "/delmessage/61", [] { Lib::select0 = 0; }},
        {189, "/route_accelerate/", "/route_accelerate/10023/701/7/10023/10031", nullptr},
        {190, "/shipincome/", "/shipincome/10031/[]", nullptr},
        {191, "/buildincome/", R"(/buildincome/10031/[{"id":9001}])", nullptr},
        {192, "/build_edit/", R"(/build_edit/10023/{"id":9001,"scal":-1,"x":120,"y":80})", nullptr},
        {193, "/build_up/", "/build_up/10023/9001/2/120/2", nullptr},
        {194, "/build_accelerate/", "/build_accelerate/10023/9001/7", nullptr},
        {195, "/build_sale/", "/build_sale/10023/9001/2/95/100", nullptr},
        {196, "/dock_accelerate/", "/dock_accelerate/10023/9001/7", nullptr},
        {197, "/building_accelerate/", "/building_accelerate/10023/9001/7", nullptr},
        {202, "/drawship/", "/drawship/10023/1/2", nullptr},
        {204, "/drawship/", "/drawship/10023/1/2", nullptr},
        {205, "/upgradeship/", "/upgradeship/10023/501/0/3/0/6", nullptr},
        {206, "/sellship/", "/sellship/10023/1/100", nullptr},
        {207, "/upgradeship/", "/upgradeship/10023/501/40/2/0/0", nullptr},
        {209, "/drawdock/", "/drawdock/10023/1/2/2/140", nullptr},
        {213, "/buystuff/", "/buystuff/10023/5", nullptr},
        {216, "/buyoil/", "/buyoil/10023/2", nullptr},
        {217, "/buysliver/", "/buysliver/10023/2", nullptr},
        {218, "/unLockScence/", "/unLockScence/10023/3/2", [] { Lib::objIndex = 2; }},
        {221, "/usestuff/", "/usestuff/10023/1", nullptr},
        {221, "/usestuff/", "/usestuff/10023/1?json=/change2vip/10023/1",
         [] { Lib::objIndex = -100; }},
        {221, "/usestuff/", "/usestuff/10023/1?json=/upgradeship/10023/501/40/2",
         [] { Lib::objIndex = -99; }},
        {222, "/sellstuff/", "/sellstuff/10023/2/50", nullptr},
        {226, "/getBigAward/", "/getBigAward/10023", nullptr},
        {227, "/getAward/", "/getAward/10023/7", nullptr},
        {228, "/readed/", "/readed/61,62", nullptr},
        {230, "/getuserinfo/", "/getuserinfo/10031", nullptr},
        {233, "/dailytop/", "/dailytop/10023", nullptr},
        {234, "/itop/", "/itop/10023/1/1", nullptr},
        {235, "/itop/", "/itop/10023/1/4", nullptr},
        {236, "/itop/", "/itop/10023/1/2", nullptr},
        {237, "/itop/", "/itop/10023/1/3", nullptr},
        {238, "/itop/", "/itop/10023/0/1", nullptr},
        {239, "/itop/", "/itop/10023/0/4", nullptr},
        {240, "/itop/", "/itop/10023/0/2", nullptr},
        {241, "/itop/", "/itop/10023/0/3", nullptr},
        {242, "/dailytop/", "/dailytop/10023", nullptr},
        {243, "/iactivitylist/", "/iactivitylist/10023", nullptr},
        {244, "/giveactivity/", "/giveactivity/10023/4", nullptr},
        {245, "/givetopbyrank/", "/givetopbyrank/10023/4", nullptr},
        {246, "/giveactivity/", "/giveactivity/10023/11", nullptr},
        {258, "/upgradeship/", "/upgradeship/10023/501/65/2/2/0", nullptr},
        {259, "/buystone/", "/buystone/10023/4/3", nullptr},
        {260, "/upgradeship/", "/upgradeship/10023/501/0/3/5/0", nullptr},
        {260, "/upgradeship/", "/upgradeship/10023/501/0/3/3/0", [] { myShip::tempbuman1 = 0; }},
        {260, "/upgradeship/", "/upgradeship/10023/501/0/3/2/6", [] { myShip::tempbuman2 = 0; }},
        // Kinds whose parameters are already in the path, and kinds of no table.
        {142, "", "", nullptr},
        {151, "/upuser2/10023/5/0/0", "/upuser2/10023/5/0/0", nullptr},
        {158, "/updateroute/701/2/0", "/updateroute/701/2/0", nullptr},
        {161, "/cancelRoute/10031/701/501", "/cancelRoute/10031/701/501", nullptr},
        {163, "/buyBuild/10023/2/120/9003/12/1/2", "/buyBuild/10023/2/120/9003/12/1/2", nullptr},
        {174, "/apply/10023/10031", "/apply/10023/10031", nullptr},
        {175, "/agree/10023/10031", "/agree/10023/10031", nullptr},
        {176, "/reject/10023/10031", "/reject/10023/10031", nullptr},
        {140, "/anything/", "/anything/", nullptr},
        {261, "/anything/", "/anything/", nullptr},
        {0, "/anything/", "/anything/", nullptr},
    };
    for (const Case& c : cases) {
        // This must come before the tweak, since it would overwrite it. It also undoes what the
        // previous row changed, such as the objId that kind 209 replaces.
        prepare();
        if (c.tweak) c.tweak();
        EXPECT_EQ(build(c.path, c.kind), c.expected) << "kind " << c.kind;
    }
}

TEST_F(RequestBuilder, RulesOfSingleKindsChangeTheStateTheyName) {
    // 141 always sends source 0 and takes the head number from HeadImgTemp.
    Lib::friendJsonIndex = -1;
    // With no friendJsonIndex chosen the head number is 3, from HeadImgTemp; the table above has 4
    // for the same kind because the index was set.
    EXPECT_EQ(build("/registerFromGuest/", 141), "/registerFromGuest/10023/a+b%2bc/3/p%25ss/0");
    EXPECT_EQ(Lib::from_sns, "0");
    // 146 without a chosen head picture takes picture 1.
    prepare();
    Lib::friendJsonIndex = -1;
    // The returned path is ignored here because only the state left behind matters.
    build("/register/", 146);
    EXPECT_EQ(Lib::friendJsonIndex, 1);
    EXPECT_EQ(Lib::HeadImgTemp, "1");
    EXPECT_EQ(layer->stepCount, 4);
    // 148 sends the current head picture again.
    prepare();
    Lib::friendJsonIndex = -1;
    EXPECT_EQ(build("/editheadimg/", 148), "/editheadimg/10023/5");
    // 179 with no time sends "0" and keeps it.
    prepare();
    Lib::messageTimes = "";
    EXPECT_EQ(build("/getmessage/", 179), "/getmessage/10023/0");
    EXPECT_EQ(Lib::messageTimes, "0");
    // 228 keeps the read marks until an answer confirms them; marks that
    // could never go out are dropped.
    prepare();
    build("/readed/", 228);
    EXPECT_EQ(Lib::readId, "61,62");
    // The minus sign makes the whole list invalid, although 61 alone would pass. The marks are
    // therefore cleared as well as refused.
    Lib::readId = "61,-2";
    std::string unsendable = "/readed/";
    EXPECT_FALSE(layer->buildPath(unsendable, 228));
    EXPECT_EQ(Lib::readId, "");
    // 209: old paint exp 10, new 30, construction 500.
    prepare();
    // The sum is 500 - 10 + 30 = 520, and it must show up both in the path and in tempBuildExp.
    Lib::BuildExp[1] = 500;
    EXPECT_EQ(build("/drawdock/", 209), "/drawdock/10023/1/2/2/520");
    EXPECT_EQ(Lib::tempBuildExp, 520);
    EXPECT_EQ(Lib::dBuildExp, 30);
    // The sprite already wears the new paint once the path is built, while the old one, 11, is
    // kept in savedPaintId. prepare() puts objId back but leaves savedPaintId alone.
    EXPECT_EQ(object->objId, 2);
    EXPECT_EQ(object->savedPaintId, 11);
    // 195 takes the last matching building's construction; without a match
    // the value stays.
    prepare();
    build("/build_sale/", 195);
    EXPECT_EQ(Lib::dBuildExp, 25);
    prepare();
    // No shop entry has objId 99, so the 8 set beforehand is what gets subtracted: 120 - 8 = 112.
    object->objId = 99;
    Lib::dBuildExp = 8;
    EXPECT_EQ(build("/build_sale/", 195), "/build_sale/10023/9001/2/112/100");
}

// Each row spoils one thing in a freshly prepared state, so a refusal can be traced to that value.
// Only the return value is checked; what is left in the path after a refusal is not part of the
// test.
TEST_F(RequestBuilder, MissingTargetsAndBadServerValuesRefuseTheSend) {
    struct Case {
        const char* name;
        int kind;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"no_selection_189", 189, [this] { map->selItem = nullptr; }},
        {"no_selection_209", 209, [this] { map->selItem = nullptr; }},
        {"no_friends_panel_181", 181, [] { myFriend::instance = nullptr; }},
        {"courier_outside_258", 258, [] { Lib::jsonIndex = 2; }},
        {"courier_negative_207", 207, [] { Lib::jsonIndex = -1; }},
        {"nested_courier_outside_221", 221,
         [] {
             // objIndex -99 selects the nested upgrade path, which reads its courier through
             // shipJsonIndex, so an index beyond the two couriers must stop the whole request.
             Lib::objIndex = -99;
             Lib::shipJsonIndex = 9;
         }},
        {"unknown_area_218", 218, [] { Lib::objIndex = 7; }},
        {"user_id_empty", 213, [] { Lib::myUid = ""; }},
        {"user_id_signed", 226, [] { Lib::myUid = "-5"; }},
        {"shown_id_with_slash", 230, [] { Lib::uid = "1/2"; }},
        {"mail_id_missing", 182, [] { Lib::select0 = 5; }},
        {"mail_id_negative", 182,
         [] {
             // Index 0 must be selected too, because prepare() points select0 at the other mail,
             // whose id is valid.
             Lib::jsonMessage[0]["id"] = -3;
             Lib::select0 = 0;
         }},
        {"read_marks_with_blank", 228, [] { Lib::readId = "61, 62"; }},
        {"activity_id_path", 245, [] { Lib::huodongId = "../4"; }},
        {"head_picture_query", 160, [] { Lib::HeadImgTemp = "3?x"; }},
    };
    for (const Case& c : cases) {
        prepare();
        c.spoil();
        std::string path = "/p/";
        EXPECT_FALSE(layer->buildPath(path, c.kind)) << c.name;
    }
}

// These kinds get their parameters from the caller, so buildPath can only accept or refuse. A
// signed number such as -1 is allowed here, unlike in the server id check. Extra text, a query, a
// dot segment or an empty last part is refused, and so is a path of integers under another
// request's name, like "/other/1/2/3" for kind 158.
TEST_F(RequestBuilder, PrebuiltPathsCarryOnlyIntegers) {
    struct Case {
        int kind;
        const char* path;
        bool sendable;
    } cases[] = {
        {151, "/upuser2/10031/5/2/0", true},
        {158, "/updateroute/-1/2/0", true},
        {163, "/buyBuild/10023/2/120/9003/12/1/2", true},
        {174, "/apply/10023/10031", true},
        {175, "/agree/10023/10031/x", false},
        {176, "/reject/10023/10031?admin=1", false},
        {174, "/apply/10023/../10031", false},
        {161, "/cancelRoute/10031/701/", false},
        {151, "/upuser2/", false},
        {158, "/other/1/2/3", false},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(layer->buildPath(path, c.kind), c.sendable) << c.path;
        // Holds for both outcomes: a refused path is left as it was too.
        EXPECT_EQ(path, c.path);
    }
}

// A blank becomes "+", and other bytes that may not pass become "%" with two lower-case hex
// digits. The encoder works on bytes, so 0xff and each byte of a Chinese character are written
// separately. The rows with an explicit length need it where a zero byte would otherwise end the
// text early.
TEST(UrlEncode, Table) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"blank_and_plus", "a b+c", "a+b%2bc"},
        {"percent_at_end", "100%", "100%25"},
        {"tilde", "~", "%7e"},
        {"tab", "a\tb", "a%09b"},
        {"quotes_pass", "'\"", "'\""},
        {"chinese", "你好", "%e4%bd%a0%e5%a5%bd"},
        {"reserved_set", "/<>%^[]`+$,@:;!#?=&",
         "%2f%3c%3e%25%5e%5b%5d%60%2b%24%2c%40%3a%3b%21%23%3f%3d%26"},
        {"passing_punctuation", "()*-._\\", "()*-._\\"},
        {"braces_bar_del", "{|}\x7f", "%7b%7c%7d%7f"},
        {"control_and_high", std::string("\x01\xff", 2), "%01%ff"},
        {"zero_byte", std::string("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Loading::URLEncode(c.text), c.expected) << c.name;
}

// An id is one or more ASCII digits, and a list is ids joined by single commas. The empty text is
// the case where the two differ in an unexpected way: it is a valid list but not an id. Full-width
// digits fail because their UTF-8 bytes are not ASCII digits.
TEST(ServerIdCheck, Table) {
    struct Case {
        const char* text;
        bool id;
        bool list;
    } cases[] = {
        {"10023", true, true},    {"0", true, true},     {"", false, true},
        {"61,62", false, true},   {"61,", false, false}, {",61", false, false},
        {"61,,62", false, false}, {"-1", false, false},  {"1 ", false, false},
        {"１２", false, false},   {"1/2", false, false}, {"1e3", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Loading::isServerId(c.text), c.id) << c.text;
        EXPECT_EQ(Loading::isServerIdList(c.text), c.list) << c.text;
    }
}

TEST(GuestPath, IsTheModeAndASlash) {
    // This stays set after the test; the fixture's prepare() writes its own value again.
    Lib::isGuest = "2";
    EXPECT_EQ(isGuestPath(), "2/");
}

} // namespace

namespace {

// Maps a draw from 0 to 2147483647 onto 1 to 100000, both ends included. The step between the last
// rows fits a conversion to float: just below 2^31 floats lie 128 apart, so 2147483584 is a tie
// that rounds up to 2^31, while 2147483583 rounds down to 2147483520 and stays at 99999.
TEST(RequestRandom, RangeOfTheDraw) {
    struct Case {
        long draw;
        int expected;
    } cases[] = {
        {0, 1},
        {1073741824L, 50000},
        {2147483647L - 64, 99999},
        {2147483647L - 63, 100000},
        {2147483647L, 100000},
    };
    for (const Case& c : cases) EXPECT_EQ(Loading::randomFrom(c.draw), c.expected) << c.draw;
}

} // namespace
