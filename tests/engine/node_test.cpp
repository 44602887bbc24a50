/*
 * Adds five children with mixed z values to one parent and checks that it keeps them by ascending
 * z, ties in arrival order.
 */
#include "engine/Director.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

TEST(Node, ChildrenOrderedByZThenArrival) {
    auto* parent = engine::Node::create();
    const int zs[] = {1, 0, 1, -1, 0};
    for (int i = 0; i < 5; ++i) parent->addChild(engine::Node::create(), zs[i], i);
    std::vector<int> tags;
    for (auto* c : parent->getChildren()) tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{3, 1, 4, 0, 2}));
    engine::Director::getInstance()->mainLoop(0);
}
