// Time-based actions stepped through the director at given frame times: what
// each one does to a node, how the composites hand time over, ease curves,
// reverses, and actions of nodes off stage.
#include "engine/actions/BezierTo.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Drives actions on sprites in a live scene, one call of the director's main loop per step, and
// compares a plain snapshot of the node with expected values. The tests are tables: a case builds
// its action through a function, gets fresh nodes, is stepped, and has its nodes removed before
// the next case. A recording action takes the place of real ones where the order of start, update
// and stop matters. The director is shared by all tests, so the fixture puts a new scene on it
// before a test and resets it afterwards.
struct State {
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    int opacity = 255;
    bool visible = true;
};

State stateOf(const Sprite* n) {
    // The values go in by position, so their order must match the order of the fields in State.
    return {n->getPositionX(), n->getPositionY(), n->getScaleX(), n->getScaleY(),
            n->getRotation(),  n->getOpacity(),   n->isVisible()};
}

void apply(const State& s, Sprite* n) {
    n->setPosition(s.x, s.y);
    n->setScaleX(s.scaleX);
    n->setScaleY(s.scaleY);
    n->setRotation(s.rotation);
    n->setOpacity(static_cast<uint8_t>(s.opacity));
    n->setVisible(s.visible);
}

// Fields that a case leaves at their defaults are compared too, so an action that disturbs a
// property it has no business with fails here. With the default tolerance of 0 the opacity must
// match exactly, while the floats get a small margin for rounding.
void expectState(const State& want, const State& got, int opacityTolerance = 0) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.scaleX, want.scaleX, 1e-4);
    EXPECT_NEAR(got.scaleY, want.scaleY, 1e-4);
    EXPECT_NEAR(got.rotation, want.rotation, 1e-3);
    EXPECT_NEAR(got.opacity, want.opacity, opacityTolerance);
    EXPECT_EQ(got.visible, want.visible);
}

// These helpers name only what a case is about; the remaining fields come from the defaults in
// State, or are written out as the same values, so at(25, 10) also demands scale 1, rotation 0,
// full opacity and visibility.
State at(float x, float y) { return {x, y}; }
State scaled(float sx, float sy) { return {0, 0, sx, sy}; }
State turned(float degrees) { return {0, 0, 1, 1, degrees}; }
State faded(int opacity, bool visible = true) { return {0, 0, 1, 1, 0, opacity, visible}; }

// Every action's copy, whatever its family.
Action* cloneOf(Action* a) {
    // The two casts cover the kinds of action the table builds, each with a clone() of its own.
    // Any other kind yields null, so a new kind in the table needs a branch here.
    if (auto* f = dynamic_cast<FiniteTimeAction*>(a)) return f->clone();
    if (auto* r = dynamic_cast<RepeatForever*>(a)) return r->clone();
    return nullptr;
}

class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frame(0); // the scene comes on stage at the start of a frame
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // A sprite, so that fades have an opacity to change.
    Sprite* addNode(const State& s = {}) {
        Sprite* n = Sprite::create();
        // The start state is set before an action is attached, because actions such as MoveBy and
        // ScaleBy measure from what they find on the node when they start.
        apply(s, n);
        scene_->addChild(n);
        return n;
    }
    static void frame(float dt) { Director::getInstance()->mainLoop(dt); }

    Scene* scene_ = nullptr;
};

// --- what each action does at each step ---

struct StepCase {
    const char* name;
    State start;
    // A function and not a ready action: the autorelease pool lets go of unclaimed actions at the
    // next frame, so actions built with the table would be gone by the time the later cases ran.
    std::function<Action*()> make;
    // Lengths of the single steps, not points in time: 0.25, 0.25, 0.5, 0.5 looks at the node
    // after 0.25, 0.5, 1 and 1.5 seconds. A last step beyond the duration checks that a finished
    // action leaves the node where it ended.
    std::vector<float> dts;
    std::vector<State> want; // after each step
};

