// The player's record on the server: what each request changes in it, the
// answers read from it, and the file that keeps the records across runs.
#include "tests/server/SampleCity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

namespace testserver {

namespace {

// Carries out requests on JSON records held in memory. changeRecord picks a branch by the first
// path part, and the small helpers before it read parts and members leniently, so that a missing
// or malformed number counts as 0. Entries are found with where and changed in place, and the
// answer is "ok", an id or a JSON text. New objects and mails share one rising id counter.
// changeRecord itself neither locks nor saves; keepIn locks and calls load, which merges the file
// into the same members that save writes out.
std::string param(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? parts[i] : "";
}

// A missing part, a text without leading digits and a number too large for an int give 0, so a
// caller cannot tell them from a sent 0. std::stoi stops at the first other character: "12ab"
// gives 12.
int number(const std::vector<std::string>& parts, std::size_t i) {
    const std::string text = param(parts, i);
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Accepts a number sent as text as well: "12" gives 12, and 2.7 is cut to 2. A missing member
// reads as null and gives 0, as does a value that is no object.
int intOf(const Json::Value& object, const char* key) {
    const Json::Value& v = object.isObject() ? object[key] : Json::Value::nullSingleton();
    if (v.isIntegral()) return v.asInt();
    if (v.isString()) {
        try {
            return std::stoi(v.asString());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return v.isNumeric() ? static_cast<int>(v.asDouble()) : 0;
}

// The first element of an array whose member equals the value; null when none.
Json::Value* where(Json::Value& array, const char* key, int value) {
    // A member the record lacks arrives here as null, not as an array, and counts as nothing
    // found.
    if (!array.isArray()) return nullptr;
    // The pointer leads into the array, so that writing through it changes the record. An entry
    // without the key reads as 0 and therefore matches a search for 0.
    for (Json::Value& entry : array)
        if (entry.isObject() && intOf(entry, key) == value) return &entry;
    return nullptr;
}

// Drops every match, not just the first, and keeps entries that are no objects. The array is
// replaced as a whole, so a pointer that where returned earlier must not be used afterwards.
void removeWhere(Json::Value& array, const char* key, int value) {
    if (!array.isArray()) return;
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& entry : array)
        if (!entry.isObject() || intOf(entry, key) != value) kept.append(entry);
    array = kept;
}

// A missing member starts from 0, and a number held as text becomes an int. The result has no
// lower limit.
void add(Json::Value& user, const char* key, int change) { user[key] = intOf(user, key) + change; }

// Gold a request paid, never below nothing.
void pay(Json::Value& city, int gold) {
    // The sum is checked, not the balance: a negative sum is skipped and cannot add gold, but 5
    // gold less 8 leaves -3.
    if (gold > 0) add(city["user"], "gold", -gold);
}

// An offer's list price, in gold or in silver by its money type.
void payOffer(Json::Value& city, const Json::Value& offer) {
    // Money type 1 takes silver; another value, or none, takes gold. The record's key for silver
    // is spelled "sliver" and has to stay so.
    const int price = intOf(offer, "price");
    if (intOf(offer, "moneyType") == 1)
        add(city["user"], "sliver", -price);
    else
        pay(city, price);
}

// Every copy of a route: the cities at both of its ends hold one.
void eachRoute(std::map<std::string, Json::Value>& cities, int routeId,
               const std::function<void(Json::Value&, Json::Value&)>& change) {
    // The copies are separate JSON values that share an id. Changing one alone would leave the
    // city at the other end showing the old state.
    for (auto& entry : cities)
        if (Json::Value* route = where(entry.second["route"], "id", routeId))
            change(entry.second, *route);
}

// The members that upuser may overwrite; others in its JSON, such as "vip", are ignored.
const char* const kUserMembers[] = {"gold", "sliver", "oil", "exp", "lv", "ustone"};

} // namespace

// The server's local time as a mail shows when it was sent.
std::string SampleCity::timeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

namespace {} // namespace

// One counter serves all kinds of object, so an id made here names one thing across them. Mail
// depends on the rising order: getmessage takes a larger id to be a newer mail.
int SampleCity::newId() { return nextObjectId_++; }

// Needs at least one part, since the first is read unchecked. A request whose target is not found
// still counts as handled: it changes what it can and returns true.
bool SampleCity::changeRecord(const std::vector<std::string>& parts, std::string* answer) {
    const std::string& head = parts[0];
    const std::string uid = param(parts, 1);
    // Parsed afresh for each call and not const, because where takes a value it could change.
    // Nothing written here would outlast the call.
    Json::Value shopDoc = parseText(shop());
    if (head == "upuser") {
        // The values sent replace the old ones rather than adding to them, and members left out
        // stay as they are: {"gold":"50"} sets gold to the number 50 and touches nothing else.
        Json::Value& user = cityOf(uid)["user"];
        const Json::Value values = parseText(param(parts, 2));
        for (const char* key : kUserMembers)
            if (values.isMember(key)) user[key] = intOf(values, key);
        *answer = "ok";
    } else if (head == "getuserinfo") {
        const Json::Value& user = cityOf(uid)["user"];
        Json::Value info(Json::objectValue);
        info["sliver"] = intOf(user, "sliver");
        info["exp"] = intOf(user, "exp");
        *answer = compactText(info);
    } else if (head == "createdock") {
        Json::Value& city = cityOf(uid);
        // Matched by "dockId", while the other dock requests go by "id". A text that is no JSON
        // parses to null, and the loop then has no rounds.
        for (const Json::Value& entry : parseText(param(parts, 2))) {
            // State 0 alone moves to 4. A dock in another state keeps it and just takes the new
            // times, so a repeated request does not set it back.
            if (Json::Value* dock = where(city["dock"], "dockId", intOf(entry, "dockId"))) {
                if (intOf(*dock, "state") == 0) (*dock)["state"] = 4;
                (*dock)["times"] = intOf(entry, "times");
            }
        }
        *answer = "ok";
    } else if (head == "dock_accelerate") {
        Json::Value& city = cityOf(uid);
        if (Json::Value* dock = where(city["dock"], "id", number(parts, 2))) {
            (*dock)["state"] = 1;
            (*dock)["times"] = 0;
        }
        // The sum comes from the path and is taken even when no dock matched.
        pay(city, number(parts, 3));
        *answer = "ok";
    } else if (head == "createroute") {
        Json::Value& city = cityOf(uid);
        // Part 3 holds the route as JSON. Just the members listed below are copied from it, each
        // as an int, with 0 for one left out.
        const Json::Value asked = parseText(param(parts, 3));
        Json::Value route(Json::objectValue);
        route["id"] = newId();
        route["state"] = 0;
        for (const char* key : {"shipId", "sid", "u_to", "endtime", "formScenceId", "passenger",
                                "oil", "income", "exp", "dockId", "lv", "drawId"})
            route[key] = intOf(asked, key);
        // The owner and the start come from the path, not from the JSON sent.
        route["uid"] = number(parts, 1);
        route["u_from"] = number(parts, 1);
        route["times"] = 0;
        route["toScenceId"] = 0;
        // The sender's dock is the one the request names and gets state 2. A dock id that is not
        // found does not stop the route from being made.
        if (Json::Value* dock = where(city["dock"], "id", intOf(asked, "dockId"))) {
            (*dock)["routeId"] = route["id"];
            (*dock)["state"] = 2;
        }
        if (Json::Value* courier = where(city["iship"], "id", intOf(asked, "sid")))
            (*courier)["state"] = 1;
        const std::string partner = std::to_string(intOf(asked, "u_to"));
        if (Json::Value* row = where(city["ifriends"], "uid", intOf(asked, "u_to")))
            add(*row, "dockNum", -1);
        // This may add a record to cities_. A std::map leaves its other entries in place, so the
        // reference to the sender's city stays good.
        Json::Value& other = cityOf(partner);
        // A routeId of -1 marks a dock without a route; cancelRoute writes it back. The first such
        // dock at the partner's end takes the route, with state 3. When none is free, the route is
        // still stored in both cities.
        if (Json::Value* dock = where(other["dock"], "routeId", -1)) {
            (*dock)["routeId"] = route["id"];
            (*dock)["state"] = 3;
        }
        // append stores a copy, so the route has to be complete by now. From here on the two
        // copies are kept alike by eachRoute.
        city["route"].append(route);
        other["route"].append(route);
        *answer = compactText(route);
    } else if (head == "shipstart") {
        for (const Json::Value& entry : parseText(param(parts, 2)))
            eachRoute(cities_, intOf(entry, "routeId"), [&](Json::Value&, Json::Value& route) {
                // State 1 is a route under way. Ends that the entry does not send keep their old
                // values.
                route["state"] = 1;
                route["times"] = intOf(entry, "times");
                // A trip home runs the route the other way: its ends as sent.
                for (const char* key : {"u_from", "u_to", "formScenceId", "toScenceId"})
                    if (entry.isMember(key)) route[key] = intOf(entry, key);
            });
        *answer = "ok";
    } else if (head == "route_accelerate") {
        // Brings the route to its end at once: with an endtime of 60, times becomes 60000. State 2
        // is the one shipincome asks for.
        eachRoute(cities_, number(parts, 2), [](Json::Value&, Json::Value& route) {
            route["state"] = 2;
            route["times"] = intOf(route, "endtime") * 1000;
        });
        pay(cityOf(uid), number(parts, 3));
        *answer = "ok";
    } else if (head == "shipincome") {
        // Collected at the far end the courier waits there; at home it is
        // ready for the next trip.
        for (const Json::Value& entry : parseText(param(parts, 2)))
            eachRoute(cities_, intOf(entry, "routeId"), [&](Json::Value&, Json::Value& route) {
                // A route that has not arrived, or was collected before, is left alone, so sending
                // the same collection twice changes nothing more.
                if (intOf(route, "state") != 2) return;
                route["state"] = intOf(route, "u_to") == number(parts, 1) ? 5 : 0;
                route["times"] = 0;
            });
        *answer = "ok";
    } else if (head == "cancelRoute") {
        const int routeId = number(parts, 2);
        // Goes through the cities itself rather than by eachRoute, because the route has to leave
        // the array, and docks and couriers are looked up apart from it.
        for (auto& entry : cities_) {
            Json::Value& city = entry.second;
            removeWhere(city["route"], "id", routeId);
            // Back to -1, which lets createroute give this dock to another route.
            if (Json::Value* dock = where(city["dock"], "routeId", routeId)) {
                (*dock)["routeId"] = -1;
                (*dock)["state"] = 1;
            }
            if (Json::Value* courier = where(city["iship"], "id", number(parts, 3)))
                (*courier)["state"] = 0;
        }
        *answer = "ok";
    } else if (head == "buyBuild") {
        Json::Value& city = cityOf(uid);
        // The id is drawn before the plot is looked up, so the request gets a fresh id in its
        // answer even when no plot matches.
        const int id = newId();
        // The plot's entry takes the new id in place of its old one. Later requests must use the
        // id answered here; the old one no longer finds the plot.
        if (Json::Value* plot = where(city["mapinfo_user"], "id", number(parts, 4))) {
            (*plot)["id"] = id;
            (*plot)["objId"] = number(parts, 5);
            (*plot)["types"] = number(parts, 6);
            (*plot)["state"] = 1;
            (*plot)["level"] = 1;
            (*plot)["times"] = 0;
            // The offer's times are multiplied by 1000: 30 gives a maxTime of 30000. The price is
            // charged just when both the plot and the offer exist.
            if (Json::Value* row = where(shopDoc["buildshops"], "objId", number(parts, 5))) {
                (*plot)["maxTime"] = intOf(*row, "times") * 1000;
                payOffer(city, *row);
            }
        }
        if (Json::Value* area = where(city["scence"], "id", number(parts, 2)))
            (*area)["buidExp"] = number(parts, 3);
        *answer = std::to_string(id);
    } else if (head == "building_accelerate" || head == "build_accelerate") {
        Json::Value& city = cityOf(uid);
        if (Json::Value* building = where(city["mapinfo_user"], "id", number(parts, 2))) {
            // The two names differ by a few letters but not in meaning alone: "build_accelerate"
            // jumps to the end, state 3 with times at maxTime, and "building_accelerate" goes to
            // state 2 with times at 0.
            const bool built = head == "build_accelerate";
            (*building)["state"] = built ? 3 : 2;
            (*building)["times"] = built ? intOf(*building, "maxTime") : 0;
        }
        pay(city, number(parts, 3));
        *answer = "ok";
    } else if (head == "buildincome") {
        // Restarts each building named, with the same state and times that building_accelerate
        // leaves. No money is added here.
        Json::Value& city = cityOf(uid);
        for (const Json::Value& entry : parseText(param(parts, 2)))
            if (Json::Value* building = where(city["mapinfo_user"], "id", intOf(entry, "id"))) {
                (*building)["state"] = 2;
                (*building)["times"] = 0;
            }
        *answer = "ok";
    } else if (head == "build_up") {
        // Stores one more than the level sent: 3 gives 4. Repeating the request gives 4 again, not
        // 5.
        if (Json::Value* building = where(cityOf(uid)["mapinfo_user"], "id", number(parts, 2)))
            (*building)["level"] = number(parts, 5) + 1;
        *answer = "ok";
    } else if (head == "build_sale") {
        Json::Value& city = cityOf(uid);
        // The entry stays in the array under its id, marked with -1, so that buyBuild can find the
        // plot again by that id.
        if (Json::Value* building = where(city["mapinfo_user"], "id", number(parts, 2))) {
            (*building)["objId"] = -1;
            (*building)["types"] = -1;
            (*building)["state"] = -1;
            (*building)["level"] = 0;
        }
        if (Json::Value* area = where(city["scence"], "id", number(parts, 3)))
            (*area)["buidExp"] = number(parts, 4);
        add(city["user"], "sliver", number(parts, 5));
        *answer = "ok";
    } else if (head == "build_edit") {
        // Unlike upuser, this writes all three members whether sent or not: one left out becomes
        // 0, so the request has to carry each of them.
        const Json::Value moved = parseText(param(parts, 2));
        if (Json::Value* building = where(cityOf(uid)["mapinfo_user"], "id", intOf(moved, "id")))
            for (const char* key : {"x", "y", "scal"}) (*building)[key] = intOf(moved, key);
        *answer = "ok";
    } else if (head == "buy") {
        Json::Value& city = cityOf(uid);
        const Json::Value asked = parseText(param(parts, 2));
        Json::Value courier(Json::objectValue);
        courier["id"] = newId();
        courier["objId"] = intOf(asked, "objId");
        courier["drawId"] = 0;
        courier["exp"] = 0;
        courier["lv"] = 1;
        courier["state"] = 0;
        courier["speed"] = 0;
        // Speed and price come from the shop's offer. Without a matching offer the courier is
        // still added, with speed 0 and no charge.
        if (Json::Value* row = where(shopDoc["shipshops"], "objId", intOf(asked, "objId"))) {
            courier["speed"] = intOf(*row, "speed");
            payOffer(city, *row);
        }
        city["iship"].append(courier);
        *answer = compactText(courier);
    } else if (head == "buystuff") {
        Json::Value& city = cityOf(uid);
        const int objId = number(parts, 2);
        if (Json::Value* row = where(shopDoc["stuffs"], "objId", objId)) payOffer(city, *row);
        if (objId == -100) {
            // The VIP card bought from its panel counts at once.
            add(city["user"], "vip", 1);
            *answer = "ok";
        } else {
            // One bag entry stands for all pieces of an objId. The first purchase makes it with
            // count 0, and the shared step below raises it to 1; a second finds it, makes it 2 and
            // answers the same id.
            Json::Value& bag = city["bag_user"];
            Json::Value* held = where(bag, "objId", objId);
            if (!held) {
                Json::Value entry(Json::objectValue);
                entry["id"] = newId();
                entry["objId"] = objId;
                entry["count"] = 0;
                entry["stuffType"] = 7;
                if (Json::Value* row = where(shopDoc["stuffs"], "objId", objId)) {
                    entry["name"] = (*row)["stuffname"];
                    entry["description"] = (*row)["description"];
                }
                // append returns the stored element. Pointing at the local entry instead would
                // count up a copy that is lost with the block.
                held = &bag.append(entry);
            }
            add(*held, "count", 1);
            *answer = std::to_string(intOf(*held, "id"));
        }
    } else if (head == "usestuff" || head == "sellstuff") {
        Json::Value& city = cityOf(uid);
        // Part 2 is the bag entry's own id, as buystuff answered it, not the objId.
        if (Json::Value* held = where(city["bag_user"], "id", number(parts, 2))) {
            add(*held, "count", -1);
            // An entry leaves the bag with its last piece. held points into the old array and must
            // not be used after this.
            if (intOf(*held, "count") <= 0) removeWhere(city["bag_user"], "id", number(parts, 2));
        }
        if (head == "sellstuff") add(city["user"], "sliver", number(parts, 3));
        *answer = "ok";
    } else if (head == "buyoil" || head == "buysliver") {
        Json::Value& city = cityOf(uid);
        const bool food = head == "buyoil";
        // The pack by its offer id; food is paid in silver, silver in gold.
        if (Json::Value* row =
                where(shopDoc[food ? "oilshops" : "slivershops"], "id", number(parts, 2))) {
            Json::Value& user = city["user"];
            if (food) {
                // The bonus is added on top: an oil of 100 with a dOil of 20 gives 120. Amount and
                // price are read from the offer, so an unknown pack changes nothing.
                add(user, "oil", intOf(*row, "oil") + intOf(*row, "dOil"));
                add(user, "sliver", -intOf(*row, "sliver"));
            } else {
                add(user, "sliver", intOf(*row, "sliver") + intOf(*row, "dSliver"));
                pay(city, intOf(*row, "gold"));
            }
        }
        *answer = "ok";
    } else if (head == "buystone") {
        Json::Value& city = cityOf(uid);
        // Here the number of stones and their price both come from the path, not from the shop.
        add(city["user"], "ustone", number(parts, 2));
        pay(city, number(parts, 3));
        *answer = "ok";
    } else if (head == "unLockScence") {
        Json::Value& city = cityOf(uid);
        // The area and the offer have separate ids, and each is looked up without regard to
        // whether the other was found.
        if (Json::Value* area = where(city["scence"], "id", number(parts, 2)))
            (*area)["isLock"] = 0;
        if (Json::Value* row = where(shopDoc["expandshops"], "id", number(parts, 3)))
            payOffer(city, *row);
        *answer = "ok";
    } else if (head == "upgradeship") {
        // User, courier, its new experience (the record's "exp") and level,
        // the gold and the stones spent.
        Json::Value& city = cityOf(uid);
        // Experience and level are final values that replace the old ones; the costs after them
        // are amounts to subtract.
        if (Json::Value* courier = where(city["iship"], "id", number(parts, 2))) {
            (*courier)["exp"] = number(parts, 3);
            (*courier)["lv"] = number(parts, 4);
        }
        pay(city, number(parts, 5));
        // Skips zero and negative numbers, as pay does for gold, so that this cannot add stones.
        if (number(parts, 6) > 0) add(city["user"], "ustone", -number(parts, 6));
        *answer = "ok";
    } else if (head == "updateroute") {
        // Route, its courier's level, its paint.
        eachRoute(cities_, number(parts, 1), [&](Json::Value&, Json::Value& route) {
            // This path names no user: its first part is the route id, which is why both copies
            // are sought through all cities.
            route["lv"] = number(parts, 2);
            route["drawId"] = number(parts, 3);
        });
        *answer = "ok";
    } else if (head == "sellship") {
        Json::Value& city = cityOf(uid);
        removeWhere(city["iship"], "id", number(parts, 2));
        add(city["user"], "sliver", number(parts, 3));
        *answer = "ok";
    } else if (head == "editheadimg") {
        cityOf(uid)["user"]["headimg"] = param(parts, 2);
        *answer = "ok";
    } else if (head == "delfriend") {
        // One-sided: the other player's own list keeps its entry.
        removeWhere(cityOf(uid)["ifriends"], "uid", number(parts, 2));
        *answer = "ok";
    } else if (head == "sendmessage") {
        Json::Value mail(Json::objectValue);
        mail["id"] = newId();
        mail["send_from"] = number(parts, 1);
        mail["isread"] = false;
        mail["mtype"] = 0;
        mail["content"] = param(parts, 3);
        mail["times"] = timeText();
        Json::Value& box = mail_[param(parts, 2)];
        // A recipient's first mail finds a null box, which becomes an array here.
        if (!box.isArray()) box = Json::Value(Json::arrayValue);
        box.append(mail);
        *answer = "ok";
    } else if (head == "getmessage") {
        // The poll's "times" is the newest mail id it delivered: the next
        // poll, which names it, gets only the mails that came after.
        Json::Value doc = parseText(fixtureMail());
        // The fixture account gets the fixture mail until a box exists for it. count is used
        // because mail_[uid] would create that box by asking.
        if (uid != kUid || mail_.count(uid)) {
            const int after = number(parts, 2);
            // Asking after 30005 with mails 30004 and 30007 delivers just 30007 and answers times
            // "30007". With nothing newer, the number asked comes back unchanged.
            int newest = after;
            Json::Value list(Json::arrayValue);
            for (const Json::Value& mail : mail_[uid]) {
                if (intOf(mail, "id") <= after) continue;
                list.append(mail);
                newest = std::max(newest, intOf(mail, "id"));
            }
            doc["times"] = std::to_string(newest);
            doc["message_list"] = list;
        }
        *answer = compactText(doc);
    } else if (head == "readed") {
        // The mails opened, by id; the path names no user.
        std::stringstream ids(param(parts, 1));
        // Ids stand in one part, split at commas, as in "30004,30007". They come from a single
        // counter, so searching every box does not mark another player's mail.
        for (std::string id; std::getline(ids, id, ',');)
            for (auto& box : mail_)
                if (Json::Value* mail = where(box.second, "id", std::atoi(id.c_str())))
                    (*mail)["isread"] = true;
        *answer = "ok";
    } else if (head == "delmessage") {
        for (auto& box : mail_) removeWhere(box.second, "id", number(parts, 1));
        *answer = "ok";
    } else {
        // The answer is left untouched for a path that is not handled here.
        return false;
    }
    return true;
}

void SampleCity::keepIn(const std::string& file) {
    // Held during load, which takes no lock itself: std::mutex cannot be locked twice by one
    // thread.
    std::lock_guard<std::mutex> lock(mutex_);
    file_ = file;
    load();
}

void SampleCity::load() {
    std::ifstream in(file_);
    // A file that cannot be opened leaves the members as they are, as on a first run.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    const Json::Value kept = parseText(text.str());
    if (!kept.isObject()) return;
    // The larger number wins, so ids handed out before the load are not given again: 20001 here
    // and 20005 in the file continue at 20005.
    nextId_ = std::max(nextId_, intOf(kept, "nextId"));
    nextObjectId_ = std::max(nextObjectId_, intOf(kept, "nextObjectId"));
    for (const Json::Value& name : kept["taken"]) takenNames_.insert(name.asString());
    // The file's entry replaces one held under the same id; other entries in memory stay. A
    // section the file lacks reads as null and adds nothing.
    for (const std::string& id : kept["names"].getMemberNames())
        names_[id] = kept["names"][id].asString();
    for (const std::string& id : kept["passwords"].getMemberNames()) {
        const PasswordHash hash = PasswordHash::fromRecord(kept["passwords"][id]);
        // An empty hash is left out, so that it makes no password entry for the id.
        if (!hash.empty()) passwords_[id] = hash;
    }
    for (const std::string& id : kept["cities"].getMemberNames()) cities_[id] = kept["cities"][id];
    for (const std::string& id : kept["mail"].getMemberNames()) mail_[id] = kept["mail"][id];
}

void SampleCity::save() {
    // Without keepIn the records live in memory alone.
    if (file_.empty()) return;
    Json::Value kept(Json::objectValue);
    kept["nextId"] = nextId_;
    kept["nextObjectId"] = nextObjectId_;
    kept["taken"] = Json::Value(Json::arrayValue);
    for (const std::string& name : takenNames_) kept["taken"].append(name);
    // An empty map leaves its section out of the file, which load accepts.
    for (const auto& name : names_) kept["names"][name.first] = name.second;
    for (const auto& hash : passwords_) kept["passwords"][hash.first] = hash.second.record();
    for (const auto& city : cities_) kept["cities"][city.first] = city.second;
    for (const auto& box : mail_) kept["mail"][box.first] = box.second;
    // Written whole to a side file first: a reader never sees half a record.
    const std::string side = file_ + ".new";
    {
        // The inner block closes the stream, and so flushes the text, before the rename below puts
        // the file in place.
        std::ofstream out(side, std::ios::trunc);
        out << compactText(kept);
    }
    std::rename(side.c_str(), file_.c_str());
}

} // namespace testserver
