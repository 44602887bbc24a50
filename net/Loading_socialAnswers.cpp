// Answers of the social requests: friends and friend requests, mail and
// gifts, the lottery, the rankings, the activities and their rewards.
#include "net/Loading.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Sprite.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/AnswerSteps.h"
#include "panels/subLayer.h"

using answers::notice;

namespace {

const int kTextRequestSent = 4;
const int kTextRequestAccepted = 5;
const int kTextRequestFailed = 6;
const int kTextAcceptFailed = 7;
const int kTextLoadFailed = 58;
const int kTextRejected = 70;
const int kTextRejectFailed = 71;
const int kTextFriendDeleted = 73;
const int kTextDeleteFriendFailed = 74;
const int kTextMailSent = 76;
const int kTextMailFailed = 77;
const int kTextAskSent = 80;
const int kTextAskFailed = 81;
const int kTextGiftSent = 82;
const int kTextGiftFailed = 83;
const int kTextItemAsked = 89;
const int kTextGiftReceived = 90;
const int kTextMailDeleteFailed = 92;
const int kTextMailDeleted = 93;
const int kTextActivityReward = 115;
const int kTextNobodyFound = 118;
// The server refuses some characters of a mail.
const char* const kTextIllegalCharacters = "含非法字符！";

// Kind given to addUrl for the bag refresh that answerMailPoll requests when unread gift mails
// arrive.
const int kKindGiftRefresh = 246;
const int kPanelLottery = 226;
// One number plays three parts: the kind of the daily ranking's row in kRankings, the mode handed
// to myShip, and the child tag by which an open panel is found and removed. All three have to
// change together.
const int kModeDailyRanking = 242;
const int kModeActivities = 243;

// What a ranking kind's answer fills.
struct RankingDocument {
    int kind;
    Json::Value* doc;
};
// answerRanking looks its kind up here and overwrites the document behind the pointer. A kind
// without a row stores nothing.
const RankingDocument kRankings[] = {
    {234, &Lib::jsonTopIncome},   {235, &Lib::jsonTopGlod},     {236, &Lib::jsonTopSliver},
    {237, &Lib::jsonTopLv},       {238, &Lib::jsonTopIncome_f}, {239, &Lib::jsonTopGlod_f},
    {240, &Lib::jsonTopSliver_f}, {241, &Lib::jsonTopLv_f},     {242, &Lib::jsonTopJiang},
};

// The user a friend action was for: the panel's choice, or, with the panel
// gone, the second parameter of the path it sent.
int actedOnUser(const std::string& sentPath, const char* prefix) {
    // An open panel wins over the path, so the id is whatever is selected when the answer arrives.
    if (myFriend::instance) return myFriend::instance->selectedUid;
    // For the prefix "/agree/" and the path "/agree/12/34" the tail is "12/34", the slash stands
    // at 2 and the result is 34. A path with another prefix, or with a single parameter, gives 0.
    const std::string tail = sentPath.compare(0, std::string(prefix).size(), prefix) == 0
                                 ? sentPath.substr(std::string(prefix).size())
                                 : "";
    const std::size_t slash = tail.find('/');
    return slash == std::string::npos ? 0 : Lib::leadingInt(tail.substr(slash + 1));
}

bool hasUid(const Json::Value& rows, int uid) {
    for (const Json::Value& row : rows)
        if (Lib::jsonInt(row, "uid") == uid) return true;
    return false;
}

// The rows of an array document whose "uid" differs.
Json::Value withoutUid(const Json::Value& rows, int uid) {
    // The result is an array even when the input is null or another type, so callers can store it
    // and later append to it or take its size.
    Json::Value kept(Json::arrayValue);
    if (rows.isArray())
        for (const Json::Value& row : rows)
            if (Lib::jsonInt(row, "uid") != uid) kept.append(row);
    return kept;
}

// The badge and its number are passed as pointers to members, so friends and mail share this code.
// Either node may be null and is then skipped.
void showBadge(engine::Sprite* MyMap::*badge, engine::LabelAtlas* MyMap::*count, bool visible) {
    if (!MyMap::instance) return;
    if (engine::Sprite* node = MyMap::instance->*badge) node->setVisible(visible);
    if (engine::LabelAtlas* node = MyMap::instance->*count) node->setVisible(visible);
}

void showRequestBadge(bool visible) {
    showBadge(&MyMap::friendBadge, &MyMap::friendCountLabel, visible);
}

void setUserValue(const char* key, const Json::Value& value) {
    // Writing a key into a JsonCpp value that is neither null nor an object is an error, so any
    // other document is first replaced by an empty object.
    if (!Lib::jsonUser.isObject()) Lib::jsonUser = Json::Value(Json::objectValue);
    Lib::jsonUser[key] = value;
}

// The values a reward answer brings: bag, couriers and the player's counters.
void applyReward(const Json::Value& reward) {
    // Bag and couriers are replaced whole, not merged with what was held before.
    Lib::jsonBig = Lib::jsonMember(reward, "user_bag");
    Lib::jsonIship = Lib::jsonMember(reward, "iship");
    const Json::Value& user = Lib::jsonMember(reward, "user");

    // Each counter lives in two places, the raw value in jsonUser and the number in its own Lib
    // field, and both are written here so that they agree. Gold goes through setGoldAmount instead
    // of a plain assignment.
    setUserValue("gold", Lib::jsonMember(user, "gold"));
    Lib::setGoldAmount(Lib::jsonInt(user, "gold"));
    answers::showGold();
    setUserValue("sliver", Lib::jsonMember(user, "sliver"));
    Lib::Sliver = Lib::jsonInt(user, "sliver");
    answers::showCounter(&MyMap::silverLabel, Lib::Sliver);
    setUserValue("oil", Lib::jsonMember(user, "oil"));
    Lib::Oil = Lib::jsonInt(user, "oil");
    answers::showCounter(&MyMap::foodLabel, Lib::Oil);
    setUserValue("ustone", Lib::jsonMember(user, "ustone"));
    Lib::ustone = Lib::jsonInt(user, "ustone");
    setUserValue("vip", Lib::jsonMember(user, "vip"));
    Lib::vip = Lib::jsonInt(user, "vip");
    myDb::setDb();
    myDb::setVipTime(static_cast<int>(Lib::diffTime()));
    answers::showCounter(&MyMap::vipLabel, Lib::vip);

    // The idle count is taken afresh from fillCouriers, once the new courier document is in place,
    // instead of being stepped up or down as the answers about single routes do.
    Lib::shipNum = Loading::fillCouriers();
    answers::showCounter(&MyMap::courierLabel, Lib::shipNum);
}

// A new courier, ranking or activity panel on the map in that mode.
void openShipPanel(int mode) {
    // The map must exist: it is used below without a test, so both callers check MyMap::instance
    // first. The mode also becomes the child's tag.
    Loading::shopState = mode;
    auto* panel = new myShip();
    MyMap::instance->addChild(panel, 0, mode);
    // The map holds the panel now.
    panel->release();
}

} // namespace

