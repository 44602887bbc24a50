// One prepared game state for the tests and the fuzz target of the server's
// answers: the sample player's values, couriers, shop, friends, bag, city
// areas and a route, with empty batch documents, an empty request queue and
// the player record uploaded.
// Header-only, so that the fuzz target (which links no test library) can
// use it too.
#pragma once

#include "core/Lib.h"
#include "core/myDb.h"
#include "lists/myShip.h"
#include "net/Loading.h"

#include <json/json.h>

#include <memory>
#include <string>

namespace testsupport {

// clang-format off
inline const char* const kPreparedCouriers = R"([
  {"id": 501, "objId": 1, "drawId": 0, "exp_ship": 5, "exp": 10, "lv": 1, "state": 1},
  {"id": 502, "objId": 2, "drawId": 1, "exp_ship": 0, "exp": 20, "lv": 2, "state": 0}
])";
// The cards with objId -100 and -99 appear again in kPreparedBag under the same names, so a change
// to one document needs the same change in the other.
inline const char* const kPreparedShop = R"({
  "shipshops": [
    {"objId": 1, "distance": 100, "shipname": "小蓝", "description": "跑得稳", "price": 100,
     "passenger": 4, "oil": 2, "exp": 10, "income": 30},
    {"objId": 2, "distance": 200, "shipname": "小红", "description": "跑得快", "price": 300,
     "passenger": 6, "oil": 3, "exp": 20, "income": 60}
  ],
  "stuffs": [
    {"objId": -100, "stuffname": "VIP卡", "description": "一周VIP"},
    {"objId": -99, "stuffname": "升级卡", "description": "快递员直接升级"},
    {"objId": 5, "stuffname": "加速卡", "description": "加速"}
  ]
})";
inline const char* const kPreparedFriends = R"([
  {"uid": 10031, "username": "alice", "headimg": "3", "dockNum": 2},
  {"uid": 10032, "username": "bob", "headimg": "0", "dockNum": 1}
])";
inline const char* const kPreparedBag = R"([
  {"id": 7, "objId": -100, "name": "VIP卡", "description": "一周VIP", "stuffType": 1, "count": 1},
  {"id": 8, "objId": -99, "name": "升级卡", "description": "快递员直接升级", "stuffType": 2, "count": 2}
])";
// Two areas are open and two are locked, so code that reads them meets both cases. The scene that
// prepareGame selects, 0, is an open one.
inline const char* const kPreparedAreas = R"([
  {"id": 1, "scenceId": 0, "isLock": false}, {"id": 2, "scenceId": 1, "isLock": false},
  {"id": 3, "scenceId": 2, "isLock": true}, {"id": 4, "scenceId": 3, "isLock": true}
])";
// The route ties the other documents together: sid 501 is the id of the first courier, whose objId
// is 1 like shipId, u_to 10031 is the friend alice, and uid 10023 is the player set in
// prepareGame. Change an id here and its partner must change too.
inline const char* const kPreparedRoutes = R"([
  {"id": 701, "state": 1, "shipId": 1, "sid": 501, "u_to": 10031, "uid": 10023}
])";
// clang-format on

inline Json::Value preparedDocument(const char* text) {
    // This does the work of parseJson without its gtest check, since the fuzz target links no test
    // library.
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    const std::string source(text);
    reader->parse(source.data(), source.data() + source.size(), &value, &errors);
    return value;
}

