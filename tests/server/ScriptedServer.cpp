// The scripted server: cpp-httplib behind the recording relay, scripts over
// the sample city's fixtures.
#include "tests/server/ScriptedServer.h"

#include "tests/server/RecordingRelay.h"

#include <httplib.h>
#include <zlib.h>

#include <chrono>

namespace testserver {

namespace {

// Answers GET requests from scripts that a test has set, or from the sample city when none fits.
// The relay is given the outer port and the HTTP server's inner one, and asks takeScript whether
// to drop a request; the server's handler asks it for the other scripts. The mutex guards the
// scripts and the stop flag. The server starts before the relay, which needs its port, and the
// destructor takes the relay down first.
std::string gzipped(const std::string& body) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip wrapper rather than a zlib one.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return body;
    // deflateBound gives room for the whole result, so a single deflate with Z_FINISH is enough;
    // the text is then cut to the bytes written.
    std::string out(deflateBound(&stream, body.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The path part of a target: before any query.
std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

} // namespace

ScriptedServer::ScriptedServer(int port) : http_(std::make_unique<httplib::Server>()) {
    http_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Script scripted;
        if (!takeScript(request.path, false, &scripted)) {
            response.status = 200;
            response.set_content(city_.answer(request.path), "text/plain; charset=utf-8");
            return;
        }
        // Delays just this answer. The destructor cuts it short.
        if (scripted.delaySeconds > 0) wait(scripted.delaySeconds);
        response.status = scripted.status;
        if (!scripted.location.empty()) response.set_header("Location", scripted.location);
        if (scripted.gzip) {
            response.set_header("Content-Encoding", "gzip");
            // Not a text type: the server would compress a text body again.
            response.set_content(gzipped(scripted.body), "application/octet-stream");
        } else {
            response.set_content(scripted.body, scripted.contentType.c_str());
        }
    });
    httpPort_ = http_->bind_to_any_port("127.0.0.1");
    // Without a port neither thread nor relay is made, and port() answers 0.
    if (httpPort_ <= 0) {
        httpPort_ = 0;
        return;
    }
    httpThread_ = std::thread([this] {
        http_->listen_after_bind();
        // Ends the wait below when listening returns without the server being seen to run.
        listenEnded_ = true;
    });
    // A stop before the listener runs would be lost, and the join would
    // wait for ever.
    while (!http_->is_running() && !listenEnded_) std::this_thread::yield();
    relay_ = std::make_unique<RecordingRelay>(port, httpPort_, [this](const std::string& target) {
        Script scripted;
        return takeScript(pathOf(target), true, &scripted);
    });
}

ScriptedServer::~ScriptedServer() {
    {
        // Set under the mutex, so that a waiting handler cannot miss it between its check and its
        // sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopWait_.notify_all();
    relay_.reset();
    if (httpThread_.joinable()) {
        http_->stop();
        httpThread_.join();
    }
}

int ScriptedServer::port() const { return relay_ ? relay_->port() : 0; }

std::string ScriptedServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

void ScriptedServer::script(const std::string& pathPrefix, const Script& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[pathPrefix].push_back(answer);
}

void ScriptedServer::clearScripts() {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_.clear();
}

bool ScriptedServer::takeScript(const std::string& path, bool forDrop, Script* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto best = scripts_.end();
    // The longest matching prefix wins: for "/buy/1", a script on "/buy" goes before one on "/". A
    // prefix whose scripts are used up is skipped, which gives the shorter one its turn.
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (it->second.empty() || path.compare(0, it->first.size(), it->first) != 0) continue;
        if (best == scripts_.end() || it->first.size() > best->first.size()) best = it;
    }
    if (best == scripts_.end()) return false;
    // The last script added goes first. If it is of the other kind, older ones are not searched.
    const Script& newest = best->second.back();
    // The relay acts on drops only, the server on everything else.
    if (newest.drop != forDrop) return false;
    *out = newest;
    // The copy is made before this, because pop_back destroys the script that newest refers to.
    if (newest.once) best->second.pop_back();
    return true;
}

void ScriptedServer::wait(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The mutex is released while waiting, so other requests can still take scripts.
    stopWait_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

std::vector<std::string> ScriptedServer::requests() const {
    return relay_ ? relay_->requests() : std::vector<std::string>();
}

std::vector<std::string> ScriptedServer::targets() const {
    std::vector<std::string> result;
    for (const std::string& head : requests()) result.push_back(targetOf(head));
    return result;
}

void ScriptedServer::clearRequests() {
    if (relay_) relay_->clear();
}

} // namespace testserver