// Deleting a friend also ends every route shared with that user, so the spaces and couriers those
// routes held are given back in the same step.
void Loading::answerDeleteFriend(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextDeleteFriendFailed);
        return;
    }
    const int gone = actedOnUser(sentPath_, "/delfriend/");
    Lib::jsonFriend = withoutUid(Lib::jsonFriend, gone);
    int freedDocks = 0;
    int freedShips = 0;
    if (MyMap::instance) {
        for (MySprite* object : MyMap::instance->mapObjects) {
            // The friend may stand at either end of a route, so both ids are compared.
            if (object->uid != gone && object->u_to != gone) continue;
            // A courier is given back only for an object in state 2 whose sid is found among the
            // couriers, while each matching object frees a space. Three matches, two of them in
            // state 2 with known couriers, add 3 to dockNum and 2 to shipNum.
            if (object->state == 2) {
                if (Json::Value* courier = answers::firstWhere(Lib::jsonIship, "id", object->sid)) {
                    (*courier)["state"] = 0;
                    ++freedShips;
                }
            }
            ++freedDocks;
            MyMap::instance->delObj(object, object->getTag());
            MyMap::instance->delDockRoute(object);
        }
    }
    Lib::dockNum = answers::plus(Lib::dockNum, freedDocks);
    Lib::shipNum = answers::plus(Lib::shipNum, freedShips);
    answers::showCounter(&MyMap::courierLabel, Lib::shipNum);
    // The friend list has already lost its row by the time the panel is told.
    if (myFriend::instance) myFriend::instance->delFriend();
    notice(kTextFriendDeleted);
}