// The state lives in static members, so a call overwrites what the last test or fuzz input left
// there. A member that is not assigned here keeps its old value.
inline void prepareGame() {
    // All three ids name the player, which goes with isFriend being false.
    Lib::myUid = Lib::uid = Lib::friendId = "10023";
    Lib::isFriend = false;
    Lib::isGuest = "0";
    Lib::setGoldAmount(500);
    Lib::dGold = 0;
    Lib::Sliver = 2000;
    Lib::dSliver = 0;
    Lib::Oil = 50;
    Lib::ustone = 2;
    Lib::ustone_max = 5;
    Lib::vip = 0;
    Lib::shipNum = 1;
    Lib::dockNum = 1;
    const int buildExp[4] = {500, 120, 0, 0};
    for (int i = 0; i < 4; ++i) Lib::BuildExp[i] = buildExp[i];
    Lib::dBuildExp = 0;
    // The player record as last uploaded: nothing waits for an upload.
    Lib::GlodTemp = Lib::Glod;
    // The copies are taken after the amounts above are set. Sliver and SliverTemp both end at
    // 2000, a difference of 0; copied earlier, SliverTemp would still hold the amount from before.
    Lib::SliverTemp = Lib::Sliver;
    // Exp and Lv get no fixed value in this function. They keep what they held, and only their
    // copies are brought level with them.
    Lib::ExpTemp = Lib::Exp;
    Lib::LvTemp = Lib::Lv;
    Lib::OilTemp = Lib::Oil;
    Lib::ustoneTemp = Lib::ustone;
    for (int i = 0; i < 4; ++i) Lib::BuildExpTemp[i] = Lib::BuildExp[i];
    Lib::tempBuildExp = 0;
    Lib::scenceId = Lib::scenceIdTemp = Lib::scenceIdQiehuan = 0;
    Lib::count_friend = 0;
    Lib::count_xin = 0;
    Lib::jxIndex = 100; // the guide is over
    Lib::isJxSHibai = false;
    Lib::isJiangOk = 0;
    Lib::isPause = false;
    Lib::isToshengji = false;
    Lib::select0 = Lib::select1 = Lib::select2 = Lib::select3 = 0;
    Lib::objIndex = 0;
    Lib::typeIndex = 0;
    Lib::moneyType = 0;
    Lib::bigType = 0;
    Lib::jsonIndex = 0;
    Lib::shipJsonIndex = 0;
    Lib::hx_distance = 100;
    Lib::dockId = 301;
    Lib::messageTimes.clear();
    Lib::readId.clear();
    Lib::huodongId = "1";
    Lib::state = 166;
    Loading::shopState = 138;
    myShip::tempbuman1 = 0;
    myShip::tempbuman2 = 0;
    myDb::jiangCount = 0;
    myDb::isExp = myDb::isSpeed = myDb::isIncome = false;

    // The texts are parsed anew on each call, so changes made to a document by an earlier run do
    // not carry over.
    Lib::jsonIship = preparedDocument(kPreparedCouriers);
    Lib::jsonShop = preparedDocument(kPreparedShop);
    Lib::jsonFriend = preparedDocument(kPreparedFriends);
    Lib::jsonBig = preparedDocument(kPreparedBag);
    Lib::jsonScence = preparedDocument(kPreparedAreas);
    Lib::jsonRoute = preparedDocument(kPreparedRoutes);
    Lib::jsonUser = Json::Value(Json::objectValue);
    // These become empty arrays rather than null, so isArray() holds for them and their size is 0.
    for (Json::Value* empty :
         {&Lib::jsonMSGFriend, &Lib::jsonMessage, &Lib::jsonHuodong, &Lib::to_jsonDockBUild,
          &Lib::to_jsonRouteIncome, &Lib::to_jsonShipStart, &Lib::to_jsonBuildIncom})
        *empty = Json::Value(Json::arrayValue);
    // These become null, which JsonCpp keeps apart from an empty array: isNull() is true and
    // isArray() is false.
    for (Json::Value* none :
         {&Lib::jsonRecommend, &Lib::jsonFindfriend, &Lib::jsonJiang, &Lib::jsonJiangok,
          &Lib::jsonTopIncome, &Lib::jsonTopGlod, &Lib::jsonTopSliver, &Lib::jsonTopLv,
          &Lib::jsonTopIncome_f, &Lib::jsonTopGlod_f, &Lib::jsonTopSliver_f, &Lib::jsonTopLv_f,
          &Lib::jsonTopJiang, &Lib::to_json, &Lib::to_jsonbuyShip, &Lib::to_jsonbuyBUild,
          &Lib::to_jsonBuildEdit})
        *none = Json::Value();

    // The lists are emptied together, so none keeps entries from an earlier run while another
    // starts at zero.
    Lib::v_url.clear();
    Lib::v_urlState.clear();
    Lib::v_urlType.clear();
    Lib::v_urlShipId.clear();
    Lib::v_urlShipExp.clear();
    Lib::v_dockId.clear();
    Lib::v_dock.clear();
    Lib::v_dockDate.clear();
    // isConn and connState return to the same values that resetGame gives them, and no batch count
    // or debt is carried over.
    Loading::isConn = false;
    Loading::batchEntriesSent = 0;
    Loading::batchesOwed.clear();
    Lib::connState = 0;
}

} // namespace testsupport
