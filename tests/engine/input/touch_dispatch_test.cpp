// Touch dispatch: who is asked, in which order, and what a claim, a swallow
// and a change made during a dispatch do to the others.
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "tests/support/Stage.h"
#include "tests/support/TouchInput.h"
#include "tests/support/TouchRegistrations.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using engine::Touch;
using engine::TouchEvent;
using engine::TouchSet;
using testsupport::Finger;
using testsupport::sendTouches;
using testsupport::TouchPhase;

namespace {

// Shared by all probes, so that one list shows the order of calls across different delegates.
std::vector<std::string> g_log;
// Counts living probes. It shows whether a registration holds its delegate for as long as it
// should and no longer.
int g_alive = 0;

// Joins the ids with commas in the order of the set, so two fingers give "1,2". A standard
// delegate's single call for several fingers thus stays one log entry.
std::string ids(const TouchSet& set) {
    std::string s;
    for (Touch* t : set) s += (s.empty() ? "" : ",") + std::to_string(t->getID());
    return s;
}

// Writes every call it gets into g_log as "<name> <phase> <touch ids>".
class Probe : public engine::Ref, public engine::TouchDelegate {
public:
    explicit Probe(std::string name) : name_(std::move(name)) { ++g_alive; }
    ~Probe() override { --g_alive; }

    // Declines by default: a targeted probe is asked once about a touch and then hears no more of
    // it, unless the test says otherwise.
    std::function<bool(Touch*)> claims = [](Touch*) { return false; };
    std::function<void(Touch*)> onBegan;
    std::function<void()> onEnded;

    // The order matters: the call is logged, then onBegan may change the registrations, and the
    // claim is answered last. Tests use this to claim a touch for a registration that has just
    // been removed.
    bool touchBegan(Touch* t, TouchEvent*) override {
        note("began", std::to_string(t->getID()));
        if (onBegan) onBegan(t);
        return claims(t);
    }
    void touchMoved(Touch* t, TouchEvent*) override { note("moved", std::to_string(t->getID())); }
    void touchEnded(Touch* t, TouchEvent*) override {
        note("ended", std::to_string(t->getID()));
        // Runs after the entry is logged, so a removal made here affects the delegates that come
        // later in the same dispatch.
        if (onEnded) onEnded();
    }
    void touchCancelled(Touch* t, TouchEvent*) override {
        note("cancelled", std::to_string(t->getID()));
    }
    void touchesBegan(const TouchSet& s, TouchEvent*) override { note("began", ids(s)); }
    void touchesMoved(const TouchSet& s, TouchEvent*) override { note("moved", ids(s)); }
    void touchesEnded(const TouchSet& s, TouchEvent*) override { note("ended", ids(s)); }
    void touchesCancelled(const TouchSet& s, TouchEvent*) override { note("cancelled", ids(s)); }

private:
    void note(const char* phase, const std::string& what) {
        g_log.push_back(name_ + " " + phase + " " + what);
    }
    std::string name_;
};

engine::TouchDispatcher* dispatcher() {
    return engine::Director::getInstance()->getTouchDispatcher();
}

Probe* makeProbe(const std::string& name) {
    auto* p = new Probe(name);
    // Leaves the probe to the pool. Once that is drained, a registration is all that keeps it
    // alive.
    p->autorelease();
    return p;
}

struct Reg {
    const char* name;
    bool targeted;
    int priority;
    // Read for targeted registrations only; add() does not pass it on for standard ones.
    bool swallows = false;
};

class TouchDispatch : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override {
        // No drain follows, so the reset has to free both the registered probes and those still
        // waiting in the pool for the count to reach 0.
        engine::Director::getInstance()->reset();
        EXPECT_EQ(g_alive, 0) << "a registration kept its delegate";
    }

    Probe* add(const Reg& r) {
        Probe* p = makeProbe(r.name);
        // A plain pointer that keeps nothing alive. Tests that drain the pool between rows clear
        // the map before filling it again.
        probes_[r.name] = p;
        if (r.targeted)
            dispatcher()->addTargetedDelegate(p, r.priority, r.swallows);
        else
            dispatcher()->addStandardDelegate(p, r.priority);
        return p;
    }
    Probe* probe(const std::string& name) { return probes_.at(name); }

