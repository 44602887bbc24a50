// The main job as ./run plays it: the desktop Java host against a scripted
// game server of its own, first with the new player's script and then with
// the returning player's, on one settings store and one server record. Each
// run is a child process with its own JVM (the host ends the process when its
// script is done) and a fresh server on the kept record, as each ./run has.
// What the runs did is read from the server's record, its requests, the store
// and the pictures, not from the game's own log.
#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/Image.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestJvm.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The account name the host hands over as the platform login's.
const std::string kPlatformName = "job_player";

struct HostRun {
    int status = -1;
    std::string output; // the host's lines and the game's log
    std::vector<std::string> targets;
    std::string pictures; // the folder the run's pictures went to
    // The guide steps the store held while the run went on, each change once.
    std::vector<int> storedSteps;
};

struct RunSetup {
    std::string writable;
    std::string script;
    std::string record; // the server's record file
    std::string pictures;
    // A path prefix whose first request fails as a broken network would.
    std::string fault;
};

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The child: waits for the server's URL, then runs the host's main, which
// ends the process itself.
[[noreturn]] void hostChild(int urlPipe, int outputPipe, const RunSetup& setup) {
    dup2(outputPipe, STDOUT_FILENO);
    dup2(outputPipe, STDERR_FILENO);
    std::string url;
    char c;
    while (read(urlPipe, &c, 1) == 1 && c != '\n') url += c;
    setenv("COURIER_SERVER_URL", url.c_str(), 1);
    setenv("COURIER_WRITABLE_DIR", setup.writable.c_str(), 1);
    JNIEnv* env = nullptr;
    if (!testsupport::createTestJvm(COURIER_HOST_JAR, &env)) _exit(90);
    jclass host = env->FindClass("courier/host/CourierHost");
    jmethodID main =
        host ? env->GetStaticMethodID(host, "main", "([Ljava/lang/String;)V") : nullptr;
    if (!main) _exit(91);
    const std::vector<std::string> words = {
        "--library",    COURIER_LIBRARY,    "--assets",   COURIER_ASSET_DIR, "--pictures",
        setup.pictures, "--default-script", setup.script, "--platform-name", kPlatformName};
    jobjectArray args = env->NewObjectArray(static_cast<jsize>(words.size()),
                                            env->FindClass("java/lang/String"), nullptr);
    for (std::size_t i = 0; i < words.size(); ++i)
        env->SetObjectArrayElement(args, static_cast<jsize>(i),
                                   env->NewStringUTF(words[i].c_str()));
    env->CallStaticVoidMethod(host, main, args);
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    std::fflush(nullptr);
    _exit(92); // main returned without ending the process
}

