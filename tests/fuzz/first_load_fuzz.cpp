// The first load's reading of server documents on arbitrary bytes: a city
// answer's documents, the user record, the courier fill and the building
// times take any JSON (or none) without throwing, and the robot friend joins
// the friends only as an object.
#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "net/Loading.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json::Value city;
    Lib::jsonParse(std::string(reinterpret_cast<const char*>(data), size), city);

    Loading::takeCity(city);
    const Json::Value& friends = Lib::jsonMember(city, "ifriends");
    const Json::Value& robot = Lib::jsonElement(Lib::jsonMember(city, "ifriends_robot"), 0);
    const bool joined = robot.isObject() && (friends.isArray() || friends.isNull());
    if (Lib::jsonSize(Lib::jsonFriend) != Lib::jsonSize(friends) + (joined ? 1 : 0)) std::abort();

    // The same document as couriers and as the shop they are completed from.
    Lib::jsonIship = Lib::jsonMember(city, "iship");
    Lib::jsonShop = city;
    Loading::create(-1)->initUser();
    Loading::fillCouriers();
    Loading::takeBuildTimes();
    if (Lib::dockNum < 0 || Lib::shipNum < 0) std::abort();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
