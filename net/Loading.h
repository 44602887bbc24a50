// The loading layer that carries one server request from its send to its
// applied answer: overlay, send, per-frame poll of the worker, failure path,
// dispatch by request kind and the end of the request cycle; with the request
// builder that completes each kind's path.
#pragma once

#include "engine/nodes/Layer.h"

#include <json/json.h>

#include <string>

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

    // Copies the shown city's user record into the player values.
    void initUser();
    // Completes every courier of Lib::jsonIship from its row of the shop's
    // "shipshops"; a courier without a row stays as it is.
    static void fillCouriers();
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

private:
    explicit Loading(int kind);

    // Random number, running flag and worker for base URL + path.
    void startWorker(const std::string& path);
    // No worker: the failure token waits for the next step.
    void failWithoutWorker();
    void failurePath(const std::string& answer);
    void dispatch(const std::string& answer);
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
    // The four steps; false when the answer does not parse, so that no next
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
};

// The login mode followed by "/" (for example "2/").
std::string isGuestPath();
