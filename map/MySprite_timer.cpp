// The map object's own timer: construction and production of a building,
// construction of a parking space and the trip of its courier, with the small
// timer label and the route status words.
#include "map/MySprite.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelTTF.h"

#include <climits>
#include <cstdint>

namespace {

// Step counts calls and ignores the elapsed time it is handed, so this interval is what makes one
// count worth one second.
const float kTick = 1.0f;
// A construction whose time is already up ends on its first tick, one frame
// after the next.
const float kDueTick = 0.02f;

const char* const kTimerPicture = "anniu-time.png";
const char* const kFoundationPicture = "diji.png";
const char* const kBuiltDockPicture = "ping1.png";

// The values from 0 up are row indices into msgText; kNoWord is not a row and has to be handled
// before any lookup, as showWord does.
enum Word { kNoWord = -1, kArrived = 11, kWaiting = 12 };

// The word a parking space shows, by where its route runs as seen from the
// city on screen and by the route state (0, 2, 5; every other state shows
// none). It sits at the end of the route where the courier is not.
struct StatusRow {
    Word ready, arrived, waiting;
};
const StatusRow kStartsHere = {kNoWord, kArrived, kWaiting};
const StatusRow kEndsHere = {kWaiting, kNoWord, kNoWord};
const StatusRow kElsewhere = {kWaiting, kArrived, kWaiting};

int clampInt(int64_t v) {
    return static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
}

// The difference is taken in 64 bits and then clamped, so extreme values cannot overflow. With an
// end of 1810 and 10 counted, 1800 is formatted.
std::string remainingText(int end, int times) {
    return Lib::getTime(clampInt(static_cast<int64_t>(end) - times));
}

// The label goes black into its background, left of the middle.
void fitLabel(MySprite& o) {
    if (!o.timeBg || !o.timeLabel) return;
    o.timeLabel->setColor(Lib::colorHei);
    const engine::Size bg = o.timeBg->getContentSize();
    o.timeLabel->setPosition(bg.width * 0.35f, bg.height * 0.5f + Lib::padXy(2));
    // fitLabel runs once from newTimer and again at the end of startTime; the parent check keeps
    // the second pass from adding the label twice.
    if (o.timeLabel->getParent() != o.timeBg) o.timeBg->addChild(o.timeLabel);
}

// A new timer background at the point, holding a label of the text.
void newTimer(MySprite& o, int tag, const engine::Vec2& at, const std::string& text) {
    engine::Sprite* bg = MySprite::createSpr(kTimerPicture);
    // Without the picture both fields stay as they were, null after startTime, and the timer runs
    // on without a visible label.
    if (!bg) {
        engine::log("map object picture %s cannot be loaded", kTimerPicture);
        return;
    }
    bg->setPosition(at);
    if (tag == engine::Node::kInvalidTag)
        o.addChild(bg);
    else
        o.addChild(bg, 0, tag);
    o.timeBg = bg;
    o.timeLabel = engine::LabelTTF::create(text, "Arial", Lib::padXy(10));
    fitLabel(o);
}

void showWord(MySprite& o, Word word) {
    if (word == kNoWord) {
        o.removeLabel2();
        return;
    }
    const std::string text = msgText[word][Lib::langue];
    // A label already on show is only given the new text, so on arrival the trip's countdown turns
    // into the status word and keeps its place.
    if (o.timeLabel) {
        o.timeLabel->setString(text);
        return;
    }
    const engine::Size size = o.getContentSize();
    newTimer(o, MySprite::kTagTimeBg, engine::Vec2(size.width * 0.5f, size.height + Lib::padXy(8)),
             text);
}

void applyRouteStatus(MySprite& o) {
    // The ids are numbers here and text in Lib, hence the conversion. The starting end is tested
    // first, so a route with both ends in the shown city counts as starting here.
    const StatusRow& row = Lib::getStr(o.uid) == Lib::uid    ? kStartsHere
                           : Lib::getStr(o.u_to) == Lib::uid ? kEndsHere
                                                             : kElsewhere;
    switch (o.routeState) {
    case MySprite::ROUTE_READY: showWord(o, row.ready); break;
    case MySprite::ROUTE_ARRIVED: showWord(o, row.arrived); break;
    case MySprite::ROUTE_WAITING: showWord(o, row.waiting); break;
    default: showWord(o, kNoWord); break;
    }
}

void startBuilding(MySprite& o) {
    const engine::Size size = o.getContentSize();
    switch (o.state) {
    case 1: {
        newTimer(o, engine::Node::kInvalidTag, engine::Vec2(size.width * 0.5f, size.height),
                 remainingText(Lib::endTime2, o.times));
        if (o.timeBg) o.timeBg->setAnchorPoint(engine::Vec2(0.5f, 0));
        // With an end of 60 and 75 already counted the difference is -15, so the short tick is
        // chosen; Step then counts 76 and finds the construction due.
        o.schedule(&MySprite::Step,
                   Lib::endTime2 - static_cast<int64_t>(o.times) > 0 ? kTick : kDueTick);
        if (auto* site = dynamic_cast<engine::Sprite*>(o.getChildByTag(MySprite::kTagPicture))) {
            // The shift is relative to the current position, so starting state 1 again with the
            // same child would move it once more.
            site->setPosition(site->getPosition() +
                              engine::Vec2(-Lib::padXy(1.0f), Lib::padXy(5.0f)));
            Lib::drawAction_Frame2(site, "b_donghua", 4, 0.2f);
        }
        break;
    }
    // Production runs without a label of its own; while addLabel has one up, the same tick keeps
    // its text current.
    case 2: o.schedule(&MySprite::Step, kTick); break;
    // No tick runs while income waits; the collection sets state 2 and calls startTime to resume
    // production.
    case 3: o.drawInco_BuildIncom(); break;
    default: break;
    }
}

void startDock(MySprite& o) {
    const engine::Size size = o.getContentSize();
    // State 0 becomes 4 and runs on into the next block, so ordering and starting happen in one
    // call. The three dock vectors are parallel and must grow together.
    if (o.state == 0) {
        // The first start of a new space is its construction order.
        o.state = 4;
        Lib::v_dockId.push_back(o.dockId);
        Lib::v_dock.push_back(0);
        Lib::v_dockDate.push_back(Lib::getTime());
    }
    if (o.state == 4) {
        Lib::drawAction_Frame2(&o, "donghua", 5, 0.2f);
        newTimer(o, MySprite::kTagTimeBg, engine::Vec2(size.width * 0.5f, size.height),
                 remainingText(o.maxTime, o.times));
        o.schedule(&MySprite::Step, kTick);
    }
    const engine::Vec2 wordAt(size.width * 0.5f, size.height + Lib::padXy(8));
    // A space under construction relies on ROUTE_NONE here: the stopTime calls below would
    // complete a space in state 4 at once.
    switch (o.routeState) {
    case MySprite::ROUTE_READY:
        o.drawInco_ShipStart();
        o.stopTime();
        break;
    case MySprite::ROUTE_ARRIVED:
        o.drawInco_Incom();
        newTimer(o, MySprite::kTagTimeBg, wordAt, msgText[kArrived][Lib::langue]);
        // Besides stopping the tick, this corrects the word for the city on screen: an arrived
        // route that ends here loses the label just added.
        o.stopTime();
        break;
    case MySprite::ROUTE_WAITING:
        o.drawInco_ShipStart();
        newTimer(o, MySprite::kTagTimeBg, wordAt, msgText[kWaiting][Lib::langue]);
        o.stopTime();
        break;
    case MySprite::ROUTE_TRAVEL:
        newTimer(o, MySprite::kTagTimeBg, engine::Vec2(size.width * 0.5f, o.buildH + size.height),
                 remainingText(o.maxTime, o.times));
        o.schedule(&MySprite::Step, kTick);
        break;
    default: break;
    }
}

// The courier of a full-pay route gains experience on arrival until it has
// reached its level's limit; one arrival may carry it past the limit.
void gainCourierExp(MySprite& o) {
    Lib::expGongshi(o.lv);
    for (int i = 0; i < Lib::jsonSize(Lib::jsonIship); ++i) {
        const Json::Value& entry = Lib::jsonElement(Lib::jsonIship, i);
        if (!entry.isObject() || Lib::jsonInt(entry, "id") != o.sid) continue;
        o.shipIndex = i;
        Json::Value& courier = Lib::jsonIship[i];
        const int exp = Lib::jsonInt(courier, "exp_ship");
        // The stored value decides, not o.shipExp. With a limit of 100 and a gain of 30, a stored
        // 90 becomes 120 and the next arrival adds nothing.
        if (exp < Lib::exp_MaxShip) {
            o.shipExp = clampInt(static_cast<int64_t>(o.shipExp) + Lib::dexp_ship);
            courier["exp_ship"] = clampInt(static_cast<int64_t>(exp) + Lib::dexp_ship);
        }
        return;
    }
}

} // namespace