    std::map<std::string, Probe*> probes_;
};

std::vector<std::string> began(std::vector<std::string> names, const char* touch = "1") {
    // Works on its own copy of the names and turns "c" into "c began 1", the form the log has.
    for (auto& n : names) n += std::string(" began ") + touch;
    return names;
}

TEST_F(TouchDispatch, AskingOrder) {
    struct Case {
        const char* name;
        std::vector<Reg> regs;
        std::vector<std::string> order;
    };
    // Kind comes first, then priority, then age. In the last row "map" has the lowest number,
    // -1000, yet comes last because it is standard; "dialog" precedes "menu" at -128 because it
    // registered later.
    const Case cases[] = {
        {"targeted before standard", {{"s", false, -500}, {"t", true, 500}}, {"t", "s"}},
        {"targeted in ascending priority",
         {{"a", true, 10}, {"b", true, -5}, {"c", true, 0}},
         {"b", "c", "a"}},
        {"equal priority: later registration first",
         {{"a", true, 0}, {"b", true, 0}, {"c", true, 0}},
         {"c", "b", "a"}},
        {"standard in ascending priority, later first",
         {{"a", false, 5}, {"b", false, 0}, {"c", false, 0}},
         {"c", "b", "a"}},
        {"the game's priorities",
         {{"menu", true, -128},
          {"dialog", true, -128},
          {"guide", true, -201},
          {"map", false, -1000},
          {"field", true, -999},
          {"row", true, -129}},
         {"field", "guide", "row", "dialog", "menu", "map"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Registers in the order listed, which decides the rows with equal priorities.
        for (const Reg& r : c.regs) add(r);
        sendTouches(TouchPhase::Begin, {{1, 10, 10}});
        EXPECT_EQ(g_log, began(c.order));
        // Ends touch 1. A finger that still counts as down would have its next begin ignored, and
        // the following row would log nothing.
        sendTouches(TouchPhase::Cancel, {{1, 10, 10}});
        dispatcher()->removeAllDelegates();
    }
}

TEST_F(TouchDispatch, ClaimedTouchGetsTheRestOfItsPhases) {
    struct Case {
        const char* name;
        TouchPhase last;
        const char* word;
    };
    const Case cases[] = {{"ended", TouchPhase::End, "ended"},
                          {"cancelled", TouchPhase::Cancel, "cancelled"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Asked first and claims without swallowing, so "b" and "s" still get their turn.
        add({"a", true, 0})->claims = [](Touch*) { return true; };
        add({"b", true, 1}); // declines
        add({"s", false, 0});
        sendTouches(TouchPhase::Begin, {{1, 10, 10}});
        sendTouches(TouchPhase::Move, {{1, 20, 20}});
        sendTouches(c.last, {{1, 20, 20}});
        // A touch that has ended belongs to no one any more.
        sendTouches(TouchPhase::Move, {{1, 30, 30}});
        std::string w = c.word;
        // Having declined, "b" appears once. The standard "s" needs no claim and gets every phase,
        // and the move after the last phase reaches nobody.
        EXPECT_EQ(g_log,
                  (std::vector<std::string>{"a began 1", "b began 1", "s began 1", "a moved 1",
                                            "s moved 1", "a " + w + " 1", "s " + w + " 1"}));
        dispatcher()->removeAllDelegates();
    }
}

TEST_F(TouchDispatch, SwallowTakesTheTouchOutOfEveryLaterRegistration) {
    struct Case {
        const char* name;
        std::vector<Finger> fingers;
        std::vector<std::string> log;
    };
    // "a" claims and swallows finger 1 only; "b" claims everything without
    // swallowing; "s" is standard.
    const Case cases[] = {
        {"one of two fingers swallowed",
         {{1, 10, 10}, {2, 50, 50}},
         {"a began 1", "a began 2", "b began 2", "s began 2", "b moved 2", "s moved 2", "a moved 1",
          "b moved 2", "s moved 2", "a ended 1", "b ended 2", "s ended 2"}},
        {"the only finger swallowed",
         {{1, 10, 10}},
         {"a began 1", "a moved 1", "a moved 1", "a ended 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Priority -10 puts "a" ahead of "b", so the swallow takes effect before "b" is asked
        // about finger 1.
        add({"a", true, -10, true})->claims = [](Touch* t) { return t->getID() == 1; };
        add({"b", true, 0})->claims = [](Touch*) { return true; };
        // The lower number does not help "s": targeted registrations come first, so a swallowed
        // finger never reaches it.
        add({"s", false, -100});
        sendTouches(TouchPhase::Begin, c.fingers);
        // With two fingers this moves finger 2, which "a" declined, so only "b" and "s" log it.
        // With one finger it is the swallowed one, which is why "a moved 1" stands twice in the
        // second row.
        sendTouches(TouchPhase::Move, {c.fingers.back()}); // the last finger alone
        sendTouches(TouchPhase::Move, c.fingers);
        sendTouches(TouchPhase::End, c.fingers);
        EXPECT_EQ(g_log, c.log);
        dispatcher()->removeAllDelegates();
    }
}

TEST_F(TouchDispatch, RegistrationHoldsItsDelegateUntilRemoved) {
    Probe* p = makeProbe("a");
    dispatcher()->addTargetedDelegate(p, 0, false);
    // Had this taken effect, the count would be 2 or the delegate would now sit at -5 and swallow.
    dispatcher()->addTargetedDelegate(p, -5, true); // already registered: left as it is
    EXPECT_EQ(dispatcher()->registrationCount(), 1u);
    engine::AutoreleasePool::instance().drain();
    ASSERT_EQ(g_alive, 1);
    // The one reference left belongs to the registration, as the pool has just given up its own.
    EXPECT_EQ(p->getReferenceCount(), 1u);
    sendTouches(TouchPhase::Begin, {{1, 10, 10}});
    // The probe declined the touch, so the cancel is not logged.
    sendTouches(TouchPhase::Cancel, {{1, 10, 10}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"a began 1"}));
    dispatcher()->removeDelegate(p);
    // Outside a dispatch the removal takes effect at once, and the last reference goes with it.
    EXPECT_EQ(g_alive, 0);
}

// Every change below is made by "a" while it is asked about touch 1.
TEST_F(TouchDispatch, ChangesDuringDispatchApplyAfterItInOrder) {
    enum Kind { Add, Remove };
    struct Op {
        Kind kind;
        const char* name;
        int priority;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<std::string> now;  // asked about touch 1
        std::vector<std::string> next; // asked about touch 2
    };
    // The starting order is "a", "d", "b": "a" has -10, and "d" registered after "b" at 0. Adding
    // "n" and then "m" at 0 gives "a", "m", "n", "d", "b", since later additions stand first among
    // equals.
    const Case cases[] = {
        {"a removed registration is not asked again", {{Remove, "b", 0}}, {"a", "d"}, {"a", "d"}},
        {"an added one waits for the next dispatch",
         {{Add, "n", -20}},
         {"a", "d", "b"},
         {"n", "a", "d", "b"}},
        {"removed and registered again is a new registration",
         {{Remove, "b", 0}, {Add, "b", 0}},
         {"a", "d"},
         {"a", "b", "d"}},
        {"added then removed leaves nothing",
         {{Add, "n", -20}, {Remove, "n", 0}},
         {"a", "d", "b"},
         {"a", "d", "b"}},
        {"additions keep the order they were made in",
         {{Add, "n", 0}, {Add, "m", 0}},
         {"a", "d", "b"},
         {"a", "m", "n", "d", "b"}},
        {"removing itself", {{Remove, "a", 0}}, {"a", "d", "b"}, {"d", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        probes_.clear();
        Probe* a = add({"a", true, -10});
        add({"b", true, 0});
        add({"d", true, 0});
        // Created but not registered, so that the handler can add them by name in the middle of a
        // dispatch.
        for (const char* spare : {"n", "m"}) probes_[spare] = makeProbe(spare);
        a->onBegan = [this, &c](Touch* t) {
            // The probe is asked about touch 2 as well; without this check it would make the same
            // changes a second time.
            if (t->getID() != 1) return;
            for (const Op& op : c.ops) {
                if (op.kind == Add)
                    dispatcher()->addTargetedDelegate(probe(op.name), op.priority, false);
                else
                    dispatcher()->removeDelegate(probe(op.name));
            }
        };
        // An addition stays out of this round even with a priority ahead of "a", while a removal
        // counts from the moment it is made.
        sendTouches(TouchPhase::Begin, {{1, 10, 10}});
        EXPECT_EQ(g_log, began(c.now)) << "during the change";
        g_log.clear();
        // Touch 1 is still down, so a second finger is needed to see the order after the changes.
        sendTouches(TouchPhase::Begin, {{2, 10, 10}});
        EXPECT_EQ(g_log, began(c.next, "2")) << "after it";
        sendTouches(TouchPhase::End, {{1, 10, 10}, {2, 10, 10}});
        dispatcher()->removeAllDelegates();
        // Drops the pool's references to all five probes, used or not. A count above 0 would mean
        // that a removed or pending registration still holds one.
        engine::AutoreleasePool::instance().drain();
        EXPECT_EQ(g_alive, 0);
    }
}

// A removed delegate whose only holder was its registration lives until the
// dispatch that removed it is over (ASan checks the use after removal).
TEST_F(TouchDispatch, DelegateRemovedDuringDispatchLivesUntilItEnds) {
    Probe* a = add({"a", true, 0});
    // Leaves the registration as the only holder, so the removal inside the claim would destroy
    // the probe if nothing else kept it.
    engine::AutoreleasePool::instance().drain();
    // This function is stored in the probe it removes, so the probe has to outlive the call for
    // the code after the removal to run.
    a->claims = [a](Touch*) {
        dispatcher()->removeDelegate(a);
        return true; // the claim of a removed registration is dropped
    };
    sendTouches(TouchPhase::Begin, {{1, 10, 10}});
    // The reference is let go at the end of the dispatch, before sendTouches returns, and not at
    // some later drain.
    EXPECT_EQ(g_alive, 0);
    sendTouches(TouchPhase::End, {{1, 10, 10}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"a began 1"}));
}

// "c" closes the swallowing "p" under it while ending the touch both hold.
TEST_F(TouchDispatch, SwallowerRemovedWhileEndingStillKeepsItsTouchFromThoseBelow) {
    const struct {
        const char* name;
        bool swallows;
        std::vector<std::string> log;
    } cases[] = {
        {"swallowing", true, {"c began 1", "p began 1", "c ended 1"}},
        {"not swallowing",
         false,
         {"c began 1", "p began 1", "s began 1", "c ended 1", "s ended 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        probes_.clear();
        // At -10 it is asked before the panel, and so it also gets the end first, which gives it
        // the chance to remove the panel in time.
        Probe* closer = add({"c", true, -10});
        Probe* panel = add({"p", true, 0, c.swallows});
        add({"s", false, 0});
        closer->claims = [](Touch*) { return true; };
        panel->claims = [](Touch*) { return true; };
        sendTouches(TouchPhase::Begin, {{1, 10, 10}});
        // The closer's end removes the panel before the panel is asked.
        engine::TouchDelegate* target = panel;
        // Set after the begin, when both hold the touch. No "p ended" is logged in either row,
        // since a removed delegate is not called again.
        closer->onEnded = [target] { dispatcher()->removeDelegate(target); };
        sendTouches(TouchPhase::End, {{1, 10, 10}});
        // The panel's swallow still counts for the touch it took: "s" never heard of its beginning
        // and must not get a lone end. Without swallowing "s" saw the begin, so it gets the end
        // too.
        EXPECT_EQ(g_log, c.log);
        dispatcher()->removeAllDelegates();
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(TouchDispatch, ReRegisteringDropsTheOldRegistrationsClaims) {
    Probe* a = add({"a", true, 0});
    a->claims = [](Touch*) { return true; };
    // The probe answers true after this, but the claim belongs to the registration it has just
    // removed. The new one never claimed touch 1, so the move and the end pass it by.
    a->onBegan = [a](Touch*) {
        dispatcher()->removeDelegate(a);
        dispatcher()->addTargetedDelegate(a, 0, false);
    };
    sendTouches(TouchPhase::Begin, {{1, 10, 10}});
    sendTouches(TouchPhase::Move, {{1, 20, 20}});
    sendTouches(TouchPhase::End, {{1, 20, 20}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"a began 1"}));
    // Only the claim is lost; the registration made during the dispatch is in force.
    EXPECT_TRUE(dispatcher()->isRegistered(a));
}

TEST_F(TouchDispatch, StandardRegistrationsReceiveSetsOfFingers) {
    add({"t", true, 0});
    add({"s", false, 0});
    sendTouches(TouchPhase::Begin, {{1, 10, 10}, {2, 50, 50}});
    sendTouches(TouchPhase::Begin, {{2, 60, 60}}); // already down: ignored
    sendTouches(TouchPhase::Move, {{2, 70, 70}});
    sendTouches(TouchPhase::End, {{1, 10, 10}, {2, 70, 70}, {3, 0, 0}}); // 3 never began
    // The targeted probe gets a call for each finger, the standard one a single call per phase
    // with the fingers that count. Finger 3 is left out of the end, so the set is 1,2 and not
    // 1,2,3.
    EXPECT_EQ(g_log, (std::vector<std::string>{"t began 1", "t began 2", "s began 1,2", "s moved 2",
                                               "s ended 1,2"}));
}

// The listing, in the order a touch asks: before any dispatch, and read by
// a handler while its dispatch holds an addition and a removal.
TEST_F(TouchDispatch, ListingShowsRegistrationsInDispatchOrder) {
    using Listed = engine::TouchDispatcher::RegisteredDelegate;
    // Finds each name by comparing pointers with the map. A delegate that is not in the map gives
    // no line, so a probe has to be entered there before it is listed.
    auto names = [this](const std::vector<Listed>& listing) {
        std::vector<std::string> lines;
        for (const Listed& l : listing)
            for (const auto& [name, p] : probes_)
                if (p == l.delegate)
                    lines.push_back(name + " " + std::to_string(l.priority) +
                                    (l.targeted ? " targeted" : " standard") +
                                    (l.swallows ? " swallows" : ""));
        return lines;
    };
    add({"map", false, 0});
    add({"menu", true, -128, true});
    add({"guide", true, -201, true});
    add({"row", true, -129});
    Probe* dialog = add({"dialog", true, -128, true});
    EXPECT_EQ(names(dispatcher()->registeredDelegates()),
              (std::vector<std::string>{"guide -201 targeted swallows", "row -129 targeted",
                                        "dialog -128 targeted swallows",
                                        "menu -128 targeted swallows", "map 0 standard"}));

    // Entered in the map now but registered only by the handler, so the first listing cannot
    // contain it.
    probes_["panel"] = makeProbe("panel");
    std::vector<Listed> during;
    dialog->onBegan = [&](Touch*) {
        dispatcher()->removeDelegate(probe("row"));
        dispatcher()->addTargetedDelegate(probe("panel"), -128, true);
        // Read while the changes are still pending: "row" is already gone, and "panel" stands
        // ahead of "dialog" as the newest at -128, although it is not asked about this touch.
        during = dispatcher()->registeredDelegates();
    };
    sendTouches(TouchPhase::Begin, {{1, 10, 10}});
    EXPECT_EQ(names(during), (std::vector<std::string>{
                                 "guide -201 targeted swallows", "panel -128 targeted swallows",
                                 "dialog -128 targeted swallows", "menu -128 targeted swallows",
                                 "map 0 standard"}));
    // Applying the pending changes must give the order the handler was shown.
    EXPECT_EQ(names(dispatcher()->registeredDelegates()), names(during)) << "after the dispatch";
    // Lifts the finger without asking about a begin again, so the handler does not repeat its
    // changes.
    sendTouches(TouchPhase::Cancel, {{1, 10, 10}});
}

TEST(TouchRegistrationLines, NameTheNodesOnStage) {
    testsupport::Stage stage;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    engine::Menu* menu = engine::Menu::create();
    scene->addChild(menu);
    stage.runScene(scene);
    // The menu registers itself as targeted and swallowing, the layer as standard at 0. That puts
    // the menu first although the layer was added to the scene before it.
    EXPECT_EQ(testsupport::touchRegistrationLines(),
              (std::vector<std::string>{"Menu -128 targeted swallows", "Layer 0 standard"}));
    EXPECT_EQ(testsupport::nodesRegisteredAt(-128), (std::vector<engine::Node*>{menu}));
    EXPECT_TRUE(testsupport::nodesRegisteredAt(-201).empty());
}

// A handler that gives the view up while the view hands it a touch: the old
// view still answers until the hand-over returns (ASan checks the uses), and
// touches go on through whatever view the director has afterwards.
TEST_F(TouchDispatch, ViewGivenUpDuringInputLivesUntilTheDispatchReturns) {
    struct Case {
        const char* name;
        std::function<void()> giveUp;
        bool viewAfter;
    };
    const Case cases[] = {
        {"replaced", [] { engine::Director::getInstance()->setOpenGLView(new engine::GLView()); },
         true},
        {"director reset", [] { engine::Director::getInstance()->reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        auto* old = new engine::GLView();
        // An unusual size that marks this view: reading it after the view was given up shows that
        // the old object still answers.
        old->setFrameSize(480, 320);
        engine::Director::getInstance()->setOpenGLView(old);
        Probe* a = add({"a", true, 0});
        a->claims = [](Touch*) { return true; };
        engine::Size seen;
        a->onBegan = [&](Touch* t) {
            // Gives up the view first and reads from it afterwards; the other way round the test
            // would prove nothing about its lifetime.
            c.giveUp();
            seen = old->getFrameSize();
            EXPECT_EQ(t->getID(), 1);
        };
        add({"b", true, 1})->claims = [](Touch*) { return true; };
        int id = 1;
        float x = 10, y = 10;
        // Sent straight to the old view, because it has to be the one at work when the handler
        // replaces it.
        old->handleTouchesBegin(1, &id, &x, &y);
        EXPECT_EQ(seen, engine::Size(480, 320));
        engine::GLView* now = engine::Director::getInstance()->getOpenGLView();
        // Compares the pointers only. The old view may be gone by now and must not be read.
        EXPECT_NE(now, old);
        EXPECT_EQ(now != nullptr, c.viewAfter);
        // The next touch arrives through the director's view, a new one if need be.
        g_log.clear();
        // The replaced view leaves the registrations of "a" and "b" in place, and both would
        // otherwise answer touch 2 ahead of "n".
        dispatcher()->removeAllDelegates();
        add({"n", true, 0});
        sendTouches(TouchPhase::Begin, {{2, 10, 10}});
        sendTouches(TouchPhase::End, {{2, 10, 10}});
        EXPECT_EQ(g_log, (std::vector<std::string>{"n began 2"}));
        dispatcher()->removeAllDelegates();
    }
}

TEST_F(TouchDispatch, TouchLocationsAreInDesignSpaceFromTheBottomLeft) {
    struct Case {
        const char* name;
        engine::Size frame;
        engine::Vec2 pixel; // on the surface, origin top-left
        engine::Vec2 location;
    };
    // Each axis is scaled by itself, then y is turned over. In the half-size frame (100, 40)
    // doubles to (200, 80), and 640 - 80 gives 560. In the wide frame x 1920 halves to 960 while y
    // keeps its scale, so 0 becomes 640.
    const Case cases[] = {
        {"frame as large as the design", {960, 640}, {100, 40}, {100, 600}},
        {"half-size frame", {480, 320}, {100, 40}, {200, 560}},
        {"wider frame", {1920, 640}, {1920, 0}, {960, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* view = new engine::GLView(); // owned by the director
        view->setFrameSize(c.frame.width, c.frame.height);
        view->setDesignResolutionSize(960, 640);
        engine::Director::getInstance()->setOpenGLView(view);
        Probe* p = add({"p", true, 0});
        engine::Vec2 seen, start;
        p->onBegan = [&](Touch* t) {
            seen = t->getLocation();
            start = t->getStartLocation();
        };
        int id = 1;
        // Goes past the sendTouches helper so that the raw surface pixels of the row reach the
        // conversion unchanged.
        view->handleTouchesBegin(1, &id, &c.pixel.x, &c.pixel.y);
        EXPECT_EQ(seen, c.location);
        // At the begin the start and the current location are one point, and both have to be
        // converted.
        EXPECT_EQ(start, c.location);
        // The window size is the design size whatever the frame measures, so it is in the same
        // units as the touch locations.
        EXPECT_EQ(engine::Director::getInstance()->getWinSize(), engine::Size(960, 640));
        // Ends touch 1, whose id the next row uses again with a new view.
        view->handleTouchesCancel(1, &id, &c.pixel.x, &c.pixel.y);
        dispatcher()->removeAllDelegates();
    }
}

} // namespace
