// Hostile server values on their way into request paths, checked against
// what libcurl really sends. The first byte picks a request (a kind, with the
// path its caller queues), the second which server fields take hostile
// values: the player's and the shown city's ids, a friend's id and head, the
// mail poll's "times", an activity id, the mail ids, and the texts that go
// out encoded. The rest of the input is those values, split at zero bytes
// and handed out to the chosen fields in turn. The request is built by the
// loading layer on the fixed map state (a city load's first step, or the
// map's own partner share, through their own starts) and sent by the real
// worker to a listener of this program on loopback. When it goes out, the target that
// arrives must be the path the builder made, byte for byte, with as many
// "/" as the same request with plain values, no query but the item's own
// "?json=" and no fragment; when the builder refuses it, nothing arrives.
#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "lists/myFriend.h"
#include "map/MyMap.h"
#include "net/HttpWorker.h"
#include "net/Loading.h"
#include "tests/fuzz/FuzzGame.h"
#include "tests/support/PreparedGame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// --- The listener: every request's target, answered "no" ---

struct Listener {
    int socket = -1;
    int port = 0;
    std::mutex mutex;
    std::vector<std::string> targets;
};
Listener listener;

void serveOne(int client) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < (1u << 16)) {
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t start = head.find(' ');
    const std::size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
    if (end != std::string::npos) {
        std::lock_guard<std::mutex> lock(listener.mutex);
        listener.targets.push_back(head.substr(start + 1, end - start - 1));
    }
    static const char kAnswer[] =
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno";
    send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
    close(client);
}

bool startListener() {
    listener.socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener.socket < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener.socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener.socket, 16) != 0 ||
        getsockname(listener.socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    listener.port = ntohs(address.sin_port);
    std::thread([] {
        for (;;) {
            const int client = accept(listener.socket, nullptr, nullptr);
            if (client >= 0) serveOne(client);
        }
    }).detach();
    return true;
}

std::vector<std::string> takeTargets() {
    std::lock_guard<std::mutex> lock(listener.mutex);
    std::vector<std::string> taken;
    taken.swap(listener.targets);
    return taken;
}

// --- The server fields ---

struct Values {
    std::string myUid = "10023";
    std::string uid = "10023";
    std::string friendId = "10031";
    std::string head = "3";
    std::string times = "0";
    std::string activity = "1";
    std::string mailId = "61";
    std::string text = "courier";
};

struct Field {
    std::string Values::*value;
};
const Field kFields[] = {{&Values::myUid},  {&Values::uid},   {&Values::friendId},
                         {&Values::head},   {&Values::times}, {&Values::activity},
                         {&Values::mailId}, {&Values::text}};
const std::size_t kFieldCount = sizeof kFields / sizeof kFields[0];

void applyValues(const Values& v) {
    Lib::myUid = v.myUid;
    Lib::uid = v.uid;
    Lib::friendId = v.friendId;
    Lib::HeadImgTemp = v.head;
    Lib::messageTimes = v.times;
    Lib::huodongId = v.activity;
    Json::Value mail(Json::objectValue);
    mail["id"] = v.mailId;
    Lib::jsonMessage = Json::Value(Json::arrayValue);
    Lib::jsonMessage.append(mail);
    Lib::select0 = 0;
    Lib::readId = v.mailId;
    Lib::txt_Name = Lib::txt_Password = Lib::txt = myFriend::searchText = v.text;
}

// --- The requests ---

// How the request starts: its path through a loading layer's send, a city
// load's first step, or the map's own periodic work and queue.
enum class Start { Queue, CityLoad, MapWork };

struct Request {
    int kind;
    // The path as its caller queues it, from the values applied.
    std::string (*path)();
    Start start;
    // Run before the send: the rest of the state the request reads.
    void (*prepare)();
};

std::string bare(const char* path) { return path; }

#define PLAIN(kind, path)                                                                          \
    {                                                                                              \
        kind, [] { return bare(path); }, Start::Queue, nullptr                                     \
    }

void firstLogin() {
    Lib::myUid.clear();
    Lib::isGuest = "0";
}
void loginByName() {
    Lib::myUid.clear();
    Lib::isGuest = "2";
}
void visit() {
    Lib::isLoadMap = false;
    Lib::isGohome = false;
    Lib::isFriend = true;
}
// The partner share that the map reports with its periodic work: the
// partner is a friend's id from the route.
void partnerShare() {
    Lib::v_hxUser = {Lib::friendId};
    Lib::v_hxSliver = {100};
    Lib::v_hxExp = {5};
    Lib::HeadImg = "2";
    MyMap::instance->countUpUser2 = 1 << 20;
}
void vipCard() { Lib::objIndex = -100; }
void levelCard() {
    Lib::objIndex = -99;
    Lib::shipJsonIndex = 0;
}