TEST_F(Actions, ChangeTheNodeAtEachStep) {
    // Some values show rules that are easy to break. A quarter of FadeIn is 63.75 and half of
    // FadeOut is 127.5, so opacity rounds to 64 and 128 and is not cut off. RotateTo from 725 to
    // 95 turns 90 degrees, since 725 is 5 past two full turns; halfway it stands at 770, and the
    // end is the 95 asked for, not 815. RotateBy does not wrap, so 30 plus 360 stays 390.
    const StepCase cases[] = {
        {"MoveTo",
         {},
         [] { return MoveTo::create(1, Vec2(100, 40)); },
         {0.25f, 0.25f, 0.5f, 0.5f},
         {at(25, 10), at(50, 20), at(100, 40), at(100, 40)}},
        {"MoveBy from where the node stands",
         at(10, 10),
         [] { return MoveBy::create(2, Vec2(-40, 80)); },
         {0.5f, 1.5f},
         {at(0, 30), at(-30, 90)}},
        {"JumpTo with one hop",
         {},
         [] { return JumpTo::create(1, Vec2(100, 0), 20, 1); },
         {0.25f, 0.25f, 0.5f},
         {at(25, 15), at(50, 20), at(100, 0)}},
        {"JumpTo with two hops",
         at(0, 10),
         [] { return JumpTo::create(1, Vec2(0, 50), 20, 2); },
         {0.25f, 0.25f, 0.5f},
         {at(0, 40), at(0, 30), at(0, 50)}},
        {"BezierTo",
         {},
         [] {
             // The first two points pull on the curve and the third is its end. At t = 0.25, x is
             // 3 * 0.75 * 0.0625 * 100 + 0.015625 * 100 = 15.625, and y is 3 * 0.5625 * 0.25 * 100
             // + 14.0625 = 56.25.
             return BezierTo::create(1, {Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)});
         },
         {0.25f, 0.25f, 0.5f},
         {at(15.625f, 56.25f), at(50, 75), at(100, 0)}},
        {"ScaleTo on both axes",
         {},
         [] { return ScaleTo::create(1, 2); },
         {0.5f, 0.5f},
         {scaled(1.5f, 1.5f), scaled(2, 2)}},
        {"ScaleTo per axis",
         scaled(2, 1),
         [] { return ScaleTo::create(1, 0.5f, 3); },
         {0.5f, 0.5f},
         {scaled(1.25f, 2), scaled(0.5f, 3)}},
        {"ScaleBy from the scale at the start",
         scaled(1.5f, 1.5f),
         [] { return ScaleBy::create(1, 2); },
         {0.5f, 0.5f},
         {scaled(2.25f, 2.25f), scaled(3, 3)}},
        {"ScaleBy per axis",
         {},
         [] { return ScaleBy::create(1, 2, 0.5f); },
         {0.5f, 0.5f},
         {scaled(1.5f, 0.75f), scaled(2, 0.5f)}},
        {"RotateBy",
         turned(30),
         [] { return RotateBy::create(2, 360); },
         {0.5f, 1.5f},
         {turned(120), turned(390)}},
        {"RotateTo the short way round",
         turned(10),
         [] { return RotateTo::create(1, 350); },
         {0.5f, 0.5f},
         {turned(0), turned(350)}},
        {"RotateTo from a start past a full turn",
         turned(725),
         [] { return RotateTo::create(1, 95); },
         {0.5f, 0.5f},
         {turned(770), turned(95)}},
        {"FadeIn starts from nothing",
         faded(200),
         [] { return FadeIn::create(1); },
         {0.25f, 0.75f},
         {faded(64), faded(255)}},
        {"FadeOut starts from full",
         faded(100),
         [] { return FadeOut::create(1); },
         {0.5f, 0.5f},
         {faded(128), faded(0)}},
        {"FadeTo from the opacity at the start",
         faded(255),
         [] { return FadeTo::create(1, 55); },
         {0.5f, 0.5f},
         {faded(155), faded(55)}},
        {"DelayTime changes nothing",
         {5, 6, 2, 2, 45, 100},
         [] { return DelayTime::create(1); },
         {0.5f, 0.5f},
         {{5, 6, 2, 2, 45, 100}, {5, 6, 2, 2, 45, 100}}},
        {"Hide then Show",
         {},
         [] { return Sequence::create(Hide::create(), DelayTime::create(1), Show::create()); },
         {0.5f, 0.5f},
         {faded(255, false), faded(255, true)}},
        {"Sequence hands over inside a step",
         {},
         [] {
             // The second step runs from 0.75 to 1.25 seconds: the first move must be brought to
             // its full 100 before the second gets the remaining 0.25, which gives (100, 25).
             return Sequence::create(MoveBy::create(1, Vec2(100, 0)),
                                     MoveBy::create(1, Vec2(0, 100)));
         },
         {0.75f, 0.5f, 0.75f},
         {at(75, 0), at(100, 25), at(100, 100)}},
        {"Sequence step across a whole part",
         {},
         [] {
             // The first step of 1.25 seconds finishes both half-second moves and leaves 0.25 for
             // the last one: 10 - 2.5 = 7.5 in x. The middle move must still deliver its whole 10
             // in y although no step ends inside it.
             return Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)),
                                      MoveBy::create(0.5f, Vec2(0, 10)),
                                      MoveBy::create(1, Vec2(-10, 0))});
         },
         {1.25f, 0.75f},
         {at(7.5f, 10), at(0, 10)}},
        {"Sequence of two made with createWithTwoActions",
         {},
         [] {
             // The fade only begins at 0.5 seconds, so the first step must leave the opacity at
             // 255 while the scale is already 2.
             return Sequence::createWithTwoActions(ScaleTo::create(0.5f, 2), FadeOut::create(0.5f));
         },
         {0.5f, 0.25f, 0.25f},
         {{0, 0, 2, 2, 0, 255}, {0, 0, 2, 2, 0, 128}, {0, 0, 2, 2, 0, 0}}},
        {"Sequence leaves out a missing call-back",
         {},
         [] { return Sequence::create(MoveBy::create(1, Vec2(0, 60)), nullptr); },
         {0.5f, 0.5f},
         {at(0, 30), at(0, 60)}},
        {"Spawn ends each action on its own time",
         {},
         [] { return Spawn::create(MoveBy::create(1, Vec2(100, 0)), FadeOut::create(0.5f)); },
         {0.25f, 0.25f, 0.5f},
         {{25, 0, 1, 1, 0, 128}, {50, 0, 1, 1, 0, 0}, {100, 0, 1, 1, 0, 0}}},
        {"Repeat carries time over and counts its runs",
         {},
         [] { return Repeat::create(MoveBy::create(1, Vec2(10, 0)), 3); },
         {0.75f, 0.5f, 2, 1},
         {at(7.5f, 0), at(12.5f, 0), at(30, 0), at(30, 0)}},
        {"Repeat starts each run afresh",
         faded(255),
         [] { return Repeat::create(FadeIn::create(1), 2); },
         {0.5f, 0.75f, 1},
         {faded(128), faded(64), faded(255)}},
        {"RepeatForever carries time over",
         {},
         [] { return RepeatForever::create(RotateBy::create(1, 90)); },
         {0.75f, 0.5f, 2.25f},
         {turned(67.5f), turned(112.5f), turned(315)}},
        {"RepeatForever of a blink",
         {},
         [] {
             // Steps of 0.1 do not divide the 0.25 second parts, so the turn falls inside a step.
             // At 0.2 the fade out is at 0.8 and leaves 51; at 0.3 the fade in is at 0.2 and gives
             // 51 again. At 0.5 a whole cycle is over and the opacity is 255.
             return RepeatForever::create(
                 Sequence::create(FadeOut::create(0.25f), FadeIn::create(0.25f)));
         },
         {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
         {faded(153), faded(51), faded(51), faded(153), faded(255), faded(153)}},
        {"RepeatForever reversed",
         {},
         [] { return RepeatForever::create(RotateBy::create(1, 90))->reverse(); },
         {0.5f, 1},
         {turned(-45), turned(-135)}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The step loop indexes both lists with the same counter, so lists of unequal length must
        // stop the test here.
        ASSERT_EQ(c.dts.size(), c.want.size());
        Sprite* node = addNode(c.start);
        Sprite* copy = addNode(c.start);
        Action* action = c.make();
        ASSERT_NE(action, nullptr);
        node->runAction(action);
        // The clone is taken after the original was handed to its node and then runs beside it on
        // a second sprite. It must bring along all parameters and share no progress, or the two
        // nodes would drift apart.
        copy->runAction(cloneOf(action));
        for (std::size_t i = 0; i < c.dts.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            frame(c.dts[i]);
            expectState(c.want[i], stateOf(node));
            expectState(c.want[i], stateOf(copy));
        }
        // Clears both sprites away so that a RepeatForever, which never ends by itself, does not
        // run on into the next case.
        scene_->removeAllChildren();
    }
}