void Loading::answerRecommend(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    Lib::jsonRecommend = answers::parse(answer);
    if (myFriend::instance) myFriend::instance->addRecommend();
}

// fromPanel decides only whether an open friend panel is told to show the list; the stored
// requests, the count and the badge are renewed either way.
void Loading::answerRequestList(const std::string& answer, bool fromPanel) {
    endRequest();
    if (answer == "no") return;
    const Json::Value listed = answers::parse(answer);
    Json::Value pending(Json::arrayValue);
    if (listed.isArray()) {
        for (const Json::Value& row : listed) {
            const int uid = Lib::jsonInt(row, "uid");
            // Users who are already friends and repeated senders are dropped, so the badge counts
            // people, not rows. Rows for 5, 7 and 5 with 7 already a friend leave one request.
            if (hasUid(Lib::jsonFriend, uid) || hasUid(pending, uid)) continue;
            pending.append(row);
        }
    }
    Lib::jsonMSGFriend = pending;
    if (fromPanel && myFriend::instance) myFriend::instance->addMsgFriend();
    Lib::count_friend = static_cast<int>(pending.size());
    // At zero the badge is hidden and its label keeps the old number, which is rewritten before it
    // matters again.
    showRequestBadge(Lib::count_friend > 0);
    if (Lib::count_friend > 0) answers::showCounter(&MyMap::friendCountLabel, Lib::count_friend);
}

void Loading::answerApply(const std::string& answer) {
    endRequest();
    notice(answer == "no" ? kTextRequestFailed : kTextRequestSent);
}

void Loading::answerAgree(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextAcceptFailed);
        return;
    }
    // The id is read before the panel is refreshed further down, while the selection still belongs
    // to this request.
    const int accepted = actedOnUser(sentPath_, "/agree/");
    notice(kTextRequestAccepted);
    // The count is stepped down by itself, not recomputed from the list: 3 becomes 2 and is shown,
    // while 1 or less becomes 0 and hides the badge.
    if (Lib::count_friend > 1) {
        --Lib::count_friend;
        answers::showCounter(&MyMap::friendCountLabel, Lib::count_friend);
    } else {
        Lib::count_friend = 0;
        showRequestBadge(false);
    }
    // The accepted user's request row moves over to the friend list as it is, and the other rows
    // stay pending in their order. If no row matches, the friend list is unchanged.
    Json::Value still(Json::arrayValue);
    if (Lib::jsonMSGFriend.isArray()) {
        for (const Json::Value& row : Lib::jsonMSGFriend) {
            if (Lib::jsonInt(row, "uid") == accepted)
                answers::asArray(Lib::jsonFriend).append(row);
            else
                still.append(row);
        }
    }
    Lib::jsonMSGFriend = still;
    if (myFriend::instance) myFriend::instance->addMsgFriend();
}

void Loading::answerReject(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextRejectFailed);
        return;
    }
    notice(kTextRejected);
    // With no request counted the answer ends at the notice, and neither the list nor the panel is
    // touched.
    if (Lib::count_friend <= 0) return;
    --Lib::count_friend;
    if (Lib::count_friend == 0)
        showRequestBadge(false);
    else
        answers::showCounter(&MyMap::friendCountLabel, Lib::count_friend);
    Lib::jsonMSGFriend = withoutUid(Lib::jsonMSGFriend, actedOnUser(sentPath_, "/reject/"));
    if (myFriend::instance) myFriend::instance->addMsgFriend();
}

void Loading::answerSearch(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextNobodyFound);
        return;
    }
    Lib::jsonFindfriend = answers::parse(answer);
    if (myFriend::instance) myFriend::instance->addFindFriend();
}

void Loading::answerSendMail(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextMailFailed);
    } else if (answer == "erro") {
        answers::noticeText(kTextIllegalCharacters);
    } else {
        if (myFriend::instance) myFriend::instance->addDuanxin();
        notice(kTextMailSent);
    }
}