HostRun runMainJob(const RunSetup& setup) {
    int urlPipe[2], outputPipe[2];
    if (pipe(urlPipe) != 0 || pipe(outputPipe) != 0) return {};
    std::fflush(nullptr);
    // The fork comes before the server starts, so the child is forked from a
    // process with one thread.
    const pid_t pid = fork();
    if (pid == 0) {
        close(urlPipe[1]);
        close(outputPipe[0]);
        hostChild(urlPipe[0], outputPipe[1], setup);
    }
    close(urlPipe[0]);
    close(outputPipe[1]);
    HostRun run;
    run.pictures = setup.pictures;
    {
        testserver::ScriptedServer server;
        server.city().keepIn(setup.record);
        if (!setup.fault.empty()) {
            testserver::Script failure;
            failure.status = 500;
            failure.body = "<html>fault</html>";
            failure.once = true;
            server.script(setup.fault, failure);
        }
        writeAll(urlPipe[1], (server.running() ? server.baseUrl() : std::string()) + "\n");
        close(urlPipe[1]);
        // The store is sampled while the host plays: the step it holds after
        // each guide step.
        std::atomic<bool> ended{false};
        std::thread sampler([&] {
            engine::FileUtils::getInstance()->setWritablePath(setup.writable);
            while (!ended) {
                engine::UserDefault::purge();
                const int step = engine::UserDefault::getInstance()->getIntegerForKey("jxIndex", 0);
                // 0 is never stored: it stands for a store not written yet.
                if (step != 0 && (run.storedSteps.empty() || run.storedSteps.back() != step))
                    run.storedSteps.push_back(step);
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
            engine::UserDefault::purge();
            engine::FileUtils::getInstance()->setWritablePath("");
        });
        char buffer[4096];
        ssize_t n;
        while ((n = read(outputPipe[0], buffer, sizeof buffer)) > 0)
            run.output.append(buffer, static_cast<std::size_t>(n));
        close(outputPipe[0]);
        waitpid(pid, &run.status, 0);
        ended = true;
        sampler.join();
        run.targets = server.targets();
    }
    return run;
}

bool has(const HostRun& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string writeScript(const std::string& dir, const std::vector<std::string>& script) {
    const std::string path = dir + "/script.txt";
    std::ofstream out(path);
    for (const std::string& line : script) out << line << "\n";
    return path;
}

// The names of the script's "picture NAME" lines.
std::vector<std::string> pictureNames(const std::string& script) {
    std::vector<std::string> names;
    for (const std::string& line : lines(readFile(script)))
        if (line.compare(0, 8, "picture ") == 0) names.push_back(line.substr(8));
    return names;
}

// True when the run wrote the named picture and it is not one flat colour.
bool drawnPicture(const HostRun& run, const std::string& name) {
    for (int number = 1; number < 200; ++number) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%03d-", number);
        const std::string path = run.pictures + "/" + prefix + name + ".png";
        if (!std::ifstream(path)) continue;
        const std::string bytes = readFile(path);
        engine::Image* image = engine::Image::create();
        if (!image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      bytes.size()))
            return false;
        const std::vector<unsigned char>& data = image->getData();
        const std::size_t step = static_cast<std::size_t>(image->getBytesPerPixel());
        std::set<unsigned int> colours;
        for (std::size_t at = 0; at + 2 < data.size() && colours.size() < 2; at += step)
            colours.insert(data[at] | data[at + 1] << 8 | data[at + 2] << 16);
        return colours.size() > 1;
    }
    return false;
}

// Lines of the run that report a failure, but for the one it expects.
std::vector<std::string> failureLines(const HostRun& run, const std::string& expected = "") {
    std::vector<std::string> found;
    for (const std::string& line : lines(run.output)) {
        if (line == expected) continue;
        if (line.find("refused") != std::string::npos ||
            line.find("Exception") != std::string::npos ||
            line.find("cannot be loaded") != std::string::npos)
            found.push_back(line);
    }
    return found;
}

// The first request target at or after from that starts with the prefix.
std::size_t indexOf(const std::vector<std::string>& targets, const std::string& prefix,
                    std::size_t from = 0) {
    for (std::size_t i = from; i < targets.size(); ++i)
        if (targets[i].compare(0, prefix.size(), prefix) == 0) return i;
    return targets.size();
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The batch requests whose document starts with the entries of the request
// of its path before it: entries the server already had, sent again.
std::vector<std::string> resentBatches(const std::vector<std::string>& targets) {
    std::vector<std::string> resent;
    for (const char* path : {"/createdock/", "/shipstart/", "/shipincome/", "/buildincome/"}) {
        const std::string prefix(path);
        Json::Value before;
        for (const std::string& target : targets) {
            if (target.compare(0, prefix.size(), prefix) != 0) continue;
            const std::size_t slash = target.find('/', prefix.size());
            if (slash == std::string::npos) continue;
            const std::string text = percentDecoded(target.substr(slash + 1));
            Json::CharReaderBuilder builder;
            std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
            Json::Value doc;
            std::string errors;
            reader->parse(text.data(), text.data() + text.size(), &doc, &errors);
            bool again = before.isArray() && before.size() > 0 && doc.isArray() &&
                         doc.size() >= before.size();
            for (Json::ArrayIndex i = 0; again && i < before.size(); ++i)
                again = doc[i] == before[i];
            if (again) resent.push_back(target);
            before = doc;
        }
    }
    return resent;
}

struct Stored {
    std::string uid;
    int step = 0;
};

// The account and the guide step the run left in the store.
Stored storedAccount(const std::string& writable) {
    engine::FileUtils::getInstance()->setWritablePath(writable);
    engine::UserDefault::purge();
    engine::ProtectedStorage::purge();
    myDb::getDb();
    myDb::getJx();
    Stored stored{Lib::uid, myDb::jxIndex};
    engine::UserDefault::purge();
    engine::ProtectedStorage::purge();
    engine::FileUtils::getInstance()->setWritablePath("");
    return stored;
}

// The server's whole record: cities, mail and ids.
Json::Value keptRecord(const std::string& file) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string text = readFile(file);
    Json::Value kept;
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &kept, &errors);
    return kept;
}

