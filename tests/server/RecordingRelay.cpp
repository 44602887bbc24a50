// The loopback relay: accept, record each request head, pass bytes both ways.
#include "tests/server/RecordingRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testserver {

namespace {

// How often blocked loops look at the stop flag.
const int kPollMs = 50;

// Gives a listening socket that the caller must close, or -1. Port 0 lets the kernel choose, so
// the real port is read back with getsockname and stored in boundPort, which is left untouched on
// failure.
int listenOn(int port, int* boundPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Lets a restarted relay bind its port again while connections of the previous run still
    // linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *boundPort = ntohs(address.sin_port);
    return fd;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// send may take only part of the data, so the loop moves on by what was taken. MSG_NOSIGNAL turns
// a peer that has gone into a false result instead of a SIGPIPE that would end the process.
bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

// In "GET /login/2 HTTP/1.1" the spaces are at 3 and 12, so 8 characters from 4 give "/login/2".
// Without a second space the rest of the head is returned, without a first one an empty string.
std::string targetOf(const std::string& head) {
    const std::size_t start = head.find(' ');
    if (start == std::string::npos) return "";
    const std::size_t end = head.find(' ', start + 1);
    return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

RecordingRelay::RecordingRelay(int port, int backendPort, DropRule drop)
    : backendPort_(backendPort), drop_(std::move(drop)) {
    listener_ = listenOn(port, &port_);
    if (listener_ < 0) {
        port_ = 0;
        return;
    }
    // Started last, since the loop reads listener_ as soon as it runs.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// The order matters: the accept thread ends first, so no connection can be added afterwards, and
// only then is the listener it polls closed.
RecordingRelay::~RecordingRelay() {
    stopping_ = true;
    if (acceptThread_.joinable()) acceptThread_.join();
    if (listener_ >= 0) ::close(listener_);
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections.swap(connections_);
    }
    // Joined without mutex_, because a serve thread may still need it in takeHeads and would
    // otherwise never finish. Each one sees stopping_ within about one poll interval unless a send
    // or connect blocks it.
    for (auto& connection : connections) connection->thread.join();
}

std::vector<std::string> RecordingRelay::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void RecordingRelay::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

void RecordingRelay::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // Finished connections are joined here, so a long-running relay
        // keeps no dead threads.
        for (auto it = connections_.begin(); it != connections_.end();) {
            // done is set after serve has returned, so this thread needs mutex_ no more and
            // joining it with the lock held cannot deadlock.
            if ((*it)->done) {
                (*it)->thread.join();
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
        auto connection = std::make_unique<Connection>();
        // The pointer stays valid for the thread: moving the unique_ptr into the list does not
        // move the Connection, and it is destroyed only after the join.
        Connection* raw = connection.get();
        raw->thread = std::thread([this, client, raw] {
            serve(client);
            raw->done = true;
        });
        connections_.push_back(std::move(connection));
    }
}

// What is left in buffer is the start of an unfinished head, which serve relies on to work out how
// much may be passed on. A head that gets dropped is recorded too.
bool RecordingRelay::takeHeads(std::string& buffer) {
    for (;;) {
        const std::size_t end = buffer.find("\r\n\r\n");
        if (end == std::string::npos) return true;
        std::string head = buffer.substr(0, end + 4);
        buffer.erase(0, end + 4);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(head);
        }
        // Called outside the lock and from the thread of each connection, so the rule must cope
        // with concurrent calls.
        if (drop_ && drop_(targetOf(head))) return false;
    }
}

// Runs on the connection's own thread and owns client, which it closes on the way out, also when
// the backend could not be reached and the loop is skipped.
void RecordingRelay::serve(int client) {
    const int backend = connectTo(backendPort_);
    std::string pending; // client bytes not yet split into heads
    std::string held;    // client bytes not yet passed on
    char chunk[16384];
    bool open = backend >= 0;
    while (open && !stopping_) {
        pollfd fds[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
        if (::poll(fds, 2, kPollMs) <= 0) continue;
        // A hang-up or error also goes to recv, whose result of 0 or less ends the loop; if
        // ignored, poll would return at once again and again.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            pending.append(chunk, static_cast<std::size_t>(got));
            held.append(chunk, static_cast<std::size_t>(got));
            if (!takeHeads(pending)) break;
            // Heads go on whole; a partial head waits for the rest, so a
            // dropped request never reaches the server.
            const std::size_t complete = held.size() - pending.size();
            // pending is always the tail of held: with 300 bytes held and 40 of them an unfinished
            // head, 260 go on and 40 stay. With nothing complete, sendAll gets size 0 and
            // succeeds.
            if (!sendAll(backend, held.data(), complete)) break;
            held.erase(0, complete);
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(backend, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            if (!sendAll(client, chunk, static_cast<std::size_t>(got))) break;
        }
    }
    if (backend >= 0) ::close(backend);
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
}

} // namespace testserver
