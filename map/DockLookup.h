// The lists a city build reads once per parking space (the dock list, the
// routes, the couriers, the friends and the courier types), indexed once for
// the whole build, so that a city of any size builds in linear time. Each
// lookup gives the first entry of its key, as a scan from the front would.
#pragma once

#include <json/json.h>

#include <unordered_map>

class DockLookup {
public:
    // Indexes Lib's lists as they stand; they must not change while it lives.
    DockLookup();
    ~DockLookup();
    DockLookup(const DockLookup&) = delete;
    DockLookup& operator=(const DockLookup&) = delete;

    // The newest living lookup, or null outside a build.
    static const DockLookup* current();

    // Entries of the dock list by "dockId", of the routes by "id", of the
    // courier types by "objId"; null when none.
    const Json::Value* dock(int dockId) const;
    const Json::Value* route(int routeId) const;
    const Json::Value* shipType(int objId) const;
    // The index of the courier of that "id" in Lib::jsonIship; -1 when none.
    int courierIndex(int id) const;
    // The friend whose "uid" equals the number (as Lib::findJsonValue
    // compares); the null value when none.
    const Json::Value& friendOf(int uid) const;

private:
    using Index = std::unordered_map<int, const Json::Value*>;
    static const Json::Value* at(const Index& index, int key);

    Index docks_, routes_, shipTypes_, friends_;
    std::unordered_map<int, int> couriers_;
    const DockLookup* outer_;
};
