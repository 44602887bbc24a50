// The sample player's documents and the answers of every request path.
#include "tests/server/SampleCity.h"

#include "core/TextTables.h"

#include <json/json.h>

#include <map>
#include <memory>
#include <vector>

namespace testserver {

namespace {

// clang-format off
const char* const kCity = R"({
  "user": {"uid": "10023", "username": "courier", "passwd": "", "headimg": "2", "geo": 0,
           "gold": 500, "sliver": 2000, "exp": 120, "lv": 3, "oil": 50, "ustone": 2, "vip": 0,
           "isGuest": 0},
  "mapinfo_user": [
    {"id": 9001, "objId": 1, "types": 4, "state": 1, "level": 1, "x": 120, "y": 80, "scal": 1,
     "scenceId": 0, "times": 30000, "maxTime": 120000},
    {"id": 9002, "objId": 2, "types": 4, "state": 2, "level": 2, "x": 200, "y": 140, "scal": 0,
     "scenceId": 0, "times": 0, "maxTime": 300000},
    {"id": 9003, "objId": -1, "types": -1, "state": -1, "level": 0, "x": 300, "y": 90, "scal": 0,
     "scenceId": 0, "times": 0, "maxTime": 0}
  ],
  "map0info_user": [
    {"dockId": 301, "objId": 1, "types": 6, "x": 60, "y": 200, "scal": 0, "scenceId": 0},
    {"dockId": 302, "objId": 1, "types": 6, "x": 110, "y": 230, "scal": 0, "scenceId": 0}
  ],
  "dock": [
    {"id": 401, "dockId": 301, "state": 1, "objId": 1, "uid": 10023, "routeId": 701, "times": 0},
    {"id": 402, "dockId": 302, "state": 1, "objId": 1, "uid": 10023, "routeId": -1, "times": 0}
  ],
  "scence": [
    {"id": 1, "scenceId": 0, "isLock": 0, "buidExp": 500},
    {"id": 2, "scenceId": 1, "isLock": 0, "buidExp": 120},
    {"id": 3, "scenceId": 2, "isLock": 1, "buidExp": 0},
    {"id": 4, "scenceId": 3, "isLock": 1, "buidExp": 0}
  ],
  "bag_user": [
    {"id": 7, "objId": -100, "name": "VIP卡", "description": "一周VIP", "stuffType": 1, "count": 1},
    {"id": 8, "objId": -99, "name": "升级卡", "description": "快递员直接升级", "stuffType": 2, "count": 2}
  ],
  "ifriends": [
    {"uid": 10031, "username": "alice", "headimg": "3", "lv": 4, "vip": 0, "geo": 0},
    {"uid": 10032, "username": "bob", "headimg": "0", "lv": 2, "vip": 1, "geo": 0}
  ],
  "ifriends_robot": [
    {"uid": 1000000001, "username": "小助手", "headimg": "5", "lv": 10, "vip": 0, "geo": 0}
  ],
  "appParam": {"appVersion": "1.0.0"},
  "route": [
    {"id": 701, "state": 1, "shipId": 1, "sid": 501, "u_to": 10031, "uid": 10023, "times": 40,
     "endtime": 600, "formScenceId": 0, "toScenceId": 0, "passenger": 4, "oil": 2, "income": 30,
     "exp": 10, "dockId": 301, "lv": 1, "drawId": 0}
  ],
  "iship": [
    {"id": 501, "objId": 1, "drawId": 0, "exp": 5, "lv": 1, "state": 1, "speed": 60},
    {"id": 502, "objId": 2, "drawId": 1, "exp": 0, "lv": 2, "state": 0, "speed": 120}
  ]
})";