void Loading::answerMailPoll(const std::string& answer) {
    endRequest();
    Json::Value poll = answers::parse(answer);
    // Without its time the next poll would fetch every mail again.
    if (!poll.isObject()) return;
    // The time is decimal digits; any other text (".." among them) would
    // change the next poll's path, which goes out with the last good time.
    const std::string times = Lib::jsonText(poll, "times");
    if (!isServerId(times)) return;
    Lib::messageTimes = times;
    int asked = 0;
    int gifts = 0;
    // The mailbox is held by reference and grows with each poll; earlier mails stay in front of
    // the new ones.
    Json::Value& mailbox = answers::asArray(Lib::jsonMessage);
    // Not const, because the loop writes sender names into the rows before they are copied to the
    // mailbox. A missing list reads as null and ends the method, with the new time already kept.
    Json::Value& mails = poll["message_list"];
    if (!mails.isArray()) return;
    for (Json::Value& mail : mails) {
        if (mail.isObject() && Lib::jsonFriend.isArray()) {
            // The name comes from the friend list; a mail from anyone else keeps the fields it
            // arrived with.
            const int sender = Lib::jsonInt(mail, "send_from");
            for (const Json::Value& friendRow : Lib::jsonFriend)
                if (Lib::jsonInt(friendRow, "uid") == sender)
                    mail["name"] = Lib::jsonText(friendRow, "username");
        }
        const Json::Value& read = Lib::jsonMember(mail, "isread");
        // Only an explicit 0 means unread; a mail without the field is stored but not counted. Two
        // unread mails of types 1 and 2 plus a read one give asked 1, gifts 1, count_xin up by 2
        // and three new rows.
        if (!read.isNull() && Lib::jsonInt(read) == 0) {
            const int type = Lib::jsonInt(mail, "mtype");
            if (type == 1) ++asked;
            if (type == 2) ++gifts;
            Lib::count_xin = answers::plus(Lib::count_xin, 1);
        }
        mailbox.append(mail);
    }
    if (Lib::count_xin > 0) {
        showBadge(&MyMap::mailBadge, &MyMap::mailCountLabel, true);
        answers::showCounter(&MyMap::mailCountLabel, Lib::count_xin);
    }
    // However many mails ask for items or bring gifts, one poll shows one notice and sends one
    // refresh request.
    if (asked > 0) notice(kTextItemAsked);
    if (gifts > 0) MyMap::addUrl(path_giveactivity, kKindGiftRefresh, 0);
}

void Loading::answerAskItem(const std::string& answer) {
    endRequest();
    notice(answer == "no" ? kTextAskFailed : kTextAskSent);
}

void Loading::answerGiveItem(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextGiftFailed);
        return;
    }
    notice(kTextGiftSent);
    // Gold and silver are both settled here, and only after the server has accepted the gift.
    answers::commitGold();
    answers::commitSliver();
}

void Loading::answerDeleteMail(const std::string& answer) {
    endRequest();
    // Success must be the exact text "ok" here; every other answer counts as a failure and keeps
    // the mail.
    if (answer != "ok") {
        notice(kTextMailDeleteFailed);
        return;
    }
    // The mail is identified by its position, counted from 0, not by an id: select0 at 1 among
    // three mails keeps the first and the third. A position outside the list removes nothing.
    Json::Value kept(Json::arrayValue);
    if (Lib::jsonMessage.isArray())
        for (Json::ArrayIndex i = 0; i < Lib::jsonMessage.size(); ++i)
            if (static_cast<int>(i) != Lib::select0) kept.append(Lib::jsonMessage[i]);
    Lib::jsonMessage = kept;
    if (myFriend::instance) myFriend::instance->addDuanxin();
    notice(kTextMailDeleted);
}

void Loading::answerReadMarks(const std::string&) {
    endRequest();
    // Whatever the server says, it has seen these; marks added while the
    // request was out stand behind them and wait for the next report.
    const std::string prefix = path_readed;
    if (sentPath_.compare(0, prefix.size(), prefix) != 0) return;
    const std::string carried = sentPath_.substr(prefix.size());
    // The held marks must still begin with exactly what was sent; otherwise they are left alone.
    if (carried.empty() || Lib::readId.compare(0, carried.size(), carried) != 0) return;
    // With "5,8" sent and "5,8,13" held, the comma after the match is removed too and "13"
    // remains. With "5,1" sent and "5,13" held, the next character is a digit, so the match ends
    // inside an id and nothing is cut.
    if (Lib::readId.size() == carried.size())
        Lib::readId.clear();
    else if (Lib::readId[carried.size()] == ',')
        Lib::readId.erase(0, carried.size() + 1);
}

