// The map layer's life on the stage, its request queue entry with the
// blocking overlay, the city loads and the purchase result.
#include "map/MyMap.h"

#include "core/HostBridge.h"
#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "map/MySprite.h"
#include "net/Loading.h"

#include <climits>
#include <cstdint>

namespace {

const int kOverlayTag = 2009;
const int kLoginKind = 142;
const int kCreateDockKind = 159;
// The map's sheet and the picture its frames are cut from.
const char* const kSheet = "ui3.plist";
const char* const kSheetPicture = "ui3.png";

} // namespace

MyMap* MyMap::instance = nullptr;
Loading* MyMap::load = nullptr;
bool MyMap::isAntouch = false;
bool MyMap::isUstone = false;
bool MyMap::isTimeDock = false;

// Nodes are made on the first frame, not here (initMap).
MyMap::MyMap() { instance = this; }

MyMap::~MyMap() {
    // A later layer may have taken the pointer over already.
    if (instance == this) instance = nullptr;
    if (barMenuOwner) barMenuOwner->release();
}

void MyMap::prefetchPictures() {
    engine::TextureCache::getInstance()->prefetch(
        {kSheetPicture, "map" + Lib::getStr(Lib::scenceId) + ".png"});
}

void MyMap::onEnter() {
    Lib::touchUrl = false;
    myCCLayer::onEnter();
    setTouchEnabled(true); // whole touch sets, priority 0
    Lib::cache = engine::SpriteFrameCache::getInstance();
    if (!Lib::cache->addSpriteFramesWithFile(kSheet)) engine::log("%s cannot be loaded", kSheet);
    scheduleUpdate();
    setKeypadEnabled(true);
}

void MyMap::pumpQueue() {
    if (Lib::v_url.empty() || Loading::isConn) return;
    Loading::isConn = true;
    const int kind = Lib::v_urlState.front();
    const int type = Lib::v_urlType.front();
    load = Loading::create(kind == kLoginKind ? kLoginKind : -1);
    if (kind != kLoginKind) load->close();
    addChild(load);
    if (kind == kCreateDockKind) {
        // The parking spaces still under construction report their elapsed
        // time as of this send.
        for (MySprite* object : mapObjects)
            for (Json::Value& entry : Lib::to_jsonDockBUild)
                if (entry.isObject() && Lib::jsonInt(entry, "dockId") == object->dockId)
                    entry["times"] = object->times;
    }
    if (kind == kLoginKind) {
        load->callBack1();
    } else {
        // The courier of an "/upgradeship/" or "/usestuff/" entry by the id
        // it was queued with: indexes move when a sale rebuilds the couriers.
        // A queue emptied without the fourth vector has lost the pairing; the
        // id is not trusted then.
        if (Lib::v_urlShipId.size() == Lib::v_url.size()) {
            load->courierId = Lib::v_urlShipId.front();
            if (Lib::v_urlShipExp.size() == Lib::v_url.size())
                load->courierExp = Lib::v_urlShipExp.front();
        }
        load->conn2(Lib::v_url.front(), kind, type);
    }
    if (type == 1) load->addUntouch();
    load = nullptr;
}

void MyMap::addUrl(const std::string& path, int kind, int type, int courierId, int courierExp) {
    if (type == 1) addUntouch();
    Lib::v_url.push_back(path);
    Lib::v_urlState.push_back(kind);
    Lib::v_urlType.push_back(type);
    // Re-pairs the fourth vector after a clear that left it out.
    if (Lib::v_urlShipId.size() + 1 != Lib::v_url.size())
        Lib::v_urlShipId.assign(Lib::v_url.size() - 1, -1);
    Lib::v_urlShipId.push_back(courierId);
    if (Lib::v_urlShipExp.size() + 1 != Lib::v_url.size())
        Lib::v_urlShipExp.assign(Lib::v_url.size() - 1, 0);
    Lib::v_urlShipExp.push_back(courierExp);
}

void MyMap::popUrl() {
    if (!Lib::v_url.empty()) Lib::v_url.erase(Lib::v_url.begin());
    if (!Lib::v_urlState.empty()) Lib::v_urlState.erase(Lib::v_urlState.begin());
    if (!Lib::v_urlType.empty()) Lib::v_urlType.erase(Lib::v_urlType.begin());
    if (!Lib::v_urlShipId.empty()) Lib::v_urlShipId.erase(Lib::v_urlShipId.begin());
    if (!Lib::v_urlShipExp.empty()) Lib::v_urlShipExp.erase(Lib::v_urlShipExp.begin());
}

void MyMap::clearUrls() {
    Lib::v_url.clear();
    Lib::v_urlState.clear();
    Lib::v_urlType.clear();
    Lib::v_urlShipId.clear();
    Lib::v_urlShipExp.clear();
}

void MyMap::addUntouch() {
    removeUntouch();
    isAntouch = true;
    if (!instance) return;
    if (engine::Sprite* dimmer = engine::Sprite::create("bantou.png")) {
        dimmer->setScale(160);
        dimmer->setAnchorPoint(engine::Vec2(0, 0));
        dimmer->setPosition(0, 0);
        instance->addChild(dimmer, 0, kOverlayTag);
    }
    Lib::addLoading(instance);
}

void MyMap::removeUntouch() {
    isAntouch = false;
    Lib::touchMsg = false;
    if (!instance) return;
    instance->removeChildByTag(Lib::kTagLoading);
    instance->removeChildByTag(kOverlayTag);
}

void MyMap::loginMy(int type) {
    Lib::isGusetTemp = "0";
    Lib::isGuest = "0";
    Lib::isGohome = true;
    Lib::isFriend_f = false;
    Lib::friendId = Lib::myUid;
    Lib::isLvup = false;
    // The pending uploads go ahead of the load, under the old city's id.
    loginSome();
    Lib::scenceId = Lib::scenceIdTemp;
    addUrl("", kLoginKind, type);
}

void MyMap::lookFriend(std::string id, int type) {
    if (!Lib::isPause) removeLookFriend();
    Lib::friendId = std::move(id);
    loginSome();
    addUrl("", kLoginKind, type);
}

void MyMap::logSms(int result) {
    engine::log("logs2ms===%d", result);
    if (result == 100) HostBridge::endProcess();
    // Each result settles the oldest payment under way; only a paid one
    // credits its gold. That gold was kept when the payment started, not
    // Lib::select0: other purchases reuse that value while the payment runs.
    const int gold = HostBridge::takeSmsGold();
    if (result == 0) {
        const int64_t sum = static_cast<int64_t>(Lib::goldAmount()) + gold;
        Lib::setGoldAmount(static_cast<int>(sum > INT_MAX   ? INT_MAX
                                            : sum < INT_MIN ? INT_MIN
                                                            : sum));
        if (goldLabel) goldLabel->setString(Lib::getStr(Lib::goldAmount()));
    }
}
