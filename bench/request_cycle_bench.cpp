// One request cycle through the map's queue (loading layer, worker thread,
// answer handled, frames stepped back to back) against its floor: a bare GET
// with the same header lines on a fresh thread with a fresh easy handle, to
// the same loopback server in the same run. The map's own periodic work (mail
// and recommendation polls, batch flushes) is held still, as the tests hold
// it, so every measured cycle carries exactly one request.
#include "bench/RatioReporter.h"
#include "core/Lib.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/QuietMap.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

const char* const kPath = "/getuserinfo/";

testserver::ScriptedServer& server() {
    static testserver::ScriptedServer instance;
    return instance;
}

std::size_t discard(char*, std::size_t size, std::size_t count, std::string* body) {
    body->append(size * count, '\0');
    return size * count;
}

void bareGet(const std::string& url) {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    for (const char* line :
         {"X-Auth:", "Timestamp:4242", "Accept-Encoding: gzip, deflate",
          "User-Agent: Mozilla/5.11 (Macintosh; Intel Mac OS X 10_8_2) AppleWebKit/536.26.17 "
          "(KHTML, like Gecko) Version/6.0.2 Safari/536.26.17",
          "Connection: Keep-Alive"})
        headers = curl_slist_append(headers, line);
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    benchmark::DoNotOptimize(body.size());
}

void baseline_bare_get(benchmark::State& state) {
    const std::string url = server().baseUrl() + kPath + "10023";
    for (auto _ : state) {
        std::thread worker([&url] { bareGet(url); });
        worker.join();
    }
}

void request_cycle(benchmark::State& state) {
    setenv("COURIER_SERVER_URL", server().baseUrl().c_str(), 1);
    Lib::myUid = Lib::uid = "10023";
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(new engine::GLView());
    engine::Scene* scene = engine::Scene::create();
    MyMap* map = MyMap::create();
    scene->addChild(map);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    server().clearRequests();
    for (auto _ : state) {
        testsupport::holdMapCounters(map);
        MyMap::addUrl(kPath, 230, 0);
        while (!Lib::v_url.empty() || Loading::isConn) {
            director->mainLoop(1.0f / 60);
            std::this_thread::yield();
        }
    }
    // One when nothing else rides along in the cycles.
    state.counters["requests_per_cycle"] =
        static_cast<double>(server().requests().size()) / static_cast<double>(state.iterations());
    director->reset();
}

BENCHMARK(baseline_bare_get)->UseRealTime();
BENCHMARK(request_cycle)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_ALL);
    return bench::runWithRatios(argc, argv, "baseline_bare_get/real_time");
}
