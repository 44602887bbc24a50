// The players of the scripted server: the fixture account with its city
// areas, plots, buildings, parking spaces, couriers, friends, shop and mail;
// new accounts with a starter city laid out under the new-player guide; the
// account rules of registration and login; and every change a request makes,
// kept in the player's record so that the next city load shows it.
#pragma once

#include "tests/server/PasswordHash.h"

#include <json/json.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testserver {

class SampleCity {
public:
    // The fixture account that logs in by name and password.
    static constexpr const char* kUid = "10023";
    static constexpr const char* kName = "courier";
    static constexpr const char* kPassword = "secret1";
    // The first id that a registration hands out.
    static constexpr int kFirstNewId = 20001;
    // The friend whose city a new account's guide visits.
    static constexpr const char* kGuideFriend = "10031";

    // The answer to a request path (percent-decoded, no query): a token, a
    // decimal id, a comma text or a JSON document.
    std::string answer(const std::string& path);

    // The records live in this file from now on: read when it exists,
    // written after every change, so that a server started later on the same
    // file finds the accounts of an earlier one.
    void keepIn(const std::string& file);
    // A copy of the player's city as the next load answers it; null for an
    // account the server has no record of.
    Json::Value record(const std::string& uid);

    // The fixture city under another id, as the sample account holds it.
    static std::string cityFor(const std::string& uid, const std::string& name);
    static std::string shop();
    static std::string prizes();
    static std::string friends();

private:
    static std::string compactText(const Json::Value& value);
    // Null for a text that is no JSON.
    static Json::Value parseText(const std::string& text);
    static std::string fixtureMail();
    static std::string timeText();
    std::string registerName(const std::string& name);
    // A login by name and password: the city of the account that registered
    // the name, when the password is its own; "no user" otherwise.
    std::string loginByName(const std::string& name, const std::string& password);
    // The name an id registered under; the fixture's own, or "friend" for
    // any other id.
    std::string nameOf(const std::string& uid);
    // The record of an id, made from the fixture city when there is none.
    Json::Value& cityOf(const std::string& uid);
    // The answer of a request that reads or changes a record; false when the
    // path is not one of them.
    bool changeRecord(const std::vector<std::string>& parts, std::string* answer);
    std::string loadCity(const std::string& uid);
    int newId();
    void save();
    void load();

    std::mutex mutex_;
    int nextId_ = kFirstNewId;
    // Ids of routes, couriers, buildings and bag entries the server makes.
    int nextObjectId_ = 30001;
    std::set<std::string> takenNames_{kName, "taken"};
    std::map<std::string, std::string> names_;
    // By id: the accounts that log in by name. A registration by name gets
    // the platform-login password (the request carries none); a guest that
    // takes a name gets the password it sends.
    std::map<std::string, PasswordHash> passwords_;
    std::map<std::string, Json::Value> cities_;
    // Mail by recipient.
    std::map<std::string, Json::Value> mail_;
    std::string file_;
};

} // namespace testserver
