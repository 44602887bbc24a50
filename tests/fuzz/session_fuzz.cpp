// A whole session on arbitrary server answers: the title screen, the
// first-load chain that the first byte starts (enter game's registration,
// the guest start or the login form, by the byte's remainder of 3), then the map's frames at 1/60 s
// with its own batches and polls. The rest of the input is the server's answers, split at zero
// bytes (no answer holds one: the worker cuts it there); each request the game sends takes the next
// one in place of the network, on the real worker thread, and once they are used up every request
// fails as a lost network would. When nothing has gone out for a while, the map's polls are brought
// to their turn and a failed login's popup is entered, so that the answers keep finding requests.
// After each frame every instance pointer is a live node or null and the departure vectors are one
// length.
//
// COURIER_SESSION_TRACE=1 prints each request's path and the answer it got,
// to build seeds from the scripted server's answers to those paths.
#include "core/Lib.h"
#include "core/TestController.h"
#include "core/TextTables.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/input/TestKeyboard.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "map/MyMap.h"
#include "net/HttpWorker.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/fuzz/FuzzGame.h"
#include "tests/support/FreshGame.h"
#include "widgets/CursorTextField.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const float kFrameDt = 1.0f / 60;
// Forty seconds of play at most, and this many frames without a request
// before the session is nudged (or ends, once the answers are used up).
const int kMostFrames = 2400;
const int kQuietFrames = 90;
const int kTitleFrames = 30;
const int kEnterGame = 270;
const int kUserCentre = 224;
const int kGuestStart = 51;
const int kLoginForm = 223;
const int kLoginSubmit = 50;
const int kWays = 3;
// Past any poll's threshold: the poll fires at the next frame.
const int kDue = 1 << 20;

// The answers of one input, taken by the worker thread.
struct Answers {
    std::mutex mutex;
    std::vector<std::string> queue;
    std::size_t next = 0;
    bool trace = false;
};
Answers answers;
std::atomic<int> requestsSent{0};

std::string answerNext(const std::string& url) {
    std::lock_guard<std::mutex> lock(answers.mutex);
    ++requestsSent;
    std::string answer = HttpWorker::kFailure;
    if (answers.next < answers.queue.size())
        answer = HttpWorker::answerFor(200, answers.queue[answers.next++]);
    if (answers.trace)
        std::fprintf(stderr, "session: %s -> %.60s\n", url.c_str() + serverBaseUrl().size(),
                     answer.c_str());
    return answer;
}

bool usedUp() {
    std::lock_guard<std::mutex> lock(answers.mutex);
    return answers.next >= answers.queue.size();
}

std::string store;

bool setUpOnce() {
    store = fuzzgame::scratchStore("session-fuzz");
    if (store.empty()) return false;
    // Never reached: the transport answers instead.
    setenv("COURIER_SERVER_URL", "http://127.0.0.1:9", 1);
    HttpWorker::setTransport(&answerNext);
    const char* trace = std::getenv("COURIER_SESSION_TRACE");
    answers.trace = trace && *trace == '1';
    engine::Random::setSource([] { return 1L << 30; });
    return true;
}

