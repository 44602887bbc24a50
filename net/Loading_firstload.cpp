// The first-load chain (login or city, friends, shop, prizes) that fills the
// server documents and the player values and ends in the map, and the answers
// of the account requests: guest to named account, head picture, the player
// record uploads and the player-value refresh.
#include "net/Loading.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TestController.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "map/MapScene.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "panels/subLayer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace {

const int kKindLogin = 142;
const int kKindGuest = 143;
const int kKindRegister = 146;
const int kPanelUserCentre = 224;
const int kDialogNotice = 86;
const int kDialogOverTitle = 87;
const int kTextUserExists = 36;
const int kTextWrongLogin = 37;
const int kTextRegistered = 16;
const char kIllegalCharacters[] = "含非法字符！";

// The refusal tokens of an account request and what the player is told.
struct Refusal {
    const char* token;
    int text; // msgText entry, or -1 for the fixed text of illegal characters
};
const Refusal kRefusals[] = {
    {"username is exist", kTextUserExists},
    {"erro", -1},
    {"no user", kTextWrongLogin},
};

const Refusal* refusalOf(const std::string& answer) {
    for (const Refusal& r : kRefusals)
        if (answer == r.token) return &r;
    return nullptr;
}

std::string refusalText(const Refusal& r) {
    return r.text < 0 ? kIllegalCharacters : msgText[r.text][Lib::langue];
}

bool parse(const std::string& text, Json::Value* value) { return Lib::jsonParse(text, *value); }

// A document whose members the chain reads: a JSON object and nothing else.
bool parseObject(const std::string& text, Json::Value* value) {
    return parse(text, value) && value->isObject();
}

// "headimg" given as the text "0"; the number 0 does not count.
bool isHeadZero(const Json::Value& record) {
    const Json::Value& head = Lib::jsonMember(record, "headimg");
    return head.isString() && head.asString() == "0";
}

int countWithState(const Json::Value& list, int state) {
    int n = 0;
    for (int i = 0; i < Lib::jsonSize(list); ++i)
        if (Lib::jsonInt(Lib::jsonElement(list, i), "state") == state) ++n;
    return n;
}

// The player's per-account values of the store, for the account now known.
void readAccountValues() {
    myDb::getIsexp();
    myDb::getIsIncome();
    myDb::getIsspeed();
    myDb::getJiang();
    myDb::getVipChoujiang();
    myDb::getVipSpeed();
    myDb::getVipTime();
    myDb::getShipTu();
}

// The player's own account from the user record, saved to the store.
void takeOwnAccount() {
    Lib::myUid = Lib::jsonText(Lib::jsonUser, "uid");
    Lib::uid = Lib::myUid;
    Lib::uName = Lib::jsonText(Lib::jsonUser, "username");
    myDb::setDb();
    engine::log("first load: account %s saved", Lib::myUid.c_str());
}

// The HUD's head picture inside its frame, for Lib::HeadImg.
void replaceHeadPicture() {
    engine::Node* frame =
        MyMap::instance ? MyMap::instance->getChildByTag(MyMap::kTagHeadFrame) : nullptr;
    if (!frame) return;
    frame->removeChildByTag(MyMap::kTagHeadPicture, true);
    engine::Sprite* head = MySprite::createSpr("ui-touxiang" + Lib::HeadImg + ".png");
    if (!head) {
        engine::log("head picture %s cannot be loaded", Lib::HeadImg.c_str());
        return;
    }
    head->setAnchorPoint(engine::Vec2(0, 0));
    head->setPosition(0, 0);
    frame->addChild(head, 0, MyMap::kTagHeadPicture);
}

