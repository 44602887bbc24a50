// The city build's indexed lookups against the scans they stand for: the
// same entry (the first of its key) for every key, whatever type the key's
// member has.
#include "map/DockLookup.h"

#include "core/Lib.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

Json::Value parsed(const char* text) {
    Json::Value value;
    std::istringstream in(text);
    in >> value;
    return value;
}

// The first object entry whose key reads as the number, as the build once scanned.
const Json::Value* scan(const Json::Value& array, const char* key, int value) {
    for (int i = 0; i < Lib::jsonSize(array); ++i) {
        const Json::Value& entry = Lib::jsonElement(array, i);
        if (entry.isObject() && Lib::jsonInt(entry, key) == value) return &entry;
    }
    return nullptr;
}

class DockLookupTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (Json::Value* list :
             {&Lib::jsonDock, &Lib::jsonRoute, &Lib::jsonIship, &Lib::jsonFriend, &Lib::jsonShop})
            *list = Json::Value();
    }
};

// Keys as numbers, texts, reals, out of range, missing, twice, and entries
// that are no objects.
const char* const kList = R"([
    {"k": 5, "n": "a"}, {"k": "5", "n": "b"}, {"k": 6.0, "n": "c"}, {"k": "7", "n": "d"},
    {"k": 4294967301, "n": "e"}, 7, null, {"n": "f"}, {"k": -3, "n": "g"},
    {"k": 9, "n": "h"}, {"k": 9, "n": "i"}, {"k": true, "n": "j"}, {"k": "x", "n": "k"},
    {"k": 2147483648, "n": "l"}, {"k": -2147483648, "n": "m"}
])";
const int kKeys[] = {5, 6, 7, 9, -3, 0, 1, 2, 8, 2147483647, -2147483648, 42};

TEST_F(DockLookupTest, EachLookupFindsWhatTheScanFinds) {
    const Json::Value list = parsed(kList);
    const std::string text = Json::FastWriter().write(list);
    for (const char* key : {"dockId", "id", "objId", "uid"}) {
        std::string renamed = text;
        for (std::size_t at; (at = renamed.find("\"k\"")) != std::string::npos;)
            renamed.replace(at, 3, std::string("\"") + key + "\"");
        const Json::Value keyed = parsed(renamed.c_str());
        if (std::string(key) == "dockId") Lib::jsonDock = keyed;
        if (std::string(key) == "id") Lib::jsonRoute = Lib::jsonIship = keyed;
        if (std::string(key) == "objId") Lib::jsonShop["shipshops"] = keyed;
        if (std::string(key) == "uid") Lib::jsonFriend = keyed;
    }
    const DockLookup lookup;
    ASSERT_EQ(DockLookup::current(), &lookup);
    for (int k : kKeys) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lookup.dock(k), scan(Lib::jsonDock, "dockId", k));
        EXPECT_EQ(lookup.route(k), scan(Lib::jsonRoute, "id", k));
        EXPECT_EQ(lookup.shipType(k), scan(Lib::jsonShop["shipshops"], "objId", k));
        const Json::Value* courier = scan(Lib::jsonIship, "id", k);
        const int index = lookup.courierIndex(k);
        EXPECT_EQ(index < 0 ? nullptr : &Lib::jsonElement(Lib::jsonIship, index), courier);
        EXPECT_EQ(lookup.friendOf(k), Lib::findJsonValue(Lib::jsonFriend, "uid", k));
    }
    EXPECT_EQ(Lib::jsonText(lookup.friendOf(9), "n"), "h"); // the first of two
    EXPECT_TRUE(lookup.friendOf(42).isNull());
}

TEST_F(DockLookupTest, TheNewestLivingLookupIsCurrent) {
    EXPECT_EQ(DockLookup::current(), nullptr);
    {
        const DockLookup outer;
        {
            const DockLookup inner;
            EXPECT_EQ(DockLookup::current(), &inner);
        }
        EXPECT_EQ(DockLookup::current(), &outer);
    }
    EXPECT_EQ(DockLookup::current(), nullptr);
}

} // namespace
