// Answers of the social requests through the loading layer and the scripted
// server: friends and their requests with the HUD badge, mail and gifts, the
// lottery, the rankings, the activities and their rewards.
#include "tests/net/AnswerFixture.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using answertest::AnswerTest;
using testsupport::preparedDocument;

namespace {

// Four rows of which two should survive as requests: 10031 is already a friend in the test data
// and the second 10041 repeats a uid, so 10041 and 10042 remain and the counter reads 2, not 4.
const char* const kPlayers =
    R"([{"uid": 10031}, {"uid": 10041}, {"uid": 10041, "username": "again"}, {"uid": 10042}])";
// A plain array of two users. It also serves as the answer of recommend and search, where the
// checks only need its size of 2.
const char* const kRanking = R"([{"uid": 10031, "value": 900}, {"uid": 10023, "value": 500}])";
// An object, unlike the plain array of the other rankings: the rows sit under "top", so a panel
// showing it has a rowCount of 1, and "isGived" goes from 0 to 1 once the reward is taken.
const char* const kDaily = R"({"isGived": 0, "top": [{"uid": 10023, "rank": 1}]})";
// "user_activity" is keyed by the activity id as text. Id 3 has no entry on purpose, to cover the
// default of 0 for "lingqu".
const char* const kActivities = R"({"activitys": [{"id": 1}, {"id": 2}, {"id": 3}],
  "user_activity": {"1": 1, "2": 0}})";
// The amounts differ from the starting ones (gold 510 against 500, one bag row against two), so a
// check can tell a stored answer from an ignored one. The couriers carry no name or income, which
// have to be filled in on arrival.
const char* const kReward = R"({"user_bag": [{"id": 7, "objId": -100, "count": 2}],
  "iship": [{"id": 501, "objId": 1, "exp": 5, "lv": 1, "state": 1},
            {"id": 503, "objId": 2, "exp": 0, "lv": 1, "state": 0}],
  "user": {"gold": 510, "sliver": 2100, "oil": 40, "ustone": 3, "vip": 1},
  "message": "领奖成功"})";
// Three of the four mails are unread, which gives a mail count of 3. Sender 10031 is a friend and
// 10041 is not, which decides whether a mail gets a name.
const char* const kMailPoll = R"({"times": "1798290000", "message_list": [
  {"id": 61, "send_from": 10031, "isread": false, "mtype": 2},
  {"id": 62, "send_from": 10041, "isread": false, "mtype": 2},
  {"id": 63, "send_from": 10032, "isread": false, "mtype": 1},
  {"id": 64, "send_from": 10031, "isread": true, "mtype": 1}]})";

// One scripted exchange. The two hooks are plain function pointers, so only lambdas without
// captures fit; whatever they need comes through the fixture argument or the static members of Lib
// and Loading.
struct Row {
    const char* name;
    // The request kind, the same number that is queued in Lib::v_urlState. Two kinds can share a
    // path and differ only in what the answer does, as 168 and 169 do.
    int kind;
    // Need not be the full target: the mail poll is listed as "/getmessage/" but goes out as
    // "/getmessage/10023/" plus the time.
    const char* path;
    int type;
    const char* answer;
    // May be null when the fresh map with its HUD is already the wanted start.
    void (*prepare)(AnswerTest&);
    // Called without a null test, so a row must supply it.
    void (*check)(AnswerTest&);
    // Last and defaulted, so only a row that wants an HTTP failure has to name it.
    int status = 200;
};

// Runs a table row as a small test of its own: new map, HUD, preparation, one answered request,
// then the check.
class SocialAnswers : public AnswerTest {
public:
    void run(const Row& row) {
        // The rows of a table share the assertion in this function, so the trace is what names the
        // row that failed.
        SCOPED_TRACE(row.name);
        // All rows of a table run inside one test body, so the start has to be restored here. For
        // example, "draw" leaves 480 gold and the next row, "free_draw", counts on 500 again.
        freshMap();
        attachHud();
        // Comes after the map and HUD exist, because the hooks add panels to the map and set its
        // badges, and before the request, so the answer meets the prepared state.
        if (row.prepare) row.prepare(*this);
        // A failed ASSERT returns from this function only: the check of this row is skipped, and
        // the loop in the test goes on with the next row.
        ASSERT_TRUE(answerWith(row.kind, row.path, row.answer, row.type, row.status));
        row.check(*this);
    }
};