// A new account's city. Its parking space, courier and plot lie under the
// holes of the guide's steps on a 960 x 640 screen (a map object at x, y
// shows at window point 2x - 200, 2y): the space under steps 1 to 16, the
// plot under step 21; the building has its income ready, the second plot is
// free for a purchase.
const char* const kStarterCity = R"({
  "user": {"uid": "", "username": "", "passwd": "", "headimg": "1", "geo": 0,
           "gold": 100, "sliver": 3000, "exp": 0, "lv": 1, "oil": 100, "ustone": 0, "vip": 0,
           "isGuest": 0},
  "mapinfo_user": [
    {"id": 1101, "objId": -1, "types": -1, "state": -1, "level": 0, "x": 342, "y": 141,
     "scal": 0, "scenceId": 0, "times": 0, "maxTime": 0},
    {"id": 1102, "objId": 1, "types": 4, "state": 3, "level": 1, "x": 190, "y": 230,
     "scal": 0, "scenceId": 0, "times": 120000, "maxTime": 120000},
    {"id": 1103, "objId": -1, "types": -1, "state": -1, "level": 0, "x": 250, "y": 175,
     "scal": 0, "scenceId": 0, "times": 0, "maxTime": 0}
  ],
  "map0info_user": [
    {"dockId": 1, "objId": 1, "types": 6, "x": 461, "y": 229, "scal": 0, "scenceId": 0}
  ],
  "dock": [
    {"id": 1201, "dockId": 1, "state": 0, "objId": 1, "uid": 0, "routeId": -1, "times": 0}
  ],
  "scence": [
    {"id": 1, "scenceId": 0, "isLock": 0, "buidExp": 0},
    {"id": 2, "scenceId": 1, "isLock": 1, "buidExp": 0},
    {"id": 3, "scenceId": 2, "isLock": 1, "buidExp": 0},
    {"id": 4, "scenceId": 3, "isLock": 1, "buidExp": 0}
  ],
  "bag_user": [],
  "ifriends": [
    {"uid": 10031, "username": "alice", "headimg": "3", "lv": 4, "vip": 0, "geo": 0,
     "dockNum": 1}
  ],
  "ifriends_robot": [
    {"uid": 1000000001, "username": "小助手", "headimg": "5", "lv": 10, "vip": 0, "geo": 0}
  ],
  "appParam": {"appVersion": "1.0.0"},
  "route": [],
  "iship": [
    {"id": 1301, "objId": 1, "drawId": 0, "exp": 0, "lv": 1, "state": 0, "speed": 60}
  ]
})";

// The city of the friend the guide visits: its free parking space lies under
// the holes of steps 18 and 19, so that a route opened to it shows its courier
// there.
const char* const kGuideFriendCity = R"({
  "user": {"uid": "10031", "username": "alice", "passwd": "", "headimg": "3", "geo": 0,
           "gold": 300, "sliver": 1500, "exp": 400, "lv": 4, "oil": 40, "ustone": 1, "vip": 0,
           "isGuest": 0},
  "mapinfo_user": [
    {"id": 3001, "objId": 2, "types": 4, "state": 2, "level": 2, "x": 190, "y": 230, "scal": 0,
     "scenceId": 0, "times": 0, "maxTime": 300000}
  ],
  "map0info_user": [
    {"dockId": 1, "objId": 1, "types": 6, "x": 468, "y": 184, "scal": 0, "scenceId": 0}
  ],
  "dock": [
    {"id": 3101, "dockId": 1, "state": 1, "objId": 1, "uid": 10031, "routeId": -1, "times": 0}
  ],
  "scence": [
    {"id": 11, "scenceId": 0, "isLock": 0, "buidExp": 300},
    {"id": 12, "scenceId": 1, "isLock": 1, "buidExp": 0},
    {"id": 13, "scenceId": 2, "isLock": 1, "buidExp": 0},
    {"id": 14, "scenceId": 3, "isLock": 1, "buidExp": 0}
  ],
  "bag_user": [],
  "ifriends": [],
  "ifriends_robot": [],
  "appParam": {"appVersion": "1.0.0"},
  "route": [],
  "iship": []
})";

// Only a template: registerName parses a fresh copy for each new account, overwrites the id and
// adds "times". The sender 10031 is the friend listed in the starter city.
const char* const kWelcomeMail = R"({"id": 0, "send_from": 10031, "isread": false, "mtype": 0,
  "content": "欢迎你！有空来我家看看"})";

