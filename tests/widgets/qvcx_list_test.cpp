// The scrolling list: its three row layouts, tap against drag, where a
// release settles (both ends, flicks and slow drags on a controlled clock),
// the click listener, the refusals, the clip box around its rows, and the
// row references it takes over.
#include "widgets/QvCxList.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/myCCLayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Scissor.h"
#include "lists/wexItem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PictureProbe.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;
using QvCxControl::QvCxList;
using QvCxControl::QvCxListItemClickListener;

namespace {

constexpr int kSettleFrames = 45; // 0.75 s: past the 0.66 s settle
// Saturated and opaque, so a row painted in it can be told apart by exact colour when the picture
// test looks for its bounding box.
constexpr engine::Color4B kRowRed{255, 0, 0, 255};

// The smallest concrete panel: both callbacks are empty. It is the parent of the lists and also
// the owner that registration hands over and each click is expected to give back.
class TestPanel : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(TestPanel)
    void CallBack(engine::Ref*) override {}
    void CallBack_M(engine::Ref*) override {}
};

// Counts its destructions, notes the clip while it is visited.
class ProbeRow : public wexItem {
public:
    struct Visit {
        bool clipped;
        engine::Scissor::Box box;
    };
    explicit ProbeRow(Size size) { setContentSize(size); }
    ~ProbeRow() override { ++destroyed; }
    // The scissor state is noted before the base class runs, so it is the state the list left in
    // force for this row. One entry is added per visit, which lets a test count frames by the size
    // of the vector.
    void visit() override {
        visits.push_back({engine::Scissor::isEnabled(), engine::Scissor::currentBox()});
        wexItem::visit();
    }
    std::vector<Visit> visits;
    // Shared by all rows. SetUp puts it back to zero because rows still on stage at the end of a
    // test die in the stage teardown, after the test body has finished counting.
    static int destroyed;
};
int ProbeRow::destroyed = 0;

// Holds the arguments of one call. The pointers are not retained, so a test may compare them only
// while the row and the owner are still alive.
struct Click {
    int index;
    wexItem* row;
    int count;
    myCCLayer* owner;
};

class RecordingListener : public QvCxListItemClickListener {
public:
    // The click is stored before the hook runs, so it is on record even when the hook tears down
    // the panel that holds the list.
    void onClick(int index, wexItem* row, int count, myCCLayer* owner) override {
        clicks.push_back({index, row, count, owner});
        if (then) then();
    }
    std::vector<Click> clicks;
    std::function<void()> then;
};

// Notes the order of listener and item hook.
class RecordingList : public QvCxList {
public:
    // The order vector is kept by reference and belongs to the test. It has to exist for as long
    // as taps can still reach the list.
    RecordingList(std::vector<std::string>& order, Size size)
        : QvCxList(30, engine::Color4B(100, 100, 250, 0), size), order_(order) {}
    void onItemClick(int index, wexItem*) override {
        order_.push_back("item " + std::to_string(index));
    }

private:
    std::vector<std::string>& order_;
};

// The arguments of one addChild2 call. In the cases below type 1 puts a row on the upper line of a
// strip, type 0 puts it beneath the row before it, and type 2 stacks rows into a column.
struct RowSpec {
    Size size;
    Vec2 pos;
    int type, gapX, gapY;
};

class QvCxListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lib::isToshengji = false;
        savedSound = Setting::isSoundEffect;
        Setting::isSoundEffect = false;
        // Time stands still unless a test adds to now, so a touch lasts exactly as long as the
        // test says. The lambda captures the fixture, which is why TearDown has to remove it
        // before the fixture goes.
        engine::Clock::setProcessClock([this] { return now; });
        // The scissor state is global, so a clip or call record from an earlier test would
        // otherwise show up in this one.
        engine::Scissor::reset();
        ProbeRow::destroyed = 0;
        scene = stage.runScene(engine::Scene::create());
        panel = TestPanel::create();
        scene->addChild(panel);
    }
    void TearDown() override {
        // The stage goes first, while the clock and the settings are still those the test ran
        // with. The globals are put back afterwards.
        stage.teardown();
        engine::Clock::setProcessClock({});
        engine::Scissor::reset();
        Setting::isSoundEffect = savedSound;
        Lib::isToshengji = false;
    }

    // A list at (100, 100) on the panel, filled with rows and settled.
    QvCxList* makeList(Size size, const std::vector<RowSpec>& rows) {
        QvCxList* list = QvCxList::create(30, engine::Color4B(100, 100, 250, 0), size);
        fill(list, rows);
        list->setPosition(100, 100);
        list->unregisterItemClickListener();
        list->registerItemClickListener(&listener, panel);
        panel->addChild(list);
        // Adding rows starts a slide back to the start. Letting it finish here means a touch in
        // the test meets content at rest at 0 and not a running move.
        stage.stepFrames(kSettleFrames);
        return list;
    }
    void fill(QvCxList* list, const std::vector<RowSpec>& rows) {
        for (const RowSpec& r : rows)
            list->addChild2(new ProbeRow(r.size), r.pos, r.type, r.gapX, r.gapY);
    }
    // Eight 100 x 80 rows in a strip: 800 long in a list 400 wide.
    QvCxList* strip(int rows = 8) {
        return makeList(Size(400, 100),
                        std::vector<RowSpec>(rows, {Size(100, 80), {0, 10}, 1, 0, 0}));
    }
    // Ten 100 x 50 rows a column, 60 apiece: 600 long in a list 300 high.
    QvCxList* column(int rows = 10) {
        return makeList(Size(300, 300),
                        std::vector<RowSpec>(rows, {Size(100, 50), {0, 0}, 2, 0, 10}));
    }

    // Fingers at GL points (origin bottom-left).
    void down(Vec2 p, int id = 0) { stage.touchesDown({finger(p, id)}); }
    void move(Vec2 p, int id = 0) { stage.touchesMove({finger(p, id)}); }
    void up(Vec2 p, int id = 0) { stage.touchesUp({finger(p, id)}); }
    // Converts to window coordinates, which the stage expects. The id tells fingers apart, so a
    // test can hold one down while another touches.
    static testsupport::Finger finger(Vec2 gl, int id) {
        Vec2 w = testsupport::windowPoint(gl);
        return {id, w.x, w.y};
    }

    testsupport::LogCapture logs;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    TestPanel* panel = nullptr;
    RecordingListener listener;
    // Counted in microseconds: the cases below place the 0.4 s limit between 399999 and 400000.
    long now = 5000000;
    bool savedSound = true;
};

// Reads the content's offset on one axis. Passing the opposite flag reads the cross axis, which
// must stay at 0 while the list scrolls.
float along(QvCxList* list, bool vertical) {
    Vec2 p = list->getContentLayer()->getPosition();
    return vertical ? p.y : p.x;
}

