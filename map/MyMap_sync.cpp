// The map's periodic batch sync: frame counters that move the reports waiting
// in the global vectors into their batch documents and queue one background
// request per batch, upload the player record, report partner shares, poll
// for mail, friend requests and user information, restart the VIP week and
// count frames for the ranking panels.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Sprite.h"
#include "net/Loading.h"

#include <algorithm>
#include <cmath>

namespace {

const int kBackground = 0;

// Request kinds of the batch sync.
const int STATE_UPUSER = 150;
const int STATE_UPUSER2 = 151;
const int STATE_CREATEDOCK = 159;
const int STATE_SHIPSTART = 164;
const int STATE_MSGFRIEND = 169;
const int STATE_GETMESSAGE = 179;
const int STATE_ROUTEINCOM = 190;
const int STATE_BUILDINCOM = 191;
const int STATE_GETUSERINFO = 230;

// Thresholds: a counter fires in the call that takes it past its value.
const int kBatchFrames = 100;
const int kShipStartFrames = 200;
const int kUpUserFrames = 220;
const int kUserInfoFrames = 10800;
const int kUpUser2Frames = 625;
const int kRecommendFrames = 7535;
const int kMessageFrames = 7393;
const int kFireNow = 10000;
// The player record waits for this guide step.
const int kUpUserStep = 19;
// Partner ids from here up are not players the server takes a share for.
const long long kFirstNonPlayerId = 1000000000LL;

// Raises the counter, then fires (and restarts it) when it has passed the
// threshold and the extra condition holds; otherwise it keeps growing.
bool fires(int& counter, int threshold, bool condition = true) {
    ++counter;
    if (counter <= threshold || !condition) return false;
    counter = 0;
    return true;
}

bool guideFinished() { return Lib::jxIndex >= Lib::jxMax - 1; }

bool queued(int kind) {
    return std::find(Lib::v_urlState.begin(), Lib::v_urlState.end(), kind) != Lib::v_urlState.end();
}

// A firing without new entries still sends a batch whose rest is owed,
// unless a request already queued will carry it.
bool sendsRest(const Json::Value& batch, int kind) {
    return Loading::takeOwedBatch(batch) && !queued(kind);
}

Json::Value& asArray(Json::Value& doc) {
    if (!doc.isArray()) doc = Json::Value(Json::arrayValue);
    return doc;
}

// The thirteen departure vectors in the order of a batch entry's members.
struct ShipStartColumn {
    const char* member;
    std::vector<int>* values;
};
const ShipStartColumn kShipStartColumns[] = {
    {"routeId", &Lib::v_shipStart_routeId},
    {"lv", &Lib::v_shipStart_lv},
    {"drawId", &Lib::v_shipStart_drawId},
    {"u_from", &Lib::v_shipStart_from},
    {"times", &Lib::v_shipStart_time},
    {"u_to", &Lib::v_shipStart_to},
    {"formScenceId", &Lib::v_shipStart_formScenceId},
    {"toScenceId", &Lib::v_shipStart_toScenceId},
    {"oil", &Lib::v_shipStart_oil},
    {"passenger", &Lib::v_shipStart_passnger},
    {"income", &Lib::v_shipStart_income},
    {"exp", &Lib::v_shipStart_exp},
    {"endtime", &Lib::v_shipStart_endTime},
};

void flushDocks() {
    if (Lib::v_dockId.empty()) {
        if (sendsRest(Lib::to_jsonDockBUild, STATE_CREATEDOCK))
            MyMap::addUrl(path_createdock, STATE_CREATEDOCK, kBackground);
        return;
    }
    Loading::takeOwedBatch(Lib::to_jsonDockBUild);
    Json::Value& doc = asArray(Lib::to_jsonDockBUild);
    for (std::size_t i = 0; i < Lib::v_dockId.size(); ++i) {
        Json::Value entry;
        entry["uid"] = Lib::uid;
        entry["dockId"] = Lib::v_dockId[i];
        entry["times"] = i < Lib::v_dock.size() ? Lib::v_dock[i] : 0;
        doc.append(entry);
    }
    Lib::v_dockId.clear();
    Lib::v_dock.clear();
    // Its third parallel vector: left behind it would no longer line up
    // with the ids the next constructions append.
    Lib::v_dockDate.clear();
    MyMap::addUrl(path_createdock, STATE_CREATEDOCK, kBackground);
}

void flushIds(std::vector<int>& ids, Json::Value& batch, const char* member, const char* path,
              int kind) {
    if (ids.empty()) {
        if (sendsRest(batch, kind)) MyMap::addUrl(path, kind, kBackground);
        return;
    }
    Loading::takeOwedBatch(batch);
    Json::Value& doc = asArray(batch);
    for (int id : ids) {
        Json::Value entry;
        entry[member] = id;
        doc.append(entry);
    }
    ids.clear();
    MyMap::addUrl(path, kind, kBackground);
}

void flushDepartures() {
    const std::size_t count = Lib::v_shipStart_routeId.size();
    if (count == 0) {
        if (sendsRest(Lib::to_jsonShipStart, STATE_SHIPSTART))
            MyMap::addUrl(path_shipstart, STATE_SHIPSTART, kBackground);
        return;
    }
    Loading::takeOwedBatch(Lib::to_jsonShipStart);
    Json::Value& doc = asArray(Lib::to_jsonShipStart);
    for (std::size_t i = 0; i < count; ++i) {
        Json::Value entry(Json::objectValue);
        for (const ShipStartColumn& column : kShipStartColumns)
            entry[column.member] = i < column.values->size() ? (*column.values)[i] : 0;
        doc.append(entry);
    }
    for (const ShipStartColumn& column : kShipStartColumns) column.values->clear();
    MyMap::addUrl(path_shipstart, STATE_SHIPSTART, kBackground);
}

bool playerValuesChanged() {
    if (Lib::goldAmount() != Lib::decodeAmount(Lib::GlodTemp)) return true;
    if (Lib::Sliver != Lib::SliverTemp || Lib::Exp != Lib::ExpTemp || Lib::Lv != Lib::LvTemp ||
        Lib::Oil != Lib::OilTemp || Lib::ustone != Lib::ustoneTemp)
        return true;
    for (int area = 0; area < 4; ++area)
        if (Lib::BuildExp[area] != Lib::BuildExpTemp[area]) return true;
    return false;
}

void uploadPlayer() {
    // One upload at a time: its answer confirms what it carried, and a second
    // one would overwrite the document it goes out with.
    if (queued(STATE_UPUSER) || !playerValuesChanged()) return;
    Json::Value& user = Lib::to_jsonUser;
    if (!user.isObject()) user = Json::Value(Json::objectValue);
    user["buildup"] = 0;
    user["exp"] = Lib::Exp;
    user["gold"] = Lib::goldAmount();
    user["lv"] = Lib::Lv;
    user["oil"] = Lib::Oil;
    user["sliver"] = Lib::Sliver;
    user["step"] = Lib::step;
    user["ustone"] = Lib::ustone;
    MyMap::addUrl(path_upuser, STATE_UPUSER, kBackground);
}

// A partner id from server data as a number: decimal digits only and short
// enough to hold, else none (so it never counts as a player's id).
bool partnerIdBelowLimit(const std::string& id) {
    if (!Loading::isServerId(id) || id.size() > 12) return false;
    return std::stoll(id) < kFirstNonPlayerId;
}

void reportPartnerShare() {
    if (Lib::v_hxSliver.empty() || Lib::HeadImg == "0") return;
    const std::string partner = Lib::v_hxUser.empty() ? std::string() : Lib::v_hxUser[0];
    const int exp = Lib::v_hxExp.empty() ? 0 : Lib::v_hxExp[0];
    if (partnerIdBelowLimit(partner))
        MyMap::addUrl(std::string(path_upuser2) + partner + "/" + Lib::getStr(Lib::v_hxSliver[0]) +
                          "/" + Lib::getStr(exp) + "/" + "0",
                      STATE_UPUSER2, kBackground);
    // The objects keep one summed entry; only the first one is ever used.
    Lib::v_hxUser.clear();
    Lib::v_hxSliver.clear();
    Lib::v_hxExp.clear();
}

void restartVipWeek() {
    if (Lib::vip <= 0) return;
    const long long now = static_cast<long long>(std::trunc(Lib::diffTime()));
    if (now - myDb::vipTime < Lib::vipTime) return;
    myDb::setVipTime(static_cast<int>(now));
    myDb::setVipSpeed(0);
    myDb::setVipChoujiang(0);
}

void countRanking(bool running, int& frames) {
    if (running) ++frames;
}

} // namespace