// The shop. The last offers of some tabs are the cards' edge cases (a building
// of over an hour without a badge, silver with a bonus, a city area above the
// player's level, a third food pack for the grid); they come last so that the
// taps on the first offers keep their places.
const char* const kShop = R"({
  "shipshops": [
    {"objId": 1, "distance": 1, "shipname": "小蓝", "description": "跑得稳", "price": 100,
     "passenger": 4, "oil": 2, "exp": 10, "income": 30, "shopType": 0, "lv": 1, "vip": -1,
     "discount": 10, "moneyType": 1, "speed": 60},
    {"objId": 2, "distance": 2, "shipname": "小红", "description": "跑得快", "price": 300,
     "passenger": 6, "oil": 3, "exp": 20, "income": 60, "shopType": 1, "lv": 1, "vip": -1,
     "discount": 10, "moneyType": 0, "speed": 120}
  ],
  "buildshops": [
    {"objId": 1, "shopType": 4, "buildname": "面包店", "description": "面包店", "price": 200,
     "buidExp": 20, "times": 120, "sliver": 15, "exp": 2, "lv": 1, "vip": 10, "discount": 10,
     "moneyType": 1},
    {"objId": 2, "shopType": 4, "buildname": "花店", "description": "花店", "price": 400,
     "buidExp": 40, "times": 300, "sliver": 40, "exp": 5, "lv": 2, "vip": 10, "discount": 10,
     "moneyType": 1},
    {"objId": 3, "shopType": 4, "buildname": "旅馆", "description": "旅馆", "price": 300,
     "buidExp": 5, "times": 3661, "sliver": 20, "exp": 7, "lv": 1, "vip": -1, "discount": 10,
     "moneyType": 1}
  ],
  "stuffs": [
    {"id": 51, "objId": -100, "stuffname": "VIP卡", "description": "一周VIP", "stuffType": 1,
     "price": 50, "moneyType": 0, "lv": 1, "vip": 10, "discount": 10},
    {"id": 52, "objId": -99, "stuffname": "升级卡", "description": "快递员直接升级",
     "stuffType": 2, "price": 20, "moneyType": 0, "lv": 1, "vip": 10, "discount": 10},
    {"id": 53, "objId": 5, "stuffname": "加速卡", "description": "加速", "stuffType": 3,
     "price": 10, "moneyType": 0, "lv": 1, "vip": 10, "discount": 10}
  ],
  "goldshops": [{"id": 61, "usd": "¥1", "gold": 10, "dGlod": 0, "discount": 10, "vip": -1},
                {"id": 62, "usd": "¥5", "gold": 50, "dGlod": 5, "discount": 10, "vip": -1}],
  "oilshops": [{"id": 71, "oil": 10, "dOil": 0, "sliver": 100, "vip": 10, "discount": 10},
               {"id": 72, "oil": 50, "dOil": 5, "sliver": 450, "vip": 10, "discount": 10},
               {"id": 73, "oil": 100, "dOil": 15, "sliver": 850, "vip": 10, "discount": 10}],
  "slivershops": [{"id": 81, "sliver": 1000, "dSliver": 0, "gold": 10, "vip": 10,
                   "discount": 10},
                  {"id": 82, "sliver": 5000, "dSliver": 500, "gold": 45, "vip": 10,
                   "discount": 10}],
  "expandshops": [{"id": 91, "objId": 1, "lv": 1, "price": 1000, "vip": 10, "discount": 10,
                   "moneyType": 1, "expandname": "北区", "description": "北区"},
                  {"id": 92, "objId": 2, "lv": 9, "price": 3000, "vip": -1, "discount": 10,
                   "moneyType": 1, "expandname": "南区", "description": "南区"}],
  "shipdraws": [{"objId": 0, "exp": 0, "price": 0}, {"objId": 1, "exp": 5, "price": 10}],
  "dockdraws": [{"objId": 1, "exp": 10, "price": 0}, {"objId": 2, "exp": 30, "price": 20}]
})";

// The lottery: the free draw was an hour ago (milliseconds), and the prize
// on show.
const char* const kPrizes = R"({"times": 3600000,
  "award": {"awardtype": 3, "objId": 30, "awardname": "银币大奖"}})";

// The same two players as "ifriends" in kCity, so the separate friend list agrees with the one
// inside the city; change both together.
const char* const kFriends = R"([
  {"uid": 10031, "username": "alice", "headimg": "3", "lv": 4, "vip": 0},
  {"uid": 10032, "username": "bob", "headimg": "0", "lv": 2, "vip": 1}
])";

// Shared by recommend, msg_friend_recommend and search in kAnswers, so a search answered from that
// table gives these two whatever text was asked for. Neither of them is in kFriends.
const char* const kPlayers = R"([
  {"uid": 10041, "username": "carol", "headimg": "4", "lv": 5, "vip": 0},
  {"uid": 10042, "username": "dave", "headimg": "6", "lv": 1, "vip": 0}
])";

