// The first-load chain against the scripted server, from the enter game tap
// to the built map, with the sample city at several sizes: per load the
// longest frame, the frame that applies the registration answer and the
// frame that builds the map, as a median (and minimum) of repeated runs and
// as a ratio to JsonCpp's parse of the same answers in the same run. A first
// load runs with no picture decoded yet, as in a new process; the later load
// right after it finds what the process kept. Frames are paced at 60 a
// second, as on the phone.
//
//   first_load_bench [--scales=1,4,16] [--repetitions=5]
//
// Under callgrind (--collect-atstart=no) only the frames of the later loads up
// to the built map are counted, one dump a scale ("xN"): MyMap::initMap's
// inclusive cost, less the lines of its exchange sort, over the map records
// of the scale's loads gives the build's instructions per object with every
// picture already decoded.
#include "core/Lib.h"
#include "core/TestController.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "map/MapScene.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/server/SampleCity.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/FreshGame.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <json/json.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int kEnterGame = 270;
// Ids of the copies of the city's entries: the n-th copy adds n times this.
const int kCopyStride = 100000;

Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

void shift(Json::Value& entry, const char* key, int by) {
    if (entry.isMember(key) && entry[key].isInt() && entry[key].asInt() != -1)
        entry[key] = entry[key].asInt() + by;
}

// The sample city with every plot, building, parking space, route, courier
// and friend there `times` times; each copy keeps its own cross references.
std::string scaledCity(int times) {
    Json::Value city = parse(testserver::SampleCity::cityFor("30001", "bench"));
    struct List {
        const char* name;
        std::vector<const char*> ids;
    };
    const List lists[] = {
        {"mapinfo_user", {"id"}},
        {"map0info_user", {"dockId"}},
        {"dock", {"id", "dockId", "routeId"}},
        {"route", {"id", "sid", "dockId", "u_to"}},
        {"iship", {"id"}},
        {"ifriends", {"uid"}},
    };
    for (const List& list : lists) {
        const Json::Value original = city[list.name];
        for (int copy = 1; copy < times; ++copy) {
            for (Json::Value entry : original) {
                for (const char* id : list.ids) shift(entry, id, copy * kCopyStride);
                if (entry.isMember("x")) entry["x"] = (entry["x"].asInt() + copy * 37) % 680;
                if (entry.isMember("y")) entry["y"] = (entry["y"].asInt() + copy * 23) % 380;
                city[list.name].append(entry);
            }
        }
    }
    return Json::FastWriter().write(city);
}

testserver::ScriptedServer& server() {
    static testserver::ScriptedServer instance;
    return instance;
}

struct Load {
    double longest = 0; // milliseconds, every frame from the tap to the built map
    double answer = 0;  // the frame that applies the registration answer
    double build = 0;   // the frame that builds the map
    bool done = false;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Load runChain(bool counted) {
    Load load;
    testsupport::resetGame();
    testsupport::Stage stage;
    engine::Scene* scene = engine::Scene::create();
    TestController* title = TestController::create();
    scene->addChild(title);
    stage.runScene(scene);
    stage.stepFrames(30);
    engine::Node* menu =
        title->sub ? title->sub->spr_back->getChildByTag(subLayer::kTagMenu) : nullptr;
    engine::Node* button = menu ? menu->getChildByTag(kEnterGame) : nullptr;
    if (!button) return load;
    stage.tapNode(button);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        const bool answered = !Lib::jsonUser.isNull();
        const bool built = MyMap::instance && !MyMap::instance->isNotBuilt;
        const bool count = counted && !built;
        if (count) CALLGRIND_TOGGLE_COLLECT;
        const Clock::time_point start = Clock::now();
        stage.stepFrames(1);
        const double took = millisecondsSince(start);
        if (count) CALLGRIND_TOGGLE_COLLECT;
        // Frames come at 60 a second, as on the phone: what a frame leaves of
        // its 60th is the worker's and the network's time.
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        load.longest = std::max(load.longest, took);
        if (!answered && !Lib::jsonUser.isNull()) load.answer = took;
        if (!built && MyMap::instance && !MyMap::instance->isNotBuilt) load.build = took;
        if (MyMap::instance && !MyMap::instance->isNotBuilt && !Loading::isConn &&
            Lib::v_url.empty()) {
            load.done = true;
            break;
        }
    }
    stage.teardown();
    return load;
}