// What a chain writes: the login's ids, the values initUser takes and the
// documents of the first step.
std::string* const kChainTexts[] = {
    &Lib::myUid,     &Lib::uid,      &Lib::friendId, &Lib::isGuest, &Lib::isGusetTemp,
    &Lib::uName,     &Lib::passWord, &Lib::from_sns, &Lib::HeadImg, &Lib::HeadImgTemp,
    &Lib::myHeadImg, &Lib::Glod,     &Lib::GlodTemp,
};
// clang-format off
int* const kChainNumbers[] = {
    &Lib::scenceId, &Lib::Sliver, &Lib::SliverTemp, &Lib::Exp, &Lib::ExpTemp, &Lib::Lv,
    &Lib::LvTemp, &Lib::Oil, &Lib::OilTemp, &Lib::ustone, &Lib::ustoneTemp, &Lib::vip,
    &Lib::Lv2, &Lib::vip2, &Lib::dockNum, &Lib::shipNum,
    &Lib::BuildExp[0], &Lib::BuildExp[1], &Lib::BuildExp[2], &Lib::BuildExp[3],
    &Lib::BuildExpTemp[0], &Lib::BuildExpTemp[1], &Lib::BuildExpTemp[2], &Lib::BuildExpTemp[3],
};
// clang-format on
bool* const kChainFlags[] = {&Lib::isFriend};
Json::Value* const kChainDocuments[] = {
    &Lib::jsonMapInfo, &Lib::jsonMap0Info, &Lib::jsonUser,     &Lib::jsonDock,  &Lib::jsonScence,
    &Lib::jsonBig,     &Lib::jsonFriend,   &Lib::jsonappParam, &Lib::jsonRoute, &Lib::jsonIship,
};
// What the callers set before they queue a city load.
std::string* const kCallerTexts[] = {&Lib::friendId, &Lib::isGuest, &Lib::isGusetTemp};
int* const kCallerNumbers[] = {&Lib::scenceId};

template <typename T, std::size_t N> std::vector<T> saveAll(T* const (&places)[N]) {
    std::vector<T> values;
    for (T* place : places) values.push_back(*place);
    return values;
}

template <typename T, std::size_t N>
void restoreAll(T* const (&places)[N], const std::vector<T>& values) {
    for (std::size_t i = 0; i < N && i < values.size(); ++i) *places[i] = values[i];
}

void noticeOverMap(const std::string& text, int kind) {
    if (MyMap::instance)
        Lib::addMessage(text, MyMap::instance, kind);
    else
        engine::log("no screen to show a notice on");
}

} // namespace

// --- The chain ---

void Loading::firstLoadAnswer(const std::string& answer) {
    // A city answer makes everything queued before it pointless; the
    // batches it drops go out at their next firing.
    dropQueue();
    engine::log("first load: step %d answered (kind %d)", procesIndex, Lib::connState);

    if (refusalOf(answer)) return refuseFirstLoad(answer);

    bool parsed = true;
    switch (procesIndex) {
    case 0: parsed = loginAnswer(answer); break;
    case 1: friendsAnswer(); break;
    case 2: parsed = shopAnswer(answer); break;
    case 3: prizeAnswer(answer); break;
    default: break;
    }
    // No next step went out: the step that keeps running finds no worker
    // and ends the chain through the failure path.
    if (!parsed) {
        engine::log("first load: step %d answer not taken", procesIndex);
        return;
    }
    if (procesIndex >= stepCount) endFirstLoad();
}

void Loading::refuseFirstLoad(const std::string& answer) {
    const Refusal& refusal = *refusalOf(answer);
    unscheduleUpdate();
    isConn = false;
    Lib::connState = idleState;
    restoreChainStart();
    // Background from here on: the closing block takes the layer away.
    close();
    if (MyMap::instance && MyMap::isAntouch) MyMap::removeUntouch();
    engine::log("first load refused: %s", refusal.token);
    if (TestController* title = TestController::instance) {
        title->addSubLayer(kPanelUserCentre);
        Lib::addMessage(refusalText(refusal), title, kDialogOverTitle);
    } else {
        // A later city load: the title screen is gone, the map tells.
        noticeOverMap(refusalText(refusal), kDialogNotice);
    }
}

