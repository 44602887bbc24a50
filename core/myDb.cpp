// The settings kept on the device and the base64 codec of their stored form.
// Every setter flushes at once: the game may be killed in the background at
// any moment and must not lose a counter or a timed item's start.
#include "core/myDb.h"

#include "core/Lib.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const char kPasswordKey[] = "passWord";

// Position in the alphabet, or -1 for a character that ends the decoding.
int alphabetIndex(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

std::string getText64(const std::string& key) {
    return zorvParseData(store()->getStringForKey(key, ""));
}

int getNumber64(const std::string& key) { return Lib::leadingInt(getText64(key)); }

void setText64(const std::string& key, const std::string& text) {
    store()->setStringForKey(key, myDb::jiami(text));
}

void setNumber64(const std::string& key, int n) { setText64(key, Lib::getStr(n)); }

// The player's own id once a login has set it. While a friend's city is on
// screen Lib::uid is the friend's, and keys built from it would move the
// player's counters to the friend's keys; in the own city both are equal.
const std::string& ownId() { return Lib::myUid.empty() ? Lib::uid : Lib::myUid; }

bool friendCityShown() { return !Lib::myUid.empty() && Lib::uid != Lib::myUid; }

// One rule for the three timed items: over when more than Lib::time_Item
// seconds have passed since the stored start; a start in the future (the
// device clock was set back) still counts as running.
void loadTimedEffect(const char* key, int& start, bool& running,
                     void (*set)(int start, bool running)) {
    start = getNumber64(myDb::myDataKey(key));
    long long now = static_cast<long long>(Lib::diffTime());
    if (now - static_cast<long long>(start) > Lib::time_Item)
        set(0, false);
    else
        running = true;
}

void storeTimedEffect(const char* key, int start, bool running, int& startMember,
                      bool& runningMember) {
    setNumber64(myDb::myDataKey(key), start);
    startMember = start;
    runningMember = running;
    store()->flush();
}

} // namespace

std::string zorvSaveData(const unsigned char* bytes, std::size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) + (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    std::size_t rest = length - i;
    if (rest > 0) {
        unsigned b0 = bytes[i], b1 = rest > 1 ? bytes[i + 1] : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
        out += rest > 1 ? kAlphabet[(b1 & 15) << 2] : '=';
        out += '=';
    }
    return out;
}

std::string zorvParseData(const std::string& text) {
    std::string out;
    int group[4];
    int count = 0;
    for (unsigned char c : text) {
        int value = alphabetIndex(c);
        if (value < 0) break;
        group[count++] = value;
        if (count == 4) {
            out += static_cast<char>(((group[0] << 2) + (group[1] >> 4)) & 0xFF);
            out += static_cast<char>((((group[1] & 15) << 4) + (group[2] >> 2)) & 0xFF);
            out += static_cast<char>((((group[2] & 3) << 6) + group[3]) & 0xFF);
            count = 0;
        }
    }
    if (count >= 2) out += static_cast<char>(((group[0] << 2) + (group[1] >> 4)) & 0xFF);
    if (count == 3) out += static_cast<char>((((group[1] & 15) << 4) + (group[2] >> 2)) & 0xFF);
    return out;
}

int myDb::jxIndex = -1;
std::string myDb::version;
bool myDb::isShipTuTishi = false;
int myDb::jiangCount = 0;
int myDb::count_vipSpeed = 0;
int myDb::count_vipChoujiang = 0;
int myDb::vipTime = 0;
int myDb::time_isIncome = 0;
int myDb::time_isSpeed = 0;
int myDb::time_isExp = 0;
bool myDb::isIncome = false;
bool myDb::isSpeed = false;
bool myDb::isExp = false;
engine::Node* myDb::guid = nullptr;

std::string myDb::myDataKey(const std::string& key) { return key + ownId(); }