// The friends panel in its friend list, acting on that user.
void openFriends(AnswerTest& t, int uid = 10031) {
    // The view is chosen before the panel is constructed. Checks that later find another view can
    // therefore put the change down to the answer.
    Lib::state = myFriend::kViewFriends;
    auto* panel = new myFriend();
    panel->selectedUid = uid;
    t.map->addChild(panel);
    // addChild retained the panel, so this gives back the reference held since new and leaves the
    // map as the owner.
    panel->release();
}

// Opens the myShip panel in the given mode. The mode goes into Loading::shopState before the
// construction, and the map keeps the only reference afterwards, as in openFriends.
void openCourierPanel(AnswerTest& t, int mode) {
    Loading::shopState = mode;
    auto* panel = new myShip();
    t.map->addChild(panel);
    panel->release();
}

// Keeps the order of the rows, so a comparison with the result checks positions too, for instance
// that a new friend is appended at the end.
std::vector<int> uids(const Json::Value& rows) {
    std::vector<int> found;
    for (const Json::Value& row : rows) found.push_back(Lib::jsonInt(row, "uid"));
    return found;
}

// The list has three rows whatever the counter says. Setting the two apart lets a row show which
// of them the badge and the refusals go by.
void pendingRequests(int count) {
    Lib::jsonMSGFriend = preparedDocument(R"([{"uid": 10041}, {"uid": 10042}, {"uid": 10043}])");
    Lib::count_friend = count;
}

// True only when both the badge and its number are visible. EXPECT_FALSE on it therefore passes as
// soon as one of the two is hidden.
bool badgeShown(AnswerTest& t) {
    return t.map->friendBadge->isVisible() && t.map->friendCountLabel->isVisible();
}

// Counts the requests of one kind still waiting in the queue; each comparison adds 0 or 1.
int count(int kind) {
    int n = 0;
    for (int queuedKind : Lib::v_urlState) n += queuedKind == kind;
    return n;
}

