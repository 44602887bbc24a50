// The list row's hit test (last child first, the card never), its click
// sound, its refusal during the courier upgrade, and its place in the touch
// order in front of the lists and modal layers.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// A modal layer at -128 that swallows, noting what the row had recorded when
// the touch reached it.
class ModalProbe : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ModalProbe)
    void registerWithTouchDispatcher() override {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128,
                                                                                   true);
    }
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        seen.push_back(row ? row->tappedTag : -100);
        return true;
    }
    wexItem* row = nullptr;
    std::vector<int> seen;
};

engine::Node* box(float x, float y, float w, float h, int tag) {
    engine::Node* node = engine::Node::create();
    node->setAnchorPoint(Vec2(0, 0));
    node->setPosition(Vec2(x, y));
    node->setContentSize(engine::Size(w, h));
    node->setTag(tag);
    return node;
}

class WexItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        package.write("click.caf", "sound");
        engine::FileUtils::getInstance()->setPackageDirectory(package.path());
        engine::AudioEngine::getInstance()->reset();
        Lib::isToshengji = false;

        // A 200 x 100 row at (100, 200): the card, two overlapping pictures
        // and a label with the default tag.
        row = new wexItem();
        row->initWith(138, 0, 0, 0);
        row->setContentSize(engine::Size(200, 100));
        row->setPosition(Vec2(100, 200));
        row->addChild(box(0, 0, 200, 100, 5));
        row->addChild(box(10, 10, 50, 50, 11));
        row->addChild(box(40, 10, 50, 50, 12));
        row->addChild(box(120, 60, 60, 30, -1));
        scene = engine::Scene::create();
        scene->addChild(row);
        row->release(); // the scene holds it now, as the list does in the game
    }
    void TearDown() override {
        stage.teardown();
        engine::AudioEngine::getInstance()->reset();
        engine::FileUtils::getInstance()->setPackageDirectory("");
        Lib::isToshengji = false;
    }

    int clicks() const {
        int n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls())
            if (call.op == "playEffect" && call.file == package.file("click.caf")) ++n;
        return n;
    }

    testsupport::TempDir package;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    wexItem* row = nullptr;
};

TEST_F(WexItemTest, TouchBeganRecordsTheLastChildHit) {
    const struct {
        const char* name;
        Vec2 gl; // touch location, GL coordinates
        bool upgradeOpen;
        bool claimed;
        int tag;
        int clicks;
    } cases[] = {
        {"first picture only", Vec2(115, 215), false, true, 11, 1},
        {"overlap: the later child wins", Vec2(150, 215), false, true, 12, 1},
        {"second picture only", Vec2(185, 215), false, true, 12, 1},
        {"label keeps the default tag", Vec2(230, 270), false, true, -1, 1},
        {"card only: claimed, nothing recorded", Vec2(280, 210), false, true, 0, 0},
        {"outside the row: claimed, nothing recorded", Vec2(500, 500), false, true, 0, 0},
        {"upgrade dialog open: refused", Vec2(115, 215), true, false, 99, 0},
    };
    stage.runScene(scene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioEngine::getInstance()->clearCalls();
        row->tappedTag = 99;
        Lib::isToshengji = c.upgradeOpen;
        engine::Touch touch(0);
        touch.setTouchInfo(Vec2(c.gl.x, 640 - c.gl.y), c.gl, true);
        EXPECT_EQ(row->touchBegan(&touch, nullptr), c.claimed);
        EXPECT_EQ(row->tappedTag, c.tag);
        EXPECT_EQ(clicks(), c.clicks);
    }
}

TEST_F(WexItemTest, RowWithoutChildrenHitsNothing) {
    wexItem* empty = new wexItem();
    empty->initWith(300, 0, 0, 0); // no recipe: empty and of size zero
    EXPECT_EQ(empty->getContentSize().width, 0);
    EXPECT_EQ(empty->getContentSize().height, 0);
    empty->tappedTag = 7;
    engine::Touch touch(0);
    touch.setTouchInfo(Vec2(0, 640), Vec2(0, 0), true);
    EXPECT_TRUE(empty->touchBegan(&touch, nullptr));
    EXPECT_EQ(empty->tappedTag, 0);
    EXPECT_EQ(empty->itemForTouch(&touch), nullptr);
    empty->release();
}

TEST_F(WexItemTest, RowIsAskedBeforeTheModalLayerAndDoesNotSwallow) {
    // The modal layer registers later at -128: later registrations at one
    // priority go first, so only the row's -129 puts it ahead.
    stage.runScene(scene);
    ModalProbe* modal = ModalProbe::create();
    modal->row = row;
    modal->setTouchEnabled(true);
    scene->addChild(modal);
    row->tappedTag = 99;

    stage.tap(150, 640 - 215); // on the overlap
    EXPECT_EQ(modal->seen, std::vector<int>{12});
    EXPECT_EQ(clicks(), 1);

    engine::RefPtr<wexItem> keep(row);
    row->removeFromParent();
    row->tappedTag = 99;
    stage.tap(150, 640 - 215); // a row off stage is asked no more
    EXPECT_EQ(modal->seen, (std::vector<int>{12, 99}));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(WexItemTest, SelectedMarkAndJugeSelect) {
    EXPECT_FALSE(row->isSelected);
    row->selected();
    EXPECT_TRUE(row->isSelected);
    row->unselected();
    EXPECT_FALSE(row->isSelected);
    EXPECT_EQ(row->kind, 138);

    row->jugeSelect(42);
    EXPECT_EQ(row->tappedTag, 42);
    EXPECT_EQ(clicks(), 1);
}

} // namespace
