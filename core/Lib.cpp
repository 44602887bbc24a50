// The global game state with its initial values, the formulas that work on it,
// the gold encoding and the tolerant readers of server JSON.
#include "core/Lib.h"

#include "core/myDb.h"
#include "engine/base/Clock.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

// Account and identity
std::string Lib::uid = "a";
std::string Lib::myUid;
std::string Lib::friendId;
std::string Lib::uName;
std::string Lib::passWord;
std::string Lib::isGuest = "0";
std::string Lib::isGusetTemp = "0";
std::string Lib::from_sns = "0";
std::string Lib::isOne;
std::string Lib::txt_Name;
std::string Lib::txt_Password;
std::string Lib::txt_rePassword = "a"; // replaced by the form before any use
std::string Lib::HeadImg = "1";
std::string Lib::HeadImgTemp = "1";
std::string Lib::myHeadImg;
bool Lib::isFriend = false;
bool Lib::isGohome = false;
bool Lib::isFriend_f = false;
bool Lib::isLoadMap = false;

// Player values; "0" is no encoded amount and reads as 0 until the first login.
std::string Lib::Glod = "0";
int Lib::Sliver = 0;
int Lib::Exp = 0;
int Lib::Lv = 0;
int Lib::vip = 0;
int Lib::Oil = 0;
int Lib::ustone = 0;
int Lib::BuildExp[4] = {0, 0, 0, 0};
int Lib::exp_Max = 0;
int Lib::dockNum = 0;
int Lib::shipNum = 0;
int Lib::count_xin = 0;
int Lib::count_friend = 0;
int Lib::helpSliver = 0;
int Lib::isRenwu20 = 0;
int Lib::Lv2 = 0;
int Lib::vip2 = 0;
bool Lib::isupShipNum = false;
bool Lib::isUpXinCount = false;

std::string Lib::GlodTemp = "0";
int Lib::SliverTemp = 0;
int Lib::ExpTemp = 0;
int Lib::LvTemp = 0;
int Lib::OilTemp = 0;
int Lib::ustoneTemp = 0;
int Lib::BuildExpTemp[4] = {0, 0, 0, 0};

// Provisional costs and the pending action
int Lib::dGold = 0;
// A cost not settled yet: commitSliver subtracts it from Sliver and sets it back to 0, as
// commitGold does with dGold.
int Lib::dSliver = 0;
int Lib::dBuildExp = 0;
int Lib::id = 0;
int Lib::tempBuildExp = 0;
int Lib::select0 = 0;
int Lib::select1 = 0;
int Lib::select2 = 0;
int Lib::select3 = 0;
int Lib::bigType = 0;
int Lib::moneyType = 0;
int Lib::money = 0;
int Lib::typeIndex = 0;
int Lib::objIndex = 0;
int Lib::maxTimes = 0;
int Lib::income = 0;
int Lib::getExp = 0;
int Lib::smsSelect = 0;
std::string Lib::str_png;
std::string Lib::txt;
std::string Lib::name_duanxin;
std::string Lib::readId;
std::string Lib::huodongId = "0";
int Lib::topIndex = 0;

// Request queue and server link
std::vector<std::string> Lib::v_url;
std::vector<int> Lib::v_urlState;
std::vector<int> Lib::v_urlType;
std::vector<int> Lib::v_urlShipId;
std::vector<int> Lib::v_urlShipExp;
int Lib::connState = 0;
std::atomic<bool> Lib::isThreadRunning{false};
std::string Lib::strJson;
int Lib::md5Random = 0;
const std::string Lib::url_md5;
std::string Lib::messageTimes = "0";
bool Lib::isF = true;
// Set when the game goes to the background with a map open and the guide finished. It makes the
// next load an in-place rebuild, so the return clears it when no city load follows.
bool Lib::isPause = false;
bool Lib::isrouteFlsh = false;

