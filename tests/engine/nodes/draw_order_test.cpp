// Drawing order and clipping: children with z < 0 are drawn before their
// parent, the rest after it, and the scissor record shows which clip box was
// on while each node drew.
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/platform/Scissor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::Scissor;

namespace {

// Shared by all probes and filled in call order; SetUp empties it, so names drawn in one test
// don't show up in the next.
std::vector<std::string> g_drawn;

std::string describe(const Scissor::Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
}

// Notes its name, and the clip box when the scissor test is on, as it draws.
class Probe : public Node {
public:
    // The new probe's own reference goes to the autorelease pool, so one that is neither added to
    // a parent nor retained lasts only until the pool drains.
    static Probe* create(const std::string& name) {
        auto* p = new Probe();
        p->name_ = name;
        p->autorelease();
        return p;
    }
    void draw() override {
        g_drawn.push_back(Scissor::isEnabled() ? name_ + " in " + describe(Scissor::currentBox())
                                               : name_);
    }

protected:
    std::string name_;
};

// Clips its children of z >= 0 to a fixed box, the way a scrolling list does.
class Clip : public Probe {
public:
    static Clip* create() {
        auto* c = new Clip();
        c->name_ = "clip";
        c->autorelease();
        return c;
    }
    // One index runs through both loops, which works only because the children are kept in
    // ascending z: the first loop stops at the first z of 0 or more, and the second goes on from
    // there. The clip's own draw comes before the scissor is enabled, so it is noted without a
    // box.
    void visit() override {
        std::size_t i = 0;
        const auto& children = getChildren();
        for (; i < children.size() && children[i]->getZOrder() < 0; ++i) children[i]->visit();
        draw();
        Scissor::enable();
        Scissor::box(10, 20, 300, 200);
        for (; i < children.size(); ++i) children[i]->visit();
        Scissor::disable();
    }
};

class DrawOrder : public ::testing::Test {
protected:
    void SetUp() override {
        g_drawn.clear();
        Scissor::reset();
    }
    void TearDown() override {
        engine::AutoreleasePool::instance().drain();
        Scissor::reset();
    }
};

} // namespace

TEST_F(DrawOrder, NegativeZChildrenDrawBeforeTheirParent) {
    Probe* parent = Probe::create("parent");
    struct Child {
        const char* name;
        int z;
    };
    const Child children[] = {{"c1", 1}, {"n1", -1}, {"c0", 0}, {"n2", -2}, {"n1b", -1}};
    for (const Child& c : children) parent->addChild(Probe::create(c.name), c.z);
    // n1 must be fetched before "hidden" goes in. The order here is n2, n1, n1b, c0, c1, so index
    // 1 is n1; the later child at z -3 takes index 0 and would shift n1 to index 2.
    Node* n1 = parent->getChildren()[1];
    n1->addChild(Probe::create("n1.under"), -1);
    n1->addChild(Probe::create("n1.over"), 1);
    Probe* hidden = Probe::create("hidden");
    hidden->addChild(Probe::create("hidden.child"));
    hidden->setVisible(false);
    // At z -3 this subtree would be drawn first, so its absence from the list shows that an
    // invisible node keeps its children from drawing too.
    parent->addChild(hidden, -3);

    parent->visit();
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"n2", "n1.under", "n1", "n1.over", "n1b", "parent",
                                                 "c0", "c1"}));
}

TEST_F(DrawOrder, ScissorRecordShowsTheBoxWhileChildrenDraw) {
    Clip* clip = Clip::create();
    clip->addChild(Probe::create("under"), -1);
    Probe* row = Probe::create("row");
    // A grandchild shows that the box stays on through the nested visit, not just for the clip's
    // direct children.
    row->addChild(Probe::create("row.child"));
    clip->addChild(row, 0);

    clip->visit();
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"under", "clip", "row in 10,20 300x200",
                                                 "row.child in 10,20 300x200"}));
    EXPECT_FALSE(Scissor::isEnabled());
    // Disabling turns the test off but leaves the last box readable; only reset() brings it back
    // to zeros.
    EXPECT_EQ(describe(Scissor::currentBox()), "10,20 300x200");
    const auto& record = Scissor::record();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].kind, Scissor::Call::Enable);
    EXPECT_EQ(record[1].kind, Scissor::Call::SetBox);
    EXPECT_EQ(describe(record[1].box), "10,20 300x200");
    EXPECT_EQ(record[2].kind, Scissor::Call::Disable);

    // The record grows across visits: three more calls make six.
    clip->visit();
    EXPECT_EQ(Scissor::record().size(), 6u);
    Scissor::reset();
    EXPECT_TRUE(Scissor::record().empty());
    EXPECT_EQ(describe(Scissor::currentBox()), "0,0 0x0");
}

TEST_F(DrawOrder, ScissorRecordKeepsTheLatestCalls) {
    const int extra = 10;
    for (int i = 0; i < static_cast<int>(Scissor::kRecordLimit) + extra; ++i)
        Scissor::box(i, 0, 1, 1);
    const auto& record = Scissor::record();
    ASSERT_EQ(record.size(), Scissor::kRecordLimit);
    // Box x values run from 0 to the limit + 9. The ten oldest are dropped, so the front is 10 and
    // the back is the last call made.
    EXPECT_EQ(record.front().box.x, extra);
    EXPECT_EQ(record.back().box.x, static_cast<int>(Scissor::kRecordLimit) + extra - 1);
}
