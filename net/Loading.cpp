// The loading layer's request cycle: overlay, the two send operations, the
// per-frame poll, the failure path, the dispatch by kind, the common tail and
// the closing block.
#include "net/Loading.h"

#include "core/Lib.h"
#include "core/TestController.h"
#include "core/TextTables.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "map/MyMap.h"
#include "net/HttpWorker.h"

#include <algorithm>
#include <cstdlib>

bool Loading::isConn = false;
int Loading::shopState = 0;
int Loading::shopStateTemp = 0;
int Loading::batchEntriesSent = 0;
std::vector<const Json::Value*> Loading::batchesOwed;
Loading::SavedState Loading::shownCity_;
bool Loading::shownCitySaved_ = false;

namespace {

const int kNoKind = -1;
const int kKindLogin = 142;
const int kKindGuest = 143;
const int kKindRegister = 146;
const int kKindDraw = 227;
const int kPanelUserCentre = 224;
const int kDialogOverMap = 86;
const int kDialogOverTitle = 87;
const int kTextNetworkFailure = 61;
const int kTouchPriority = -128;
const int kTagLoading = 100;

// Guide steps at which any failure restarts the step, and those at which
// only a failed city load does.
bool restartsGuide(int step, int kind) {
    switch (step) {
    case 3:
    case 9:
    case 15: return true;
    case 17:
    case 20: return kind == kKindLogin;
    default: return false;
    }
}

// The batch document that each batch request kind sends.
struct BatchKind {
    int kind;
    const Json::Value* batch;
};
const BatchKind kBatchKinds[] = {
    {159, &Lib::to_jsonDockBUild},
    {164, &Lib::to_jsonShipStart},
    {190, &Lib::to_jsonRouteIncome},
    {191, &Lib::to_jsonBuildIncom},
};

void oweBatch(const Json::Value* batch) {
    std::vector<const Json::Value*>& owed = Loading::batchesOwed;
    if (std::find(owed.begin(), owed.end(), batch) == owed.end()) owed.push_back(batch);
}

} // namespace

int Loading::randomFrom(long draw) {
    // Each step rounded to float: the largest draws round up to 2^31.
    const float r = static_cast<float>(draw);
    const float unit = r * (1.0f / 2147483648.0f);
    const float scaled = unit * 99999.0f;
    const float shifted = scaled + 1.0f;
    return static_cast<int>(shifted);
}

Loading* Loading::create(int kind) {
    auto* layer = new Loading(kind);
    layer->autorelease();
    return layer;
}

Loading::Loading(int kind) {
    init();
    if (kind == kNoKind) return;
    connType = 1;
    sceneKind = kind;
    if (!MyMap::instance || Lib::isF) addUntouch();
}

Loading::~Loading() {
    if (worker) worker->release();
}

void Loading::addUntouch() {
    connType = 1;
    if (engine::Sprite* dimmer = engine::Sprite::create("bantou.png")) {
        dimmer->setScale(160);
        dimmer->setAnchorPoint(engine::Vec2(0, 0));
        dimmer->setPosition(0, 0);
        addChild(dimmer);
    }
    Lib::addLoading(this);
    setTouchEnabled(true);
}

void Loading::close() {
    connType = 0;
    Lib::touchMsg = false;
    setTouchEnabled(false);
    removeChildByTag(kTagLoading);
}

void Loading::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
}

bool Loading::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }
void Loading::touchEnded(engine::Touch*, engine::TouchEvent*) {}

void Loading::startWorker(const std::string& path) {
    if (worker) {
        worker->release();
        worker = nullptr;
    }
    Lib::md5Random = randomFrom(lrand48());
    Lib::isThreadRunning.store(true, std::memory_order_release);
    const std::string url = serverBaseUrl() + path;
    if (HttpWorker* started = HttpWorker::loadJSON(url.c_str())) {
        started->retain();
        worker = started;
    } else {
        failWithoutWorker();
    }
}

void Loading::failWithoutWorker() {
    if (worker) {
        worker->release();
        worker = nullptr;
    }
    Lib::strJson = HttpWorker::kFailure;
    Lib::isThreadRunning.store(false, std::memory_order_release);
}