// Not part of kAnswers; it is handed out through fixtureMail(). Both senders are players of
// kFriends, so their names can be looked up there.
const char* const kMail = R"({"times": "1798286400", "message_list": [
  {"id": 61, "send_from": 10031, "isread": false, "mtype": 0, "content": "你好"},
  {"id": 62, "send_from": 10032, "isread": false, "mtype": 2, "content": "送你一张卡"}
]})";

// Every ranking's rows carry all four ranked values, as text.
const char* const kRanking = R"([
  {"uid": 10031, "username": "alice", "headimg": "3", "vip": "0", "daymoney": "900",
   "gold": "70", "sliver": "8000", "lv": "12"},
  {"uid": 10023, "username": "courier", "headimg": "2", "vip": "3", "daymoney": "500",
   "gold": "60", "sliver": "2100", "lv": "3"}
])";

// Yesterday's income; its award not claimed yet ("isGived" the text "0").
const char* const kDailyRanking = R"({"isGived": "0", "top_msg": "前十名可领奖", "top": [
  {"uid": 10023, "username": "courier", "headimg": "2", "vip": "3", "daymoney": "500"},
  {"uid": 10031, "username": "alice", "headimg": "3", "vip": "0", "daymoney": "400"}
]})";

// The player may claim activity 7, not 9.
const char* const kActivities = R"({"activitys": [
  {"id": 7, "activity_name": "每日登录", "valid": "12-31", "activity_content": "登录就送银币"},
  {"id": 9, "activity_name": "升到五级", "valid": "12-31", "activity_content": "升级送钞票"}
], "user_activity": {"7": 1, "9": 0}})";

// The values follow on from kCity: gold 500 to 510, silver 2000 to 2100, and the count of bag item
// 7 from 1 to 2. Both givetopbyrank and giveactivity use it in kAnswers. It is fixed text, so
// serving it from there changes no kept city, and a second claim gets the same totals.
const char* const kReward = R"({"user_bag": [
  {"id": 7, "objId": -100, "name": "VIP卡", "description": "一周VIP", "stuffType": 1, "count": 2}
], "iship": [
  {"id": 501, "objId": 1, "drawId": 0, "exp": 5, "lv": 1, "state": 1, "speed": 60}
], "user": {"gold": 510, "sliver": 2100, "oil": 50, "ustone": 2, "vip": 0},
 "message": "领奖成功"})";

// A draw's prize: 30 silver.
const char* const kDraw = R"({"award": {"awardtype": 3, "objId": 30, "awardname": "银币",
  "description": ""}})";

// First path segment to its answer, for the paths whose answer depends on
// nothing in the request.
const std::map<std::string, const char*> kAnswers = {
    {"upuser2", "ok"},
    {"cancelRoute", "ok"}, {"shipincome", "ok"}, {"buildincome", "ok"},
    {"recommend", kPlayers}, {"apply", "ok"},
    {"msg_friend_recommend", kPlayers}, {"search", kPlayers}, {"agree", "ok"},
    {"reject", "ok"}, {"delfriend", "ok"}, {"buyBuild", "9101"},
    {"route_accelerate", "ok"}, {"build_accelerate", "ok"}, {"building_accelerate", "ok"},
    {"dock_accelerate", "ok"}, {"build_edit", "ok"}, {"build_sale", "ok"}, {"build_up", "ok"},
    {"sellship", "ok"}, {"buystuff", "77"}, {"usestuff", "ok"}, {"sellstuff", "ok"},
    {"buystone", "ok"}, {"buyoil", "ok"}, {"buysliver", "ok"}, {"unLockScence", "ok"},
    {"drawship", "ok"}, {"drawdock", "ok"}, {"upgradeship", "ok"}, {"getAward", kDraw},
    {"sendmessage", "ok"}, {"delmessage", "ok"}, {"seekstuff", "ok"},
    {"givestuff", "ok"}, {"editheadimg", "ok"}, {"itop", kRanking},
    {"dailytop", kDailyRanking}, {"givetopbyrank", kReward}, {"change2vip", "ok"},
    {"iactivitylist", kActivities}, {"giveactivity", kReward},
    {"ifriend", kFriends}, {"ishop", kShop}, {"getBigAward", kPrizes},
};
// clang-format on

