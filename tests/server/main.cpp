// The scripted game server as a program of its own, for local runs: the
// sample city on the port of COURIER_SERVER_URL (default 9013) until it is
// interrupted. COURIER_SERVER_RECORD names the file that keeps the players'
// records across runs; COURIER_SERVER_FAULT names a path prefix whose first
// request fails as a broken network would.
#include "core/TextTables.h"
#include "tests/server/ScriptedServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// The port after the last colon of the authority, 9013 when none is given.
int portOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t slash = url.find('/', start);
    const std::string authority =
        url.substr(start, slash == std::string::npos ? slash : slash - start);
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string::npos) return 9013;
    const int port = std::atoi(authority.c_str() + colon + 1);
    return port > 0 && port < 65536 ? port : 9013;
}

} // namespace

int main() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    testserver::ScriptedServer server(portOf(serverBaseUrl()));
    if (!server.running()) {
        std::fprintf(stderr, "courier_server: cannot listen on %s\n", serverBaseUrl().c_str());
        return 1;
    }
    if (const char* file = std::getenv("COURIER_SERVER_RECORD"))
        if (*file) server.city().keepIn(file);
    if (const char* fault = std::getenv("COURIER_SERVER_FAULT")) {
        if (*fault) {
            testserver::Script failure;
            failure.status = 500;
            failure.body = "<html>fault</html>";
            failure.once = true;
            server.script(fault, failure);
        }
    }
    std::printf("courier_server: sample city on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    while (!stopRequested) pause();
    return 0;
}
