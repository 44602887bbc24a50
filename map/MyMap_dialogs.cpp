// The map's answers to its message dialogs: the guide's retry, the route
// cancellation, the building sale and the four accelerations with their
// free rules.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "widgets/Message.h"

#include <algorithm>
#include <vector>

namespace {

const int kOk = 113;
const int kBlocking = 1;
const int DIALOG_NOTICE = 86;
const int DIALOG_LEVEL_UP = 97;
// Below this level accelerate skips the gold test; level 5 itself already needs gold or a VIP-free
// use.
const int kFreeSpeedLevel = 5;
const int kTextNoGold = 2;

struct Speed {
    int kind;
    int price;
    const char* path;
    int requestKind;
    // Below the free level a VIP-free use is still counted.
    bool countsBelowFreeLevel;
};

// The 0 in rows 110 and 111 is never read: accelerate takes those two prices from Lib at the
// moment of use.
const Speed kSpeeds[] = {
    {108, Lib::dockSpeed_Incom, path_dock_accelerate, 196, true},
    {109, Lib::dijiSpeed_Incom, path_building_accelerate, 197, true},
    {110, 0, path_route_accelerate, 189, false},
    {111, 0, path_build_accelerate, 194, false},
};

// The guide step that a failed step's retry resumes before: the step after it.
int retryStep(int step) {
    static const struct {
        int failed, back;
    } kBack[] = {{3, 1}, {9, 3}, {15, 12}, {17, 16}, {20, 19}};
    for (const auto& row : kBack)
        if (row.failed == step) return row.back;
    return step;
}

// The allowance is vip times vip_speed: with 2 and 3 it is 6, so a count of 5 still passes and a
// count of 6 does not.
bool vipFree() { return Lib::vip > 0 && Lib::vip * Lib::vip_speed > myDb::count_vipSpeed; }

// Erases the first pending trip record of the route from all thirteen
// departure vectors.
void dropTripRecord(int routeId) {
    // The vectors run in parallel, one index being one trip, so all must lose the same element or
    // the later trips would mix their values.
    std::vector<int>* vectors[] = {
        &Lib::v_shipStart_from,    &Lib::v_shipStart_to,           &Lib::v_shipStart_time,
        &Lib::v_shipStart_routeId, &Lib::v_shipStart_formScenceId, &Lib::v_shipStart_toScenceId,
        &Lib::v_shipStart_oil,     &Lib::v_shipStart_passnger,     &Lib::v_shipStart_income,
        &Lib::v_shipStart_exp,     &Lib::v_shipStart_endTime,      &Lib::v_shipStart_lv,
        &Lib::v_shipStart_drawId};
    const std::vector<int>& routes = Lib::v_shipStart_routeId;
    const auto found = std::find(routes.begin(), routes.end(), routeId);
    if (found == routes.end()) return;
    // Kept as a number because v_shipStart_routeId is itself among the erased vectors, which ends
    // the iterator's validity.
    const std::size_t index = static_cast<std::size_t>(found - routes.begin());
    for (std::vector<int>* vector : vectors)
        if (index < vector->size()) vector->erase(vector->begin() + static_cast<long>(index));
}

} // namespace

void MyMap::CallBack_M(engine::Ref* item) {
    if (isAntouch || Lib::isAntouch) return;
    const int tag = static_cast<engine::Node*>(item)->getTag();
    const int kind = Message::state;
    // Tested before the OK check, so any answer to a notice reaches guideRetry.
    if (kind == DIALOG_NOTICE) {
        guideRetry();
        return;
    }
    if (kind == DIALOG_LEVEL_UP) {
        engine::log("level-up notice answered");
        return;
    }
    if (tag != kOk) return;
    switch (kind) {
    case 69: openShop(kShopCouriers); break;
    case 88: cancelRoute(); break;
    case 92: sellBuilding(); break;
    case 108:
    case 109:
    case 110:
    case 111: accelerate(kind); break;
    case 100: openShop(kShopGold); break;
    case 121: openShop(kShopFood); break;
    default: break;
    }
}

void MyMap::guideRetry() {
    // The flag is lowered with the step back, so one failure rewinds the guide once. At step 9 the
    // index becomes 3 before nextJx runs.
    if (Lib::isJxSHibai) {
        Lib::isJxSHibai = false;
        Lib::jxIndex = retryStep(Lib::jxIndex);
    }
    // A finished guide stays finished.
    if (Lib::jxIndex < Lib::jxMax - 1) nextJx();
}

void MyMap::cancelRoute() {
    if (!selItem) return;
    closeSubLayer();
    // The shown city's id goes into the path unencoded.
    if (!Loading::isServerId(Lib::uid)) return;
    addUrl(path_cancelRoute + Lib::uid + "/" + Lib::getStr(selItem->routeId) + "/" +
               Lib::getStr(selItem->sid),
           161, kBlocking);
}

void MyMap::sellBuilding() {
    isBuildMenu = false;
    if (buildMenuItem) buildMenuItem->removeLabel2();
    removeChildByTag(kTagRingMenu);
    if (!selItem) return;
    addUrl(path_build_sale, 195, kBlocking);
}

void MyMap::accelerate(int kind) {
    const Speed* speed = nullptr;
    for (const Speed& row : kSpeeds)
        if (row.kind == kind) speed = &row;
    if (!speed || !selItem) return;
    const int price = kind == 110   ? Lib::routeSpeed_Incom
                      : kind == 111 ? Lib::buildSpeed_Incom
                                    : speed->price;
    bool queued = false;
    // Free by level: no gold is compared and dGold is 0. Kinds 108 and 109 still use up a VIP-free
    // acceleration when one is left; 110 and 111 do not.
    if (Lib::Lv < kFreeSpeedLevel) {
        Lib::dGold = 0;
        if (speed->countsBelowFreeLevel && vipFree()) myDb::setVipSpeed(myDb::count_vipSpeed + 1);
        queued = true;
    } else if (Lib::goldAmount() < price && !vipFree()) {
        // Too little gold stops the request only when no VIP-free use is left; queued stays false
        // and dGold keeps its old value.
        Lib::addMessage(msgText[kTextNoGold][Lib::langue], this, DIALOG_NOTICE);
    } else {
        Lib::dGold = price;
        // A VIP-free use wins over paying, even when the gold would suffice.
        if (vipFree()) {
            Lib::dGold = 0;
            myDb::setVipSpeed(myDb::count_vipSpeed + 1);
        }
        queued = true;
    }
    if (queued) addUrl(speed->path, speed->requestKind, kBlocking);
    if (kind == 110) {
        closeSubLayer();
        // Only a queued request drops the trip; after a refusal for lack of gold the record must
        // stay. selItem is tested again because closeSubLayer ran in between.
        if (queued && selItem) dropTripRecord(selItem->routeId);
    }
}