std::vector<std::string> segments(const std::string& path) {
    // The result has at least one element, which answer() relies on when it reads parts[0]: an
    // empty path gives one empty string.
    std::vector<std::string> parts;
    // One leading slash is skipped, so "/login/2" and "login/2" both give "login" and "2".
    std::size_t start = path.empty() || path[0] != '/' ? 0 : 1;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        // Empty segments are kept so that later ones hold their positions: "/a//b" gives "a", ""
        // and "b". After a trailing slash start equals the path's length, which substr still
        // accepts, and the last part is empty.
        parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// A missing segment reads the same as an empty one, so the handlers can ask for any position
// without checking how long the path is.
std::string segment(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? parts[i] : "";
}

// Names of letters, digits, underscores and multi-byte characters pass; the
// server refuses other punctuation with "erro".
bool isLegalName(const std::string& name) {
    // The bytes are read as unsigned because a plain char may be signed, and then no byte of a
    // multi-byte character would compare as 0x80 or more. Each byte is judged alone; whether they
    // form valid UTF-8 is not checked.
    for (unsigned char c : name) {
        if (c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
            (c >= 'A' && c <= 'Z'))
            continue;
        return false;
    }
    // A path without a name segment arrives here as an empty string and is refused like bad
    // punctuation.
    return !name.empty();
}

} // namespace

std::string SampleCity::compactText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// Gives a null value for text that does not parse and discards the error message, so a typing
// mistake in one of the fixtures above shows up only as missing members.
Json::Value SampleCity::parseText(const std::string& source) {
    Json::CharReaderBuilder builder;
    // newCharReader hands over a reader that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(source.data(), source.data() + source.size(), &value, &errors))
        return Json::Value();
    return value;
}

// Builds the text of the fixture city for any id without touching the kept cities; cityOf parses
// it again when it stores one. Only the user block is adapted, so the docks and the route still
// carry the uid 10023 from kCity.
std::string SampleCity::cityFor(const std::string& uid, const std::string& name) {
    Json::Value city = parseText(kCity);
    city["user"]["uid"] = uid;
    city["user"]["username"] = name;
    // Only the account that logs in by name has a password the server knows.
    if (uid == kUid) city["user"]["passwd"] = kPassword;
    return compactText(city);
}

// These four give fixed texts and read no member, so they need no lock.
std::string SampleCity::shop() { return kShop; }
std::string SampleCity::prizes() { return kPrizes; }
std::string SampleCity::friends() { return kFriends; }
std::string SampleCity::fixtureMail() { return kMail; }

// Creates the city on first use and keeps it; a later call finds the same one with all its
// changes. The result refers to the stored value, so a caller can edit the city through it. It
// neither locks nor saves: answer() holds mutex_ around it and calls save() itself.
Json::Value& SampleCity::cityOf(const std::string& uid) {
    auto found = cities_.find(uid);
    if (found != cities_.end()) return found->second;
    Json::Value city =
        parseText(uid == kGuideFriend ? kGuideFriendCity : cityFor(uid, nameOf(uid)));
    // The assignment yields the element inside cities_, so the reference returned is to the stored
    // copy and not to the local one.
    return cities_[uid] = city;
}

// Answers "erro" or "username is exist" before anything else is changed, so a refused name uses up
// no id. The name "2" is special: it skips both checks, and the account gets its own id as its
// name and no password. On success the answer is the new account's city.
std::string SampleCity::registerName(const std::string& name) {
    if (name != "2") {
        if (!isLegalName(name)) return "erro";
        // insert tests and reserves the name in one step; second is false when it was already
        // taken.
        if (!takenNames_.insert(name).second) return "username is exist";
    }
    const std::string id = std::to_string(nextId_++);
    names_[id] = name == "2" ? id : name;
    Json::Value city = parseText(kStarterCity);
    city["user"]["uid"] = id;
    city["user"]["username"] = names_[id];
    // The documents hold the user's uid as text but a dock's uid as a number, hence the
    // conversion. It cannot meet stray characters, as id was made by to_string just above.
    city["dock"][0]["uid"] = std::stoi(id);
    // Stored before the loadCity below, which would otherwise have cityOf create the fixture city
    // for this id instead of the starter one.
    cities_[id] = city;
    // The register path is read for its name only; the password hashed here comes from
    // platformLoginPassword(). An account made with "2" gets no entry, so loginByName refuses it.
    if (name != "2") passwords_[id] = PasswordHash::of(platformLoginPassword());
    Json::Value welcome = parseText(kWelcomeMail);
    welcome["id"] = newId();
    welcome["times"] = timeText();
    // The mailbox is set to an empty array first, so the welcome mail is its only entry.
    mail_[id] = Json::Value(Json::arrayValue);
    mail_[id].append(welcome);
    save();
    return loadCity(id);
}