void MySprite::startTime() {
    // Callers take the old nodes down first, as call1 does with removeLabel; otherwise a forgotten
    // background would stay on screen with no field pointing at it.
    timeLabel = nullptr;
    timeBg = nullptr;
    if (type == TYPE_BUILD)
        startBuilding(*this);
    else if (type == TYPE_DOCK)
        startDock(*this);
    fitLabel(*this);
}

void MySprite::Step(float) {
    if (type != TYPE_BUILD && type != TYPE_DOCK) return;
    // Only a building's construction is measured against Lib::endTime2; production, trips and the
    // construction of a parking space use maxTime.
    const int end = type == TYPE_BUILD && state == 1 ? Lib::endTime2 : maxTime;
    if (times < INT_MAX) ++times;
    if (timeLabel) timeLabel->setString(remainingText(end, times));
    if (times < end) return;

    if (type == TYPE_BUILD) {
        if (state == 1)
            state = 2;
        else if (state == 2)
            state = 3;
    } else if (routeState == ROUTE_TRAVEL) {
        // The new state is set before stopTime below, which picks the status word from it.
        routeState = ROUTE_ARRIVED;
        if (state == 2) gainCourierExp(*this);
        if (Lib::getStr(u_to) == Lib::uid) arrivedHere = true;
    } else {
        // The parking space is still in state 4 here, which is what makes stopTime finish it.
        stopTime(); // a construction that has ended
        return;
    }
    stopTime();
    timeOk();
}