const Request kRequests[] = {
    PLAIN(141, path_registerFromGuest),
    {142, [] { return std::string(); }, Start::CityLoad, firstLogin},
    {142, [] { return std::string(); }, Start::CityLoad, loginByName},
    {142, [] { return std::string(); }, Start::CityLoad, visit},
    PLAIN(146, path_register),
    PLAIN(148, path_editheadimg),
    PLAIN(150, path_upuser),
    {151, [] { return std::string(path_upuser2) + Lib::myUid + "/100/5/0"; }, Start::Queue,
     nullptr},
    PLAIN(154, path_delfriend),
    {158, [] { return std::string(path_updateroute) + "701/1/0"; }, Start::Queue, nullptr},
    PLAIN(159, path_createdock),
    PLAIN(160, path_createroute),
    {161, [] { return std::string(path_cancelRoute) + Lib::uid + "/701/501"; }, Start::Queue,
     nullptr},
    PLAIN(162, path_buy),
    PLAIN(164, path_shipstart),
    PLAIN(167, path_recommend),
    PLAIN(168, path_msg_friend_recommend),
    PLAIN(169, path_msg_friend_recommend),
    {174, [] { return std::string(path_apply) + Lib::myUid + "/" + Lib::uid; }, Start::Queue,
     nullptr},
    {175, [] { return std::string(path_agree) + Lib::myUid + "/" + Lib::friendId; }, Start::Queue,
     nullptr},
    {176, [] { return std::string(path_reject) + Lib::myUid + "/" + Lib::friendId; }, Start::Queue,
     nullptr},
    PLAIN(177, path_search),
    PLAIN(178, path_sendmessage),
    PLAIN(179, path_getmessage),
    PLAIN(180, path_seekstuff),
    PLAIN(181, path_givestuff),
    PLAIN(182, path_delmessage),
    PLAIN(189, path_route_accelerate),
    PLAIN(190, path_shipincome),
    PLAIN(191, path_buildincome),
    PLAIN(192, path_build_edit),
    PLAIN(193, path_build_up),
    PLAIN(194, path_build_accelerate),
    PLAIN(195, path_build_sale),
    PLAIN(196, path_dock_accelerate),
    PLAIN(197, path_building_accelerate),
    PLAIN(202, path_drawship),
    PLAIN(204, path_drawship),
    PLAIN(205, path_upgradeship),
    PLAIN(206, path_sellship),
    PLAIN(207, path_upgradeship),
    PLAIN(209, path_drawdock),
    PLAIN(213, path_buystuff),
    PLAIN(216, path_buyoil),
    PLAIN(217, path_buysliver),
    PLAIN(218, path_unLockScence),
    {221, [] { return bare(path_usestuff); }, Start::Queue, vipCard},
    {221, [] { return bare(path_usestuff); }, Start::Queue, levelCard},
    PLAIN(222, path_sellstuff),
    PLAIN(226, path_getBigAward),
    PLAIN(227, path_getAward),
    PLAIN(228, path_readed),
    PLAIN(230, path_getuserinfo),
    PLAIN(233, path_dailytop),
    PLAIN(234, path_itop),
    PLAIN(235, path_itop),
    PLAIN(236, path_itop),
    PLAIN(237, path_itop),
    PLAIN(238, path_itop),
    PLAIN(239, path_itop),
    PLAIN(240, path_itop),
    PLAIN(241, path_itop),
    PLAIN(242, path_dailytop),
    PLAIN(243, path_iactivitylist),
    PLAIN(244, path_givetopbyrank),
    PLAIN(245, path_giveactivity),
    PLAIN(246, path_getBigAward),
    PLAIN(258, path_upgradeship),
    PLAIN(259, path_buystone),
    PLAIN(260, path_upgradeship),
    {151, [] { return std::string(); }, Start::MapWork, partnerShare},
};
const std::size_t kRequestCount = sizeof kRequests / sizeof kRequests[0];

// What went out for one request: the path the builder made (empty when it
// refused) and the targets that arrived.
struct Sent {
    std::string built;
    std::vector<std::string> arrived;
};

std::string base;

