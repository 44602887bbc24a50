// The request builder: each request kind's parameters appended to its path
// when it is sent, the percent-encoder for user texts and the id check of
// server values that go into a path.
#include "net/Loading.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/base/Log.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/HttpWorker.h"

#include <climits>
#include <cstring>
#include <functional>

namespace {

// Bytes that the encoder always escapes although they lie in "!".."z".
const char kReserved[] = "/<>%^[]`+$,@:;!#?=&";

// High half first, in lower case: '/' is 0x2F and gives "%2f". The unsigned parameter keeps both
// table indexes within 0 to 15 for bytes above 0x7F as well.
void appendHex(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// The compact text of a document, without the writer's final line feed.
std::string compact(const Json::Value& doc) {
    // FastWriter puts the whole document on one line and ends it with a line feed, which would
    // otherwise land in the middle of the URL.
    Json::FastWriter writer;
    std::string text = writer.write(doc);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Callers do their sums in long long and clamp last, so a sum past the int range sticks at the
// limit instead of overflowing: a level of INT_MAX plus 1 stays INT_MAX.
int clampToInt(long long n) {
    return static_cast<int>(n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : n);
}

// Drops the fraction towards zero, so 2.5 gives 2. The limits are tested first because casting a
// double outside the int range is undefined.
int truncated(double x) {
    if (x >= 2147483647.0) return INT_MAX;
    if (x <= -2147483648.0) return INT_MIN;
    return static_cast<int>(x);
}

// The city construction of the area on screen; 0 for an area outside the four.
int buildExpShown() {
    return Lib::scenceId >= 0 && Lib::scenceId < 4 ? Lib::BuildExp[Lib::scenceId] : 0;
}

// The server's id of the city area on screen.
int areaId() { return Lib::jsonInt(Lib::jsonElement(Lib::jsonScence, Lib::scenceId), "id"); }

// The parameters of one send: the first goes straight after the path, each
// further one after a "/". Any id that fails the check spoils the send.
class Params {
public:
    // Keeps a reference, so every add changes the caller's path at once. Text that the caller
    // appends to the path itself lands after the parameters added so far.
    explicit Params(std::string& path) : path_(path) {}

    // The bare path must bring its own final slash: "x/" with 12 and then 3 becomes "x/12/3". An
    // empty value still takes its place between the slashes, so later parameters keep their
    // position.
    void add(const std::string& value) {
        if (!first_) path_ += '/';
        path_ += value;
        first_ = false;
    }
    void num(int n) { add(Lib::getStr(n)); }
    // A bad id is appended all the same and only marks the send as spoiled. The mark is never
    // taken back by a later good id, so one check of ok() at the end covers all ids.
    void id(const std::string& value) {
        if (!Loading::isServerId(value)) ok_ = false;
        add(value);
    }
    void text(const std::string& value) { add(Loading::URLEncode(value)); }
    void json(const Json::Value& doc) { add(compact(doc)); }
    // An array document sent in part when the whole would not fit the URL:
    // as many leading entries as fit. An entry that fails `sendable`, or one
    // too long for any URL, is passed over and counted as sent.
    void batch(const Json::Value& doc,
               const std::function<bool(const Json::Value&)>& sendable = nullptr) {
        // Reset before anything else, so a document that is not an array goes out whole with a
        // count of 0 instead of the count of an earlier batch.
        Loading::batchEntriesSent = 0;
        if (!doc.isArray()) {
            json(doc);
            return;
        }
        // Everything that precedes the opening bracket: base URL, path so far and the slash that
        // add() will put in front. It must be computed before add() runs, while first_ still tells
        // whether that slash comes.
        const std::size_t used = serverBaseUrl().size() + path_.size() + (first_ ? 0 : 1);
        const std::size_t room = HttpWorker::kUrlCapacity - 1;
        std::string entries;
        int consumed = 0;
        for (const Json::Value& entry : doc) {
            // Passed-over entries are counted too, because the count stands for a leading run of
            // the document. Leaving them out would shift the boundary between sent and waiting
            // entries.
            if (sendable && !sendable(entry)) {
                ++consumed;
                continue;
            }
            const std::string text = compact(entry);
            // Length of the list with this entry and its comma. With 10 bytes collected and an
            // entry of 20 it is 31; the 2 added in the test below are the brackets.
            const std::size_t grown = entries.size() + (entries.empty() ? 0 : 1) + text.size();
            if (used + grown + 2 > room) {
                // Alone in an otherwise empty batch it would never fit either.
                if (entries.empty() && used + text.size() + 2 > room) {
                    // Only an entry met while nothing is collected is given up here. One that is
                    // too long but follows collected entries ends the batch instead, and is passed
                    // over once it leads a later one.
                    ++consumed;
                    continue;
                }
                // Stops instead of trying shorter entries further on: the sent entries must stay a
                // leading run, or the count could not describe them.
                break;
            }
            if (!entries.empty()) entries += ',';
            entries += text;
            ++consumed;
        }
        // Set only now that the run is final. If every entry was passed over, the parameter is
        // "[]" and the count still covers them all.
        Loading::batchEntriesSent = consumed;
        add("[" + entries + "]");
    }

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

private:
    std::string& path_;
    bool first_ = true;
    bool ok_ = true;
};

// The courier at an index of the player's couriers, or null.
const Json::Value* courierAt(int index) {
    // An index of -1, as courierById returns for a courier that is gone, ends here as null. The
    // pointer reaches into Lib::jsonIship itself, so it must not be kept across a change of that
    // array.
    if (index < 0 || index >= Lib::jsonSize(Lib::jsonIship)) return nullptr;
    return &Lib::jsonElement(Lib::jsonIship, index);
}

} // namespace

int Loading::courierById(int id) {
    // Compares server ids, not positions, and returns the first match. Rows that are not objects
    // are skipped before their "id" is read.
    for (int i = 0; i < Lib::jsonSize(Lib::jsonIship); ++i) {
        const Json::Value& courier = Lib::jsonElement(Lib::jsonIship, i);
        if (courier.isObject() && Lib::jsonInt(courier, "id") == id) return i;
    }
    return -1;
}

namespace {

// Null both without a map and with nothing selected; buildPath refuses the kinds that need an
// object in either case.
MySprite* selectedObject() { return MyMap::instance ? MyMap::instance->selItem : nullptr; }

// The user chosen in the open friends panel, or none.
bool selectedFriend(int* uid) {
    if (!myFriend::instance) return false;
    *uid = myFriend::instance->selectedUid;
    return true;
}

// Scope and ranking of the eight ranking tabs, kinds 234 to 241.
struct RankingTab {
    int kind;
    const char* scope;
    const char* ranking;
};
// The ranking codes do not rise with the kind: 235 sends "1/4" and 236 sends "1/2". The second
// four repeat the order of the first with scope "0".
const RankingTab kRankingTabs[] = {
    {234, "1", "1"}, {235, "1", "4"}, {236, "1", "2"}, {237, "1", "3"},
    {238, "0", "1"}, {239, "0", "4"}, {240, "0", "2"}, {241, "0", "3"},
};

// Kinds whose senders put their parameters into the path, with the bare path
// and how many integer parameters follow it.
struct PrebuiltPath {
    int kind;
    const char* path;
    int params;
};
// These kinds have no case in buildPath's parameter switch, so nothing is appended to them there.
// A change in what a sender writes needs the same change of the count here, or the request is
// refused.
const PrebuiltPath kPrebuiltPaths[] = {
    {151, path_upuser2, 4},  {158, path_updateroute, 3}, {161, path_cancelRoute, 3},
    {163, path_buyBuild, 7}, {174, path_apply, 2},       {175, path_agree, 2},
    {176, path_reject, 2},
};

// The same check for every sender of a prebuilt path: its bare path, then
// only integers (ids, amounts, a -1 of "none") between the slashes.
bool prebuiltPathSendable(const std::string& path, int kind) {
    // A kind that is not in the table passes unchecked, since its parameters are still to be
    // added. For kind 174, "12/-1" after the bare path gives the pieces "12" and "-1", so two
    // parameters, and passes.
    for (const PrebuiltPath& prebuilt : kPrebuiltPaths) {
        if (prebuilt.kind != kind) continue;
        const std::string bare = prebuilt.path;
        if (path.compare(0, bare.size(), bare) != 0) return false;
        int count = 0;
        std::size_t start = bare.size();
        for (;;) {
            const std::size_t slash = path.find('/', start);
            std::string piece =
                path.substr(start, slash == std::string::npos ? slash : slash - start);
            // One leading minus is taken off before the digit check, so "-1" passes while "--1"
            // and a lone "-" fail. An empty piece, from a doubled or final slash, fails as well.
            if (!piece.empty() && piece[0] == '-') piece.erase(0, 1);
            if (!Loading::isServerId(piece)) return false;
            ++count;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        // The exact count is required: integers alone are not enough when one is missing or too
        // many.
        return count == prebuilt.params;
    }
    return true;
}

bool dockEntrySendable(const Json::Value& entry) {
    return Loading::isServerId(Lib::jsonText(entry, "uid"));
}

// Leaves the building's "buidExp" in Lib::dBuildExp and sends the area's construction as it will
// be after the sale: 500 shown and 30 for the building send 470.
void buildSale(Params& p, MySprite* object) {
    for (const Json::Value& row : Lib::jsonMember(Lib::jsonShop, "buildshops"))
        if (Lib::jsonInt(row, "objId") == object->objId)
            Lib::dBuildExp = Lib::jsonInt(row, "buidExp");
    p.id(Lib::myUid);
    p.num(object->idAuto);
    p.num(areaId());
    p.num(clampToInt(static_cast<long long>(buildExpShown()) - Lib::dBuildExp));
    p.num(Lib::sliverSaleBuild);
}

void dockPaint(Params& p, MySprite* dock) {
    // The old paint must be saved before objId is overwritten: the loop below needs it to find the
    // old paint's "exp". The dock carries the new paint from here on, before any answer has come.
    dock->savedPaintId = dock->objId;
    dock->objId = Lib::select1;
    int oldExp = 0, newExp = 0;
    for (const Json::Value& paint : Lib::jsonDockDraws) {
        const int paintId = Lib::jsonInt(paint, "objId");
        if (paintId == dock->savedPaintId) oldExp = Lib::jsonInt(paint, "exp");
        if (paintId == Lib::select1) newExp = Lib::jsonInt(paint, "exp");
    }
    Lib::dBuildExp = newExp;
    // The old paint's share is replaced by the new one's: 500 shown, 20 for the old and 50 for the
    // new paint give 530. A paint without a row counts as 0.
    Lib::tempBuildExp = clampToInt(static_cast<long long>(buildExpShown()) + newExp -
                                   static_cast<long long>(oldExp));
    p.id(Lib::myUid);
    p.num(Lib::select0);
    p.num(Lib::select1);
    p.num(areaId());
    p.num(Lib::tempBuildExp);
}

// The area's server id for an unlock; false when no area has that number.
bool unlockArea(Params& p) {
    // Areas are matched by their "scenceId", but the request carries their "id". The flag is
    // separate from the id because the parameters are appended even without a match, and the
    // caller then refuses the send.
    bool found = false;
    int id = 0;
    for (const Json::Value& area : Lib::jsonScence) {
        const Json::Value& number = Lib::jsonMember(area, "scenceId");
        if (number.isIntegral() && Lib::jsonInt(number) == Lib::objIndex) {
            id = Lib::jsonInt(area, "id");
            found = true;
        }
    }
    p.id(Lib::myUid);
    p.num(id);
    p.num(Lib::select1);
    return found;
}

// Kind 221 and the request nested behind "?json=".
bool useItem(std::string& path, Params& p) {
    // The two parameters go through p, while the nested request is appended to the path directly,
    // without a slash. Lib::myUid is repeated there unchecked because p.id has already judged the
    // same value.
    p.id(Lib::myUid);
    p.num(Lib::select0);
    engine::log("uuu==%s==%d", path.c_str(), Lib::objIndex);
    if (Lib::objIndex == -100) {
        path += std::string("?json=") + path_change2vip + Lib::myUid + "/1";
    } else if (Lib::objIndex == -99) {
        // The courier is looked up at send time; if its index no longer holds one, the whole
        // request is refused instead of going out without its nested part.
        const Json::Value* courier = courierAt(Lib::shipJsonIndex);
        if (!courier) return false;
        path += std::string("?json=") + path_upgradeship + Lib::myUid + "/" +
                Lib::getStr(Lib::jsonInt(*courier, "id")) + "/" +
                Lib::getStr(Lib::jsonInt(*courier, "exp_ship")) + "/" +
                Lib::getStr(Lib::jsonInt(*courier, "lv"));
    } else {
        return true;
    }
    engine::log("yyy==%s", path.c_str());
    return true;
}

// The courier upgrades, kinds 205, 207, 258 and 260.
bool courierUpgrade(Params& p, int kind, int index) {
    // Each kind sends user id, courier id and four more values, the first two being experience and
    // level. Kinds 205 and 260 send experience 0 with the next level; 207 and 258 keep the level.
    const Json::Value* courier = courierAt(index);
    if (!courier) return false;
    // Held as long long so that lv + 1 and exp + e cannot overflow before they are clamped.
    const long long id = Lib::jsonInt(*courier, "id");
    const long long exp = Lib::jsonInt(*courier, "exp_ship");
    const long long lv = Lib::jsonInt(*courier, "lv");
    const int e = myShip::tempbuman1;
    const int s = myShip::tempbuman2;
    p.id(Lib::myUid);
    p.num(clampToInt(id));
    switch (kind) {
    case 205:
        p.add("0");
        p.num(clampToInt(lv + 1));
        p.add("0");
        p.num(Lib::ustone_max);
        break;
    case 207:
        p.num(clampToInt(exp));
        p.num(clampToInt(lv));
        p.add("0");
        p.add("0");
        break;
    // With e at 25, the experience sent is the courier's plus 25, and the third value is 25 * 0.1
    // = 2.5, cut to 2.
    case 258:
        p.num(clampToInt(exp + e));
        p.num(clampToInt(lv));
        p.num(truncated(e * 0.1));
        p.add("0");
        break;
    case 260:
        p.add("0");
        p.num(clampToInt(lv + 1));
        // The last two values depend on which amounts are present. Without e they are s and 0;
        // with e alone, a tenth of e and Lib::ustone_max; with both, the cut sum and 0, so that e
        // = 25 and s = 3 give 5.5 and send 5.
        if (e <= 0) {
            p.num(s);
            p.add("0");
        } else if (s <= 0) {
            p.num(truncated(e * 0.1));
            p.num(Lib::ustone_max);
        } else {
            p.num(truncated(e * 0.1 + s));
            p.add("0");
        }
        break;
    }
    return true;
}

} // namespace

// A space becomes '+', and a real '+' is in the reserved set and becomes "%2b", so the two stay
// distinct. "a b/c" gives "a+b%2fc". Bytes above 'z', and so each byte of a UTF-8 character, are
// escaped one by one.
std::string Loading::URLEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (c == ' ')
            out += '+';
        else if (c != '\0' && std::strchr(kReserved, c))
            appendHex(out, c);
        else if (c >= 0x21 && c <= 0x7A)
            out += static_cast<char>(c);
        else
            appendHex(out, c);
    }
    return out;
}

// Rejects an empty text, signs and spaces. The length is not limited, so a text that passes need
// not fit an int.
bool Loading::isServerId(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Each piece between commas must be an id by itself: "1,22" passes, while "1," and "1,,2" fail on
// their empty piece.
bool Loading::isServerIdList(const std::string& text) {
    if (text.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (!isServerId(text.substr(start, comma == std::string::npos ? comma : comma - start)))
            return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

std::string isGuestPath() { return Lib::isGuest + "/"; }

// Reads the game state at the moment of sending and also writes some of it, so it belongs directly
// before the send. After false the path may already be partly extended and must not be used.
bool Loading::buildPath(std::string& path, int kind) {
    if (!prebuiltPathSendable(path, kind)) return false;
    Params p(path);
    MySprite* object = nullptr;
    int friendUid = 0;
    // Kinds that read a target need it still there when they are sent.
    switch (kind) {
    // Each kind whose case below uses object or friendUid must be listed here, since those cases
    // read them without a check of their own.
    case 189:
    case 193:
    case 194:
    case 195:
    case 196:
    case 197:
    case 209:
        object = selectedObject();
        if (!object) return false;
        break;
    case 154:
    case 178:
    case 180:
    case 181:
        if (!selectedFriend(&friendUid)) return false;
        break;
    default: break;
    }

    switch (kind) {
    case 141:
        Lib::from_sns = "0";
        engine::log("Lib::from_sns==%s==%s==%s==%s", Lib::from_sns.c_str(), Lib::isGuest.c_str(),
                    Lib::HeadImgTemp.c_str(), Lib::txt_Name.c_str());
        // -1 stands for no picture chosen; the number is then read from the start of
        // Lib::HeadImgTemp and stays in Lib::friendJsonIndex. Kind 148 does the same from
        // Lib::HeadImg.
        if (Lib::friendJsonIndex == -1) Lib::friendJsonIndex = Lib::leadingInt(Lib::HeadImgTemp);
        p.id(Lib::myUid);
        p.text(Lib::txt_Name);
        p.num(Lib::friendJsonIndex);
        p.text(Lib::txt_Password);
        p.add(Lib::from_sns);
        break;
    case 146:
        Lib::from_sns = "0";
        // With no picture chosen, number 1 is taken, and Lib::HeadImgTemp is rewritten to agree
        // with it. The request itself carries only the name, so there is no id to check.
        if (Lib::friendJsonIndex == -1) Lib::friendJsonIndex = 1;
        Lib::HeadImgTemp = Lib::getStr(Lib::friendJsonIndex);
        stepCount = 4;
        engine::log("HeadImgTemp==%s", Lib::HeadImgTemp.c_str());
        p.text(Lib::txt_Name);
        engine::log("dddu==%s", path.c_str());
        break;
    case 148:
        if (Lib::friendJsonIndex == -1) Lib::friendJsonIndex = Lib::leadingInt(Lib::HeadImg);
        p.id(Lib::myUid);
        p.num(Lib::friendJsonIndex);
        break;
    case 150:
        p.id(Lib::myUid);
        p.json(Lib::to_jsonUser);
        // A full copy, so that changes made to Lib::to_jsonUser while the request is in flight do
        // not alter the record of what was sent.
        sentUser_ = Lib::to_jsonUser;
        break;
    case 154:
        p.id(Lib::myUid);
        p.num(friendUid);
        break;
    case 159:
        p.id(Lib::myUid);
        p.batch(Lib::to_jsonDockBUild, dockEntrySendable);
        engine::log("url==%s", path.c_str());
        break;
    case 160:
        p.id(Lib::myUid);
        // Lib::HeadImgTemp is sent as an id here, so anything but digits in it stops the request.
        p.id(Lib::HeadImgTemp);
        p.json(Lib::to_json);
        engine::log("urljson==%s", path.c_str());
        break;
    case 162:
        p.id(Lib::myUid);
        p.json(Lib::to_jsonbuyShip);
        engine::log("urlship==%s", path.c_str());
        break;
    case 164:
        // Goes out under Lib::uid, as kinds 190, 191 and 230 do, where the other kinds with a user
        // id use Lib::myUid.
        p.id(Lib::uid);
        p.batch(Lib::to_jsonShipStart);
        engine::log("urlshipstart==%s", path.c_str());
        break;
    case 167:
        p.id(Lib::myUid);
        engine::log("urlshipstart==%s", path.c_str());
        break;
    case 168:
    case 169:
        p.id(Lib::myUid);
        engine::log("urlSTATE_MSGFRIEND==%s", path.c_str());
        break;
    case 177:
        p.id(Lib::myUid);
        // The encoding turns a typed '/' into "%2f", so the text cannot split into further
        // parameters.
        p.text(myFriend::searchText);
        break;
    case 178:
    case 180:
        p.id(Lib::myUid);
        p.num(friendUid);
        p.text(Lib::txt);
        break;
    case 179:
        engine::log("Lib::messageTimes==%s", Lib::messageTimes.c_str());
        // An empty time would leave the last parameter blank, so "0" is sent and also kept in
        // Lib::messageTimes.
        if (Lib::messageTimes.empty()) Lib::messageTimes = "0";
        p.id(Lib::myUid);
        // The server's own time text, encoded like a user text.
        p.text(Lib::messageTimes);
        break;
    case 181:
        p.id(Lib::myUid);
        p.num(friendUid);
        p.text(Lib::txt);
        p.num(Lib::typeIndex);
        p.num(Lib::objIndex);
        p.num(Lib::money);
        p.num(Lib::moneyType);
        break;
    case 182: p.id(Lib::jsonText(Lib::jsonElement(Lib::jsonMessage, Lib::select0), "id")); break;
    case 189:
        p.id(Lib::myUid);
        p.num(object->routeId);
        p.num(Lib::dGold);
        p.num(object->uid);
        p.num(object->u_to);
        engine::log("STATE_RO5UTESPEED==%s", path.c_str());
        break;
    case 190:
        p.id(Lib::uid);
        p.batch(Lib::to_jsonRouteIncome);
        engine::log("urlSTATE_ROUTEINCOM==%s", path.c_str());
        break;
    case 191:
        p.id(Lib::uid);
        p.batch(Lib::to_jsonBuildIncom);
        engine::log("STATE_BUILDINCOM==%s", path.c_str());
        break;
    case 192:
        p.id(Lib::myUid);
        p.json(Lib::to_jsonBuildEdit);
        break;
    case 193:
        engine::log("MyMap::instance->selItem->idAuto==%d", object->idAuto);
        p.id(Lib::myUid);
        p.num(object->idAuto);
        p.num(areaId());
        p.num(buildExpShown());
        p.num(object->lv);
        break;
    // Kind 196 differs from 194 and 197 only by this log line.
    case 196: engine::log("speed1111"); [[fallthrough]];
    case 194:
    case 197:
        p.id(Lib::myUid);
        p.num(object->idAuto);
        p.num(Lib::dGold);
        break;
    case 195: buildSale(p, object); break;
    case 202:
    case 204:
        p.id(Lib::myUid);
        p.num(Lib::select0);
        p.num(Lib::select1);
        break;
    case 205:
    case 207:
    case 258:
    case 260:
        // A queued 207 finds its courier by server id, because its index may have changed since.
        // If the courier is gone, courierById gives -1 and the request is refused; with courierId
        // at -1, Lib::jsonIndex is used.
        if (!courierUpgrade(p, kind,
                            kind == 207 && courierId >= 0 ? Loading::courierById(courierId)
                                                          : Lib::jsonIndex))
            return false;
        if (kind == 258) engine::log("-----buman1--11--%s-", path.c_str());
        break;
    case 206:
        p.id(Lib::myUid);
        p.num(Lib::select0);
        p.num(Lib::sliverSaleShip);
        break;
    case 209: dockPaint(p, object); break;
    case 213:
        p.id(Lib::myUid);
        p.num(Lib::objIndex);
        break;
    case 216:
    case 217:
        p.id(Lib::myUid);
        p.num(Lib::select1);
        break;
    case 218:
        if (!unlockArea(p)) return false;
        break;
    case 221:
        if (!useItem(path, p)) return false;
        break;
    case 222:
        p.id(Lib::myUid);
        p.num(Lib::select1);
        p.num(Lib::sliver_saleItem);
        break;
    case 226:
    case 233:
    case 242:
    case 243: p.id(Lib::myUid); break;
    case 227:
        p.id(Lib::myUid);
        p.num(Lib::dGold);
        break;
    case 228:
        // The marks stay until an answer confirms them (Loading::answerReadMarks);
        // marks that can never be sent are dropped instead of blocking the rest.
        if (!isServerIdList(Lib::readId)) {
            Lib::readId.clear();
            p.fail();
        }
        p.add(Lib::readId);
        break;
    case 230: p.id(Lib::uid); break;
    case 234:
    case 235:
    case 236:
    case 237:
    case 238:
    case 239:
    case 240:
    case 241:
        for (const RankingTab& tab : kRankingTabs) {
            if (tab.kind != kind) continue;
            p.id(Lib::myUid);
            p.add(tab.scope);
            p.add(tab.ranking);
        }
        break;
    case 245: engine::log("Lib::huodongId==%s", Lib::huodongId.c_str()); [[fallthrough]];
    case 244:
        p.id(Lib::myUid);
        p.id(Lib::huodongId);
        break;
    case 246:
        p.id(Lib::myUid);
        p.add("11");
        break;
    case 259:
        p.id(Lib::myUid);
        // Sends the amount missing up to the maximum: 100 at most and 30 held send 70. The
        // subtraction is done in long long and clamped.
        p.num(clampToInt(static_cast<long long>(Lib::ustone_max) - Lib::ustone));
        p.num(myShip::tempbuman2);
        break;
    default: break;
    }
    // Missing targets have already returned false above; what is left to report here is an id that
    // failed its check or a rejected list of read marks.
    return p.ok();
}