TEST_F(SocialAnswers, Friends) {
    const Row rows[] = {
        {"delete_frees_both_spaces_and_the_open_route_courier", 154, "/delfriend/", 1, "ok",
         [](AnswerTest& t) {
             openFriends(t, 10031);
             // Gives the idle courier an open route, 703, with uid 10031 and u_to 10023, so the
             // delete has a second route to clear besides the one t.route already has.
             t.idle->uid = 10031;
             t.idle->u_to = 10023;
             t.idle->state = 3;
             t.idle->sid = 502;
             t.idle->routeId = 703;
             Lib::jsonIship[1]["state"] = 1;
         },
         [](AnswerTest& t) {
             // The list starts as 10031 and 10032; only the deleted friend leaves it.
             EXPECT_EQ(uids(Lib::jsonFriend), std::vector<int>{10032});
             EXPECT_EQ(Lib::dockNum, 3);
             EXPECT_EQ(Lib::shipNum, 2);
             EXPECT_EQ(Lib::jsonInt(Lib::jsonIship[0], "state"), 0);
             // Still the 1 set in the preparation: the row of the first courier ends at 0, but
             // this one is not reset although the route of t.idle is cleared below.
             EXPECT_EQ(Lib::jsonInt(Lib::jsonIship[1], "state"), 1);
             // -1 stands for no route. The refused delete in the next row leaves 701 here.
             EXPECT_EQ(t.route->routeId, -1);
             EXPECT_EQ(t.idle->routeId, -1);
             EXPECT_EQ(t.counter(&MyMap::courierLabel), "2");
             EXPECT_EQ(Lib::state, myFriend::kViewFriends);
             EXPECT_EQ(myFriend::instance->rowCount, 1);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"删除好友成功！"});
         }},
        {"delete_no", 154, "/delfriend/", 1, "no", [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonFriend), 2);
             EXPECT_EQ(t.route->routeId, 701);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"删除好友失败！"});
         }},
        {"recommend", 167, "/recommend/", 1, kRanking, [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonRecommend), 2);
             // The panel was opened on the friend list, so the answer itself switches the view,
             // and rowCount follows the new list.
             EXPECT_EQ(Lib::state, myFriend::kViewRecommend);
             EXPECT_EQ(myFriend::instance->rowCount, 2);
         }},
        {"recommend_no_is_silent", 167, "/recommend/", 1, "no", nullptr,
         [](AnswerTest& t) {
             EXPECT_TRUE(Lib::jsonRecommend.isNull());
             EXPECT_TRUE(t.notices().empty());
         }},
        {"request_list_without_friends_or_twins", 168, "/msg_friend_recommend/", 1, kPlayers,
         [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) {
             // From four rows, 10031 drops out as an existing friend and the second 10041 as a
             // twin.
             EXPECT_EQ(uids(Lib::jsonMSGFriend), (std::vector<int>{10041, 10042}));
             EXPECT_EQ(Lib::count_friend, 2);
             EXPECT_TRUE(badgeShown(t));
             EXPECT_EQ(t.counter(&MyMap::friendCountLabel), "2");
             EXPECT_EQ(Lib::state, myFriend::kViewRequests);
             EXPECT_EQ(myFriend::instance->rowCount, 2);
         }},
        {"request_poll_leaves_the_panel", 169, "/msg_friend_recommend/", 0, kPlayers,
         [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::count_friend, 2);
             EXPECT_TRUE(badgeShown(t));
             // Same answer as the row before, but kind 169 runs in the background: counter and
             // badge change while the user's view stays.
             EXPECT_EQ(Lib::state, myFriend::kViewFriends);
         }},
        {"request_poll_of_none_hides_the_badge", 169, "/msg_friend_recommend/", 0, "[]",
         [](AnswerTest& t) {
             // Counter and both badge parts start switched on, so that finding them off is the
             // work of the empty answer.
             Lib::count_friend = 3;
             t.map->friendBadge->setVisible(true);
             t.map->friendCountLabel->setVisible(true);
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::count_friend, 0);
             EXPECT_FALSE(badgeShown(t));
         }},
        {"apply", 174, "/apply/10023/10041", 1, "ok", nullptr,
         [](AnswerTest& t) {
             EXPECT_EQ(t.notices(), std::vector<std::string>{"请求好友成功！等待对方通过验证！"});
         }},
        {"apply_no", 174, "/apply/10023/10041", 1, "no", nullptr,
         [](AnswerTest& t) { EXPECT_EQ(t.notices(), std::vector<std::string>{"请求好友失败！"}); }},
        {"agree_one_of_three", 175, "/agree/10023/10042", 1, "ok",
         [](AnswerTest& t) {
             openFriends(t, 10042);
             pendingRequests(3);
             t.map->friendBadge->setVisible(true);
         },
         [](AnswerTest& t) {
             // One request is used up, 3 - 1 = 2, and user 10042 moves from the requests to the
             // end of the friends.
             EXPECT_EQ(Lib::count_friend, 2);
             EXPECT_EQ(t.counter(&MyMap::friendCountLabel), "2");
             EXPECT_EQ(uids(Lib::jsonFriend), (std::vector<int>{10031, 10032, 10042}));
             EXPECT_EQ(uids(Lib::jsonMSGFriend), (std::vector<int>{10041, 10043}));
             EXPECT_EQ(Lib::state, myFriend::kViewRequests);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"通过好友请求成功!"});
         }},
        {"agree_the_last_hides_the_badge", 175, "/agree/10023/10041", 1, "ok",
         [](AnswerTest& t) {
             openFriends(t, 10041);
             // The counter says 1 while the list has three rows. The badge goes out when the
             // counter reaches 0, even though requests remain in the list.
             pendingRequests(1);
             t.map->friendBadge->setVisible(true);
             t.map->friendCountLabel->setVisible(true);
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::count_friend, 0);
             EXPECT_FALSE(badgeShown(t));
         }},
        {"agree_no", 175, "/agree/10023/10041", 1, "no", [](AnswerTest&) { pendingRequests(2); },
         [](AnswerTest& t) {
             // A refusal touches neither the counter nor the list, so the deliberate mismatch of 2
             // and 3 survives.
             EXPECT_EQ(Lib::count_friend, 2);
             EXPECT_EQ(Lib::jsonSize(Lib::jsonMSGFriend), 3);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"通过好友失败！"});
         }},
        {"reject", 176, "/reject/10023/10043", 1, "ok",
         [](AnswerTest& t) {
             openFriends(t, 10043);
             pendingRequests(2);
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::count_friend, 1);
             EXPECT_EQ(t.counter(&MyMap::friendCountLabel), "1");
             EXPECT_EQ(uids(Lib::jsonMSGFriend), (std::vector<int>{10041, 10042}));
             EXPECT_EQ(t.notices(), std::vector<std::string>{"拒绝好友成功！"});
         }},
        {"reject_with_the_counter_at_zero", 176, "/reject/10023/10043", 1, "ok",
         [](AnswerTest& t) {
             openFriends(t, 10043);
             pendingRequests(0);
         },
         [](AnswerTest& t) {
             // With nothing counted the counter stays at 0 instead of turning to -1, and the list
             // keeps its three rows. The success notice still appears.
             EXPECT_EQ(Lib::count_friend, 0);
             EXPECT_EQ(Lib::jsonSize(Lib::jsonMSGFriend), 3);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"拒绝好友成功！"});
         }},
        {"reject_no", 176, "/reject/10023/10043", 1, "no", nullptr,
         [](AnswerTest& t) { EXPECT_EQ(t.notices(), std::vector<std::string>{"拒绝好友失败"}); }},
        {"search", 177, "/search/", 1, kRanking, [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonFindfriend), 2);
             EXPECT_EQ(Lib::state, myFriend::kViewSearch);
         }},
        {"search_no", 177, "/search/", 1, "no", nullptr,
         [](AnswerTest& t) {
             EXPECT_EQ(t.notices(), std::vector<std::string>{"没搜索到任何相关用户"});
         }},
    };
    for (const Row& row : rows) run(row);
}

