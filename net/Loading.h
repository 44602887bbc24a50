// The loading layer that carries one server request from its send to its
// applied answer: overlay, send, per-frame poll of the worker, failure path,
// dispatch by request kind and the end of the request cycle; with the request
// builder that completes each kind's path.
#pragma once

#include "engine/nodes/Layer.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace engine {
class Scene;
}
class HttpWorker;

class Loading : public engine::Layer {
public:
    // Kind -1: a layer of its own kind-less sort, for one conn2 request. Any
    // other kind (142 login or city load, 143 guest start) is blocking; its
    // overlay goes up at once while no map exists or during the first start.
    // Autoreleased; the parent that it is added to owns it.
    static Loading* create(int kind);
    ~Loading() override;

    // A request or a first-load chain is in flight.
    static bool isConn;
    // Kind of the panel or scene opened last, and a saved copy of it.
    static int shopState;
    static int shopStateTemp;
    // How many leading entries of its batch document the last send carried
    // (entries skipped as unsendable included); the rest waits for the next
    // flush. The answer handler of a batch clears these with clearSentBatch.
    static int batchEntriesSent;
    static void clearSentBatch(Json::Value& batch);
    // Batch documents whose rest no request carries any more (sent in part,
    // or their request dropped unsent by a city load): their next firing
    // sends them even without a new entry. After a "no" none is owed.
    static std::vector<const Json::Value*> batchesOwed;
    // Whether the batch was owed; it is not any more.
    static bool takeOwedBatch(const Json::Value& batch);
    // The batch entries of the queue are dropped unsent: their documents are
    // owed.
    static void dropQueue();

    // Dimmer, spinner and a swallowing touch registration until the next
    // frame step; marks the layer blocking.
    void addUntouch();
    // Marks the layer background and takes its spinner and touch away.
    void close();
    // Sends a prepared path (the first-load chain).
    void conn(const std::string& path, int kind);
    // Completes the kind's path with its parameters and sends it; type 1 is
    // blocking, 0 background.
    void conn2(std::string path, int kind, int type);
    // The scene switch of the layer's kind, then marks the request in flight.
    void callBack1();
    // Sends the first step of a login, city load (142) or guest start (143);
    // the scene stays none.
    engine::Scene* CreateTestScene(int kind);

    // The per-frame step.
    void update(float dt) override;
    // What the step does with the answer once the worker has been joined:
    // the failure path or the handler of Lib::connState, then the end of the
    // request cycle (which may remove the layer from its parent).
    void applyAnswer(const std::string& answer);

    // Copies the shown city's user record into the player values.
    void initUser();
    // Completes every courier of Lib::jsonIship from its row of the shop's
    // "shipshops" (a courier without a row stays as it is); returns how many
    // of the completed couriers are idle ("state" other than 1).
    static int fillCouriers();
    // The documents of a city answer but its couriers, each replaced whole.
    static void takeCity(const Json::Value& city);
    // The shop's building times go into the city's map records.
    static void takeBuildTimes();

    // Appends the kind's parameters to path, read from the game state now.
    // False when the request must not go out: its target is gone or a server
    // value failed the id check.
    bool buildPath(std::string& path, int kind);

    // The request's random number from one draw of lrand48: 1 to 99999, and
    // 100000 for the 64 largest draws.
    static int randomFrom(long draw);
    // A bought courier joins Lib::jsonIship, completed from its shop row.
    static void buyShip(const std::string& answer);
    // A bought item goes into the bag: row is its row in the shop's "stuffs",
    // the answer its new id.
    static void addBig(int row, const std::string& answer);

    // The library's percent-encoder for user texts.
    static std::string URLEncode(const std::string& text);
    // Server values that go into a URL path: decimal digits only, and a
    // comma-separated list of them (empty: no ids).
    static bool isServerId(const std::string& text);
    static bool isServerIdList(const std::string& text);

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    const char* typeName() const override { return "Loading"; }

    int sceneKind = 0;
    HttpWorker* worker = nullptr;
    engine::Scene* scene = nullptr;
    int procesIndex = 0;
    const int idleState = 0;
    int stepCount = 0;
    int connType = 0;
    // The courier of an "/upgradeship/" sent from the queue, by the server id
    // its entry carried; -1 reads Lib::jsonIndex.
    int courierId = -1;
    // With courierId, the "exp_ship" to put back on a refused item.
    int courierExp = 0;
    // The index in Lib::jsonIship of the courier with this server id, or -1:
    // a sale may have rebuilt the array since the entry was queued.
    static int courierById(int id);

    // Values of the game state as they stood at one moment, in the order of
    // the table they were saved by.
    struct SavedState {
        std::vector<std::string> texts;
        std::vector<int> numbers;
        std::vector<bool> flags;
        std::vector<Json::Value> documents;
    };

private:
    explicit Loading(int kind);

    // Random number, running flag and worker for base URL + path.
    void startWorker(const std::string& path);
    // No worker: the failure token waits for the next step.
    void failWithoutWorker();
    void failurePath(const std::string& answer);
    void dispatch(const std::string& answer);