TEST_F(QvCxListTest, LayoutsPlaceRowsByTheirBottomLeftCorner) {
    struct Placed {
        RowSpec given;
        Vec2 at;     // the row's bottom-left corner in the content layer
        // Stays 0 while the rows fit and becomes the total length once they do not. In the first
        // case three rows make 327 of 400, so it is 0; the fourth makes 436.
        float upper; // the upper bound after the row
    };
    struct Case {
        const char* name;
        Size list;
        std::vector<Placed> rows;
        // Grows by a different amount than the step between rows. The strip steps by 104 (100 + 4)
        // but adds 109 with px 5, giving 436. The column steps by 62 but adds 60, leaving py out,
        // giving 240. Lower rows of a two-row strip add nothing: 2 * 86 = 172.
        float total;
    };
    // The left edge starts 10 in, plus px: 10 + 5 = 15. A lower row sits at the upper one's y less
    // its own height and gapY: 150 - 60 - 8 = 82. The column's first row ignores py: 200 - 50 =
    // 150, then 150 - 62 = 88.
    const Case cases[] = {
        {"horizontal strip: px + w + gapX per row, scrolls once past 400",
         Size(400, 100),
         {{{Size(100, 80), {5, 10}, 1, 4, 0}, {15, 10}, 0},
          {{Size(100, 80), {5, 10}, 1, 4, 0}, {119, 10}, 0},
          {{Size(100, 80), {5, 10}, 1, 4, 0}, {223, 10}, 0},
          {{Size(100, 80), {5, 10}, 1, 4, 0}, {327, 10}, 436}},
         436},
        {"two-row strip: the lower row goes gapY under the upper one",
         Size(400, 200),
         {{{Size(80, 60), {0, 150}, 1, 6, 8}, {10, 150}, 0},
          {{Size(80, 60), {0, 150}, 0, 6, 8}, {10, 82}, 0},
          {{Size(80, 60), {0, 150}, 1, 6, 8}, {96, 150}, 0},
          {{Size(80, 60), {0, 150}, 0, 6, 8}, {96, 82}, 0}},
         172},
        {"vertical column: flush with the top, steps down by py + h + gapY",
         Size(300, 200),
         {{{Size(250, 50), {5, 2}, 2, 0, 10}, {15, 150}, 0},
          {{Size(250, 50), {5, 2}, 2, 0, 10}, {15, 88}, 0},
          {{Size(250, 50), {5, 2}, 2, 0, 10}, {15, 26}, 0},
          {{Size(250, 50), {5, 2}, 2, 0, 10}, {15, -36}, 240}},
         240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvCxList* list = QvCxList::create(30, engine::Color4B(100, 100, 250, 0), c.list);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Placed& r = c.rows[i];
            auto* row = new ProbeRow(r.given.size);
            EXPECT_EQ(list->addChild2(row, r.given.pos, r.given.type, r.given.gapX, r.given.gapY),
                      static_cast<int>(i));
            // Rows are anchored at their top left, so getPosition would give the top edge. The
            // bounding box gives the bottom-left corner the table lists.
            engine::Rect box = row->boundingBox();
            EXPECT_FLOAT_EQ(box.getMinX(), r.at.x) << "row " << i;
            EXPECT_FLOAT_EQ(box.getMinY(), r.at.y) << "row " << i;
            EXPECT_EQ(row->getAnchorPoint(), Vec2(0, 1));
            EXPECT_FLOAT_EQ(list->getUpperBound(), r.upper) << "row " << i;
        }
        EXPECT_FLOAT_EQ(list->getTotalLength(), c.total);
        EXPECT_EQ(list->rowCount(), static_cast<int>(c.rows.size()));
    }
}

// A width of zero alone is enough: the height of 300 is dropped as well, and both the list and its
// content layer take the full 960 x 640.
TEST_F(QvCxListTest, SizeOfZeroMeansTheWindow) {
    QvCxList* list = QvCxList::create(30, engine::Color4B(100, 100, 250, 0), Size(0, 300));
    EXPECT_EQ(list->getContentSize(), Size(960, 640));
    EXPECT_EQ(list->getContentLayer()->getContentSize(), Size(960, 640));
    EXPECT_EQ(list->getOpacity(), 0);
}

TEST_F(QvCxListTest, AddingARowSlidesTheContentBackToTheStart) {
    QvCxList* list = strip(7);
    // Seven rows are 700 long in 400, so -200 lies inside the range of 0 to -300 and the content
    // stays there until a row is added.
    list->doFitPos(-200);
    stage.stepFrames(kSettleFrames);
    ASSERT_FLOAT_EQ(along(list, false), -200);
    list->addChild2(new ProbeRow(Size(100, 80)), {0, 10}, 1, 0, 0);
    stage.stepFrames(20); // a third of the way in time, most of it in distance
    // After 20 frames over half of the 200 must be covered without the start being reached. A jump
    // straight to 0 would fail the second check.
    EXPECT_GT(along(list, false), -100);
    EXPECT_LT(along(list, false), 0);
    stage.stepFrames(kSettleFrames);
    EXPECT_FLOAT_EQ(along(list, false), 0);
}