TEST_F(SocialAnswers, Mail) {
    const Row rows[] = {
        {"send", 178, "/sendmessage/", 1, "ok", [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) {
             // A sent mail takes the user to the mailbox; the "erro" answer below leaves the
             // friend list open.
             EXPECT_EQ(Lib::state, myFriend::kViewMailbox);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"发送成功！"});
         }},
        {"send_no", 178, "/sendmessage/", 1, "no", [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) { EXPECT_EQ(t.notices(), std::vector<std::string>{"发送失败！"}); }},
        {"send_erro", 178, "/sendmessage/", 1, "erro", [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) {
             EXPECT_EQ(t.notices(), std::vector<std::string>{"含非法字符！"});
             EXPECT_EQ(Lib::state, myFriend::kViewFriends);
         }},
        {"poll", 179, "/getmessage/", 0, kMailPoll, nullptr,
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::messageTimes, "1798290000");
             ASSERT_EQ(Lib::jsonSize(Lib::jsonMessage), 4);
             EXPECT_EQ(Lib::jsonText(Lib::jsonMessage[0], "name"), "alice");
             // Sender 10041 is not among the friends, so the mail is kept but gets no "name"
             // member at all, not an empty one.
             EXPECT_FALSE(Lib::jsonMessage[1].isMember("name"));
             // Mails 61, 62 and 63 are unread; 64 is read and does not count.
             EXPECT_EQ(Lib::count_xin, 3);
             EXPECT_TRUE(t.map->mailBadge->isVisible());
             EXPECT_EQ(t.counter(&MyMap::mailCountLabel), "3");
             // The comparison covers the whole list of notices: two mails of mtype 2 still produce
             // a single notice.
             EXPECT_EQ(t.notices(),
                       std::vector<std::string>{"有好友向你索取东西，快去信箱看看吧！"});
             // The poll queues a follow-up, the gift refresh of kind 246, and only once however
             // many mails came.
             EXPECT_EQ(count(246), 1);
         }},
        {"poll_no_changes_nothing", 179, "/getmessage/", 0, "no",
         [](AnswerTest&) {
             Lib::messageTimes = "1798286400";
             Lib::jsonMessage = preparedDocument(R"([{"id": 60}])");
         },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::messageTimes, "1798286400");
             EXPECT_EQ(Lib::jsonSize(Lib::jsonMessage), 1);
         }},
        {"poll_without_times_changes_nothing", 179, "/getmessage/", 0,
         R"({"message_list": [{"id": 61, "isread": false, "mtype": 2}]})",
         [](AnswerTest&) { Lib::messageTimes = "1798286400"; },
         [](AnswerTest&) {
             // Without a time the answer is dropped as a whole: the mail in it is not stored, not
             // counted, and queues no gift refresh.
             EXPECT_EQ(Lib::messageTimes, "1798286400");
             EXPECT_EQ(Lib::jsonSize(Lib::jsonMessage), 0);
             EXPECT_EQ(Lib::count_xin, 0);
             EXPECT_EQ(count(246), 0);
         }},
        {"ask_for_an_item", 180, "/seekstuff/", 1, "ok", [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) {
             EXPECT_EQ(t.notices(), std::vector<std::string>{"向好友索取成功！"});
         }},
        {"ask_no", 180, "/seekstuff/", 1, "no", [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest& t) { EXPECT_EQ(t.notices(), std::vector<std::string>{"向好友索取失败"}); }},
        {"gift", 181, "/givestuff/", 1, "ok",
         [](AnswerTest& t) {
             openFriends(t);
             // The price of the gift is set before the request and charged on the confirmation:
             // 500 - 10 = 490 gold and 2000 - 100 = 1900 silver.
             Lib::dGold = 10;
             Lib::dSliver = 100;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::goldAmount(), 490);
             EXPECT_EQ(Lib::Sliver, 1900);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"赠送好友成功！"});
         }},
        {"gift_no", 181, "/givestuff/", 1, "no",
         [](AnswerTest& t) {
             openFriends(t);
             Lib::dGold = 10;
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::goldAmount(), 500);
             // The refusal charges nothing and also leaves the pending price in place.
             EXPECT_EQ(Lib::dGold, 10);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"赠送好友失败！"});
         }},
        {"delete_mail", 182, "/delmessage/", 1, "ok",
         [](AnswerTest& t) {
             openFriends(t);
             Lib::jsonMessage = preparedDocument(R"([{"id": "61"}, {"id": "62"}, {"id": "63"}])");
             // A zero-based index into the mailbox, so mail "62" goes and "63" moves up to index
             // 1.
             Lib::select0 = 1;
         },
         [](AnswerTest& t) {
             ASSERT_EQ(Lib::jsonSize(Lib::jsonMessage), 2);
             EXPECT_EQ(Lib::jsonText(Lib::jsonMessage[1], "id"), "63");
             EXPECT_EQ(Lib::state, myFriend::kViewMailbox);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"删除成功！"});
         }},
        {"delete_mail_malformed_is_refused", 182, "/delmessage/", 1, "okay",
         [](AnswerTest&) { Lib::jsonMessage = preparedDocument(R"([{"id": "61"}])"); },
         [](AnswerTest& t) {
             // Deleting a mail wants exactly "ok". This is stricter than deleting a friend, where
             // any text but "no" confirms.
             EXPECT_EQ(Lib::jsonSize(Lib::jsonMessage), 1);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"删除失败！"});
         }},
        {"read_marks_change_nothing", 228, "/readed/", 0, "no",
         [](AnswerTest&) { Lib::readId = "61,62"; },
         [](AnswerTest& t) { EXPECT_TRUE(t.notices().empty()); }},
        {"gift_refresh", 246, "/giveactivity/", 0, kReward, nullptr,
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonBig), 1);
             ASSERT_EQ(Lib::jsonSize(Lib::jsonIship), 2);
             // Neither the name nor the income is in the answer. Both are added while it is
             // stored, and have to match objId 2 of the second courier.
             EXPECT_EQ(Lib::jsonText(Lib::jsonIship[1], "shipname"), "小红");
             EXPECT_EQ(Lib::jsonInt(Lib::jsonIship[1], "income"), 60);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"有好友赠送你东西，快去信箱看看吧！"});
         }},
        {"gift_refresh_no", 246, "/giveactivity/", 0, "no", nullptr,
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonBig), 2);
             EXPECT_TRUE(t.notices().empty());
         }},
    };
    for (const Row& row : rows) run(row);
}