void Loading::conn(const std::string& path, int kind) {
    // Later steps of the first-load chain run under the step already there.
    if (procesIndex == 0) scheduleUpdate();
    stepCount = 4;
    startWorker(path);
    Lib::connState = kind;
}

void Loading::conn2(std::string path, int kind, int type) {
    connType = type;
    isConn = true;
    if (kind == kKindRegister) saveChainStart();
    const bool sendable = buildPath(path, kind);
    sentPath_ = path;
    scheduleUpdate();
    if (sendable)
        startWorker(path);
    else
        failWithoutWorker();
    Lib::connState = kind;
}

void Loading::update(float) {
    setTouchEnabled(false);
    if (Lib::isThreadRunning.load(std::memory_order_acquire)) return;

    std::string answer = HttpWorker::kFailure;
    if (worker) {
        // The join orders the worker's answer before this read.
        if (worker->join()) answer = Lib::strJson;
        worker->release();
        worker = nullptr;
    }
    applyAnswer(answer);
}

void Loading::applyAnswer(const std::string& answer) {
    if (answer == HttpWorker::kFailure)
        failurePath(answer);
    else
        dispatch(answer);
    commonTail();
    closingBlock();
}

void Loading::failurePath(const std::string& answer) {
    const int kind = Lib::connState;
    const bool titleKind = kind == kKindLogin || kind == kKindGuest || kind == kKindRegister;
    TestController* title = TestController::instance;
    // A first load that fails at any step leaves no account behind: the
    // next attempt starts again at step 0 with what the player asked for.
    if (titleKind && Lib::isF) restoreChainStart();
    if (titleKind && Lib::isF && title) {
        if (kind == kKindLogin)
            title->addYongHuZongXin();
        else
            title->addSubLayer(kPanelUserCentre);
        Lib::addMessage(msgText[kTextNetworkFailure][Lib::langue], title, kDialogOverTitle);
    } else if (titleKind && Lib::isF) {
        // The title screen is gone already: the map tells instead.
        if (MyMap::instance)
            Lib::addMessage(msgText[kTextNetworkFailure][Lib::langue], MyMap::instance,
                            kDialogOverMap);
    } else {
        if (kind == kKindLogin && !Lib::isFriend) Lib::scenceId = Lib::scenceIdQiehuan;
        if (connType == 1 && MyMap::instance)
            Lib::addMessage(msgText[kTextNetworkFailure][Lib::langue], MyMap::instance,
                            kDialogOverMap);
    }
    // Only a failure the player was told of has a dialog for the retry to
    // point at.
    if (connType == 1 && MyMap::instance && restartsGuide(Lib::jxIndex, kind))
        MyMap::instance->nextJx0();
    // A lottery left waiting for a draw that never comes would swallow every
    // touch with its hidden panel.
    if (kind == kKindDraw) drawRefused();
    if (kind == 221) restoreItemCourier();
    showHeldRanking(kind);
    // A later city load whose friends step failed still shows the city that
    // its first step brought.
    if (kind == kKindLogin && procesIndex == 1 && !Lib::isF) {
        dispatch(answer);
        return;
    }
    // A reload that does not happen leaves no in-place rebuild behind.
    if (kind == kKindLogin) Lib::isPause = false;
    endRequest();
}

