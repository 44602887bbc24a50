// Answers of the map's requests: the batch uploads, routes opened and
// cancelled, bought, moved, raised and sold buildings, and the speed-ups.
#include "net/Loading.h"

#include "core/Lib.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/AnswerSteps.h"

#include <vector>

using answers::notice;

namespace {

const int kTextRouteOpened = 8;
const int kTextRouteCancelled = 9;
const int kTextCancelFailed = 10;
const int kTextSpeedUpFailed = 27;
const int kTextSaleFailed = 35;
const int kTextRouteTaken = 122;
const int kTextRouteCancelledByFriend = 124;
const int kTagBuildingLevelMark = 10009;

// Guide steps that wait for one of these answers.
const int kGuideDockSpeedUp = 3;
const int kGuideOpenRoute = 9;
const int kGuideRouteSpeedUp = 15;

// Parameter index (0 first) of a path sent as prefix + parameters joined
// by "/"; 0 when it is missing.
int pathParam(const std::string& path, const std::string& prefix, int index) {
    if (path.compare(0, prefix.size(), prefix) != 0) return 0;
    std::size_t start = prefix.size();
    for (int i = 0; i < index; ++i) {
        start = path.find('/', start);
        if (start == std::string::npos) return 0;
        ++start;
    }
    return Lib::leadingInt(path.substr(start, path.find('/', start) - start));
}

// The player's own id as the routes hold it.
int myId() { return Lib::leadingInt(Lib::myUid); }

void guideStep(int step, bool advance) {
    if (!MyMap::instance || Lib::jxIndex != step) return;
    if (advance)
        MyMap::instance->nextJx();
    else
        MyMap::instance->nextJx0();
}

void changeFriendDocks(int partner, int change) {
    if (Json::Value* row = answers::firstWhere(Lib::jsonFriend, "uid", partner))
        (*row)["dockNum"] = answers::plus(Lib::jsonInt(*row, "dockNum"), change);
}

// The first parking space on the map whose server id is that one.
MySprite* dockWithId(int idAuto) {
    if (!MyMap::instance) return nullptr;
    for (MySprite* object : MyMap::instance->mapObjects)
        if (object->type == MySprite::TYPE_DOCK && object->idAuto == idAuto) return object;
    return nullptr;
}

// Removes the space's entry from the three lists of spaces under
// construction, at the first position of its id.
void dropPendingConstruction(int dockId) {
    for (std::size_t p = 0; p < Lib::v_dockId.size(); ++p) {
        if (Lib::v_dockId[p] != dockId) continue;
        Lib::v_dockId.erase(Lib::v_dockId.begin() + p);
        if (p < Lib::v_dock.size()) Lib::v_dock.erase(Lib::v_dock.begin() + p);
        if (p < Lib::v_dockDate.size()) Lib::v_dockDate.erase(Lib::v_dockDate.begin() + p);
        return;
    }
}

// The player's own city again, rebuilt in place, after the server changed it.
void reloadOwnCity() {
    if (!MyMap::instance) return;
    Lib::isPause = true;
    MyMap::instance->loginMy(1);
}

} // namespace

void Loading::answerUpdateRoute(const std::string&) { endRequest(); }

void Loading::answerCreateDock(const std::string& answer) {
    endRequest();
    if (answer != "no") clearSentBatch(Lib::to_jsonDockBUild);
}

void Loading::answerCreateRoute(const std::string& answer) {
    endRequest();
    const int distance = Lib::hx_distance;
    answers::emptyDocument(Lib::to_json);
    if (answer == "no") {
        reloadOwnCity();
        notice(kTextRouteTaken);
        guideStep(kGuideOpenRoute, false);
        return;
    }
    const Json::Value route = answers::parse(answer);
    guideStep(kGuideOpenRoute, true);
    answers::asArray(Lib::jsonRoute).append(route);

    int paint = 0;
    int experience = 0;
    // The idle couriers count one less only when this route took an idle one:
    // an answer naming no courier, or a busy one, leaves the count as it is.
    bool tookIdle = false;
    if (Json::Value* courier =
            answers::firstWhere(Lib::jsonIship, "id", Lib::jsonInt(route, "sid"))) {
        const Json::Value& state = Lib::jsonMember(*courier, "state");
        tookIdle = !state.isNull() && Lib::jsonInt(state) == 0;
        (*courier)["state"] = 1;
        paint = Lib::jsonInt(*courier, "drawId");
        experience = Lib::jsonInt(*courier, "exp_ship");
    }
    if (MyMap::instance) MyMap::instance->updateDock(dockWithId(Lib::dockId), route);

    Lib::u_to = Lib::jsonInt(route, "u_to");
    Lib::u_from = Lib::jsonInt(route, "u_from");
    changeFriendDocks(myId() == Lib::u_to ? Lib::u_from : Lib::u_to, -1);
    if (tookIdle) Lib::shipNum = answers::plus(Lib::shipNum, -1);
    Lib::dockNum = answers::plus(Lib::dockNum, -1);
    answers::showCounter(&MyMap::courierLabel, Lib::shipNum);
    if (MyMap::instance) {
        MyMap::instance->addDockShip(Lib::jsonInt(route, "id"), Lib::jsonInt(route, "shipId"),
                                     paint, distance, Lib::jsonInt(route, "lv"), experience);
    }
    notice(kTextRouteOpened);
    if (MyMap::instance) MyMap::instance->upJxValue(Lib::jxIndex, 0);
}