// --- how composites hand time to their parts ---

// Writes what the composites ask of it into a shared log.
class Recorder : public ActionInterval {
public:
    // The recorder comes back autoreleased, so it has to be handed to a composite or a node before
    // the next frame. The log is borrowed and must outlive the action.
    static Recorder* create(std::string name, float duration, std::vector<std::string>* log) {
        auto* r = new Recorder(std::move(name), duration, log);
        r->autorelease();
        return r;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        log_->push_back(name_ + ":start");
    }
    void update(float t) override {
        // %g drops trailing zeros, so a full run prints as 1 and a quarter as 0.25. It keeps six
        // significant digits, so smaller rounding differences do not show in the log.
        char text[32];
        std::snprintf(text, sizeof text, ":%g", t);
        log_->push_back(name_ + text);
    }
    // The entry is written here, so a missing or doubled stop from a composite shows up as a
    // missing or doubled word in the log.
    void stop() override {
        log_->push_back(name_ + ":stop");
        ActionInterval::stop();
    }
    // The copy writes to the same log under the same name, so entries of a clone cannot be told
    // from those of its original.
    Recorder* clone() const override { return create(name_, duration_, log_); }

private:
    Recorder(std::string name, float duration, std::vector<std::string>* log)
        : ActionInterval(duration), name_(std::move(name)), log_(log) {}
    std::string name_;
    std::vector<std::string>* log_;
};