// Server documents
Json::Value Lib::jsonUser;
Json::Value Lib::jsonMapInfo;
Json::Value Lib::jsonMap0Info;
Json::Value Lib::jsonDock;
Json::Value Lib::jsonRoute;
Json::Value Lib::jsonIship;
Json::Value Lib::jsonScence;
Json::Value Lib::jsonBig;
Json::Value Lib::jsonFriend;
Json::Value Lib::jsonappParam;
Json::Value Lib::jsonShop;
Json::Value Lib::jsonDraws;
Json::Value Lib::jsonDockDraws;
Json::Value Lib::jsonJiang;
Json::Value Lib::jsonJiangok;
Json::Value Lib::jsonRecommend;
Json::Value Lib::jsonMSGFriend;
Json::Value Lib::jsonFindfriend;
Json::Value Lib::jsonMessage;
Json::Value Lib::jsonHuodong;
Json::Value Lib::jsonTopIncome;
Json::Value Lib::jsonTopGlod;
Json::Value Lib::jsonTopSliver;
Json::Value Lib::jsonTopLv;
Json::Value Lib::jsonTopIncome_f;
Json::Value Lib::jsonTopGlod_f;
Json::Value Lib::jsonTopSliver_f;
Json::Value Lib::jsonTopLv_f;
Json::Value Lib::jsonTopJiang;
Json::Value Lib::jsonHead;

// Outgoing batch documents
Json::Value Lib::to_jsonDockBUild;
Json::Value Lib::to_jsonRouteIncome;
Json::Value Lib::to_jsonShipStart;
Json::Value Lib::to_jsonBuildIncom;
Json::Value Lib::to_jsonBuildEdit;
Json::Value Lib::to_jsonUser;
Json::Value Lib::to_json;
Json::Value Lib::to_jsonbuyShip;
Json::Value Lib::to_jsonbuyBUild;

// Pending map reports
std::vector<int> Lib::v_dock;
std::vector<int> Lib::v_dockId;
std::vector<std::string> Lib::v_dockDate;
std::vector<int> Lib::v_route;
std::vector<int> Lib::v_build;
std::vector<int> Lib::v_hxSliver;
std::vector<int> Lib::v_hxExp;
std::vector<std::string> Lib::v_hxUser;
std::vector<int> Lib::v_shipStart_from;
std::vector<int> Lib::v_shipStart_to;
std::vector<int> Lib::v_shipStart_time;
std::vector<int> Lib::v_shipStart_routeId;
std::vector<int> Lib::v_shipStart_formScenceId;
std::vector<int> Lib::v_shipStart_toScenceId;
std::vector<int> Lib::v_shipStart_oil;
std::vector<int> Lib::v_shipStart_passnger;
std::vector<int> Lib::v_shipStart_income;
std::vector<int> Lib::v_shipStart_exp;
std::vector<int> Lib::v_shipStart_endTime;
std::vector<int> Lib::v_shipStart_lv;
std::vector<int> Lib::v_shipStart_drawId;

// City area, selection and open lists
int Lib::scenceId = 0;
int Lib::scenceIdTemp = 0;
int Lib::scenceIdQiehuan = 0;
int Lib::dockId = 0;
int Lib::shipJsonIndex = -1;
int Lib::friendJsonIndex = -1;
int Lib::jsonIndex = 0;
int Lib::state = 0;
int Lib::subState = 0;
int Lib::topType = 0;
std::string Lib::ping = "ping";

// Route being opened
int Lib::shipId = 0;
int Lib::drawId = 0;
int Lib::idAuto_ship = 0;
int Lib::u_to = 0;
int Lib::u_from = 0;
int Lib::hx_distance = 0;
int Lib::hx_passger = 0;
int Lib::hx_oil = 0;
int Lib::hx_income = 0;
int Lib::hx_exp = 0;
int Lib::hx_lv = 0;
int Lib::hx_drawId = 0;
bool Lib::isCanHx = false;
int Lib::endTime = 120;

