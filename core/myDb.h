// The settings kept on the device (stored account, guide step, counters, timed
// item starts) over the engine's key-value store, and the base64 codec that is
// their stored form and the in-memory form of the gold amount.
#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Node;
}

// Standard base64 with "=" padding and no line breaks.
std::string zorvSaveData(const unsigned char* bytes, std::size_t length);
// Decodes up to the first "=" or character outside the alphabet; never fails.
// The result holds the decoded bytes, which need not be valid text.
std::string zorvParseData(const std::string& text);

class myDb {
public:
    myDb() = delete;

    static int jxIndex;
    static std::string version;
    static bool isShipTuTishi;
    static int jiangCount;
    static int count_vipSpeed;
    static int count_vipChoujiang;
    static int vipTime;
    static int time_isIncome;
    static int time_isSpeed;
    static int time_isExp;
    static bool isIncome;
    static bool isSpeed;
    static bool isExp;
    // Owned by the guide, which creates, adds, removes and releases it.
    static engine::Node* guid;

    // key + the player's own id (see myDb.cpp for why not the shown city's).
    static std::string myDataKey(const std::string& key);
    static std::string jiami(const std::string& text);

    static void getJx();
    static void setJx(int step);
    static void setDb();
    static void getDb();
    static void getVersion();
    static void setVersion(const std::string& text);
    static void getShipTu();
    static void setShipTu(bool flag);
    static void getJiang();
    static void setJiang();
    static void getVipSpeed();
    static void setVipSpeed(int n);
    static void getVipTime();
    static void setVipTime(int t);
    static void getVipChoujiang();
    static void setVipChoujiang(int n);
    static void setIsIncome(int start, bool running);
    static void getIsIncome();
    static void setIsspeed(int start, bool running);
    static void getIsspeed();
    static void setIsexp(int start, bool running);
    static void getIsexp();
    // The sound choice is not kept between runs: these do nothing.
    static void setSoundBg(bool on);
    static void setSoundEffect(bool on);
    static void getSoundBg();
    static void getSoundEffect();
};