struct HandOverCase {
    const char* name;
    // Takes the log as an argument because each case gets its own log in the loop, long after the
    // table was built.
    std::function<Action*(std::vector<std::string>*)> make;
    std::vector<float> dts;
    std::vector<std::string> want; // the log of each frame (the first includes the start)
};

// The rule under test is that a part is always brought to exactly 1 and stopped before the next
// one starts, and that time left in the step goes to the next part. A repeat treats its runs the
// same way: after 1.25 seconds, 2.25 more take the forever case to 3.5, which finishes run two,
// runs the whole of run three and leaves run four at 0.5.
TEST_F(Actions, CompositesHandOverExactTimes) {
    using Log = std::vector<std::string>;
    const HandOverCase cases[] = {
        {"sequence boundary inside a step",
         [](Log* l) {
             return Sequence::create(Recorder::create("a", 1, l), Recorder::create("b", 1, l));
         },
         {0.75f, 0.5f, 0.75f},
         {"a:start a:0.75", "a:1 a:stop b:start b:0.25", "b:1 b:stop"}},
        {"sequence step through three parts",
         [](Log* l) {
             // A total of 2 seconds is stepped to 1.25. Part b lies wholly inside the step from
             // 0.5 to 1, so it is started, taken straight to 1 and stopped without values in
             // between.
             return Sequence::create(Recorder::create("a", 0.5f, l), Recorder::create("b", 0.5f, l),
                                     Recorder::create("c", 1, l));
         },
         {1.25f, 1},
         {"a:start a:1 a:stop b:start b:1 b:stop c:start c:0.25", "c:1 c:stop"}},
        {"sequence step ending on a boundary",
         [](Log* l) {
             // Ending exactly on the boundary already starts b and updates it with 0 in that same
             // frame; it does not wait for the next one.
             return Sequence::create(Recorder::create("a", 1, l), Recorder::create("b", 1, l));
         },
         {1, 1},
         {"a:start a:1 a:stop b:start b:0", "b:1 b:stop"}},
        {"repeat carries time over",
         [](Log* l) { return Repeat::create(Recorder::create("a", 1, l), 3); },
         {0.75f, 0.5f, 2},
         {"a:start a:0.75", "a:1 a:stop a:start a:0.25", "a:1 a:stop a:start a:1 a:stop"}},
        {"repeat forever carries time over",
         [](Log* l) { return RepeatForever::create(Recorder::create("a", 1, l)); },
         {0.75f, 0.5f, 2.25f},
         {"a:start a:0.75", "a:1 a:stop a:start a:0.25",
          "a:1 a:stop a:start a:1 a:stop a:start a:0.5"}},
        {"spawn",
         [](Log* l) {
             // Each part gets progress on its own length: 0.25 seconds is 0.25 of a but 0.5 of b.
             // At 0.75 seconds b is past its end, so it gets 1 and a stop, and the third frame no
             // longer reaches it.
             return Spawn::create(Recorder::create("a", 1, l), Recorder::create("b", 0.5f, l));
         },
         {0.25f, 0.5f, 0.5f},
         {"a:start b:start a:0.25 b:0.5", "a:0.75 b:1 b:stop", "a:1 a:stop"}},
        {"ease bends the time it passes on",
         [](Log* l) { return EaseIn::create(Recorder::create("a", 1, l), 2); },
         {0.5f, 0.5f},
         {"a:start a:0.25", "a:1 a:stop"}},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.dts.size(), c.want.size());
        Log log;
        Node* node = addNode();
        // Running the action already logs the start, before any frame, which is why the first
        // expected string holds it.
        node->runAction(c.make(&log));
        for (std::size_t i = 0; i < c.dts.size(); ++i) {
            frame(c.dts[i]);
            std::string joined;
            for (const std::string& entry : log) joined += (joined.empty() ? "" : " ") + entry;
            EXPECT_EQ(joined, c.want[i]) << "frame " << i + 1;
            // Without this the next frame's string would repeat everything logged before it.
            log.clear();
        }
        // The composite and its recorders must go before the log, a local of this loop body that
        // they still point to.
        scene_->removeAllChildren();
    }
}

