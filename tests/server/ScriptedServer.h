// The scripted game server for tests and local runs: the sample player's
// fixtures on every path of the protocol, answers scripted per path on top,
// and the raw bytes of every request, recorded by a relay in front of it.
#pragma once

#include "tests/server/RecordingRelay.h"
#include "tests/server/SampleCity.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testserver {

// One scripted answer. The defaults make a plain 200 text answer.
struct Script {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    // Sent after this many seconds (the server's stop cuts the wait short).
    double delaySeconds = 0;
    // Used by one request, then the fixtures (or an older script) answer again.
    bool once = false;
    // The body goes out gzip-encoded with its Content-Encoding line.
    bool gzip = false;
    // With a 3xx status: the Location line.
    std::string location;
    // The connection is closed when this request arrives; nothing is answered.
    bool drop = false;
};

class ScriptedServer {
public:
    // On an ephemeral loopback port, or on the given one (0 picks a free one).
    explicit ScriptedServer(int port = 0);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // False when a listener could not start.
    bool running() const { return port() != 0; }
    int port() const;
    // "http://127.0.0.1:<port>": what the client takes as its base URL.
    std::string baseUrl() const;

    // Answers requests whose path starts with the prefix; the longest
    // matching prefix wins, and a newer script of the same prefix covers an
    // older one until it is used up.
    void script(const std::string& pathPrefix, const Script& answer);
    void clearScripts();

    // Raw request heads in arrival order, and their request targets.
    std::vector<std::string> requests() const;
    std::vector<std::string> targets() const;
    void clearRequests();

    // The player's city and the account rules.
    SampleCity& city() { return city_; }

private:
    // The script that answers this path, consumed when it is a once script;
    // false when the fixtures answer.
    bool takeScript(const std::string& path, bool forDrop, Script* out);
    void wait(double seconds);

    SampleCity city_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Script>> scripts_;
    std::condition_variable stopWait_;
    bool stopping_ = false;
    std::unique_ptr<httplib::Server> http_;
    std::thread httpThread_;
    std::atomic<bool> listenEnded_{false};
    int httpPort_ = 0;
    std::unique_ptr<RecordingRelay> relay_;
};

} // namespace testserver