// The state in the middle of a draw: the lottery panel is open but hidden and marked as hit,
// isJiangOk is 2 and 20 gold are due. A draw moves isJiangOk to 3, a refusal or failure back to 0.
// The panel must be added first, since the next lines go through openPanel.
void hiddenLottery(AnswerTest& t) {
    t.map->addSubLayer(226);
    t.map->openPanel->setVisible(false);
    t.map->openPanel->isHit = true;
    Lib::isJiangOk = 2;
    Lib::dGold = 20;
}

// The poll's time goes into the next poll's path: only decimal digits, as a
// text or a number, are one; anything else (a date text, "..", a sign) leaves
// the last time and the mailbox alone, and the next poll sends the last time.
TEST_F(SocialAnswers, AMailPollTimeIsDecimalDigits) {
    const struct {
        // Raw JSON pasted into the answer, so the quotes belong to the case: "-5" with inner
        // quotes is a text, without them a number.
        const char* times;
        const char* kept; // Lib::messageTimes afterwards
        // 1 when the answer was taken, 0 when the bad time made the whole mailbox update fall
        // away.
        int mails;
    } cases[] = {
        {R"("1798290000")", "1798290000", 1},
        {"1766754000", "1766754000", 1},
        {R"("2026-12-26 13:00:00")", "1798286400", 0},
        {R"("..")", "1798286400", 0},
        {R"("1/../x")", "1798286400", 0},
        {R"("-5")", "1798286400", 0},
        {"-5", "1798286400", 0},
        {"1.5", "1798286400", 0},
        {R"("")", "1798286400", 0},
        {"null", "1798286400", 0},
        {"[]", "1798286400", 0},
        {"{}", "1798286400", 0},
        {"true", "1798286400", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times);
        freshMap();
        attachHud();
        // Set after the map is renewed and before the poll, so a refused time has a known value to
        // fall back to.
        Lib::messageTimes = "1798286400";
        const std::string poll = std::string(R"({"times": )") + c.times +
                                 R"(, "message_list": [{"id": 61, "isread": 1, "mtype": 0}]})";
        ASSERT_TRUE(answerWith(179, "/getmessage/", poll, 0));
        EXPECT_EQ(Lib::messageTimes, c.kept);
        EXPECT_EQ(Lib::jsonSize(Lib::jsonMessage), c.mails);
        // The next poll goes out under the time kept, to the user's own path.
        server.clearRequests();
        // Answered with "no" because that changes nothing: the second poll serves only to show
        // which time goes into the path.
        ASSERT_TRUE(answerWith(179, "/getmessage/", "no", 0));
        // Compared as a whole list, so exactly one request may have gone out since the clearing.
        EXPECT_EQ(server.targets(),
                  std::vector<std::string>{std::string("/getmessage/10023/") + c.kept});
    }
}

