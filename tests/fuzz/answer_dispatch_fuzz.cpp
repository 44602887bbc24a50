// Fuzzes the dispatch of the server's answers. In the first mode the first
// byte chooses the request kind (and, by its count of rounds through the
// kinds, whether the courier upgrade dialog is open: odd rounds open it) and
// the rest is the answer text, applied by a loading layer on a map in one
// fixed game state (restored before every run) with a route, an idle parking
// space, a building and the friends, courier and lottery panels open. An
// input that starts with the byte 0xFF is a short sequence of answers applied
// to one evolving state instead: records of a kind byte, a length byte and
// that many answer bytes, among them city loads (a visit or the way home,
// whose friends step takes the next record). After each answer and one frame
// the state must still hold together: the thirteen departure vectors one
// length, the city on screen the one Lib::uid names, every instance pointer a
// live node or null, and no count negative. No request reaches a network: the
// base URL is too long for any request, so every send fails at once.
#include "core/Lib.h"
#include "core/TestController.h"
#include "core/myDb.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/fuzz/FuzzGame.h"
#include "tests/support/PreparedGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Every kind with a handler on the map, and one without (the first loads
// are the city loads of the sequence mode).
const int kKinds[] = {141, 148, 150, 151, 154, 158, 159, 160, 161, 162, 163, 164, 167, 168,
                      169, 174, 175, 176, 177, 178, 179, 180, 181, 182, 189, 190, 191, 192,
                      193, 194, 195, 196, 197, 202, 204, 205, 206, 207, 209, 213, 216, 217,
                      218, 221, 222, 226, 227, 228, 230, 233, 234, 235, 236, 237, 238, 239,
                      240, 241, 242, 243, 244, 245, 246, 258, 259, 260, 140};
const std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

bool setUpOnce() {
    if (fuzzgame::scratchStore("answer-dispatch-fuzz").empty()) return false;
    // Longer than any URL may be: each send fails before a thread starts.
    setenv("COURIER_SERVER_URL", std::string(5000, 'h').c_str(), 1);
    return true;
}

// --- The sequence mode ---

const uint8_t kSequenceMark = 0xFF;
const std::size_t kMostSteps = 8;
// Past the kinds: the two city loads.
const int kVisit = -1;
const int kGoHome = -2;
const char kFriendId[] = "10031";

using fuzzgame::check;

void checkState(const std::string& shownUid) {
    fuzzgame::checkShape();
    check(Lib::uid == shownUid, "Lib::uid names the city on screen");
    if (Lib::jsonUser.isObject() && Lib::jsonUser.isMember("uid"))
        check(Lib::jsonText(Lib::jsonUser, "uid") == Lib::uid, "the user record is Lib::uid's");
    check(Lib::goldAmount() >= 0, "gold");
    const struct {
        int value;
        const char* name;
    } counts[] = {{Lib::Sliver, "silver"},
                  {Lib::Oil, "food"},
                  {Lib::shipNum, "couriers"},
                  {Lib::count_xin, "mail badge"},
                  {Lib::count_friend, "friend badge"}};
    for (const auto& count : counts) check(count.value >= 0, count.name);
}

// The next record's answer, or none when the input has ended.
bool nextRecord(const uint8_t*& data, const uint8_t* end, int* kind, std::string* answer) {
    if (end - data < 2) return false;
    const std::size_t choices = kKindCount + 2;
    const std::size_t pick = data[0] % choices;
    *kind = pick < kKindCount ? kKinds[pick] : pick == kKindCount ? kVisit : kGoHome;
    std::size_t length = data[1];
    data += 2;
    if (length > static_cast<std::size_t>(end - data)) length = end - data;
    answer->assign(reinterpret_cast<const char*>(data), length);
    data += length;
    return true;
}

// A city load through its loading layer: the login answer, then, when it
// sent the friends step, that step's answer from the next record (the
// failure token without one). The layer is kept for a look at how the chain
// ended after the next frame.
engine::RefPtr<Loading> cityLoad(int kind, const std::string& answer, const uint8_t*& data,
                                 const uint8_t* end) {
    if (kind == kVisit) {
        Lib::friendId = kFriendId;
    } else {
        Lib::isGusetTemp = Lib::isGuest = "0";
        Lib::isGohome = true;
        Lib::friendId = Lib::myUid;
    }
    engine::RefPtr<Loading> layer(Loading::create(142));
    MyMap::instance->addChild(layer.get());
    layer->callBack1();
    layer->applyAnswer(answer);
    if (layer->getParent() && Lib::connState == 142 && layer->procesIndex == 1) {
        int ignored = 0;
        std::string friends;
        if (!nextRecord(data, end, &ignored, &friends)) friends = "shibai";
        layer->applyAnswer(friends);
    }
    return layer;
}

void runSequence(const uint8_t* data, std::size_t size) {
    const uint8_t* end = data + size;
    std::string shownUid = Lib::uid;
    int kind = 0;
    std::string answer;
    for (std::size_t step = 0; step < kMostSteps && nextRecord(data, end, &kind, &answer); ++step) {
        if (!MyMap::instance) break;
        engine::RefPtr<Loading> load;
        if (kind == kVisit || kind == kGoHome) {
            load = cityLoad(kind, answer, data, end);
        } else {
            Lib::connState = kind;
            engine::RefPtr<Loading> layer(Loading::create(-1));
            MyMap::instance->addChild(layer.get());
            layer->applyAnswer(answer);
        }
        // What the answer queued or replaced takes its turn; a chain left
        // without a worker ends in this frame.
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        if (load && load->procesIndex >= load->stepCount) shownUid = Lib::uid;
        checkState(shownUid);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = setUpOnce();
    if (!ready || size == 0) return 0;

    fuzzgame::freshDirector();
    testsupport::prepareGame();
    if (data[0] == kSequenceMark) {
        fuzzgame::stageMap(false);
        // A confirmed price is taken even when an answer lowered the amount
        // meanwhile (the game allows a negative amount then); starting with
        // nothing reserved, a negative count shows a fault.
        Lib::dGold = Lib::dSliver = 0;
        runSequence(data + 1, size - 1);
    } else {
        const bool upgradeDialog = (data[0] / kKindCount) % 2 == 1;
        MyMap* map = fuzzgame::stageMap(upgradeDialog);
        Lib::connState = kKinds[data[0] % kKindCount];
        Loading* layer = Loading::create(-1);
        map->addChild(layer);
        layer->applyAnswer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    }

    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