std::string myDb::jiami(const std::string& text) {
    return zorvSaveData(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void myDb::getJx() { jxIndex = store()->getIntegerForKey("jxIndex", 0); }

void myDb::setJx(int step) {
    store()->setIntegerForKey("jxIndex", step);
    store()->flush();
}

void myDb::setDb() {
    // In a friend's city the name, password and login mode in Lib are the
    // friend's: they are left as stored, and the ids are the player's own.
    const bool friendCity = friendCityShown();
    const std::string id = ownId();
    setText64("uid", id);
    setText64("one", id);
    if (!friendCity) {
        engine::ProtectedStorage::getInstance()->set(kPasswordKey, Lib::passWord);
        setText64("isGuest" + id, Lib::isGuest);
        setText64("uname" + id, Lib::uName);
    }
    setText64("from" + id, Lib::from_sns);
    setNumber64("vip" + id, Lib::vip);
    store()->flush();
}

void myDb::getDb() {
    // The stored id is the device's account: the per-account keys below are
    // read with it, whatever a login of this process has set.
    Lib::uid = getText64("uid");
    const std::string id = Lib::uid;
    Lib::isOne = getText64("one");

    engine::ProtectedStorage* safe = engine::ProtectedStorage::getInstance();
    Lib::passWord = safe->get(kPasswordKey, "");
    // A password found in the key-value store stands there in the clear
    // (base64 only): it moves into protected storage and never stays there.
    std::string old = store()->getStringForKey(kPasswordKey, "");
    if (!old.empty()) {
        if (Lib::passWord.empty()) {
            Lib::passWord = zorvParseData(old);
            safe->set(kPasswordKey, Lib::passWord);
        }
        store()->setStringForKey(kPasswordKey, "");
        store()->flush();
    }

    Lib::isGuest = getText64("isGuest" + id);
    Lib::uName = getText64("uname" + id);
    Lib::from_sns = getText64("from" + id);
    Lib::vip = getNumber64("vip" + id);
}

void myDb::getVersion() { version = store()->getStringForKey(myDataKey("version"), ""); }

void myDb::setVersion(const std::string& text) {
    version = text;
    store()->setStringForKey(myDataKey("version"), text);
    store()->flush();
}

void myDb::getShipTu() { isShipTuTishi = store()->getBoolForKey(myDataKey("shiptu"), false); }

void myDb::setShipTu(bool flag) {
    isShipTuTishi = flag;
    store()->setBoolForKey(myDataKey("shiptu"), flag);
    store()->flush();
}

void myDb::getJiang() { jiangCount = getNumber64(myDataKey("jiangcount")); }

void myDb::setJiang() {
    setNumber64(myDataKey("jiangcount"), jiangCount);
    store()->flush();
}

void myDb::getVipSpeed() { count_vipSpeed = getNumber64(myDataKey("vipSpeed")); }

void myDb::setVipSpeed(int n) {
    count_vipSpeed = n;
    setNumber64(myDataKey("vipSpeed"), n);
    store()->flush();
}

void myDb::getVipTime() { vipTime = getNumber64(myDataKey("vipTime")); }

void myDb::setVipTime(int t) {
    vipTime = t;
    setNumber64(myDataKey("vipTime"), t);
    store()->flush();
}

// One value for every account on the device.
void myDb::getVipChoujiang() { count_vipChoujiang = getNumber64("vipChoujiang"); }

void myDb::setVipChoujiang(int n) {
    count_vipChoujiang = n;
    setNumber64("vipChoujiang", n);
    store()->flush();
}

void myDb::setIsIncome(int start, bool running) {
    storeTimedEffect("time_isIncome", start, running, time_isIncome, isIncome);
}

void myDb::getIsIncome() { loadTimedEffect("time_isIncome", time_isIncome, isIncome, setIsIncome); }

void myDb::setIsspeed(int start, bool running) {
    storeTimedEffect("time_isSpeed", start, running, time_isSpeed, isSpeed);
}

void myDb::getIsspeed() { loadTimedEffect("time_isSpeed", time_isSpeed, isSpeed, setIsspeed); }

void myDb::setIsexp(int start, bool running) {
    storeTimedEffect("time_isExp", start, running, time_isExp, isExp);
}

void myDb::getIsexp() { loadTimedEffect("time_isExp", time_isExp, isExp, setIsexp); }

void myDb::setSoundBg(bool) {}

void myDb::setSoundEffect(bool) {}

void myDb::getSoundBg() {}

void myDb::getSoundEffect() {}