// A strip 800 long in 400, the finger down on row 0, a quick gesture.
TEST_F(QvCxListTest, TapVersusDragThresholds) {
    struct Case {
        const char* name;
        // Each offset is measured from the touch point and not from the previous move, so -7
        // followed by -14 is a travel of 14 and not 21.
        std::vector<float> moves; // finger x offsets from the start, in order
        float held;               // content x while the finger is still down
        bool tap;
        // Unless the release is a tap, this is the held position plus three times the final
        // travel. For -15 that is -15 - 45 = -60; for -20 then -12 it is -12 - 36 = -48. A tap
        // adds nothing and leaves the content at -5.
        float settled;
    };
    const Case cases[] = {
        {"still finger", {}, 0, true, 0},
        {"travel 9 is a tap", {-9}, 0, true, 0},
        {"travel 10 is no tap, moves nothing while held", {-10}, 0, false, -30},
        {"travel 14 still waits for the drag", {-7, -14}, 0, false, -42},
        {"travel 15 starts the drag", {-15}, -15, false, -60},
        {"after 15 the content follows every move", {-20, -12}, -12, false, -48},
        {"back within 10 of the start is a tap again", {-20, -5}, -5, true, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvCxList* list = strip();
        const Vec2 start(160, 150); // row 0 in the list at (100, 100)
        down(start);
        for (float dx : c.moves) move(start + Vec2(dx, 0));
        EXPECT_FLOAT_EQ(along(list, false), c.held);
        EXPECT_FLOAT_EQ(list->getContentLayer()->getPositionY(), 0);
        // The finger lifts where it last moved to, so the tap decision rests on the same offset as
        // the last move. Time has not advanced, so each release counts as quick.
        up(start + Vec2(c.moves.empty() ? 0 : c.moves.back(), 0));
        EXPECT_EQ(listener.clicks.size(), c.tap ? 1u : 0u);
        stage.stepFrames(kSettleFrames);
        EXPECT_FLOAT_EQ(along(list, false), c.settled);
        EXPECT_FALSE(list->isTracking());
        // The next case builds its own list at the same place. One left behind would take the same
        // touches and report to the same listener.
        list->removeFromParent();
        listener.clicks.clear();
    }
}

// Where a release settles: past either end back to the bound, inside the
// range carried on three times the travel (quick) or a third (slow).
TEST_F(QvCxListTest, SettleTargets) {
    // The fitting layouts are the same strip and column with three rows, shorter than the list, so
    // there is nothing to scroll to.
    enum Layout { Strip, Column, FittingStrip, FittingColumn };
    struct Case {
        const char* name;
        Layout layout;
        float from;   // content position along the axis before the touch
        float travel; // finger travel along the axis, all past 15
        long elapsed; // clock units between touch begin and release
        float settled;
    };
    // The carry is added to the release position and then bounded. Left by 120 gives -120 - 360 =
    // -480, held at -400. A slow drag of 40 adds 40 / 3 cut to 13, so -40 becomes -53 and -160
    // becomes -147. The fitting column has 300 - 180 = 120 free, so -120 puts it exactly on the
    // bottom edge.
    const Case cases[] = {
        {"strip dragged right past its start", Strip, 0, 50, 0, 0},
        {"strip dragged left past its far end", Strip, 0, -450, 0, -400},
        {"strip quick flick left: three times the travel", Strip, 0, -40, 0, -160},
        {"strip just under 0.4 s is still quick", Strip, 0, -40, 399999, -160},
        {"strip slow drag left: a third, in whole units", Strip, 0, -40, 400000, -53},
        {"strip flick left stops at W - T", Strip, 0, -120, 0, -400},
        {"strip flick right", Strip, -200, 40, 0, -40},
        {"strip flick right stops at 0", Strip, -200, 100, 0, 0},
        {"strip slow drag right", Strip, -200, 40, 2000000, -147},
        {"column dragged down past its start", Column, 0, -40, 0, 0},
        {"column dragged up past its far end", Column, 0, 350, 0, 300},
        {"column quick flick up", Column, 0, 40, 0, 160},
        {"column slow drag up", Column, 0, 40, 400000, 53},
        {"column flick up stops at T - H", Column, 0, 100, 0, 300},
        {"column flick down", Column, 200, -40, 0, 40},
        {"column flick down stops at 0", Column, 200, -60, 0, 0},
        {"fitting strip offset 10 or more slides back", FittingStrip, 0, 30, 0, 0},
        {"fitting strip dragged left slides back", FittingStrip, 0, -30, 0, 0},
        {"fitting column dragged up slides back", FittingColumn, 0, 30, 0, 0},
        // The column's offset is measured from its bottom edge: resting on
        // the list's bottom it is left there.
        {"fitting column resting on the bottom edge stays", FittingColumn, 0, -120, 0, -120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvCxList* list = c.layout == Strip          ? strip()
                         : c.layout == Column       ? column()
                         : c.layout == FittingStrip ? strip(3)
                                                    : column(3);
        const bool vertical = c.layout == Column || c.layout == FittingColumn;
        // A new list already rests at 0. Other starting points are reached through the list's own
        // settle, which has to finish before the finger goes down.
        if (c.from != 0) {
            list->doFitPos(c.from);
            stage.stepFrames(kSettleFrames);
        }
        // Chosen so that the longest travels stay in the 960 x 640 window: 450 - 450 ends at x 0
        // and 250 + 350 at y 600. Both leave the list's rectangle, which must not end a drag
        // already begun.
        const Vec2 start = vertical ? Vec2(250, 250) : Vec2(450, 150);
        const Vec2 step = vertical ? Vec2(0, c.travel) : Vec2(c.travel, 0);
        down(start);
        // Half the travel is at least 15 in each case (the shortest is 30), so this move already
        // starts the drag. The next one shows that the content follows the full travel, with the
        // first 15 not lost.
        move(start + step * 0.5f);
        move(start + step);
        EXPECT_FLOAT_EQ(along(list, vertical), c.from + c.travel) << "follows the finger";
        // Time passes only between the last move and the release, so the quick or slow choice must
        // come from the whole time since the touch began.
        now += c.elapsed;
        up(start + step);
        stage.stepFrames(kSettleFrames);
        EXPECT_FLOAT_EQ(along(list, vertical), c.settled);
        EXPECT_FLOAT_EQ(along(list, !vertical), 0);
        list->removeFromParent();
    }
}

TEST_F(QvCxListTest, SettlingIsAnEasedMoveOfTwoThirdsOfASecond) {
    QvCxList* list = strip();
    down({250, 150});
    move({270, 150});
    move({350, 150}); // content at 100, past the start
    up({350, 150});
    stage.stepFrames(20); // a third of the time
    // The release left the content at 100. Twenty frames are 0.33 s of the 0.66 s move, about half
    // of it, so an even pace would leave roughly 50 to go.
    const float early = along(list, false);
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 50) << "an ease-out covers most of the way early";
    stage.stepFrames(18); // 0.633 s: not yet there
    EXPECT_GT(along(list, false), 0);
    // Makes 41 frames in all, 0.683 s, just past the end of the move. Together with the check at
    // 38 frames this pins the duration from both sides.
    stage.stepFrames(3);
    EXPECT_FLOAT_EQ(along(list, false), 0);
}

TEST_F(QvCxListTest, TapReachesTheListenerWithIndexRowCountAndOwner) {
    std::vector<std::string> order;
    // Made with new because create would return a plain QvCxList without the recording hook. The
    // autorelease gives it the ownership that create results have.
    auto* list = new RecordingList(order, Size(400, 100));
    list->autorelease();
    std::vector<ProbeRow*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(new ProbeRow(Size(80, 80)));
        list->addChild2(rows.back(), {0, 10}, 1, 10, 0);
    }
    list->setPosition(100, 100);
    // Drops whatever was logged while the list was built, so the comparison below sees what
    // registering writes and nothing else.
    logs.clear();
    list->registerItemClickListener(&listener, panel);
    EXPECT_EQ(logs.lines(), std::vector<std::string>{"^^^^^^^^^^^^^^^^^^^^^^"});
    listener.then = [&] { order.push_back("listener"); };
    panel->addChild(list);
    stage.stepFrames(kSettleFrames);

    // Row 2 covers x 190..270 in the content layer; 90..100 lies between rows.
    stage.tap(100 + 230, 640 - 150);
    ASSERT_EQ(listener.clicks.size(), 1u);
    EXPECT_EQ(listener.clicks[0].index, 2);
    EXPECT_EQ(listener.clicks[0].row, rows[2]);
    EXPECT_EQ(listener.clicks[0].count, 4);
    EXPECT_EQ(listener.clicks[0].owner, panel);
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "item 2"}));
    EXPECT_TRUE(rows[2]->isSelected);

    stage.tap(100 + 95, 640 - 150); // between rows 0 and 1
    EXPECT_EQ(listener.clicks.size(), 1u);
    EXPECT_EQ(order.size(), 2u);
    // The selected row and a row's isSelected mark are separate: a tap in a gap clears the first
    // and leaves the second, which moves only when another row is touched.
    EXPECT_EQ(list->getSelectedRow(), nullptr);
    EXPECT_TRUE(rows[2]->isSelected) << "a touch on no row leaves the mark";

    stage.tap(100 + 50, 640 - 150); // row 0
    EXPECT_TRUE(rows[0]->isSelected);
    stage.tap(100 + 140, 640 - 150); // row 1: the mark moves from row 0
    EXPECT_TRUE(rows[1]->isSelected);
    EXPECT_FALSE(rows[0]->isSelected);

    // Only the listener goes away. The list's own onItemClick hook still runs, so order gains an
    // entry while the click count stays at 3, from rows 2, 0 and 1.
    list->unregisterItemClickListener();
    order.clear();
    stage.tap(100 + 50, 640 - 150);
    EXPECT_EQ(listener.clicks.size(), 3u) << "no listener after unregister";
    EXPECT_EQ(order, (std::vector<std::string>{"item 0"}));
}

