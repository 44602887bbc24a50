// Map object operations without a server answer: the free-plot test and a
// route turned round.
#include "map/MyMap.h"

#include "engine/base/Ref.h"
#include "map/MySprite.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The two fields that a case sets on its map object; the others keep their defaults.
struct Object {
    int type, state;
};

// Type and state must both match on the same object. {-1, 0} has the ground type but the wrong
// state, and {9, -1} has the state but the wrong type, so neither counts as free.
TEST(ObjectOperations, FreePlotIsAGroundPlotInStateMinusOne) {
    const struct {
        const char* name;
        std::vector<Object> objects;
        bool free;
    } cases[] = {
        {"no objects", {}, false},
        {"every plot built", {{4, 1}, {6, 1}, {-1, 0}}, false},
        {"a sold building's plot", {{4, 1}, {-1, -1}}, true},
        {"a decoration in state -1", {{9, -1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Stage stage; // drains the pool last
        engine::RefPtr<MyMap> map(MyMap::create());
        // The map is given raw pointers, so these references keep the objects alive while it looks
        // through them.
        std::vector<engine::RefPtr<MySprite>> keep;
        for (const Object& o : c.objects) {
            keep.emplace_back(MySprite::create());
            keep.back()->type = o.type;
            keep.back()->state = o.state;
            map->mapObjects.push_back(keep.back().get());
        }
        EXPECT_EQ(map->isHaveDiJi(), c.free);
    }
}

// Each pair of ends holds two different values, so a field that is copied instead of swapped would
// show: uid 1 and u_to 2 must become 2 and 1, not 2 and 2.
TEST(ObjectOperations, RouteTurnedRoundSwapsItsEndsOnly) {
    testsupport::Stage stage; // drains the pool last
    engine::RefPtr<MyMap> map(MyMap::create());
    engine::RefPtr<MySprite> dock(MySprite::create());
    dock->uid = 1;
    dock->u_to = 2;
    dock->u_fromName = "a";
    dock->u_toName = "b";
    dock->u_fromLv = 3;
    dock->u_toLv = 4;
    dock->u_fromHead = "5";
    dock->u_toHead = "6";
    dock->formScenceId = 7;
    dock->toScenceId = 8;
    // The distance is the same in both directions and has no partner, so it must come through
    // unchanged.
    dock->distance = 300;
    map->swtchRoute(dock.get());
    EXPECT_EQ(dock->uid, 2);
    EXPECT_EQ(dock->u_to, 1);
    EXPECT_EQ(dock->u_fromName, "b");
    EXPECT_EQ(dock->u_toName, "a");
    EXPECT_EQ(dock->u_fromLv, 4);
    EXPECT_EQ(dock->u_toLv, 3);
    EXPECT_EQ(dock->u_fromHead, "6");
    EXPECT_EQ(dock->u_toHead, "5");
    EXPECT_EQ(dock->formScenceId, 8);
    EXPECT_EQ(dock->toScenceId, 7);
    EXPECT_EQ(dock->distance, 300);
}

} // namespace
