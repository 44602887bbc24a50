// A fresh start of the game in the same process, for whatever runs the
// first-load chain again and again (its tests and its bench): nothing of the
// last run in memory but the stores' files.
// Header-only, like PreparedGame.h.
#pragma once

#include "core/Lib.h"
#include "core/TestController.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "map/MyMap.h"
#include "net/Loading.h"

#include <json/json.h>

namespace testsupport {

// A fresh process on the same device: nothing in memory but the stores' files.
inline void resetGame() {
    MyMap::clearUrls();
    Loading::isConn = false;
    Lib::connState = 0;
    Lib::isF = true;
    Lib::isFriend = Lib::isPause = Lib::isLoadMap = Lib::isGohome = Lib::isGuid = false;
    Lib::myUid.clear();
    Lib::uid.clear();
    Lib::friendId.clear();
    Lib::uName.clear();
    Lib::passWord.clear();
    Lib::isGuest = "0";
    Lib::isGusetTemp.clear();
    Lib::txt_Name.clear();
    Lib::txt_Password.clear();
    Lib::HeadImg.clear();
    Lib::HeadImgTemp.clear();
    Lib::myHeadImg.clear();
    Lib::friendJsonIndex = -1;
    Lib::jxIndex = Lib::jxMax;
    Lib::scenceId = Lib::scenceIdTemp = Lib::scenceIdQiehuan = 0;
    Lib::vip = 0;
    for (Json::Value* doc :
         {&Lib::jsonUser, &Lib::jsonMapInfo, &Lib::jsonMap0Info, &Lib::jsonDock, &Lib::jsonRoute,
          &Lib::jsonIship, &Lib::jsonScence, &Lib::jsonBig, &Lib::jsonFriend, &Lib::jsonappParam,
          &Lib::jsonShop, &Lib::jsonDraws, &Lib::jsonDockDraws, &Lib::jsonJiang})
        *doc = Json::Value();
    MyMap::isAntouch = false;
    TestController::isUerCentre = false;
    engine::UserDefault::purge();
    engine::ProtectedStorage::purge();
}

} // namespace testsupport