Sent send(const Request& request, const Values& values) {
    fuzzgame::freshDirector();
    testsupport::prepareGame();
    Lib::isF = false;
    MyMap* map = fuzzgame::stageMap(false);
    applyValues(values);
    if (request.prepare) request.prepare();
    takeTargets();

    engine::RefPtr<Loading> layer;
    if (request.start == Start::MapWork) {
        map->addSome();
        map->pumpQueue();
        for (engine::Node* child : map->getChildren())
            if (auto* queued = dynamic_cast<Loading*>(child)) layer.reset(queued);
    } else {
        layer.reset(Loading::create(request.start == Start::CityLoad ? 142 : -1));
        map->addChild(layer.get());
        if (request.start == Start::CityLoad)
            layer->callBack1();
        else
            layer->conn2(request.path(), request.kind, 0);
    }

    Sent sent;
    if (layer && layer->worker) sent.built = layer->worker->url.substr(base.size());
    while (Lib::isThreadRunning.load(std::memory_order_acquire)) std::this_thread::yield();
    sent.arrived = takeTargets();
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::instance().drain();
    return sent;
}

// A path's shape: its slashes and question marks, and the head of the
// nested request after the item's "?json=" (empty for none).
struct Shape {
    std::size_t slashes = 0;
    std::size_t marks = 0;
    std::string nested;
};
Shape shapeOf(const std::string& path) {
    Shape shape;
    shape.slashes = static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
    shape.marks = static_cast<std::size_t>(std::count(path.begin(), path.end(), '?'));
    const std::size_t mark = path.find("?json=/");
    if (mark != std::string::npos) {
        const std::size_t slash = path.find('/', mark + 7);
        shape.nested = path.substr(mark, slash == std::string::npos ? slash : slash - mark);
    }
    return shape;
}

void fail(const char* what, const Request& request, const Sent& sent) {
    std::fprintf(stderr, "request %d: %s\n  built:   %s\n", request.kind, what, sent.built.c_str());
    for (const std::string& target : sent.arrived)
        std::fprintf(stderr, "  arrived: %s\n", target.c_str());
    std::abort();
}

std::map<std::size_t, Shape> plainShapes;

bool setUpOnce() {
    if (fuzzgame::scratchStore("server-paths-fuzz").empty() || !startListener()) return false;
    base = "http://127.0.0.1:" + std::to_string(listener.port);
    setenv("COURIER_SERVER_URL", base.c_str(), 1);
    setenv("COURIER_SERVER_TIMEOUT", "5", 1);
    // Each request's shape with plain values, which every one of them sends.
    for (std::size_t i = 0; i < kRequestCount; ++i) {
        const Sent sent = send(kRequests[i], Values());
        if (sent.built.empty() || sent.arrived.size() != 1 || sent.arrived[0] != sent.built) {
            fail("plain values do not go out as built", kRequests[i], sent);
        }
        plainShapes[i] = shapeOf(sent.built);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = setUpOnce();
    if (!ready || size < 2) return 0;

    const std::size_t pick = data[0] % kRequestCount;
    const Request& request = kRequests[pick];
    const uint8_t mask = data[1];
    std::vector<std::string> hostile;
    const char* text = reinterpret_cast<const char*>(data) + 2;
    const char* end = reinterpret_cast<const char*>(data) + size;
    while (text < end) {
        const char* zero = static_cast<const char*>(std::memchr(text, '\0', end - text));
        const char* stop = zero ? zero : end;
        hostile.emplace_back(text, stop);
        text = stop + 1;
    }
    Values values;
    std::size_t next = 0;
    for (std::size_t i = 0; i < kFieldCount && !hostile.empty(); ++i)
        if (mask & (1u << i)) values.*kFields[i].value = hostile[next++ % hostile.size()];

    const Sent sent = send(request, values);
    if (sent.built.empty()) {
        if (!sent.arrived.empty()) fail("refused, yet a request arrived", request, sent);
        return 0;
    }
    // A URL libcurl will not take fails as the network would: nothing left.
    if (sent.arrived.empty()) return 0;
    if (sent.arrived.size() != 1 || sent.arrived[0] != sent.built)
        fail("the path that went out is not the one built", request, sent);
    const Shape shape = shapeOf(sent.built);
    const Shape& plain = plainShapes[pick];
    if (shape.slashes != plain.slashes) fail("a server value added path segments", request, sent);
    if (shape.marks != plain.marks || shape.nested != plain.nested)
        fail("a server value added a query", request, sent);
    if (sent.built.find('#') != std::string::npos)
        fail("a server value added a fragment", request, sent);
    return 0;
}