Json::Value recordOf(const std::string& file, const std::string& uid) {
    return keptRecord(file)["cities"][uid];
}

const std::string kScripts = COURIER_SOURCE_DIR "/host/scripts/";

TEST(MainJob, ANewPlayersSessionThenTheReturningPlayersOnOneStore) {
    testsupport::TempDir dir;
    const std::string newId = std::to_string(testserver::SampleCity::kFirstNewId);
    RunSetup setup{dir.path() + "/store", kScripts + "new-player.txt", dir.path() + "/record.json",
                   dir.path() + "/pictures-new", ""};
    const HostRun first = runMainJob(setup);
    ASSERT_TRUE(WIFEXITED(first.status)) << first.output;
    EXPECT_EQ(WEXITSTATUS(first.status), 0) << first.output;
    EXPECT_TRUE(has(first, "[host] quit after"));
    EXPECT_EQ(failureLines(first), std::vector<std::string>()) << first.output;

    // The blocking requests in the order the first load and the guide send them.
    const std::vector<std::string>& sent = first.targets;
    ASSERT_GE(sent.size(), 4u);
    // The platform login's name, registered unchanged.
    EXPECT_EQ(sent[0], "/register/" + kPlatformName);
    EXPECT_EQ(sent[1], "/ifriend/" + newId);
    EXPECT_EQ(sent[2], "/ishop");
    EXPECT_EQ(sent[3], "/getBigAward/" + newId);
    // The guide's blocking requests, in its order: speed up the new parking
    // space, open the route, speed up the trip, visit the friend, go home.
    std::size_t at = 4;
    for (const std::string& step :
         {"/dock_accelerate/" + newId + "/1201/", "/createroute/" + newId + "/",
          "/route_accelerate/" + newId + "/", std::string("/login/0/10031/"),
          "/login/0/" + newId + "/"}) {
        const std::size_t found = indexOf(sent, step, at);
        ASSERT_LT(found, sent.size()) << step << " after " << (at ? sent[at - 1] : "");
        at = found + 1;
    }
    EXPECT_EQ(indexOf(sent, "/dock_accelerate/", indexOf(sent, "/dock_accelerate/") + 1),
              sent.size())
        << "sent once";
    EXPECT_LT(indexOf(sent, "/buyBuild/" + newId + "/"), sent.size()) << "the bought bakery";
    // The lottery, opened after the guide, asks for its prizes again and
    // draws once; the screens after it send theirs in the script's order:
    // the courier upgrade that buys what it lacks, the bought courier, the
    // trip home sped up and its income collected, the sent mail and the read
    // mark of the mail opened; one player upload follows the last screen.
    const std::size_t lottery = indexOf(sent, "/getBigAward/" + newId, 4);
    EXPECT_LT(lottery, sent.size()) << "the lottery's prizes";
    at = lottery;
    for (const std::string& step :
         {std::string("/getAward/"), "/upgradeship/" + newId + "/1301/0/2/", "/buy/" + newId + "/",
          "/route_accelerate/" + newId + "/", "/shipincome/" + newId + "/",
          "/sendmessage/" + newId + "/10031/", std::string("/readed/"), "/upuser/" + newId + "/"}) {
        const std::size_t found = indexOf(sent, step, at);
        ASSERT_LT(found, sent.size()) << step << " after " << sent[at - 1];
        at = found + 1;
    }
    EXPECT_EQ(resentBatches(sent), std::vector<std::string>());

    // Sampled from the store: every step stored once, in order, from step 1
    // to the guide's end; 18 and 21 are shown by the first frame of the
    // friend's and the own map, which raises the step without storing it.
    std::vector<int> rising(17);
    std::iota(rising.begin(), rising.end(), 1);
    for (int step : {19, 20, 22}) rising.push_back(step);
    EXPECT_EQ(first.storedSteps, rising);
    const Stored afterFirst = storedAccount(setup.writable);
    EXPECT_EQ(afterFirst.uid, newId);
    EXPECT_EQ(afterFirst.step, 22);

    // The server's record keeps what the session did: the parking space with
    // its route to the friend, the bakery on the guide's plot.
    const Json::Value city = recordOf(setup.record, newId);
    ASSERT_TRUE(city.isObject()) << readFile(setup.record);
    const int routeId = city["dock"][0]["routeId"].asInt();
    EXPECT_GT(routeId, 0);
    ASSERT_EQ(city["route"].size(), 1u);
    EXPECT_EQ(city["route"][0]["id"].asInt(), routeId);
    EXPECT_EQ(recordOf(setup.record, "10031")["dock"][0]["routeId"].asInt(), routeId);
    bool bakery = false;
    for (const Json::Value& plot : city["mapinfo_user"])
        bakery = bakery || (plot["x"].asInt() == 342 && plot["objId"].asInt() == 1 &&
                            plot["types"].asInt() == 4);
    EXPECT_TRUE(bakery) << city["mapinfo_user"];
    // The starter courier one level up, its route with it; the bought one
    // free in the city.
    ASSERT_EQ(city["iship"].size(), 2u) << city["iship"];
    EXPECT_EQ(city["iship"][0]["lv"].asInt(), 2);
    EXPECT_EQ(city["route"][0]["lv"].asInt(), 2);
    EXPECT_EQ(city["iship"][1]["objId"].asInt(), 1);
    EXPECT_EQ(city["iship"][1]["state"].asInt(), 0);
    // The mail went to the friend's box; the welcome mail was read.
    const Json::Value mail = keptRecord(setup.record)["mail"];
    ASSERT_EQ(mail["10031"].size(), 1u) << mail;
    EXPECT_EQ(mail["10031"][0]["send_from"].asString(), newId);
    EXPECT_EQ(mail["10031"][0]["content"].asString(), "\xE4\xBD\xA0\xE5\xA5\xBD"
                                                      "alice");
    ASSERT_EQ(mail[newId].size(), 1u) << mail;
    EXPECT_TRUE(mail[newId][0]["isread"].asBool());
    for (const std::string& name : pictureNames(setup.script))
        EXPECT_TRUE(drawnPicture(first, name)) << name;

    setup.script = kScripts + "default.txt";
    setup.pictures = dir.path() + "/pictures-default";
    const HostRun second = runMainJob(setup);
    ASSERT_TRUE(WIFEXITED(second.status)) << second.output;
    EXPECT_EQ(WEXITSTATUS(second.status), 0) << second.output;
    // The name is the first run's account: registering it again is refused,
    // and the player logs in by name with the platform login's password.
    const std::string nameTaken = "first load refused: username is exist";
    EXPECT_TRUE(has(second, nameTaken)) << second.output;
    EXPECT_EQ(failureLines(second, nameTaken), std::vector<std::string>()) << second.output;
    const std::vector<std::string>& resumed = second.targets;
    ASSERT_GE(resumed.size(), 5u);
    EXPECT_EQ(resumed[0], "/register/" + kPlatformName);
    EXPECT_EQ(resumed[1], "/login/2/0/0/" + kPlatformName + "/" + platformLoginPassword() + "/0");
    EXPECT_EQ(resumed[2], "/ifriend/" + newId) << "the first run's account";
    EXPECT_EQ(resumed[3], "/ishop");
    EXPECT_EQ(resumed[4], "/getBigAward/" + newId);
    EXPECT_FALSE(has(second, platformLoginPassword())) << "the password reaches no log";
    EXPECT_TRUE(has(second, "first load: stored account " + newId + ", guide done"))
        << second.output;
    // Back from the background a finished guide reloads the city in place.
    EXPECT_TRUE(has(second, "first load: city rebuilt in place"));
    for (const std::string& name : pictureNames(setup.script))
        EXPECT_TRUE(drawnPicture(second, name)) << name;
    EXPECT_EQ(resentBatches(second.targets), std::vector<std::string>());
    EXPECT_LT(indexOf(second.targets, "/sendmessage/"), second.targets.size())
        << "the mail that opens the mailbox";
    const Stored afterSecond = storedAccount(setup.writable);
    EXPECT_EQ(afterSecond.uid, newId);
    EXPECT_FALSE(
        recordOf(setup.record, std::to_string(testserver::SampleCity::kFirstNewId + 1)).isObject())
        << "no second account";
    // The HUD after the city load shows the server's values of the account,
    // the ones the first run left.
    const Json::Value& user = city["user"];
    EXPECT_TRUE(has(second, "[host] hud gold=" + user["gold"].asString() + " silver=" +
                                user["sliver"].asString() + " food=" + user["oil"].asString()))
        << second.output;
    // The first account's city stays on the server as the first run left it.
    EXPECT_EQ(recordOf(setup.record, newId)["dock"], city["dock"]);
    EXPECT_EQ(recordOf(setup.record, newId)["mapinfo_user"], city["mapinfo_user"]);
}