// A fresh process on an empty device.
void freshStart() {
    // The last input's map went with its scene; the guide keeps its overlay.
    MyMap::removeGuideOverlay();
    testsupport::resetGame();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(store, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    fuzzgame::freshDirector();
}

void waitForWorker() {
    while (Lib::isThreadRunning.load(std::memory_order_acquire)) std::this_thread::yield();
}

void step() {
    waitForWorker();
    engine::Director::getInstance()->mainLoop(kFrameDt);
    fuzzgame::checkShape();
    // What the store keeps as the account: a bad answer never puts there an
    // id the server cannot have issued.
    fuzzgame::check(Lib::myUid.empty() || Loading::isServerId(Lib::myUid),
                    "the player's id is a server id");
}

// The menu button of the title's panel, pressed the way its touch does.
bool pressTitleButton(int tag) {
    TestController* title = TestController::instance;
    if (!title || !title->sub || !title->sub->spr_back) return false;
    engine::Node* menu = title->sub->spr_back->getChildByTag(subLayer::kTagMenu);
    auto* button = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    if (!button) return false;
    button->activate();
    return true;
}

// The enter button of the popup that a failed login leaves on the title.
bool enterPopup() {
    if (!TestController::instance || !TestController::tanchu0) return false;
    if (!TestController::tanchu0->isVisible()) return false;
    for (engine::Node* child : TestController::tanchu0->getChildren()) {
        engine::Node* item = child->getChildByTag(TestController::kTagPopupEnter);
        if (auto* button = dynamic_cast<engine::MenuItem*>(item)) {
            button->activate();
            return true;
        }
    }
    return false;
}

void bringPollsDue(MyMap* map) {
    for (int* counter : {&map->countMessage, &map->countRecommend, &map->countUserInfo})
        *counter = kDue;
}

// What a player on the map does next, in turn: wait for the polls, visit the
// first friend the way the friends panel does, and go home again.
void nudgeMap(MyMap* map, int turn) {
    const Json::Value& first = Lib::jsonElement(Lib::jsonFriend, 0);
    const std::string id = Lib::jsonText(first, "uid");
    if (turn % 3 == 1 && !Lib::isFriend && !id.empty()) {
        Lib::scenceIdTemp = Lib::scenceId;
        Lib::scenceId = 0;
        map->lookFriend(id, 1);
    } else if (turn % 3 == 2 && Lib::isFriend) {
        map->loginMy(1);
    } else {
        bringPollsDue(map);
    }
}

// Types into a field of the open form.
void typeInto(CursorTextField* field, const std::string& text) {
    if (!field) return;
    field->openIME();
    engine::TestKeyboard::type(text);
    field->closeIME();
}

// The title's ways into the chain: enter game, the guest start, and the
// login form with the sample account's name and password.
void startChain(int way) {
    TestController* title = TestController::instance;
    if (!title) return;
    if (way == 0) {
        pressTitleButton(kEnterGame);
        return;
    }
    if (title->sub) title->sub->removeFromParentAndCleanup(true);
    if (way == 1) {
        title->addSubLayer(kUserCentre);
        pressTitleButton(kGuestStart);
        return;
    }
    title->addSubLayer(kLoginForm);
    typeInto(title->sub->txt_loginName, "courier");
    typeInto(title->sub->txt_loginPassword, "secret1");
    pressTitleButton(kLoginSubmit);
}

// Frames until the answers are used up and one nudge more has run its
// course, or until nothing is left to nudge.
void play() {
    int quiet = 0;
    bool lastNudge = false;
    int turn = 0;
    int sent = requestsSent.load();
    for (int frame = 0; frame < kMostFrames; ++frame) {
        step();
        const int now = requestsSent.load();
        if (now != sent) quiet = 0;
        sent = now;
        if (++quiet < kQuietFrames) continue;
        if (answers.trace)
            std::fprintf(stderr, "session: frame %d quiet, map %s, guide step %d\n", frame,
                         !MyMap::instance              ? "none"
                         : MyMap::instance->isNotBuilt ? "unbuilt"
                                                       : "built",
                         Lib::jxIndex);
        if (lastNudge) return;
        lastNudge = usedUp();
        quiet = 0;
        if (MyMap::instance && !MyMap::instance->isNotBuilt)
            nudgeMap(MyMap::instance, turn++);
        else if (!enterPopup())
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = setUpOnce();
    if (!ready || size == 0) return 0;

    {
        std::lock_guard<std::mutex> lock(answers.mutex);
        answers.queue.clear();
        answers.next = 0;
        const char* text = reinterpret_cast<const char*>(data) + 1;
        const char* end = reinterpret_cast<const char*>(data) + size;
        while (text < end) {
            const char* zero = static_cast<const char*>(std::memchr(text, '\0', end - text));
            const char* stop = zero ? zero : end;
            answers.queue.emplace_back(text, stop);
            text = stop + 1;
        }
    }

    freshStart();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(TestController::create());
    engine::Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < kTitleFrames; ++i) step();
    startChain(data[0] % kWays);
    play();

    waitForWorker();
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