// --- ease curves ---

struct EaseCase {
    const char* name;
    // Takes the inner action as an argument so that one curve can be put around both the single
    // move and the sequence.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    float want[4]; // progress at t = 0.25, 0.5, 0.75, 1
};

TEST_F(Actions, EaseCurves) {
    const EaseCase cases[] = {
        {"EaseIn rate 2",
         [](ActionInterval* a) { return EaseIn::create(a, 2); },
         {0.0625f, 0.25f, 0.5625f, 1}},
        {"EaseIn rate 0.2",
         [](ActionInterval* a) { return EaseIn::create(a, 0.2f); },
         {0.757858f, 0.870551f, 0.944088f, 1}},
        {"EaseOut rate 2",
         [](ActionInterval* a) { return EaseOut::create(a, 2); },
         {0.5f, 0.707107f, 0.866025f, 1}},
        {"EaseOut rate 0.2",
         [](ActionInterval* a) { return EaseOut::create(a, 0.2f); },
         {0.0009765625f, 0.03125f, 0.2373046875f, 1}},
        {"EaseExponentialOut ends exactly",
         [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         {0.823223f, 0.96875f, 0.994476f, 1}},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Once on a single move, once on a sequence of two half moves: the
        // bent time must reach through a composite as well.
        Node* single = addNode();
        Node* split = addNode();
        single->runAction(c.wrap(MoveBy::create(1, Vec2(100, 0))));
        split->runAction(c.wrap(Sequence::create(MoveBy::create(0.5f, Vec2(50, 0)),
                                                 MoveBy::create(0.5f, Vec2(50, 0)))));
        for (int i = 0; i < 4; ++i) {
            frame(0.25f);
            EXPECT_NEAR(single->getPositionX(), 100 * c.want[i], 1e-3) << "t = " << 0.25 * (i + 1);
            EXPECT_NEAR(split->getPositionX(), 100 * c.want[i], 1e-3) << "t = " << 0.25 * (i + 1);
        }
        // Equality without a margin: an eased move must land on its target and not merely close to
        // it.
        EXPECT_EQ(single->getPositionX(), 100.0f);
        scene_->removeAllChildren();
    }
}

// --- reverse: the node retraces its forward path backwards in time ---

struct ReverseCase {
    const char* name;
    // Has to be the state from which the forward action really begins. FadeIn sets the opacity to
    // 0 whatever it was, so from a start of 255 the way back would end at 0 and miss the first
    // recorded state.
    State start;
    std::function<FiniteTimeAction*()> make;
};

TEST_F(Actions, ReverseRetracesTheForwardRun) {
    const ReverseCase cases[] = {
        {"MoveBy", at(10, 20), [] { return MoveBy::create(1, Vec2(80, -40)); }},
        {"ScaleBy per axis", {}, [] { return ScaleBy::create(1, 2, 0.5f); }},
        {"RotateBy", turned(15), [] { return RotateBy::create(1, -270); }},
        {"FadeIn", faded(0), [] { return FadeIn::create(1); }},
        {"FadeOut", {}, [] { return FadeOut::create(1); }},
        {"Sequence with a delay",
         {},
         [] {
             // In reverse the scale comes first, then the delay, then the move. The parts end at
             // 0.5, 0.75 and 1 second, which all fall on whole steps of 0.125.
             return Sequence::create(MoveBy::create(0.5f, Vec2(40, 0)), DelayTime::create(0.25f),
                                     ScaleBy::create(0.25f, 3));
         }},
        {"Spawn of unequal lengths",
         {},
         [] { return Spawn::create(MoveBy::create(1, Vec2(100, 0)), FadeOut::create(0.5f)); }},
        {"Repeat", {}, [] { return Repeat::create(MoveBy::create(0.5f, Vec2(10, 20)), 2); }},
        {"EaseExponentialOut",
         {},
         [] { return EaseExponentialOut::create(MoveBy::create(1, Vec2(0, 100))); }},
    };
    // With total durations of 1 second the step is 0.125, which a float holds exactly, so adding
    // up steps brings no error of its own.
    constexpr int kSteps = 8;
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* node = addNode(c.start);
        FiniteTimeAction* forward = c.make();
        // Kept across the forward run: the pool lets go of it at the first frame.
        RefPtr<FiniteTimeAction> backward(forward->reverse());
        ASSERT_TRUE(backward);
        // Steps forward and back can only be paired when both runs last equally long. For the
        // spawn this means the short fade has to wait 0.5 seconds before it runs back.
        EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
        float dt = forward->getDuration() / kSteps;
        // The start is recorded as well, so the path holds nine states: entry 0 before the run and
        // entry 8 at its end.
        std::vector<State> path{stateOf(node)};
        node->runAction(forward);
        for (int i = 0; i < kSteps; ++i) {
            frame(dt);
            path.push_back(stateOf(node));
        }
        node->runAction(backward.get());
        for (int i = 1; i <= kSteps; ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            frame(dt);
            // After i steps back the node must be where it was with i steps still to go: after
            // step 1 at entry 7, after step 8 at entry 0. Opacity may differ by 1 because both
            // directions round to whole numbers.
            expectState(path[kSteps - i], stateOf(node), 1);
        }
        scene_->removeAllChildren();
    }
}