TEST(MainJob, AFailedSpeedUpAtTheGuideRetriesAndTheGuideGoesOn) {
    testsupport::TempDir dir;
    const std::string newId = std::to_string(testserver::SampleCity::kFirstNewId);
    // The new player's script up to step 4, with the retry played after the
    // speed-up's failure: OK on the notice, the space again, OK on the offer.
    std::vector<std::string> script;
    bool inStep3 = false;
    for (const std::string& line : lines(readFile(kScripts + "new-player.txt"))) {
        if (line.compare(0, 8, "# step 4") == 0) break;
        script.push_back(line);
        if (line.compare(0, 8, "# step 3") == 0) inStep3 = true;
        if (inStep3 && line.compare(0, 3, "tap") == 0) {
            for (const char* retry :
                 {"wait 60", "picture guide-retry", "tap-node 9888/113", "wait 30",
                  "picture guide-02-again", "tap 722 458", "wait 30", "tap-node 9888/113"})
                script.push_back(retry);
            inStep3 = false;
        }
    }
    script.push_back("wait 60");
    script.push_back("picture guide-04");
    script.push_back("quit");
    RunSetup setup{dir.path() + "/store", writeScript(dir.path(), script),
                   dir.path() + "/record.json", dir.path() + "/pictures", "/dock_accelerate/"};
    const HostRun run = runMainJob(setup);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    const std::size_t failed = indexOf(run.targets, "/dock_accelerate/" + newId + "/");
    ASSERT_LT(failed, run.targets.size());
    EXPECT_LT(indexOf(run.targets, "/dock_accelerate/" + newId + "/", failed + 1),
              run.targets.size())
        << "sent again after the retry";
    // Step 3 failed: stored again with the retry, then set back to show step 2.
    EXPECT_EQ(run.storedSteps, (std::vector<int>{1, 2, 3, 2, 3, 4})) << run.output;
    const Stored stored = storedAccount(setup.writable);
    EXPECT_GE(stored.step, 4) << "the guide went on after the retry";
    EXPECT_EQ(recordOf(setup.record, newId)["dock"][0]["state"].asInt(), 1);
    for (const char* name : {"guide-retry", "guide-02-again", "guide-04"})
        EXPECT_TRUE(drawnPicture(run, name)) << name;
}

} // namespace