TEST_F(SocialAnswers, Lottery) {
    const Row rows[] = {
        {"prizes_open_the_lottery", 226, "/getBigAward/", 1, R"({"jiang": []})", nullptr,
         [](AnswerTest& t) {
             EXPECT_TRUE(Lib::jsonJiang.isMember("jiang"));
             ASSERT_NE(t.map->openPanel, nullptr);
             // The panel's state carries the same number as the request kind that opened it.
             EXPECT_EQ(t.map->openPanel->state, 226);
             EXPECT_EQ(t.map->selItem, nullptr);
         }},
        {"prizes_no", 226, "/getBigAward/", 1, "no", nullptr,
         [](AnswerTest& t) {
             EXPECT_EQ(t.map->openPanel, nullptr);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"加载失败！请重试"});
         }},
        {"draw", 227, "/getAward/", 1, R"({"id": 2, "type": 1, "count": 500})", hiddenLottery,
         [](AnswerTest&) {
             EXPECT_EQ(myDb::jiangCount, 2);
             // 500 - 20 = 480: the price is taken when the prize arrives, not when the draw is
             // asked for.
             EXPECT_EQ(Lib::goldAmount(), 480);
             EXPECT_EQ(Lib::isJiangOk, 3);
             EXPECT_EQ(Lib::jsonInt(Lib::jsonJiangok, "count"), 500);
         }},
        {"free_draw", 227, "/getAward/", 1, R"({"id": 1})",
         [](AnswerTest& t) {
             hiddenLottery(t);
             // Must follow hiddenLottery, which sets the price to 20.
             Lib::dGold = 0;
         },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_EQ(Lib::isJiangOk, 3);
         }},
        {"draw_no_shows_the_eggs_again", 227, "/getAward/", 1, "no", hiddenLottery,
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::isJiangOk, 0);
             EXPECT_TRUE(t.map->openPanel->isVisible());
             // Both the visibility and the hit mark are reset, which puts back what hiddenLottery
             // changed, and no gold is charged.
             EXPECT_FALSE(t.map->openPanel->isHit);
             EXPECT_EQ(Lib::goldAmount(), 500);
         }},
        {"draw_failure_shows_the_eggs_again", 227, "/getAward/", 1, "down", hiddenLottery,
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::isJiangOk, 0);
             EXPECT_TRUE(t.map->openPanel->isVisible());
             EXPECT_FALSE(t.map->openPanel->isHit);
             // Here the HTTP status of 500 decides, not the body "down". Unlike the plain refusal,
             // which is checked for no notice, this row expects the connection notice.
             EXPECT_EQ(t.notices(), std::vector<std::string>{"联网失败，请重试！"});
         },
         500},
    };
    for (const Row& row : rows) run(row);
}