// --- reversed ease in and ease out: the reversed inner action at the inverse rate ---

struct EasedReverseCase {
    const char* name;
    State start; // where the forward run ends
    std::function<FiniteTimeAction*()> make;
    std::vector<State> want; // after each quarter of the reverse run
};

// Unlike the actions in the test above, these do not retrace their path. EaseIn at rate 3 stands
// at 42.19 after 0.75 seconds forward, but its reverse after 0.25 seconds is at 100 - 100 *
// 0.25^(1/3) = 37.0039. For EaseOut at rate 2 the reverse has exponent 2: 4 - 3 * 0.0625 = 3.8125.
TEST_F(Actions, ReversedEaseInAndOutUseTheInverseRate) {
    const EasedReverseCase cases[] = {
        {"EaseIn rate 3 goes back at rate 1/3",
         at(100, 0),
         [] { return EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 3); },
         {at(37.0039f, 0), at(20.6299f, 0), at(9.1439f, 0), at(0, 0)}},
        {"EaseOut rate 2 goes back at rate 1/2",
         scaled(4, 4),
         [] { return EaseOut::create(ScaleBy::create(1, 4), 2); },
         {scaled(3.8125f, 3.8125f), scaled(3.25f, 3.25f), scaled(2.3125f, 2.3125f), {}}},
        {"eased parts of a sequence, each at its inverse rate",
         {0, -20, 1, 1, 90},
         [] {
             // The rotation goes back first, at rate 5: halfway it has undone 90 * 0.5^0.2 = 78.35
             // degrees and 11.65 remain. The move follows at rate 1.25: 20 * 0.5^1.25 = 8.409, so
             // y is -11.591.
             return Sequence::create(EaseIn::create(MoveBy::create(0.5f, Vec2(0, -20)), 0.8f),
                                     EaseOut::create(RotateBy::create(0.5f, 90), 0.2f));
         },
         {{0, -20, 1, 1, 11.6504f}, {0, -20, 1, 1, 0}, {0, -11.591f, 1, 1, 0}, {}}},
    };
    for (const EasedReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* node = addNode(c.start);
        // The forward action is never run; the node was placed at its end state instead, and the
        // reverse measures from there.
        FiniteTimeAction* backward = c.make()->reverse();
        ASSERT_NE(backward, nullptr);
        node->runAction(backward);
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            SCOPED_TRACE("quarter " + std::to_string(i + 1));
            frame(0.25f);
            expectState(c.want[i], stateOf(node));
        }
        scene_->removeAllChildren();
    }
}