// Guide
int Lib::jxIndex = 22;
// The guide counts as finished from jxMax - 1 on, so the starting values mean finished: 22 is at
// least 21.
int Lib::jxMax = 22;
bool Lib::isGuid = false;
bool Lib::isJxSHibai = false;

// Lottery
int Lib::isJiangOk = 0;
int Lib::jiangTime = 86400;

// Rankings
bool Lib::isTopTime = false;
bool Lib::isTopTimeGold = false;
bool Lib::isTopTimeSliver = false;
bool Lib::isTopTimeLv = false;
int Lib::topTime = 0;
int Lib::topTimeGold = 0;
int Lib::topTimeSliver = 0;
int Lib::topTimeLv = 0;

// Game values that formulas and the map change
int Lib::exp_MaxShip = 10;
int Lib::ustone_max = 1;
int Lib::routeSpeed_Incom = 2;
int Lib::buildSpeed_Incom = 2;

// Screen state
bool Lib::touchUrl = false;
bool Lib::isAntouch = false;
bool Lib::isToshengji = false;
bool Lib::isLvup = false;
engine::SpriteFrameCache* Lib::cache = nullptr;

const engine::Color3B Lib::colorHei(0, 0, 0);
const engine::Color3B Lib::colorbai(255, 255, 255);
const engine::Color3B Lib::colorzong(0, 0, 0);

