// A thin loopback relay in front of the scripted server: it keeps the raw
// bytes of every request head (the header order and spacing that an HTTP
// library hides) and passes the stream on unchanged, or drops a connection
// when asked to.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testserver {

class RecordingRelay {
public:
    // Answers true for a request target whose connection is to be dropped
    // before the request reaches the server.
    using DropRule = std::function<bool(const std::string& target)>;

    // Listens on 127.0.0.1:port (0 picks a free one) and relays to
    // 127.0.0.1:backendPort. port() is 0 when the listener could not start.
    RecordingRelay(int port, int backendPort, DropRule drop);
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    int port() const { return port_; }
    // The request heads received so far, each up to and including its blank
    // line, in arrival order.
    std::vector<std::string> requests() const;
    void clear();

private:
    void acceptLoop();
    void serve(int client);
    // Splits complete heads off the front of buffer; false when one asks
    // for a drop.
    bool takeHeads(std::string& buffer);

    int listener_ = -1;
    int port_ = 0;
    int backendPort_;
    DropRule drop_;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<std::unique_ptr<Connection>> connections_;
};

// The request target of a recorded head ("GET <target> HTTP/1.1").
std::string targetOf(const std::string& head);

} // namespace testserver