bool Loading::loginAnswer(const std::string& answer) {
    const int kind = Lib::connState;
    // An answer that is no city changes nothing: a retry sends what the
    // player asked for, not the stored account.
    Json::Value city;
    if (!parseObject(answer, &city)) return false;
    // Nor does a city whose user record has no id the server can have
    // issued (an error object, "{}", "1/../x"): taken, it would replace the
    // stored account and the city on screen.
    if (!isServerId(Lib::jsonText(Lib::jsonMember(city, "user"), "uid"))) {
        engine::log("first load: step %d user record has no valid user id", procesIndex);
        return false;
    }
    if (Lib::isF) {
        myDb::getDb();
        if (Lib::uid.empty()) {
            engine::log("first load: no stored account, the guide will run");
            Lib::isGuid = true;
            // Not stored: the map's first frame raises it to step 0.
            Lib::jxIndex = -1;
            myDb::setSoundBg(true);
            myDb::setSoundEffect(true);
        } else {
            myDb::getJx();
            Lib::jxIndex = myDb::jxIndex;
            if (Lib::jxIndex != -1) {
                Lib::isGuid = false;
                Lib::jxIndex = 100;
            }
            engine::log("first load: stored account %s, guide %s", Lib::uid.c_str(),
                        Lib::isGuid ? "to run" : "done");
            myDb::getSoundBg();
            myDb::getSoundEffect();
        }
    }

    if (kind == kKindLogin) {
        Lib::uid = Lib::friendId;
        Lib::isFriend = Lib::myUid != Lib::friendId;
    }
    if (kind == kKindRegister) Lib::isGuest = "0";
    const bool ownPausedReload = Lib::isPause && Lib::myUid == Lib::uid;
    if (Lib::isF || ownPausedReload) {
        Lib::jsonIship = Lib::jsonMember(city, "iship");
        if (ownPausedReload) fillCouriers();
    }
    if (!Lib::isFriend) readAccountValues();

    takeCity(city);
    initUser();
    // Decoded while the chain's last steps wait for the network.
    MyMap::prefetchPictures();

    if (kind == kKindGuest || kind == kKindRegister) takeOwnAccount();
    if (Lib::jsonFriend.isArray()) {
        for (Json::Value& user : Lib::jsonFriend) {
            if (!user.isObject() || !isHeadZero(user)) continue;
            user["geo"] = Lib::jsonMember(Lib::jsonUser, "geo");
            break;
        }
    }
    procesIndex = 1;
    if (kind == kKindLogin) {
        if (!Lib::isFriend) takeOwnAccount();
        sendStep(loginSteps[1] + Lib::uid, isServerId(Lib::uid), kKindLogin);
    } else {
        sendStep(registerSteps[1] + Lib::uid, isServerId(Lib::uid), kKindGuest);
    }
    return true;
}

void Loading::friendsAnswer() {
    // The friends came with the city; this answer is not read.
    Lib::EditJsonFriend();
    if (!Lib::isF) {
        procesIndex = 4;
        return;
    }
    procesIndex = 2;
    myDb::getVersion();
    myDb::setVersion(Lib::jsonText(Lib::jsonappParam, "appVersion"));
    if (Setting::isSoundbg) Setting::playSound(0, true);
    sendStep(registerSteps[2], true, Lib::connState);
}

bool Loading::shopAnswer(const std::string& answer) {
    Json::Value shop;
    if (!parseObject(answer, &shop)) return false;
    Lib::jsonShop = shop;
    Lib::jsonDraws = Lib::jsonMember(shop, "shipdraws");
    Lib::jsonDockDraws = Lib::jsonMember(shop, "dockdraws");
    fillCouriers();
    procesIndex = 3;
    sendStep(registerSteps[3] + Lib::myUid, isServerId(Lib::myUid), Lib::connState);
    return true;
}

void Loading::prizeAnswer(const std::string& answer) {
    Json::Value prizes;
    // The map opens without prizes rather than not at all.
    if (!parse(answer, &prizes)) prizes = Json::Value();
    Lib::jsonJiang = prizes;
    procesIndex = 4;
}

void Loading::endFirstLoad() {
    unscheduleUpdate();
    isConn = false;
    Lib::connState = idleState;
    shownCity_ = {saveAll(kCallerTexts), saveAll(kCallerNumbers), {}, {}};
    shownCitySaved_ = true;
    MyMap* map = MyMap::instance;
    if (!Lib::isPause || Lib::jxIndex < 1 || !map) {
        if (Lib::vip > 0) myDb::getVipTime();
        if (Lib::isFriend && map) map->removeLookFriend();
        takeBuildTimes();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::log("first load: map scene starts");
        // One reference of ours until the director has taken the scene over.
        auto* scene = new MapScene();
        scene->runThisTest();
        scene->release();
    } else {
        engine::log("first load: city rebuilt in place");
        map->rebuildObjects();
        if (map->silverLabel) map->silverLabel->setString(Lib::getStr(Lib::Sliver));
        if (map->courierLabel) map->courierLabel->setString(Lib::getStr(Lib::shipNum));
    }
    myDb::getJiang();
}