TEST_F(SocialAnswers, RankingsAndActivities) {
    const Row rows[] = {
        {"daily_ranking_from_the_map_replaces_the_panel", 233, "/dailytop/", 1, kDaily,
         [](AnswerTest& t) {
             // A panel already sits under tag 242, so the row can show that the answer replaces it
             // rather than adding a second one.
             Loading::shopState = 242;
             auto* old = new myShip();
             t.map->addChild(old, 0, 242);
             old->release();
         },
         [](AnswerTest& t) {
             auto* panel = dynamic_cast<myShip*>(t.map->getChildByTag(242));
             ASSERT_NE(panel, nullptr);
             EXPECT_EQ(panel, myShip::instance);
             EXPECT_EQ(panel->rowCount, 1);
             EXPECT_EQ(Loading::shopState, 242);
             // Looks through the map's tree and not just under the tag, so an old panel left
             // behind would be found.
             EXPECT_EQ(testsupport::findAllByType<myShip>(t.map).size(), 1u);
         }},
        {"silver_ranking_of_all", 236, "/itop/", 1, kRanking,
         [](AnswerTest& t) { openCourierPanel(t, 138); },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonTopSliver), 2);
             // The lists of all players and of friends come from the same path; the kind, 236 or
             // 240, decides which is filled, and the other has to stay untouched.
             EXPECT_TRUE(Lib::jsonTopSliver_f.isNull());
             EXPECT_EQ(Loading::shopState, 236);
             EXPECT_EQ(myShip::instance->rowCount, 2);
         }},
        {"silver_ranking_of_friends", 240, "/itop/", 1, kRanking,
         [](AnswerTest& t) { openCourierPanel(t, 138); },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonTopSliver_f), 2);
             EXPECT_TRUE(Lib::jsonTopSliver.isNull());
         }},
        {"ranking_no_is_silent", 234, "/itop/", 1, "no", nullptr,
         [](AnswerTest& t) {
             EXPECT_TRUE(Lib::jsonTopIncome.isNull());
             EXPECT_TRUE(t.notices().empty());
         }},
        {"daily_ranking_from_the_panel", 242, "/dailytop/", 1, kDaily,
         [](AnswerTest& t) { openCourierPanel(t, 234); },
         [](AnswerTest&) {
             EXPECT_EQ(Lib::jsonInt(Lib::jsonTopJiang, "isGived"), 0);
             // The panel was in mode 234, so the switch to 242 comes from the answer.
             EXPECT_EQ(Loading::shopState, 242);
         }},
        {"activities", 243, "/iactivitylist/", 1, kActivities, nullptr,
         [](AnswerTest& t) {
             ASSERT_EQ(Lib::jsonSize(Lib::jsonHuodong), 3);
             // The values are joined by id: activity 1 gets 1, activity 2 gets 0, and activity 3,
             // which has no entry, gets 0 as well.
             EXPECT_EQ(Lib::jsonInt(Lib::jsonHuodong[0], "lingqu"), 1);
             EXPECT_EQ(Lib::jsonInt(Lib::jsonHuodong[1], "lingqu"), 0);
             EXPECT_EQ(Lib::jsonInt(Lib::jsonHuodong[2], "lingqu"), 0);
             EXPECT_NE(dynamic_cast<myShip*>(t.map->getChildByTag(243)), nullptr);
             EXPECT_EQ(Loading::shopState, 243);
         }},
        {"activities_no", 243, "/iactivitylist/", 1, "no", nullptr,
         [](AnswerTest& t) { EXPECT_EQ(t.map->getChildByTag(243), nullptr); }},
        {"activity_reward", 244, "/giveactivity/", 1, kReward,
         [](AnswerTest& t) {
             Lib::jsonHuodong = preparedDocument(R"([{"id": 1, "lingqu": 1}])");
             // Index of the activity whose reward is asked for; its "lingqu" should fall from 1 to
             // 0.
             Lib::select3 = 0;
             openCourierPanel(t, 243);
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonBig), 1);
             EXPECT_EQ(Lib::jsonSize(Lib::jsonIship), 2);
             EXPECT_EQ(Lib::goldAmount(), 510);
             EXPECT_EQ(t.counter(&MyMap::goldLabel), "510");
             // The amounts are kept both as separate values and in the user document, and the two
             // must agree after a reward.
             EXPECT_EQ(Lib::jsonInt(Lib::jsonUser, "gold"), 510);
             EXPECT_EQ(Lib::Sliver, 2100);
             EXPECT_EQ(Lib::Oil, 40);
             // The label named for food shows the oil amount.
             EXPECT_EQ(t.counter(&MyMap::foodLabel), "40");
             EXPECT_EQ(Lib::ustone, 3);
             EXPECT_EQ(Lib::vip, 1);
             EXPECT_EQ(Lib::shipNum, 1);
             EXPECT_EQ(t.counter(&MyMap::courierLabel), "1");
             EXPECT_EQ(Lib::jsonInt(Lib::jsonHuodong[0], "lingqu"), 0);
             EXPECT_EQ(Loading::shopState, 243);
             // A fixed text, although the answer brings a message of its own. The ranking reward
             // below shows the message from the same answer.
             EXPECT_EQ(t.notices(), std::vector<std::string>{"领取活动奖励成功！"});
         }},
        {"activity_reward_no", 244, "/giveactivity/", 1, "no", nullptr,
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonSize(Lib::jsonBig), 2);
             EXPECT_EQ(Lib::goldAmount(), 500);
             EXPECT_TRUE(t.notices().empty());
         }},
        {"daily_ranking_reward", 245, "/givetopbyrank/", 1, kReward,
         [](AnswerTest& t) {
             // Starts with "isGived" at 0, so the 1 found afterwards is set by the client; kReward
             // has no such member.
             Lib::jsonTopJiang = preparedDocument(kDaily);
             openCourierPanel(t, 242);
         },
         [](AnswerTest& t) {
             EXPECT_EQ(Lib::jsonInt(Lib::jsonTopJiang, "isGived"), 1);
             EXPECT_EQ(Lib::goldAmount(), 510);
             EXPECT_EQ(Loading::shopState, 242);
             EXPECT_EQ(t.notices(), std::vector<std::string>{"领奖成功"});
         }},
    };
    for (const Row& row : rows) run(row);
}