// The fixture account is checked against its fixed password, all others against their kept hash.
// An unknown name and a wrong password give the same "no user".
std::string SampleCity::loginByName(const std::string& name, const std::string& password) {
    if (name == kName) return password == kPassword ? loadCity(kUid) : "no user";
    // names_ is keyed by id, so finding a name takes a scan. The first account with that name
    // decides: if it has no kept password or the password does not match, the search ends there.
    for (const auto& entry : names_) {
        if (entry.second != name) continue;
        const auto kept = passwords_.find(entry.first);
        if (kept != passwords_.end() && kept->second.matches(password))
            return loadCity(entry.first);
        break;
    }
    return "no user";
}

// A registered name comes first, so an account renamed through registerFromGuest keeps its new
// name. Without one, kUid is called kName and any other id "friend".
std::string SampleCity::nameOf(const std::string& uid) {
    const auto known = names_.find(uid);
    if (known != names_.end()) return known->second;
    return uid == kUid ? kName : "friend";
}

// Not a pure read: through cityOf an unknown uid gets a city here, which the caller then has to
// save.
std::string SampleCity::loadCity(const std::string& uid) {
    Json::Value city = cityOf(uid);
    return compactText(city);
}

// Unlike loadCity this creates nothing; an unknown uid gives null. The caller gets a copy made
// under the lock, so later requests do not change it. As it takes mutex_ itself, calling it while
// holding that lock, as within answer(), would deadlock.
Json::Value SampleCity::record(const std::string& uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = cities_.find(uid);
    return found == cities_.end() ? Json::Value() : found->second;
}

// Tries the account requests first, then changeRecord, then the fixed answers, and gives "no" for
// a path none of them knows. mutex_ is held from before the first look at the records until the
// return, so requests are answered one at a time and the helpers called here must not take it
// again.
std::string SampleCity::answer(const std::string& path) {
    const std::vector<std::string> parts = segments(path);
    const std::string& head = parts[0];
    std::lock_guard<std::mutex> lock(mutex_);
    if (head == "login") {
        const std::string mode = segment(parts, 1);
        // In this mode the name and password are segments 4 and 5, as in "/login/2/a/b/alice/pw";
        // segments 2 and 3 are not looked at.
        if (mode == "2") return loginByName(segment(parts, 4), segment(parts, 5));
        // Any id logs in: an unknown one to the fixture city under that id.
        const std::string uid = segment(parts, 2).empty() ? kUid : segment(parts, 2);
        // Must be asked before loadCity, which adds the city to cities_; asked afterwards it would
        // always be true and a new city would not be saved.
        const bool known = cities_.count(uid) != 0;
        const std::string city = loadCity(uid);
        if (!known) save();
        return city;
    }
    if (head == "register") return registerName(segment(parts, 1));
    if (head == "registerFromGuest") {
        // The path is read as the account's id, the new name, a segment that is ignored, and the
        // password: positions 1, 2 and 4. Both name checks come before the first change, so a
        // refusal leaves the account as it was.
        const std::string name = segment(parts, 2);
        if (!isLegalName(name)) return "erro";
        if (!takenNames_.insert(name).second) return "username is exist";
        // Set before cityOf is called, because a city created there takes its name from nameOf().
        // A city that already exists keeps its old name in the document, so that is rewritten
        // below.
        names_[segment(parts, 1)] = name;
        passwords_[segment(parts, 1)] = PasswordHash::of(segment(parts, 4));
        // A reference and not a copy, so the two edits land in the kept city before save() runs.
        Json::Value& city = cityOf(segment(parts, 1));
        city["user"]["username"] = name;
        city["user"]["isGuest"] = 2;
        save();
        return "ok";
    }
    std::string changed;
    // Asked before the fixed answers, so a request it handles does not reach kAnswers even if its
    // name is listed there. A true result means that changed holds the answer and the records need
    // saving.
    if (changeRecord(parts, &changed)) {
        save();
        return changed;
    }
    const auto found = kAnswers.find(head);
    // Only the first segment is looked up, so "/ishop" and "/ishop/1" get the same text.
    return found == kAnswers.end() ? "no" : found->second;
}

} // namespace testserver