void MySprite::stopTime() {
    // This has to come first: the startTime call below schedules a new tick for production, which
    // a later unschedule would cancel.
    unschedule(&MySprite::Step);
    if (type == TYPE_BUILD) {
        // State 2 is read as construction just finished, so calling this on a building in
        // production would rebuild its picture and restart its count from 0.
        if (state == 2) {
            // Construction over: the foundation with the finished building.
            stopAllActions();
            removeAllChildrenWithCleanup(true);
            timeBg = nullptr;
            timeLabel = nullptr;
            updateImg(kFoundationPicture);
            const std::string name = "build" + Lib::getStr(objId) + ".png";
            if (engine::Sprite* building = createSpr(name)) {
                building->setPosition(getContentSize().width / 2, getContentSize().height / 2);
                building->setAnchorPoint(buildAnchor);
                addChild(building, 0, kTagPicture);
            } else {
                engine::log("map object picture %s cannot be loaded", name.c_str());
            }
            times = 0;
            startTime();
        } else if (state == 3) {
            removeLabel2();
            drawInco_BuildIncom();
        }
    } else if (type == TYPE_DOCK) {
        if (state == 4) {
            stopAllActions();
            removeAllChildrenWithCleanup(true);
            timeBg = nullptr;
            timeLabel = nullptr;
            // The marker, the courier and the timer nodes were children and are gone now, so each
            // field pointing at them is cleared before addMao puts up a new marker.
            maoSprite = nullptr;
            shipSprite = nullptr;
            shipShown = false;
            state = 1;
            updateImg(kBuiltDockPicture);
            addMao(1);
            ++Lib::dockNum;
            objId = 1;
        } else {
            applyRouteStatus(*this);
        }
    }
}

void MySprite::removeLabel() {
    unschedule(&MySprite::Step);
    removeLabel2();
}

void MySprite::removeLabel2() {
    // The label is a child of the background and leaves with it. With timeLabel null, a tick that
    // is still running counts on without writing text.
    if (timeBg) timeBg->removeFromParent();
    timeBg = nullptr;
    timeLabel = nullptr;
}

void MySprite::addLabel() {
    removeLabel2();
    newTimer(*this, kTagTimeBg, engine::Vec2(getContentSize().width * 0.5f, menuH + Lib::padXy(20)),
             remainingText(maxTime, times));
}