// --- actions and the stage ---

TEST_F(Actions, PausedOffStageAndRemovedByCleanup) {
    // The reference held here keeps the node alive while it is off the tree between the steps
    // below.
    RefPtr<Node> node(Node::create());
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    frame(0.5f);
    EXPECT_EQ(node->getPositionX(), 0) << "never on stage";
    scene_->addChild(node.get());
    // The 0.5 seconds spent off stage are not made up for: the move begins with this frame and
    // reaches 25, not 75.
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 25) << "on stage";
    // Passing false keeps the action on the node, merely paused, so it can go on from 25 once the
    // node is back.
    node->removeFromParentAndCleanup(false);
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 25) << "taken off without clean-up";
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    scene_->addChild(node.get());
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 50) << "back on stage";
    // Removal without an argument does clean up, which drops the half-finished move for good;
    // coming back on stage does not revive it.
    node->removeFromParent();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    scene_->addChild(node.get());
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 50) << "cleaned up, then on stage again";
}

TEST_F(Actions, FadesLeaveChildrenAlone) {
    Sprite* parent = addNode();
    Sprite* child = Sprite::create();
    // An opacity different from both the parent's start and its target, so that a fade passed down
    // in either form would show.
    child->setOpacity(200);
    parent->addChild(child);
    parent->runAction(FadeTo::create(1, 30));
    frame(1);
    EXPECT_EQ(parent->getOpacity(), 30);
    EXPECT_EQ(child->getOpacity(), 200);
}

} // namespace
