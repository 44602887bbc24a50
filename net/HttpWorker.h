// One HTTP GET per request, on a worker thread of its own. The answer goes to
// Lib::strJson; the running flag Lib::isThreadRunning is cleared last.
#pragma once

#include "engine/base/Ref.h"

#include <pthread.h>

#include <cstddef>
#include <string>

class HttpWorker : public engine::Ref {
public:
    // A URL must fit this many bytes with its terminating zero.
    static constexpr std::size_t kUrlCapacity = 5000;
    // The answer that stands for every transport failure.
    static const char* const kFailure;

    // Starts a worker on the URL and hands its reference to the end-of-frame
    // release; the caller retains it until after the join. Null, with nothing
    // sent, when the URL is 5000 bytes or longer or no thread can start.
    static HttpWorker* loadJSON(const char* url);

    // The thread body: the transfer, the answer, the flag.
    static void* run(void* self);

    // What the write callback fills: the decoded answer up to its cap.
    struct Body {
        std::string text;
        std::size_t cap = 0;
    };
    // libcurl's write callback, called through void*: appends to the Body;
    // without one, or once the text would pass its cap, it takes nothing,
    // which aborts the transfer.
    static std::size_t writer(char* data, std::size_t size, std::size_t count, void* body);

    // What a finished transfer gives: the body up to its first zero byte, or
    // the failure token for an HTML page or an error body that is neither a
    // protocol token nor one complete JSON value.
    static std::string answerFor(long status, const std::string& body);

    // Seconds one transfer may take in all: COURIER_SERVER_TIMEOUT when it is
    // a number from 0.001 to 600 (fractions let tests wait briefly), else the
    // default 60 with one log line for the value.
    static double timeoutSeconds();
    // Decoded bytes one answer may have: COURIER_MAX_ANSWER_BYTES when it is
    // a whole number from 1 to 256 MiB, else the default 4 MiB with one log
    // line for the value. A longer answer is a transport failure.
    static std::size_t maxAnswerBytes();

    // What carries a request in place of libcurl, for a program without a
    // server (the session fuzz target): it gets the whole URL and gives the
    // answer, on the worker's thread; the flag and the join stay as they
    // are. Null (the default) sends over the network again.
    using Transport = std::string (*)(const std::string& url);
    static void setTransport(Transport transport);

    // Waits for the thread; false when the join failed.
    bool join();
    // A worker dropped before its join (its layer went with a scene) still
    // waits for its thread, which reads the worker.
    ~HttpWorker() override;

    pthread_t thread{};
    std::string url;

private:
    HttpWorker() = default;
    bool started_ = false;
};
