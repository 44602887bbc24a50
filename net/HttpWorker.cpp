// One HTTP GET per request, on a worker thread of its own: libcurl's easy
// interface, the protocol's header lines, and the hand-off of the answer.
#include "net/HttpWorker.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/base/Log.h"

#include <curl/curl.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

const char* const HttpWorker::kFailure = "shibai";

namespace {

// Answers of the protocol that an error status may still carry.
const char* const kProtocolTokens[] = {"no", "ok", "erro", "username is exist", "no user"};

const char* const kUserAgent =
    "User-Agent: Mozilla/5.11 (Macintosh; Intel Mac OS X 10_8_2) AppleWebKit/536.26.17 (KHTML, "
    "like Gecko) Version/6.0.2 Safari/536.26.17";

// The client decodes what it advertises; the header line stays the one in the
// list, libcurl adds no second one.
const char* const kAcceptEncoding = "gzip, deflate";
const long kMaxRedirects = 5;
const double kDefaultTimeout = 60;
// Below a millisecond the time-out would round to 0, which libcurl reads as
// none at all; the top keeps the milliseconds well inside a long.
const double kShortestTimeout = 0.001;
const double kLongestTimeout = 600;
// Far above the largest answer the game gets, far below what would stall the
// game thread's parse.
const std::size_t kDefaultAnswerBytes = 4u << 20;
const std::size_t kLargestAnswerBytes = 256u << 20;

std::atomic<HttpWorker::Transport> transport{nullptr};

bool isProtocolToken(const std::string& text) {
    for (const char* token : kProtocolTokens)
        if (text == token) return true;
    return false;
}

// One complete JSON value and nothing after it: the lenient reader would take
// "404 page" for the number 404.
bool isWholeJson(const std::string& text) {
    Json::Value value;
    return Lib::jsonParse(text, value, true);
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The transfer itself; the failure token for every libcurl error.
std::string transfer(const std::string& url, int random) {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return HttpWorker::kFailure;

    // Order matters on the wire. The empty X-Auth value is never sent.
    const std::string lines[] = {"X-Auth:" + Lib::url_md5, "Timestamp:" + Lib::getStr(random),
                                 std::string("Accept-Encoding: ") + kAcceptEncoding, kUserAgent,
                                 "Connection: Keep-Alive"};
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) {
            curl_slist_free_all(list);
            return HttpWorker::kFailure;
        }
        list = grown;
    }
    std::unique_ptr<curl_slist, CurlDeleter> headers(list);

    HttpWorker::Body body;
    body.cap = HttpWorker::maxAnswerBytes();
    const long timeoutMs = static_cast<long>(HttpWorker::timeoutSeconds() * 1000);
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // The path goes out as built: without this "." and ".." segments that a
    // server value brought would be squashed away.
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, kAcceptEncoding);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpWorker::writer);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);

    if (curl_easy_perform(h) != CURLE_OK) return HttpWorker::kFailure;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return HttpWorker::answerFor(status, body.text);
}

// Once per value: a setting read at every transfer must not fill the log.
void reportBadSetting(const char* name, const char* text, const char* rule) {
    static std::mutex mutex;
    static std::map<std::string, std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    std::string& last = reported[name];
    if (last == text) return;
    last = text;
    engine::log("%s=%s is not %s", name, text, rule);
}

} // namespace

double HttpWorker::timeoutSeconds() {
    const char* text = std::getenv("COURIER_SERVER_TIMEOUT");
    if (!text || !*text) return kDefaultTimeout;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end != text && *end == '\0' && seconds >= kShortestTimeout && seconds <= kLongestTimeout)
        return seconds;
    reportBadSetting("COURIER_SERVER_TIMEOUT", text, "0.001 to 600 seconds; 60 s apply");
    return kDefaultTimeout;
}

std::size_t HttpWorker::maxAnswerBytes() {
    const char* text = std::getenv("COURIER_MAX_ANSWER_BYTES");
    if (!text || !*text) return kDefaultAnswerBytes;
    // Digits only: strtoull would take a sign or blanks, and wrap "-1".
    const std::size_t length = std::strlen(text);
    bool digits = length <= 10;
    for (std::size_t i = 0; digits && i < length; ++i) digits = text[i] >= '0' && text[i] <= '9';
    const unsigned long long bytes = digits ? std::strtoull(text, nullptr, 10) : 0;
    if (bytes >= 1 && bytes <= kLargestAnswerBytes) return static_cast<std::size_t>(bytes);
    reportBadSetting("COURIER_MAX_ANSWER_BYTES", text, "1 to 268435456 bytes; 4194304 apply");
    return kDefaultAnswerBytes;
}

std::string HttpWorker::answerFor(long status, const std::string& body) {
    std::string text = body.substr(0, body.find('\0'));
    if (text.find("<html>") != std::string::npos) return kFailure;
    if (status >= 400 && !isProtocolToken(text) && !isWholeJson(text)) return kFailure;
    return text;
}

std::size_t HttpWorker::writer(char* data, std::size_t size, std::size_t count, void* body) {
    auto* answer = static_cast<Body*>(body);
    if (!answer || (count != 0 && size > SIZE_MAX / count)) return 0;
    const std::size_t bytes = size * count;
    // Any return short of bytes makes libcurl stop the transfer.
    if (bytes > answer->cap - std::min(answer->cap, answer->text.size())) return 0;
    answer->text.append(data, bytes);
    return bytes;
}

HttpWorker* HttpWorker::loadJSON(const char* url) {
    // Owned by this function until the thread runs; handed to the pool after.
    auto* worker = new HttpWorker();
    if (!url || std::strlen(url) >= kUrlCapacity) {
        delete worker;
        return nullptr;
    }
    worker->url = url;
    if (pthread_create(&worker->thread, nullptr, &HttpWorker::run, worker) != 0) {
        delete worker;
        return nullptr;
    }
    worker->started_ = true;
    worker->autorelease();
    return worker;
}

void* HttpWorker::run(void* self) {
    auto* worker = static_cast<HttpWorker*>(self);
    const Transport replaced = transport.load();
    if (replaced) {
        Lib::strJson = replaced(worker->url);
    } else {
        initCurlOnce();
        Lib::strJson = transfer(worker->url, Lib::md5Random);
    }
    // Last: the GL thread reads the answer once it sees the flag clear.
    Lib::isThreadRunning.store(false, std::memory_order_release);
    return nullptr;
}

void HttpWorker::setTransport(Transport replacement) { transport.store(replacement); }

HttpWorker::~HttpWorker() { join(); }

bool HttpWorker::join() {
    if (!started_) return false;
    started_ = false;
    return pthread_join(thread, nullptr) == 0;
}
