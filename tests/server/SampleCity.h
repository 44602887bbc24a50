// The sample player of the scripted server: one consistent account with its
// city areas, plots, buildings, parking spaces, couriers, friends, shop and
// mail, answered in the forms the client accepts; plus the account rules of
// registration and login.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace testserver {

class SampleCity {
public:
    // The fixture account that logs in by name and password.
    static constexpr const char* kUid = "10023";
    static constexpr const char* kName = "courier";
    static constexpr const char* kPassword = "secret1";
    // The first id that a registration hands out.
    static constexpr int kFirstNewId = 20001;

    // The answer to a request path (percent-decoded, no query): a token, a
    // decimal id, a comma text or a JSON document.
    std::string answer(const std::string& path);

    // The login answer for a user id: the fixture city under that id.
    static std::string cityFor(const std::string& uid, const std::string& name);
    static std::string shop();
    static std::string prizes();
    static std::string friends();

private:
    std::string registerName(const std::string& name);
    // The name an id registered under; the fixture's own, or "friend" for
    // any other id.
    std::string nameOf(const std::string& uid);

    std::mutex mutex_;
    int nextId_ = kFirstNewId;
    std::set<std::string> takenNames_{kName, "taken"};
    std::map<std::string, std::string> names_;
};

} // namespace testserver