void Loading::answerCancelRoute(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextCancelFailed);
        return;
    }
    MySprite* space = answers::selected();
    // The courier is named in the path too, for a space that is gone.
    const int courier = space ? space->sid : pathParam(sentPath_, "/cancelRoute/", 2);
    if (Json::Value* row = answers::firstWhere(Lib::jsonIship, "id", courier)) (*row)["state"] = 0;
    if (space) {
        const int partner = myId() == space->u_to ? space->uid : space->u_to;
        MyMap::instance->delObj(space, space->getTag());
        MyMap::instance->delDockRoute(space);
        changeFriendDocks(partner, 1);
    }
    Lib::dockNum = answers::plus(Lib::dockNum, 1);
    Lib::shipNum = answers::plus(Lib::shipNum, 1);
    answers::showCounter(&MyMap::courierLabel, Lib::shipNum);
    notice(kTextRouteCancelled);
    if (space) space->removeLabel();
}

void Loading::answerBuyBuild(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        // Each purchase takes back its own points; without its record the
        // last booked amount leaves the shown area.
        if (!MyMap::instance || !MyMap::instance->takeBackBuild(sentPath_)) {
            int* points = answers::shownBuildExp();
            *points = answers::plus(*points, -static_cast<long long>(Lib::dBuildExp));
        }
        return;
    }
    Lib::id = Lib::leadingInt(answer);
    if (MyMap::instance) MyMap::instance->updateId(sentPath_, Lib::id);
    answers::emptyDocument(Lib::to_jsonbuyBUild);
}

void Loading::answerShipStart(const std::string& answer) {
    endRequest();
    clearSentBatch(Lib::to_jsonShipStart);
    if (answer == "ok") return;
    notice(kTextRouteCancelledByFriend);
    reloadOwnCity();
}

void Loading::answerRouteSpeedUp(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextSpeedUpFailed);
        guideStep(kGuideRouteSpeedUp, false);
        return;
    }
    if (MySprite* space = answers::selected()) space->times = space->maxTime;
    answers::commitGold();
    guideStep(kGuideRouteSpeedUp, true);
}

void Loading::answerShipIncome(const std::string& answer) {
    endRequest();
    if (answer != "no") clearSentBatch(Lib::to_jsonRouteIncome);
}

void Loading::answerBuildIncome(const std::string& answer) {
    endRequest();
    if (answer != "no") clearSentBatch(Lib::to_jsonBuildIncom);
}

void Loading::answerBuildEdit(const std::string&) { endRequest(); }

void Loading::answerBuildUp(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    // A background answer: only the building the request named is raised,
    // whatever has been selected since.
    MySprite* building = answers::selected();
    if (!building || building->idAuto != pathParam(sentPath_, "/build_up/", 1)) return;
    ++building->lv;
    building->removeChildByTag(kTagBuildingLevelMark);
    building->drawInco_Start();
}

void Loading::answerProductionSpeedUp(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextSpeedUpFailed);
        return;
    }
    if (MySprite* building = answers::selected()) {
        building->times = building->maxTime;
        building->removeLabel();
        building->startTime();
    }
    answers::commitGold();
}

void Loading::answerBuildSale(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextSaleFailed);
        return;
    }
    if (MySprite* building = answers::selected()) building->delObj();
    Lib::Sliver = answers::plus(Lib::Sliver, Lib::sliverSaleBuild);
    int* points = answers::shownBuildExp();
    *points = answers::plus(*points, -static_cast<long long>(Lib::dBuildExp));
    answers::showCounter(&MyMap::silverLabel, Lib::Sliver);
    answers::showCounter(&MyMap::buildLabel, *points);
}

void Loading::answerDockSpeedUp(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextSpeedUpFailed);
        guideStep(kGuideDockSpeedUp, false);
        return;
    }
    guideStep(kGuideDockSpeedUp, true);
    MySprite* space = answers::selected();
    if (space) dropPendingConstruction(space->dockId);
    answers::commitGold();
    if (space) {
        space->stopTime();
        space->objId = 1;
    }
}

void Loading::answerConstructionSpeedUp(const std::string& answer) {
    endRequest();
    if (answer == "no") {
        notice(kTextSpeedUpFailed);
        return;
    }
    if (MySprite* building = answers::selected()) {
        building->times = Lib::endTime2;
        building->removeLabel();
        building->startTime();
    }
    answers::commitGold();
}