namespace {

// Callers compute in 64 bits and cut here, so a result past the int range sticks at the limit
// instead of overflowing: 3,000,000,000 becomes 2147483647. The argument type picks this overload
// or the one for double.
int saturate(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Cut toward zero; out-of-range values (and NaN, as 0) would be undefined.
int saturate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

std::string Lib::getStr(int n) { return std::to_string(n); }

// Sets three limits at once: exp_Max from the current Lv, and exp_MaxShip and ustone_max from n.
// Lv must be up to date before the call, since the returned exp_Max does not depend on n. At Lv 11
// the cube is 1000 and the last factor 50, so exp_Max is (1000 + exp_base) * 10.
int Lib::expGongshi(int n) {
    // Beyond this |Lv - 1| the cube leaves 64 bits; the threshold is then far
    // above the int range for either sign (below level -14 both factors are
    // negative).
    const int64_t cubeLimit = 2097151;
    int64_t a = static_cast<int64_t>(Lv) - 1;
    // 2097151 is 2^21 - 1; the cube of 2^21 is 2^63, one more than a signed 64-bit number holds.
    if (a > cubeLimit || a < -cubeLimit) {
        exp_Max = INT_MAX;
    } else {
        int64_t c = a * a * a;
        double value = static_cast<double>(c + exp_base) * 0.2 *
                       static_cast<double>(2 * (static_cast<int64_t>(Lv) + 14));
        exp_Max = saturate(value);
    }
    exp_MaxShip = saturate(int64_t{100} * n);
    // 1 is a case of its own, as the loop below would give 4 for it; 2 gives 16 and 3 gives 64.
    if (n <= 1) {
        ustone_max = 1;
    } else {
        int64_t stones = 1;
        // Stops at the first power above the int range, 4^16 = 4294967296, so an n of 16 or more
        // gives INT_MAX and the product never leaves 64 bits.
        for (int i = 0; i < n && stones <= INT_MAX; ++i) stones *= 4;
        ustone_max = saturate(stones);
    }
    return exp_Max;
}

namespace {

// The game clock's epoch on the Unix clock.
std::time_t gameEpoch() {
    // mktime reads these fields as local time, so the epoch depends on the device's time zone, and
    // devices in different zones can get different game clocks at the same moment.
    std::tm epoch{};
    epoch.tm_year = 1996 - 1900;
    epoch.tm_mon = 8; // September
    epoch.tm_mday = 1;
    epoch.tm_isdst = 0;
    return std::mktime(&epoch);
}

// The wall clock in whole seconds, held where the game clock fits an int:
// callers cut the game clock to an int, and a wall clock far off (or not a
// number) would make that cast, and the one to time_t here, undefined.
std::time_t wallSeconds(std::time_t epoch) {
    const double wall = std::floor(engine::Clock::wallTime());
    const double low = static_cast<double>(epoch) + INT_MIN;
    const double high = static_cast<double>(epoch) + INT_MAX;
    // NaN would pass both limit tests below unchanged, so it is replaced first; diffTime then
    // returns 0.
    if (std::isnan(wall)) return epoch;
    return static_cast<std::time_t>(wall < low ? low : wall > high ? high : wall);
}

} // namespace

// Whole seconds from the game's epoch to now, negative before it. The clamp in wallSeconds keeps
// the result between INT_MIN and INT_MAX, so a cast to int is defined.
double Lib::diffTime() {
    const std::time_t start = gameEpoch();
    return std::difftime(wallSeconds(start), start);
}

std::string Lib::getTime() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = wallSeconds(gameEpoch());
    std::tm local{};
    if (!localtime_r(&now, &local)) return std::string();
    // ctime's own layout, written here so no shared static buffer is involved.
    char text[64];
    // For example "Sun Sep  1 00:00:00 1996" and a newline, which is part of the result. The clamp
    // keeps the year between 1928 and 2064, so the text fits the buffer.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, 1900 + local.tm_year);
    return text;
}

// Hours, minutes and seconds without zero padding: 3725 is 1 hour, 2 minutes and 5 seconds and
// gives 1'2"5.
std::string Lib::getTime(int seconds) {
    int h = seconds / 3600;
    int m = (seconds % 3600) / 60;
    int t = (seconds % 3600) - 60 * m;
    return getStr(h) + "'" + getStr(m) + "\"" + getStr(t);
}

// Returns at least one piece and keeps empty ones: "a,,b" at "," gives "a", "" and "b", and an
// empty text gives one empty piece. A null or empty separator leaves the text in one piece.
std::vector<std::string> Lib::split2(const std::string& text, const char* sep) {
    // Each piece ends at its first zero byte, as a C text would.
    auto piece = [&text](std::string::size_type from, std::string::size_type to) {
        std::string p = text.substr(from, to - from);
        return p.substr(0, p.find('\0'));
    };
    std::vector<std::string> pieces;
    std::string separator = sep ? sep : "";
    std::string::size_type pos = 0;
    // An empty separator would match forever at the same place.
    if (!separator.empty()) {
        for (auto found = text.find(separator, pos); found != std::string::npos;
             found = text.find(separator, pos)) {
            pieces.push_back(piece(pos, found));
            pos = found + separator.size();
        }
    }
    pieces.push_back(piece(pos, text.size()));
    return pieces;
}

std::string& Lib::replace_all1(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so the loop would never end.
    if (from.empty()) return text;
    // One pass, left to right: the search goes on after what was just put in,
    // so no replacement is searched again and every input ends.
    for (auto pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Returns a copy of the first element whose member key equals n, or null when nothing matches. In
// [{"id":4},{"id":5}] the key "id" with n of 5 finds the second element.
Json::Value Lib::findJsonValue(const Json::Value& array, const std::string& key, int n) {
    if (!array.isArray()) return Json::Value();
    const Json::Value wanted(n);
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        // JsonCpp's equality compares types as well, so the text "5" does not match the number 5.
        // Elements that are no objects read as null here and are passed over.
        if (jsonMember(array[i], key) == wanted) return array[i];
    }
    return Json::Value();
}

void Lib::EditJsonFriend() {}

int Lib::decodeAmount(const std::string& encoded) { return leadingInt(zorvParseData(encoded)); }

std::string Lib::encodeAmount(int amount) { return myDb::jiami(getStr(amount)); }

int Lib::goldAmount() { return decodeAmount(Glod); }

void Lib::setGoldAmount(int amount) { Glod = encodeAmount(amount); }

// The difference is taken in 64 bits and cut to an int. With 500 gold and dGold 120 this leaves
// 380; dGold is then 0, so a second call takes nothing more.
void Lib::commitGold() {
    setGoldAmount(saturate(static_cast<int64_t>(goldAmount()) - dGold));
    dGold = 0;
}

void Lib::commitSliver() {
    Sliver = saturate(static_cast<int64_t>(Sliver) - dSliver);
    dSliver = 0;
}

// Reads a number the way atoi does, but with defined results at the limits: leading space and one
// sign are accepted, reading stops at the first non-digit, and no digits means 0. "  -12abc" gives
// -12.
int Lib::leadingInt(const std::string& text) {
    std::string::size_type i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // 2147483648 is let through because its negative is INT_MIN, a valid int. Stopping above
        // it keeps long digit strings from overflowing value.
        if (value > int64_t{INT_MAX} + 1) break; // saturated either way
    }
    return saturate(negative ? -value : value);
}

// Fills out and returns true, or leaves it null and returns false. By default, text after the
// first value is ignored; with wholeValueOnly it makes the parse fail.
bool Lib::jsonParse(const std::string& text, Json::Value& out, bool wholeValueOnly) {
    Json::CharReaderBuilder builder;
    if (wholeValueOnly) {
        Json::CharReaderBuilder::strictMode(&builder.settings_);
        // Strict mode accepts only an object or an array at the top; this also allows a bare value
        // such as 5.
        builder.settings_["strictRoot"] = false;
        builder.settings_["failIfExtra"] = true;
    }
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    out = Json::Value();
    std::string errors;
    // JsonCpp throws when values are nested beyond its stack limit, and that counts as a failed
    // parse too.
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &out, &errors)) return true;
    } catch (const Json::Exception&) {
    }
    out = Json::Value();
    return false;
}

