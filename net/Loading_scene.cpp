// The loading layer's scene switch: the first step of a login, a city load
// or a guest start.
#include "net/Loading.h"

#include "core/Lib.h"
#include "core/TextTables.h"

namespace {

const int kKindLogin = 142;
const int kKindGuest = 143;
const long long kLargestShortId = 999999999;

// "/" name "/" password "/" source: the tail of a login by name.
std::string byName() {
    return "/" + Loading::URLEncode(Lib::txt_Name) + "/" + Loading::URLEncode(Lib::txt_Password) +
           "/" + Lib::from_sns;
}

} // namespace

void Loading::callBack1() {
    scene = CreateTestScene(sceneKind);
    isConn = true;
}

engine::Scene* Loading::CreateTestScene(int kind) {
    scene = nullptr;
    shopState = kind;
    procesIndex = 0;
    saveChainStart();
    std::string url;
    bool sendable = true;
    if (kind == kKindLogin) {
        sendable = loginUrl(url);
    } else if (kind == kKindGuest) {
        url = registerSteps[0] + Lib::isGuest;
    } else {
        return scene;
    }
    if (sendable) {
        conn(url, kind);
    } else {
        // A server id that failed its check: nothing is sent, the request
        // ends through the failure path at the next step.
        scheduleUpdate();
        stepCount = 4;
        failWithoutWorker();
        Lib::connState = kind;
    }
    return scene;
}

bool Loading::loginUrl(std::string& url) {
    url = loginSteps[procesIndex];
    if (Lib::myUid.empty() || Lib::isLoadMap) {
        Lib::isLoadMap = false;
        if (!Lib::isFriend) Lib::friendId = Lib::myUid;
        Lib::from_sns = "0";
        if (Lib::isGuest.empty() || Lib::isGuest == "0") {
            Lib::isGuest = "0";
            url += isGuestPath() + Lib::uid + "/" + Lib::getStr(Lib::scenceId);
            return isServerId(Lib::uid);
        }
        if (Lib::isGuest == "2") {
            Lib::uid = "0";
            url += isGuestPath() + Lib::uid + "/" + Lib::getStr(Lib::scenceId) + byName();
            return true;
        }
        // No first-load form exists for another mode.
        return false;
    }

    if (!Lib::isGohome) {
        Lib::isGusetTemp = Lib::isGuest;
        Lib::isGuest = Lib::leadingInt(Lib::friendId) <= kLargestShortId ? "0" : "1";
    } else {
        Lib::isGuest = Lib::isGusetTemp;
    }
    const bool valid = isServerId(Lib::friendId);
    const std::string area = Lib::getStr(Lib::scenceId);
    if (Lib::isGuest == "0")
        url += isGuestPath() + Lib::friendId + "/" + area;
    else if (Lib::isGuest == "1")
        url += isGuestPath() + Lib::friendId + "/0";
    else if (Lib::isGuest == "2")
        url += isGuestPath() + Lib::friendId + "/" + area + byName();
    else if (Lib::isGohome)
        url += "0/" + Lib::friendId + "/" + area;
    Lib::isGohome = false;
    return valid;
}