// Milliseconds for one parse of every answer the chain reads.
double parseAnswers(const std::vector<std::string>& answers) {
    const int rounds = 20;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        for (const std::string& answer : answers) {
            Json::Value value = parse(answer);
            if (value.isNull()) std::abort();
        }
    return millisecondsSince(start) / rounds;
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double min() const {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
};

void report(int scale, const char* what, const Figures& frame, const Figures& parse, double goal) {
    const double ratio = frame.median() / parse.median();
    std::printf(
        "x%-3d %-28s median %7.2f ms  min %7.2f ms  %7.1f x json parse  goal < %.1f ms: %s\n",
        scale, what, frame.median(), frame.min(), ratio, goal,
        frame.median() < goal ? "met" : "NOT met");
}

std::vector<int> scalesFrom(const char* text) {
    std::vector<int> scales;
    for (const char* p = text; *p;) {
        scales.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return scales;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> scales = {1, 4, 16};
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scales=", 9) == 0) scales = scalesFrom(argv[i] + 9);
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0)
            repetitions = std::max(1, std::atoi(argv[i] + 14));
    }
    testsupport::TempDir writable;
    setenv("COURIER_SERVER_URL", server().baseUrl().c_str(), 1);
    engine::FileUtils::getInstance()->setWritablePath(writable.path());
    engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
    // The enter game name, the same every time.
    engine::Random::setSource([] { return 1L << 30; });

    for (int scale : scales) {
        const std::string city = scaledCity(scale);
        testserver::Script answer;
        answer.body = city;
        answer.once = false;
        server().clearScripts();
        server().script("/register", answer);
        const std::vector<std::string> answers = {city, testserver::SampleCity::friends(),
                                                  testserver::SampleCity::shop(),
                                                  testserver::SampleCity::prizes()};
        Figures parse, first, firstAnswer, firstBuild, later, laterAnswer, laterBuild;
        for (int run = 0; run < repetitions; ++run) {
            parse.add(parseAnswers(answers));
            // As a new process: no picture decoded yet.
            engine::TextureCache::getInstance()->removeAllTextures();
            engine::TextureCache::getInstance()->removeDecodedPictures();
            const Load a = runChain(false);
            const Load b = runChain(true);
            if (!a.done || !b.done) {
                std::fprintf(stderr, "x%d: the chain did not reach the map\n", scale);
                return 1;
            }
            first.add(a.longest);
            firstAnswer.add(a.answer);
            firstBuild.add(a.build);
            later.add(b.longest);
            laterAnswer.add(b.answer);
            laterBuild.add(b.build);
        }
        CALLGRIND_DUMP_STATS_AT(("x" + std::to_string(scale)).c_str());
        const int objects = Lib::jsonSize(Lib::jsonMapInfo) + Lib::jsonSize(Lib::jsonMap0Info);
        std::printf("x%-3d %d map records; json parse of the answers median %.3f ms, min %.3f ms\n",
                    scale, objects, parse.median(), parse.min());
        report(scale, "first load, longest frame", first, parse, 1000.0 / 60);
        report(scale, "first load, answer frame", firstAnswer, parse, 4);
        report(scale, "first load, build frame", firstBuild, parse, 1000.0 / 60);
        report(scale, "later load, longest frame", later, parse, 8);
        report(scale, "later load, answer frame", laterAnswer, parse, 4);
        report(scale, "later load, build frame", laterBuild, parse, 8);
    }
    return 0;
}