void Loading::dispatch(const std::string& answer) {
    switch (Lib::connState) {
    case 141: registerFromGuestAnswer(answer); break;
    case 142:
    case 143:
    case 146: firstLoadAnswer(answer); break;
    case 148: editHeadAnswer(answer); break;
    case 150: upUserAnswer(answer); break;
    case 151: upUser2Answer(answer); break;
    case 154: answerDeleteFriend(answer); break;
    case 158: answerUpdateRoute(answer); break;
    case 159: answerCreateDock(answer); break;
    case 160: answerCreateRoute(answer); break;
    case 161: answerCancelRoute(answer); break;
    case 162: answerBuyCourier(answer); break;
    case 163: answerBuyBuild(answer); break;
    case 164: answerShipStart(answer); break;
    case 167: answerRecommend(answer); break;
    case 168: answerRequestList(answer, true); break;
    case 169: answerRequestList(answer, false); break;
    case 174: answerApply(answer); break;
    case 175: answerAgree(answer); break;
    case 176: answerReject(answer); break;
    case 177: answerSearch(answer); break;
    case 178: answerSendMail(answer); break;
    case 179: answerMailPoll(answer); break;
    case 180: answerAskItem(answer); break;
    case 181: answerGiveItem(answer); break;
    case 182: answerDeleteMail(answer); break;
    case 189: answerRouteSpeedUp(answer); break;
    case 190: answerShipIncome(answer); break;
    case 191: answerBuildIncome(answer); break;
    case 192: answerBuildEdit(answer); break;
    case 193: answerBuildUp(answer); break;
    case 194: answerProductionSpeedUp(answer); break;
    case 195: answerBuildSale(answer); break;
    case 196: answerDockSpeedUp(answer); break;
    case 197: answerConstructionSpeedUp(answer); break;
    case 202: answerPaintRouteCourier(answer); break;
    case 204: answerPaintListCourier(answer); break;
    case 205: answerUpgrade(answer); break;
    case 206: answerSellCourier(answer); break;
    case 207: answerBackgroundUpgrade(answer); break;
    case 209: answerPaintDock(answer); break;
    case 213: answerBuyItem(answer); break;
    case 216: answerBuyFood(answer); break;
    case 217: answerBuySilver(answer); break;
    case 218: answerUnlockArea(answer); break;
    case 221: answerUseItem(answer); break;
    case 222: answerSellItem(answer); break;
    case 226: answerPrizes(answer); break;
    case 227: answerDraw(answer); break;
    case 228: answerReadMarks(answer); break;
    case 230: userInfoAnswer(answer); break;
    case 233: answerDailyRankingFromMap(answer); break;
    case 234:
    case 235:
    case 236:
    case 237:
    case 238:
    case 239:
    case 240:
    case 241:
    case 242: answerRanking(answer, Lib::connState); break;
    case 243: answerActivities(answer); break;
    case 244:
    case 245: answerReward(answer, Lib::connState); break;
    case 246: answerGiftRefresh(answer); break;
    case 258: answerExperienceTopUp(answer); break;
    case 259: answerStoneTopUp(answer); break;
    case 260: answerAutoUpgrade(answer); break;
    // A kind without a handler ends its request unapplied.
    default: endRequest(); break;
    }
}

void Loading::endRequest() {
    unscheduleUpdate();
    Lib::connState = idleState;
}

void Loading::commonTail() {
    // Every step after a chain's first runs under 142 or 143.
    if (Lib::connState != kKindLogin && Lib::connState != kKindGuest) isConn = false;
    MyMap::popUrl();
}

void Loading::closingBlock() {
    if (connType == 1 && Lib::connState == idleState) {
        connType = 0;
        if (MyMap::instance && MyMap::isAntouch) MyMap::removeUntouch();
        setTouchEnabled(false);
        removeChildByTag(kTagLoading);
        removeFromParentAndCleanup(true);
    } else if (connType == 0) {
        removeFromParentAndCleanup(true);
    }
}

void Loading::clearSentBatch(Json::Value& batch) {
    if (!batch.isArray()) {
        batch = Json::Value(Json::arrayValue);
        return;
    }
    Json::Value rest(Json::arrayValue);
    for (Json::ArrayIndex i = static_cast<Json::ArrayIndex>(batchEntriesSent); i < batch.size();
         ++i)
        rest.append(batch[i]);
    batch = rest;
    batchEntriesSent = 0;
    // The server still shows these as collectable until they go out.
    if (!batch.empty()) oweBatch(&batch);
}

bool Loading::takeOwedBatch(const Json::Value& batch) {
    auto it = std::find(batchesOwed.begin(), batchesOwed.end(), &batch);
    if (it == batchesOwed.end()) return false;
    batchesOwed.erase(it);
    return true;
}

void Loading::dropQueue() {
    for (int kind : Lib::v_urlState)
        for (const BatchKind& b : kBatchKinds)
            if (b.kind == kind) oweBatch(b.batch);
    MyMap::clearUrls();
}
