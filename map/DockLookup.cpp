// Building the indexes of a city build's lookups.
#include "map/DockLookup.h"

#include "core/Lib.h"

#include <climits>

namespace {

// Top of a chain of living lookups, linked through outer_.
const DockLookup* newest = nullptr;

// Object entries by the key's value read as Lib::jsonInt reads it; the first
// entry of a value wins.
std::unordered_map<int, const Json::Value*> byInt(const Json::Value& array, const char* key) {
    // The pointers lead into the array itself, so adding or removing entries there can leave them
    // dangling.
    std::unordered_map<int, const Json::Value*> index;
    for (int i = 0; i < Lib::jsonSize(array); ++i) {
        const Json::Value& entry = Lib::jsonElement(array, i);
        // emplace leaves a key that is already present alone; assigning through index[key] would
        // make the last entry win.
        if (entry.isObject()) index.emplace(Lib::jsonInt(entry, key), &entry);
    }
    return index;
}

} // namespace

// outer_ takes the previous lookup here, before the body overwrites newest.
DockLookup::DockLookup()
    : docks_(byInt(Lib::jsonDock, "dockId")), routes_(byInt(Lib::jsonRoute, "id")),
      shipTypes_(byInt(Lib::jsonMember(Lib::jsonShop, "shipshops"), "objId")), outer_(newest) {
    for (int i = 0; i < Lib::jsonSize(Lib::jsonIship); ++i) {
        const Json::Value& courier = Lib::jsonElement(Lib::jsonIship, i);
        // Entries that are not objects are skipped but still counted, so i stays the true row of
        // Lib::jsonIship.
        if (courier.isObject()) couriers_.emplace(Lib::jsonInt(courier, "id"), i);
    }
    // Lib::findJsonValue compares with Json::Value(int): equal only to an
    // int-typed member of the same value.
    const Json::Value& friends = Lib::jsonFriend;
    if (friends.isArray()) {
        for (Json::ArrayIndex i = 0; i < friends.size(); ++i) {
            const Json::Value& uid = Lib::jsonMember(friends[i], "uid");
            if (uid.type() != Json::intValue) continue;
            const Json::Int64 n = uid.asInt64();
            // The range is tested before the cast: 3000000000 is left out instead of wrapping to
            // -1294967296 and matching another uid.
            if (n >= INT_MIN && n <= INT_MAX) friends_.emplace(static_cast<int>(n), &friends[i]);
        }
    }
    // Set last, so current() never gives a lookup whose indexes are half built.
    newest = this;
}

// Lookups must end in the reverse order of their creation. If the outer one went first, the inner
// one would later put a dead pointer back.
DockLookup::~DockLookup() { newest = outer_; }

const DockLookup* DockLookup::current() { return newest; }

// find is used because operator[] would insert an entry for each unknown key and cannot be called
// on a const map.
const Json::Value* DockLookup::at(const Index& index, int key) {
    auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

const Json::Value* DockLookup::dock(int dockId) const { return at(docks_, dockId); }
const Json::Value* DockLookup::route(int routeId) const { return at(routes_, routeId); }
const Json::Value* DockLookup::shipType(int objId) const { return at(shipTypes_, objId); }

int DockLookup::courierIndex(int id) const {
    auto found = couriers_.find(id);
    return found == couriers_.end() ? -1 : found->second;
}

// The fallback is the library's shared null value, so the returned reference stays valid even when
// no friend matches.
const Json::Value& DockLookup::friendOf(int uid) const {
    const Json::Value* found = at(friends_, uid);
    return found ? *found : Json::Value::nullSingleton();
}