// Where only "no" refuses, any other text is taken as a confirmation; a
// document that does not parse is stored as the reader left it (null).
TEST_F(SocialAnswers, MalformedAnswersCountAsConfirmations) {
    // An array that is opened and never closed, so it cannot parse, and it is not "no" either.
    const char* const garbled = "[garbled";
    const Row rows[] = {
        {"delete_friend", 154, "/delfriend/", 1, garbled, [](AnswerTest& t) { openFriends(t); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::jsonFriend), 1); }},
        {"request_list_of_nobody", 168, "/msg_friend_recommend/", 1, garbled,
         [](AnswerTest&) { pendingRequests(3); },
         [](AnswerTest&) {
             // The three prepared requests are replaced by nothing, and the counter follows the
             // empty list down to 0.
             EXPECT_EQ(Lib::jsonSize(Lib::jsonMSGFriend), 0);
             EXPECT_EQ(Lib::count_friend, 0);
         }},
        {"agree", 175, "/agree/10023/10041", 1, garbled, [](AnswerTest&) { pendingRequests(2); },
         [](AnswerTest&) { EXPECT_EQ(Lib::jsonSize(Lib::jsonFriend), 3); }},
        {"search", 177, "/search/", 1, garbled, nullptr,
         [](AnswerTest&) { EXPECT_TRUE(Lib::jsonFindfriend.isNull()); }},
        {"gift", 181, "/givestuff/", 1, garbled,
         [](AnswerTest& t) {
             openFriends(t);
             Lib::dGold = 10;
         },
         [](AnswerTest&) { EXPECT_EQ(Lib::goldAmount(), 490); }},
        {"draw", 227, "/getAward/", 1, garbled, hiddenLottery,
         [](AnswerTest&) {
             // The draw counts as finished although there is no prize document, so whoever shows
             // the prize has to cope with null.
             EXPECT_EQ(Lib::isJiangOk, 3);
             EXPECT_TRUE(Lib::jsonJiangok.isNull());
         }},
        {"ranking", 237, "/itop/", 1, garbled, nullptr,
         [](AnswerTest&) { EXPECT_TRUE(Lib::jsonTopLv.isNull()); }},
        {"activity_reward_of_nothing", 244, "/giveactivity/", 1, garbled, nullptr,
         [](AnswerTest&) {
             EXPECT_TRUE(Lib::jsonBig.isNull());
             // The missing amount is read as 0 and overwrites the 500 gold; the old value is not
             // kept.
             EXPECT_EQ(Lib::goldAmount(), 0);
             EXPECT_EQ(Lib::shipNum, 0);
         }},
    };
    for (const Row& row : rows) run(row);
}

// Without a HUD (a map whose first frame built none) the answers still
// change the state.
TEST_F(SocialAnswers, AnswersWithoutHudChangeOnlyTheState) {
    // Goes through answerWith directly, because run would attach a HUD first. The same answers are
    // used as above, so the expected numbers are the same.
    ASSERT_TRUE(answerWith(169, "/msg_friend_recommend/", kPlayers, 0));
    EXPECT_EQ(Lib::count_friend, 2);
    ASSERT_TRUE(answerWith(179, "/getmessage/", kMailPoll, 0));
    EXPECT_EQ(Lib::count_xin, 3);
    // The gift refresh the poll queued.
    ASSERT_TRUE(stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; }));
    ASSERT_TRUE(answerWith(244, "/giveactivity/", kReward, 1));
    EXPECT_EQ(Lib::goldAmount(), 510);
    EXPECT_EQ(Lib::shipNum, 1);
}

} // namespace