// Returns a reference into doc or to the shared null, so the result is valid only while doc lives
// and stays unchanged.
const Json::Value& Lib::jsonMember(const Json::Value& doc, const std::string& key) {
    // The type is tested first because looking up a key in an array or a text would throw.
    if (!doc.isObject()) return Json::Value::nullSingleton();
    // The const operator[] finds without inserting; a missing member is null.
    return doc[key];
}

const Json::Value& Lib::jsonElement(const Json::Value& doc, int index) {
    if (!doc.isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= doc.size())
        return Json::Value::nullSingleton();
    return doc[static_cast<Json::ArrayIndex>(index)];
}

// An object counts as 0 too, so a loop over jsonElement skips a document that is no array.
int Lib::jsonSize(const Json::Value& doc) {
    return doc.isArray() ? saturate(static_cast<int64_t>(doc.size())) : 0;
}

// Accepts whatever type the server sent: 12, 12.9 and "12abc" give 12, true gives 1, and null,
// arrays and objects give 0.
int Lib::jsonInt(const Json::Value& value) {
    switch (value.type()) {
    case Json::intValue: return saturate(static_cast<int64_t>(value.asLargestInt()));
    case Json::uintValue:
        return value.asLargestUInt() > static_cast<Json::LargestUInt>(INT_MAX)
                   ? INT_MAX
                   : static_cast<int>(value.asLargestUInt());
    case Json::realValue: return saturate(value.asDouble());
    case Json::stringValue: return leadingInt(value.asString());
    case Json::booleanValue: return value.asBool() ? 1 : 0;
    default: return 0;
    }
}

int Lib::jsonInt(const Json::Value& doc, const std::string& key) {
    return jsonInt(jsonMember(doc, key));
}

// Numbers and booleans become text, such as "5" and "true". Arrays and objects give an empty text,
// because asString would throw on them.
std::string Lib::jsonText(const Json::Value& value) {
    switch (value.type()) {
    case Json::stringValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue: return value.asString();
    default: return std::string();
    }
}

std::string Lib::jsonText(const Json::Value& doc, const std::string& key) {
    return jsonText(jsonMember(doc, key));
}