    // --- Map answers (net/Loading_mapAnswers.cpp) ---
    void answerUpdateRoute(const std::string& answer);
    void answerCreateDock(const std::string& answer);
    void answerCreateRoute(const std::string& answer);
    void answerCancelRoute(const std::string& answer);
    void answerBuyBuild(const std::string& answer);
    void answerShipStart(const std::string& answer);
    void answerRouteSpeedUp(const std::string& answer);
    void answerShipIncome(const std::string& answer);
    void answerBuildIncome(const std::string& answer);
    void answerBuildEdit(const std::string& answer);
    void answerBuildUp(const std::string& answer);
    void answerProductionSpeedUp(const std::string& answer);
    void answerBuildSale(const std::string& answer);
    void answerDockSpeedUp(const std::string& answer);
    void answerConstructionSpeedUp(const std::string& answer);

    // --- Courier, shop and bag answers (net/Loading_courierAnswers.cpp) ---
    void answerBuyCourier(const std::string& answer);
    void answerPaintRouteCourier(const std::string& answer);
    void answerPaintListCourier(const std::string& answer);
    void answerUpgrade(const std::string& answer);
    void answerSellCourier(const std::string& answer);
    void answerBackgroundUpgrade(const std::string& answer);
    void answerPaintDock(const std::string& answer);
    void answerBuyItem(const std::string& answer);
    void answerBuyFood(const std::string& answer);
    void answerBuySilver(const std::string& answer);
    void answerUnlockArea(const std::string& answer);
    void answerUseItem(const std::string& answer);
    // A refused or failed experience item: its courier's "exp_ship" as it
    // was before the courier panel filled it.
    void restoreItemCourier();
    void answerSellItem(const std::string& answer);
    void answerExperienceTopUp(const std::string& answer);
    void answerStoneTopUp(const std::string& answer);
    void answerAutoUpgrade(const std::string& answer);

    // --- Social answers (net/Loading_socialAnswers.cpp) ---
    void answerDeleteFriend(const std::string& answer);
    void answerRecommend(const std::string& answer);
    void answerRequestList(const std::string& answer, bool fromPanel);
    void answerApply(const std::string& answer);
    void answerAgree(const std::string& answer);
    void answerReject(const std::string& answer);
    void answerSearch(const std::string& answer);
    void answerSendMail(const std::string& answer);
    void answerMailPoll(const std::string& answer);
    void answerAskItem(const std::string& answer);
    void answerGiveItem(const std::string& answer);
    void answerDeleteMail(const std::string& answer);
    void answerPrizes(const std::string& answer);
    void answerDraw(const std::string& answer);
    void answerReadMarks(const std::string& answer);
    void answerDailyRankingFromMap(const std::string& answer);
    void answerRanking(const std::string& answer, int kind);
    // A ranking tab whose list was refused or did not come: the open panel
    // shows the list it holds (other kinds: nothing).
    static void showHeldRanking(int kind);
    void answerActivities(const std::string& answer);
    void answerReward(const std::string& answer, int kind);
    void answerGiftRefresh(const std::string& answer);
    // A draw that was refused or failed: the lottery can be swung again.
    static void drawRefused();
    // What a handler does to end the request.
    void endRequest();
    void commonTail();
    void closingBlock();
    // The first-step URL of a login or city load; false when there is none.
    bool loginUrl(std::string& url);

    // --- First-load chain and account answers (net/Loading_firstload.cpp) ---
    // Every answer of kinds 142, 143 and 146.
    void firstLoadAnswer(const std::string& answer);
    void refuseFirstLoad(const std::string& answer);
    // The four steps; false when the answer does not parse (or, for the city,
    // its user record has no server id), so that nothing is taken, no next
    // step goes out and the failure path ends the chain at the next frame.
    bool loginAnswer(const std::string& answer);
    void friendsAnswer();
    bool shopAnswer(const std::string& answer);
    void prizeAnswer(const std::string& answer);
    void endFirstLoad();
    // Sends the next step; a path whose user id failed the server-id check
    // goes down the failure path instead.
    void sendStep(const std::string& path, bool idValid, int kind);
    void registerFromGuestAnswer(const std::string& answer);
    void editHeadAnswer(const std::string& answer);
    void upUserAnswer(const std::string& answer);
    void upUser2Answer(const std::string& answer);
    void userInfoAnswer(const std::string& answer);
    // A chain that ends without showing a city puts back all it wrote, so
    // that the state still describes the city on screen (or none) and a new
    // attempt starts again at step 0.
    void saveChainStart();
    void restoreChainStart();
    // The completed path of the request in flight.
    std::string sentPath_;
    // The state a chain writes, as it stood when the chain started.
    SavedState chainStart_;
    bool chainStartSaved_ = false;
    // The ids that callers change before they queue a city load, as they
    // stood when the city on screen was shown.
    static SavedState shownCity_;
    static bool shownCitySaved_;
    // The player record that the "/upuser/" in flight carried.
    Json::Value sentUser_;
};

// The login mode followed by "/" (for example "2/").
std::string isGuestPath();