TEST_F(QvCxListTest, ListenerMayCloseThePanelHoldingTheList) {
    QvCxList* list = strip();
    // With the content at 50, row 0 covers x 160 to 260 on the panel, so the tap at 170 still hits
    // it.
    list->doFitPos(50); // past the start, so the release has a settle to run
    stage.stepFrames(kSettleFrames);
    listener.then = [&] { panel->removeFromParent(); };
    stage.tap(170, 640 - 150);
    ASSERT_EQ(listener.clicks.size(), 1u);
    EXPECT_TRUE(scene->getChildren().empty());
    // References waiting in the pool would keep objects alive and hide the count, so they are let
    // go before the destroyed rows are counted.
    engine::AutoreleasePool::instance().drain();
    // The list settled after the call and went with the panel once its touch
    // handling had returned.
    EXPECT_EQ(ProbeRow::destroyed, 8);
}

TEST_F(QvCxListTest, RefusedTouches) {
    struct Case {
        const char* name;
        std::function<void(QvCxList*)> before;
        Vec2 at;
    };
    // The list covers x 100 to 500 and y 100 to 200, so the first two points miss it on one axis
    // each. The last two lie on row 0 and would be accepted without the state set by before.
    const Case cases[] = {
        {"outside the rectangle", nullptr, {90, 150}},
        {"above the rectangle", nullptr, {160, 201}},
        {"invisible list", [](QvCxList* l) { l->setVisible(false); }, {160, 150}},
        {"courier upgrade dialog open", [](QvCxList*) { Lib::isToshengji = true; }, {160, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvCxList* list = strip();
        // Runs after the list has settled and just before the touch, so it is the state at touch
        // begin that causes the refusal.
        if (c.before) c.before(list);
        const Vec2 p = c.at;
        down(p);
        EXPECT_FALSE(list->isTracking());
        // A travel of 40 is well past the drag threshold, so a list that had wrongly taken the
        // touch would have moved to -40.
        move(p + Vec2(-40, 0));
        up(p + Vec2(-40, 0));
        EXPECT_FLOAT_EQ(along(list, false), 0);
        EXPECT_TRUE(listener.clicks.empty());
        list->removeFromParent();
        Lib::isToshengji = false;
    }

    QvCxList* empty = QvCxList::create(30, engine::Color4B(), Size(400, 100));
    panel->addChild(empty);
    down({160, 150});
    EXPECT_FALSE(empty->isTracking()) << "before the first row";
    up({160, 150});
}

TEST_F(QvCxListTest, SecondFingerRefusedAndCancelLeavesTheContent) {
    QvCxList* list = strip();
    down({250, 150}, 0);
    move({230, 150}, 0);
    move({200, 150}, 0); // content at -50
    down({300, 150}, 1);
    // Were this finger followed, its 200 to the left would show in the content. The position has
    // to remain the -50 set by the first finger.
    move({100, 150}, 1);
    up({100, 150}, 1);
    EXPECT_FLOAT_EQ(along(list, false), -50) << "the second finger is not tracked";
    EXPECT_TRUE(list->isTracking());
    // A cancel is not a release: -50 is neither carried on by a flick nor slid back, and no click
    // is reported.
    stage.touchesCancel({finger({200, 150}, 0)});
    EXPECT_FALSE(list->isTracking());
    stage.stepFrames(kSettleFrames);
    EXPECT_FLOAT_EQ(along(list, false), -50);
    EXPECT_TRUE(listener.clicks.empty());
}

// A handler at 0 and a modal layer at -128 registered earlier still get the
// touches the list claimed; the list's registration follows the stage.
class ClaimProbe : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ClaimProbe)
    void registerWithTouchDispatcher() override {
        // The last argument turns swallowing off, so the probe itself never keeps a touch from the
        // handlers after it.
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, priority,
                                                                                   false);
    }
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        ++began;
        return true;
    }
    // Read at the moment of registration, so a test has to set it before the layer is enabled and
    // put on stage.
    int priority = 0;
    int began = 0;
};