void Loading::saveChainStart() {
    chainStart_ = {saveAll(kChainTexts), saveAll(kChainNumbers), saveAll(kChainFlags),
                   saveAll(kChainDocuments)};
    chainStartSaved_ = true;
}

void Loading::restoreChainStart() {
    // No reload happened: the next load is no in-place rebuild.
    Lib::isPause = false;
    if (!chainStartSaved_) return;
    restoreAll(kChainTexts, chainStart_.texts);
    restoreAll(kChainNumbers, chainStart_.numbers);
    restoreAll(kChainFlags, chainStart_.flags);
    restoreAll(kChainDocuments, chainStart_.documents);
    // A later load: the city on screen is the one shown last, whatever its
    // caller prepared for the load.
    if (!Lib::isF && shownCitySaved_) {
        restoreAll(kCallerTexts, shownCity_.texts);
        restoreAll(kCallerNumbers, shownCity_.numbers);
    }
    engine::log("city load ended without a city: the state of %s stands", Lib::uid.c_str());
}

void Loading::takeCity(const Json::Value& city) {
    Lib::jsonMapInfo = Lib::jsonMember(city, "mapinfo_user");
    Lib::jsonMap0Info = Lib::jsonMember(city, "map0info_user");
    Lib::jsonUser = Lib::jsonMember(city, "user");
    Lib::jsonDock = Lib::jsonMember(city, "dock");
    Lib::jsonScence = Lib::jsonMember(city, "scence");
    Lib::jsonBig = Lib::jsonMember(city, "bag_user");
    Lib::jsonFriend = Lib::jsonMember(city, "ifriends");
    const Json::Value& robot = Lib::jsonElement(Lib::jsonMember(city, "ifriends_robot"), 0);
    if (robot.isObject() && (Lib::jsonFriend.isArray() || Lib::jsonFriend.isNull()))
        Lib::jsonFriend.append(robot);
    Lib::jsonappParam = Lib::jsonMember(city, "appParam");
    const Json::Value& route = Lib::jsonMember(city, "route");
    if (Lib::jsonSize(route) >= 1) Lib::jsonRoute = route;
}

// A later matching row overwrites an earlier one.
void Loading::takeBuildTimes() {
    if (!Lib::jsonMapInfo.isArray()) return;
    const Json::Value& rows = Lib::jsonMember(Lib::jsonShop, "buildshops");
    for (Json::Value& object : Lib::jsonMapInfo) {
        if (!object.isObject()) continue;
        for (int i = 0; i < Lib::jsonSize(rows); ++i) {
            const Json::Value& row = Lib::jsonElement(rows, i);
            if (Lib::jsonMember(row, "objId") == Lib::jsonMember(object, "objId"))
                object["maxTime"] = Lib::jsonMember(row, "times");
        }
    }
}

void Loading::sendStep(const std::string& path, bool idValid, int kind) {
    if (idValid) {
        engine::log("first load: step %d sends %s", procesIndex, path.c_str());
        conn(path, kind);
        return;
    }
    // A server id that is no number never reaches the path: the chain ends
    // through the failure path at the next step.
    engine::log("first load: step %d has no valid user id", procesIndex);
    stepCount = 4;
    failWithoutWorker();
    Lib::connState = kind;
}