void Loading::answerGiftRefresh(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    const Json::Value reward = answers::parse(answer);
    // Only the bag and the couriers are taken from this answer; the gold, silver and other
    // counters that applyReward sets stay as they are.
    Lib::jsonBig = Lib::jsonMember(reward, "user_bag");
    Lib::jsonIship = Lib::jsonMember(reward, "iship");
    fillCouriers();
    notice(kTextGiftReceived);
}

void Loading::answerPrizes(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextLoadFailed);
        return;
    }
    Lib::jsonJiang = answers::parse(answer);
    if (MyMap::instance) MyMap::instance->addSubLayer(kPanelLottery);
}

// The result is left in isJiangOk and jsonJiangok, 3 marking a successful draw and 0 a refused
// one; the panel itself is touched only on refusal.
void Loading::answerDraw(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        drawRefused();
        return;
    }
    myDb::jiangCount = 2;
    myDb::setJiang();
    answers::commitGold();
    Lib::isJiangOk = 3;
    Lib::jsonJiangok = answers::parse(answer);
}

// The state is reset even when no panel is open; an open one is made visible again and its isHit
// flag cleared.
void Loading::drawRefused() {
    Lib::isJiangOk = 0;
    if (!MyMap::instance || !MyMap::instance->openPanel) return;
    MyMap::instance->openPanel->setVisible(true);
    MyMap::instance->openPanel->isHit = false;
}

void Loading::answerDailyRankingFromMap(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    Lib::jsonTopJiang = answers::parse(answer);
    if (!MyMap::instance) return;
    // A panel already open under this tag is removed first, so that asking again does not stack a
    // second one on it.
    MyMap::instance->removeChildByTag(kModeDailyRanking);
    openShipPanel(kModeDailyRanking);
}

void Loading::answerRanking(const std::string& answer, int kind) {
    endRequest();
    if (answer == "no") {
        // A refusal overwrites no document, so the ranking fetched earlier can still be shown.
        showHeldRanking(kind);
        return;
    }
    for (const RankingDocument& ranking : kRankings)
        if (ranking.kind == kind) *ranking.doc = answers::parse(answer);
    if (myShip::instance) myShip::instance->add2(kind);
}

void Loading::showHeldRanking(int kind) {
    // The tab was emptied for the answer: without it, it shows what it holds,
    // close button and all.
    const bool tab = (kind >= 234 && kind <= 237) || kind == kModeDailyRanking;
    // Kinds 238 to 241 fall outside the test, so a refusal leaves the panel as it is for them.
    if (tab && myShip::instance) myShip::instance->add2(kind);
}

void Loading::answerActivities(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    const Json::Value list = answers::parse(answer);
    Lib::jsonHuodong = Lib::jsonMember(list, "activitys");
    // This looks into the parsed list, which therefore has to live until the loop ends. It is
    // keyed by the activity id as text: with {"7": 1}, activity 7 gets lingqu 1 and all others get
    // 0.
    const Json::Value& claimable = Lib::jsonMember(list, "user_activity");
    if (Lib::jsonHuodong.isArray())
        for (Json::Value& activity : Lib::jsonHuodong)
            if (activity.isObject())
                activity["lingqu"] =
                    Lib::jsonInt(claimable, Lib::jsonText(activity, "id")) == 1 ? 1 : 0;
    if (MyMap::instance) openShipPanel(kModeActivities);
}

void Loading::answerReward(const std::string& answer, int kind) {
    endRequest();
    if (answer == "no") return;
    const Json::Value reward = answers::parse(answer);
    applyReward(reward);
    // Kind 244 is a reward from the activity list; any other kind is handled as the daily
    // ranking's reward.
    if (kind == 244) {
        // The flag set by answerActivities is cleared on the selected row before the panel is
        // redrawn, so the reward no longer shows as claimable. A selection without a row changes
        // nothing.
        if (Json::Value* activity = answers::objectAt(Lib::jsonHuodong, Lib::select3))
            (*activity)["lingqu"] = 0;
        if (myShip::instance) myShip::instance->add3(kModeActivities);
        notice(kTextActivityReward);
        return;
    }
    // The daily ranking may not have been loaded as an object yet, and the claimed mark needs one
    // to be written into.
    if (!Lib::jsonTopJiang.isObject()) Lib::jsonTopJiang = Json::Value(Json::objectValue);
    Lib::jsonTopJiang["isGived"] = 1;
    if (myShip::instance) myShip::instance->add2(kModeDailyRanking);
    answers::noticeText(Lib::jsonText(reward, "message"));
}