void MyMap::addSome() {
    if (fires(countCreateDock, kBatchFrames)) flushDocks();
    if (fires(countShipIncome, kBatchFrames))
        flushIds(Lib::v_route, Lib::to_jsonRouteIncome, "routeId", path_shipincome,
                 STATE_ROUTEINCOM);
    if (fires(countShipStart, kShipStartFrames)) flushDepartures();
    if (fires(countBuildIncome, kBatchFrames))
        flushIds(Lib::v_build, Lib::to_jsonBuildIncom, "id", path_buildincome, STATE_BUILDINCOM);
    if (fires(countUpUser, kUpUserFrames, Lib::jxIndex >= kUpUserStep)) uploadPlayer();
    if (fires(countUserInfo, kUserInfoFrames, guideFinished() && Lib::myUid == Lib::uid))
        addUrl(path_getuserinfo, STATE_GETUSERINFO, kBackground);
    // Restarts past its threshold whether or not there is a share to send.
    if (fires(countUpUser2, kUpUser2Frames)) reportPartnerShare();
    if (fires(countRecommend, kRecommendFrames, guideFinished()) && !Lib::isFriend)
        addUrl(path_msg_friend_recommend, STATE_MSGFRIEND, kBackground);
    if (fires(countMessage, kMessageFrames, guideFinished()) && !Lib::isFriend)
        addUrl(path_getmessage, STATE_GETMESSAGE, kBackground);
    restartVipWeek();
    if (Lib::count_xin < 1 && mailBadge) {
        mailBadge->setVisible(false);
        if (mailCountLabel) mailCountLabel->setVisible(false);
    }
    countRanking(Lib::isTopTime, Lib::topTime);
    countRanking(Lib::isTopTimeGold, Lib::topTimeGold);
    countRanking(Lib::isTopTimeSliver, Lib::topTimeSliver);
    countRanking(Lib::isTopTimeLv, Lib::topTimeLv);
}

void MyMap::loginSome() {
    countCreateDock = countShipIncome = countShipStart = countBuildIncome = kFireNow;
    countUpUser = countUpUser2 = kFireNow;
    addSome();
}
