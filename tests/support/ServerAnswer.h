// The scripted server's own answer to a request, fetched over loopback as the
// game would send it, for tests that build a screen from a server document
// without playing the request that brings it. Header-only: only the tests
// that link the scripted server include it.
#pragma once

#include "tests/server/ScriptedServer.h"
#include "tests/support/ParseJson.h"

#include <httplib.h>
#include <json/json.h>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The answer's body; empty when none came.
inline std::string serverAnswer(const testserver::ScriptedServer& server, const std::string& path) {
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Get(path.c_str());
    EXPECT_TRUE(result) << path;
    return result ? result->body : std::string();
}

// The answer as a JSON document.
inline Json::Value serverDocument(const testserver::ScriptedServer& server,
                                  const std::string& path) {
    return parseJson(serverAnswer(server, path));
}

} // namespace testsupport