TEST_F(QvCxListTest, TakesTouchesAtMinus128WithoutSwallowing) {
    auto* earlier = ClaimProbe::create();
    earlier->priority = -128;
    earlier->setTouchEnabled(true);
    scene->addChild(earlier);
    auto* later = ClaimProbe::create();
    later->setTouchEnabled(true);
    scene->addChild(later);
    QvCxList* list = strip();
    auto* dispatcher = stage.director()->getTouchDispatcher();
    EXPECT_TRUE(dispatcher->isRegistered(list));

    stage.tap(160, 640 - 150);
    EXPECT_EQ(listener.clicks.size(), 1u);
    EXPECT_EQ(earlier->began, 1);
    // The probe at 0 comes after the list in priority order. It would count nothing if the list
    // swallowed the touch it claimed.
    EXPECT_EQ(later->began, 1);

    // Taking the list off the panel drops the panel's reference. The extra one keeps it alive for
    // the check and for being added again; the release below gives it back.
    list->retain();
    list->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(list));
    panel->addChild(list);
    EXPECT_TRUE(dispatcher->isRegistered(list));
    list->release();
}

TEST_F(QvCxListTest, ScissorBoxIsOnWhileRowsAreVisited) {
    struct Case {
        const char* name;
        Size frame;
        Vec2 panelAt, listAt;
        Size list;
        engine::Scissor::Box box;
    };
    // For the scaled view the factors are 1440 / 960 and 800 / 640. The origin is (20 + 81) * 1.5
    // = 151.5 and (10 + 51) * 1.25 = 76.25, the size 601.5 by 126.25, cut to 151, 76, 601, 126.
    const Case cases[] = {
        {"view at design size",
         Size(960, 640),
         {0, 0},
         {100, 100},
         Size(400, 100),
         {100, 100, 400, 100}},
        // x scales by 1.5, y by 1.25; fractions are cut.
        {"scaled view, list inside a moved panel",
         Size(1440, 800),
         {20, 10},
         {81, 51},
         Size(401, 101),
         {151, 76, 601, 126}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage.director()->getOpenGLView()->setFrameSize(c.frame.width, c.frame.height);
        panel->setPosition(c.panelAt);
        QvCxList* list = QvCxList::create(30, engine::Color4B(), c.list);
        list->setPosition(c.listAt);
        auto* near = new ProbeRow(Size(100, 80));
        auto* far = new ProbeRow(Size(100, 80));
        list->addChild2(near, {0, 10}, 1, 0, 0);
        for (int i = 0; i < 8; ++i) list->addChild2(new ProbeRow(Size(100, 80)), {0, 10}, 1, 0, 0);
        // Tenth row, starting at 910 in the content of a list about 400 wide. It must still be
        // visited, with the clip alone keeping it off the screen.
        list->addChild2(far, {0, 10}, 1, 0, 0); // well outside the rectangle
        auto* under = new ProbeRow(Size(10, 10));
        // Added to the list itself and not to its content layer, at a negative order so it is
        // visited before the rows. Plain addChild keeps a reference of its own, so the one from
        // new is given up here, which addChild2 does without help.
        list->addChild(under, -1);
        under->release();
        panel->addChild(list);
        // Clears the call record so that the last entry checked below comes from this one frame.
        engine::Scissor::reset();
        stage.stepFrames(1);

        ASSERT_EQ(near->visits.size(), 1u);
        EXPECT_TRUE(near->visits[0].clipped);
        EXPECT_EQ(near->visits[0].box, c.box);
        ASSERT_EQ(far->visits.size(), 1u) << "rows are not culled";
        EXPECT_TRUE(far->visits[0].clipped);
        ASSERT_EQ(under->visits.size(), 1u);
        EXPECT_FALSE(under->visits[0].clipped) << "children under the list are not clipped";
        EXPECT_FALSE(engine::Scissor::isEnabled());
        ASSERT_FALSE(engine::Scissor::record().empty());
        EXPECT_EQ(engine::Scissor::record().back().kind, engine::Scissor::Call::Disable);

        list->setVisible(false);
        stage.stepFrames(1);
        EXPECT_EQ(near->visits.size(), 1u) << "an invisible list draws nothing";
        list->removeFromParent();
    }
}

TEST_F(QvCxListTest, PictureShowsRowsOnlyInsideTheListsRectangle) {
    // Eight red rows of 100 x 80 in a strip 400 wide at (100, 100), the first
    // 10 in from the left edge: 800 of red, cut at the right edge (GL x 500).
    QvCxList* list = QvCxList::create(30, engine::Color4B(0, 0, 0, 0), Size(400, 100));
    list->setPosition(100, 100);
    for (int i = 0; i < 8; ++i) {
        auto* row = new ProbeRow(Size(100, 80));
        row->addChild(testsupport::solidSprite(100, 80, kRowRed));
        list->addChild2(row, {0, 10}, 1, 0, 0);
    }
    panel->addChild(list);
    stage.stepFrames(1);

    // Row 0 starts at 100 + 10 = 110 and the clip ends at 500, hence 390 wide. The top edge at GL
    // y 190 is 640 - 190 = 450 from the top of the picture.
    engine::render::Canvas picture = stage.picture();
    // GL (110, 110)-(500, 190) on the picture, origin top-left.
    EXPECT_EQ(testsupport::describe(testsupport::boxOf(picture, kRowRed)),
              testsupport::describe(testsupport::PixelBox{110, 450, 390, 80}));
}

TEST_F(QvCxListTest, RowReferencesAreTakenOver) {
    {
        // Never on stage, its settle still pending when the pool drains.
        QvCxList* list = QvCxList::create(30, engine::Color4B(), Size(400, 100));
        auto* row = new ProbeRow(Size(100, 80));
        list->addChild2(row, {0, 10}, 1, 0, 0);
        // A new row starts with one reference and the content layer adds its own, so a count of 1
        // shows that addChild2 released the caller's. Callers must not release the row again.
        EXPECT_EQ(row->getReferenceCount(), 1u) << "the content layer holds the only one";
        list->addChild2(new ProbeRow(Size(100, 80)), {0, 10}, 1, 0, 0);
        // Keeps the content layer alive past its list, so that its reference count and running
        // actions can be looked at after the drain.
        engine::RefPtr<engine::Layer> content(list->getContentLayer());
        engine::AutoreleasePool::instance().drain();
        EXPECT_EQ(ProbeRow::destroyed, 2);
        EXPECT_EQ(content->getReferenceCount(), 1u) << "the pending settle let go of it";
        EXPECT_EQ(content->numberOfRunningActions(), 0u);
    }
    {
        QvCxList* list = strip(3);
        list->keep();
        list->removeFromParent();
        // Still the two rows of the first block, since the counter runs on. The three rows of this
        // list join them only when destroy gives up what keep held, making 5.
        EXPECT_EQ(ProbeRow::destroyed, 2) << "keep holds the list and its rows";
        list->destroy();
        EXPECT_EQ(ProbeRow::destroyed, 5);
    }
}

} // namespace