void Loading::initUser() {
    const Json::Value& user = Lib::jsonUser;
    Lib::uid = Lib::jsonText(user, "uid");
    Lib::uName = Lib::jsonText(user, "username");
    if (Lib::isFriend) {
        // A friend's password is none of ours to hold.
        if (Lib::jsonUser.isObject()) Lib::jsonUser.removeMember("passwd");
    } else {
        Lib::passWord = Lib::jsonText(user, "passwd");
    }
    Lib::HeadImg = Lib::jsonText(user, "headimg");
    if (isHeadZero(user)) Lib::jsonUser["geo"] = 1;

    for (int i = 0; i < 4; ++i) {
        Lib::BuildExp[i] = Lib::jsonInt(Lib::jsonElement(Lib::jsonScence, i), "buidExp");
        Lib::BuildExpTemp[i] = Lib::BuildExp[i];
    }
    if (Lib::myHeadImg.empty()) Lib::myHeadImg = Lib::HeadImg;
    Lib::HeadImgTemp = Lib::HeadImg;

    if (Lib::isFriend) {
        Lib::Lv2 = Lib::jsonInt(user, "lv");
        Lib::vip2 = Lib::jsonInt(user, "vip");
    } else {
        Lib::Glod = Lib::encodeAmount(Lib::jsonInt(user, "gold"));
        Lib::GlodTemp = Lib::Glod;
        Lib::Sliver = Lib::SliverTemp = Lib::jsonInt(user, "sliver");
        Lib::Exp = Lib::ExpTemp = Lib::jsonInt(user, "exp");
        Lib::Lv = Lib::LvTemp = Lib::jsonInt(user, "lv");
        Lib::Oil = Lib::OilTemp = Lib::jsonInt(user, "oil");
        Lib::ustone = Lib::ustoneTemp = Lib::jsonInt(user, "ustone");
        Lib::vip = Lib::jsonInt(user, "vip");
    }
    // An account that has experience has been through the guide.
    if (Lib::isF && Lib::Exp != 0) Lib::jxIndex = Lib::jxMax + 100;

    Lib::dockNum = countWithState(Lib::jsonDock, 1);
    Lib::shipNum = countWithState(Lib::jsonIship, 0);
}

// --- Account answers ---

void Loading::registerFromGuestAnswer(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    if (answer == "username is exist")
        return noticeOverMap(msgText[kTextUserExists][Lib::langue], kDialogOverTitle);
    if (answer == "erro") return noticeOverMap(kIllegalCharacters, kDialogOverTitle);
    Lib::isGuest = "2";
    if (Lib::jsonUser.isObject()) Lib::jsonUser["isGuest"] = 2;
    Lib::HeadImg = Lib::getStr(Lib::friendJsonIndex);
    Lib::myHeadImg = Lib::HeadImgTemp;
    Lib::uName = Lib::txt_Name;
    Lib::passWord = Lib::txt_Password;
    if (MyMap::instance && MyMap::instance->nameLabel)
        MyMap::instance->nameLabel->setString(Lib::uName);
    noticeOverMap(msgText[kTextRegistered][Lib::langue], kDialogNotice);
    replaceHeadPicture();
}

void Loading::editHeadAnswer(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    Lib::HeadImg = Lib::getStr(Lib::friendJsonIndex);
    if (MyMap* map = MyMap::instance) {
        if (map->openPanel) map->openPanel->close();
        map->openPanel = nullptr;
    }
    replaceHeadPicture();
}

void Loading::upUserAnswer(const std::string& answer) {
    endRequest();
    if (answer == "no") return;
    // Only what went out is confirmed: a change made while the upload was in
    // flight still differs and goes with the next one.
    const Json::Value& sent = sentUser_;
    Lib::ExpTemp = Lib::jsonInt(sent, "exp");
    Lib::GlodTemp = Lib::encodeAmount(Lib::jsonInt(sent, "gold"));
    Lib::LvTemp = Lib::jsonInt(sent, "lv");
    Lib::OilTemp = Lib::jsonInt(sent, "oil");
    Lib::SliverTemp = Lib::jsonInt(sent, "sliver");
    Lib::ustoneTemp = Lib::jsonInt(sent, "ustone");
}

void Loading::upUser2Answer(const std::string&) { endRequest(); }

void Loading::userInfoAnswer(const std::string& answer) {
    endRequest();
    Json::Value values;
    if (answer == "no" || !parseObject(answer, &values)) return;
    Lib::Sliver = Lib::jsonInt(values, "sliver");
    Lib::Exp = Lib::jsonInt(values, "exp");
}
