// The game's global state: everything known about the player, the city on
// screen, the server's last answers and the work still to be reported, held in
// static members for the whole process; with the small formulas that work on
// it and the tolerant readers through which server JSON is read.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/Node.h"

#include <json/json.h>

#include <atomic>
#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
class Sprite;
class SpriteFrameCache;
} // namespace engine

class CursorTextField;
class myCCLayer;

// Also an engine node: a Lib object carries the taps of the menus it built to
// their panel (see the UI helpers at the end).
class Lib : public engine::Node {
public:
    // --- Account and identity ---
    static std::string uid;   // city on screen; also the suffix of per-account keys
    static std::string myUid; // the player's own id
    static std::string friendId;
    static std::string uName;
    static std::string passWord;
    static std::string isGuest; // login mode "0", "1" or "2"
    static std::string isGusetTemp;
    static std::string from_sns;
    static std::string isOne;
    static std::string txt_Name;
    static std::string txt_Password;
    static std::string txt_rePassword;
    static std::string HeadImg;
    static std::string HeadImgTemp;
    static std::string myHeadImg;
    static bool isFriend;
    static bool isGohome;
    static bool isFriend_f;
    static bool isLoadMap;

    // --- Player values ---
    static std::string Glod; // base64 of the decimal gold amount; see goldAmount()
    static int Sliver;
    static int Exp;
    static int Lv;
    static int vip;
    static int Oil;
    static int ustone;
    static int BuildExp[4]; // city construction per city area
    static int exp_Max;
    static int dockNum;
    static int shipNum;
    static int count_xin;
    static int count_friend;
    static int helpSliver;
    // Written by the map's collections; nothing reads it.
    static int isRenwu20;
    static int Lv2;
    static int vip2;
    static bool isupShipNum;
    static bool isUpXinCount;

    // --- Player values as last reported to the server ---
    static std::string GlodTemp;
    static int SliverTemp;
    static int ExpTemp;
    static int LvTemp;
    static int OilTemp;
    static int ustoneTemp;
    static int BuildExpTemp[4];

    // --- Provisional costs and the pending action ---
    static int dGold;
    static int dSliver;
    static int dBuildExp;
    // The id the server gave the building bought last.
    static int id;
    static int tempBuildExp;
    static int select0, select1, select2, select3;
    static int bigType;
    static int moneyType; // 0 gold, anything else silver
    static int money;
    static int typeIndex;
    static int objIndex;
    static int maxTimes;
    static int income;
    static int getExp;
    static int smsSelect;
    static std::string str_png;
    static std::string txt;
    static std::string name_duanxin;
    static std::string readId;
    static std::string huodongId;
    static int topIndex;

    // --- Request queue and server link ---
    static std::vector<std::string> v_url;
    static std::vector<int> v_urlState;
    static std::vector<int> v_urlType; // 1 blocking, 0 background
    // The server id of an "/upgradeship/" or a courier's "/usestuff/"
    // entry's courier, taken when it was queued; -1 for every other entry.
    // Kept in step with the three above by MyMap's queue operations.
    static std::vector<int> v_urlShipId;
    // The courier's "exp_ship" before an experience item was used on it, put
    // back when the server refuses the item; 0 for every other entry. Kept
    // in step with v_urlShipId.
    static std::vector<int> v_urlShipExp;
    static int connState;
    // The worker's hand-off pair: the worker writes strJson, then clears the
    // flag last; the GL thread reads strJson only after joining the worker.
    static std::atomic<bool> isThreadRunning;
    static std::string strJson;
    static int md5Random;
    static const std::string url_md5; // the "X-Auth:" value; nothing sets it
    static std::string messageTimes;
    static bool isF;
    static bool isPause;
    // Cleared before the objects of the map on screen are rebuilt in place.
    static bool isrouteFlsh;
    static constexpr int step = 0;

    // --- Server documents (null until their answer arrives) ---
    static Json::Value jsonUser;
    static Json::Value jsonMapInfo;
    static Json::Value jsonMap0Info;
    static Json::Value jsonDock;
    static Json::Value jsonRoute;
    static Json::Value jsonIship;
    static Json::Value jsonScence;
    static Json::Value jsonBig;
    static Json::Value jsonFriend;
    static Json::Value jsonappParam;
    static Json::Value jsonShop;
    static Json::Value jsonDraws;
    static Json::Value jsonDockDraws;
    static Json::Value jsonJiang;
    static Json::Value jsonJiangok;
    static Json::Value jsonRecommend;
    static Json::Value jsonMSGFriend;
    static Json::Value jsonFindfriend;
    static Json::Value jsonMessage;
    static Json::Value jsonHuodong;
    static Json::Value jsonTopIncome, jsonTopGlod, jsonTopSliver, jsonTopLv;
    static Json::Value jsonTopIncome_f, jsonTopGlod_f, jsonTopSliver_f, jsonTopLv_f;
    static Json::Value jsonTopJiang;
    static Json::Value jsonHead;

    // --- Outgoing batch documents ---
    static Json::Value to_jsonDockBUild;
    static Json::Value to_jsonRouteIncome;
    static Json::Value to_jsonShipStart;
    static Json::Value to_jsonBuildIncom;
    static Json::Value to_jsonBuildEdit;
    static Json::Value to_jsonUser;
    static Json::Value to_json;
    static Json::Value to_jsonbuyShip;
    static Json::Value to_jsonbuyBUild;

    // --- Pending map reports ---
    static std::vector<int> v_dock, v_dockId;
    static std::vector<std::string> v_dockDate;
    static std::vector<int> v_route;
    static std::vector<int> v_build;
    static std::vector<int> v_hxSliver, v_hxExp;
    static std::vector<std::string> v_hxUser;
    // One courier departure across parallel vectors.
    static std::vector<int> v_shipStart_from, v_shipStart_to, v_shipStart_time, v_shipStart_routeId,
        v_shipStart_formScenceId, v_shipStart_toScenceId, v_shipStart_oil, v_shipStart_passnger,
        v_shipStart_income, v_shipStart_exp, v_shipStart_endTime, v_shipStart_lv,
        v_shipStart_drawId;

    // --- City area, selection and open lists ---
    static int scenceId;
    static int scenceIdTemp;
    static int scenceIdQiehuan;
    static int dockId;
    static int shipJsonIndex;   // -1 none
    static int friendJsonIndex; // -1 none
    static int jsonIndex;
    static int state;
    static int subState;
    static int topType;
    static std::string ping;

    // --- Route being opened ---
    static int shipId;
    static int drawId;
    static int idAuto_ship;
    static int u_to, u_from;
    static int hx_distance;
    static int hx_passger, hx_oil, hx_income, hx_exp, hx_lv, hx_drawId;
    static bool isCanHx;
    static int endTime;

    // --- Guide ---
    static int jxIndex; // finished when jxIndex >= jxMax - 1
    static int jxMax;
    static bool isGuid;
    static bool isJxSHibai;

    // --- Lottery, VIP and timed items ---
    static int isJiangOk; // 0 idle, 1 egg hit, 2 draw sent, 3 prize stored, 4 prize shown
    static int jiangTime;
    static constexpr int jiangGold = 2;
    static constexpr int vipTime = 604800;
    static constexpr int vip_speed = 3;
    static constexpr int vip_choujiang = 3;
    static constexpr int time_Item = 14400;

    // --- Rankings (counters count frames) ---
    static bool isTopTime, isTopTimeGold, isTopTimeSliver, isTopTimeLv;
    static int topTime, topTimeGold, topTimeSliver, topTimeLv;

    // --- Game constants ---
    static constexpr int exp_base = 60;
    static int exp_MaxShip; // set by expGongshi
    static int ustone_max;  // set by expGongshi
    static constexpr int dexp_ship = 10;
    static constexpr int helpExp = 10;
    static constexpr int HeadNum = 10;
    static constexpr int sliverSaleBuild = 100;
    static constexpr int sliverSaleShip = 100;
    static constexpr int sliver_saleItem = 50;
    static constexpr int dockSpeed_Incom = 2;
    static constexpr int dijiSpeed_Incom = 2;
    static int routeSpeed_Incom; // the map sets it from the computed price
    static int buildSpeed_Incom; // the map sets it from the computed price
    static constexpr int endTime2 = 120;
    static constexpr int taskInome = 0;
    static constexpr int taskExp = 0;

    // --- Screen state ---
    static bool touchUrl;
    static bool isAntouch;
    static bool isToshengji;
    static bool isLvup;
    static constexpr int langue = 0; // language column of the text tables
    static engine::SpriteFrameCache* cache;

    // --- Colours ---
    static const engine::Color3B colorHei;
    static const engine::Color3B colorbai;
    static const engine::Color3B colorzong;

    // --- Formulas ---

    // "%d" of the number.
    static std::string getStr(int n);
    // Sets exp_Max from Lv, and exp_MaxShip and ustone_max from the courier
    // level n; returns exp_Max. Results beyond the int range saturate.
    static int expGongshi(int n);
    // The game clock: seconds since 1 September 1996 00:00 local time, held
    // within the int range (a wall clock beyond it reads as its end).
    static double diffTime();
    // The current local time as ctime writes it, line feed included; the
    // wall clock is held to the game clock's range.
    static std::string getTime();
    // A count-down text: hours ' minutes " seconds, no fill characters.
    static std::string getTime(int seconds);
    // The pieces between occurrences of sep; always at least one piece.
    static std::vector<std::string> split2(const std::string& text, const char* sep);
    // Replaces every occurrence of from in one pass, left to right; what a
    // replacement puts in is not searched again.
    static std::string& replace_all1(std::string& text, const std::string& from,
                                     const std::string& to);
    // A copy of the first element of the array whose member key is the JSON
    // integer n; null when none matches or the value is no array.
    static Json::Value findJsonValue(const Json::Value& array, const std::string& key, int n);
    // Called after the friends answer; there is nothing left to fix up.
    static void EditJsonFriend();

    // --- Gold and the commit of provisional costs ---

    // The amount held in an encoded gold text (Glod, GlodTemp): the decimal
    // integer at the start of its decoded text, 0 when there is none.
    static int decodeAmount(const std::string& encoded);
    // The encoded form of an amount: base64 of its decimal text.
    static std::string encodeAmount(int amount);
    static int goldAmount();               // decodeAmount(Glod)
    static void setGoldAmount(int amount); // Glod = encodeAmount(amount)
    // A confirmed price becomes real: gold -= dGold, dGold = 0. Nothing checks
    // for a negative result; it is held and shown with its minus sign.
    static void commitGold();
    // Sliver -= dSliver, dSliver = 0.
    static void commitSliver();

    // The decimal integer at the start of a text, read as atoi reads it
    // (leading blanks, a sign, digits); 0 without digits; saturated at the int
    // range instead of overflowing.
    static int leadingInt(const std::string& text);

    // --- Tolerant reads of server JSON ---
    //
    // Every read of a server document goes through these. They take the
    // document const, never throw and never add members or elements (a
    // non-const operator[] of the JSON library grows the document, and its
    // typed reads throw on some shapes). A wrong shape reads as the empty
    // value: null, 0 or "".

    // The member key of an object; null for a missing member or a non-object
    // (array, number, text, null).
    static const Json::Value& jsonMember(const Json::Value& doc, const std::string& key);
    // Element index of an array; null outside the array or for a non-array.
    static const Json::Value& jsonElement(const Json::Value& doc, int index);
    // Number of elements of an array; 0 for anything else, objects included.
    static int jsonSize(const Json::Value& doc);
    // An int: integers as they are, real numbers cut toward zero, a text by
    // its leading digits (leadingInt), true as 1; 0 for null, false, arrays
    // and objects. Values beyond the int range saturate.
    static int jsonInt(const Json::Value& value);
    static int jsonInt(const Json::Value& doc, const std::string& key);
    // A text: texts as they are, numbers as decimal text, booleans as "true"
    // or "false"; "" for null, arrays and objects.
    static std::string jsonText(const Json::Value& value);
    static std::string jsonText(const Json::Value& doc, const std::string& key);
    // Parses a server answer into out (null on failure). False for anything
    // that is not JSON, a nesting deeper than the reader allows included:
    // the library throws there, and an answer must never end the game.
    // wholeValueOnly: one complete value, strictly, with nothing after it.
    static bool jsonParse(const std::string& text, Json::Value& out, bool wholeValueOnly = false);

    // ===== UI helpers and the Lib node (core/Lib_ui.cpp) =====

    // --- Dialog tap gate ---
    // A message dialog's buttons ignore taps while touchMsg is set and
    // touchKey is clear; a tap that gets through clears touchKey. touchMsg
    // stands while a modal dialog or a blocking request holds the screen and
    // is cleared when the map's input lock or the request's overlay comes
    // down. Both are false at start.
    static bool touchMsg;
    static bool touchKey;

    // The name field of addMenu's input-field variant (the friend search);
    // valid while the panel that holds it exists.
    static CursorTextField* txtFiel_friend;

    // Tags of what the helpers add.
    static constexpr int kTagBantou = 10020;
    static constexpr int kTagLoading = 100;
    static constexpr int kTagFloatingText = 10032;

    // --- Layout: the 480 x 320 design space is always drawn doubled ---
    static int padXy(int n);
    static float padXy(float x);
    // Offsets of the guide's pointer: 2 (n + 16) and 2 (n + 32).
    static int padXy_jx_x(int n);
    static int padXy_jx_y(int n);
    // A point given from the parent's top-left corner, in the parent's own
    // bottom-left coordinates: (p.x, height - p.y).
    static engine::Vec2 ccpNode2(float height, const engine::Vec2& p);
    static engine::Size getWinSize();
    // Window coordinates (origin top-left) to GL coordinates; not scaled.
    static engine::Vec2 ccpGl(const engine::Vec2& p);

    // --- The Lib node ---
    // Made with new (one reference, never autoreleased) and held by its panel
    // while the menus and animations that call it exist. The target is not
    // retained: the panel owns the node, not the other way round.
    Lib() = default;
    const char* typeName() const override { return "Lib"; }

    // One menu of picture buttons, added to parent with z 0 and menuTag. Entry
    // i is a button of images[i] at ccpNode2(parentHeight, positions[i]) with
    // tags[i]; names of 2 bytes or fewer give no button. anchorType: 0 and 2
    // top-left, 1 bottom-left, 3 centre, others the default; with 2 the first
    // button also carries the name field (txtFiel_friend). Taps go through
    // nextCallback to target->CallBack. At most n entries are read, and no
    // more than every list holds.
    void addMenu(const std::vector<std::string>& images, const std::vector<engine::Vec2>& positions,
                 int n, const std::vector<int>& tags, engine::Node* parent, myCCLayer* target,
                 float parentHeight, int menuTag, int anchorType);
    // The selector of every addMenu button: ends the courier upgrade state,
    // then hands the item to the target.
    void nextCallback(engine::Ref* item);

    // --- Overlays ---
    // The full-screen dimmer "bantou.png" (tag kTagBantou); every call adds one.
    static void addBantou(myCCLayer* layer);
    // Removes one dimmer, if any.
    static void removeBantou(myCCLayer* layer);
    // The turning "loading.png" at the window centre (tag kTagLoading).
    static void addLoading(engine::Node* node);

    // --- Animations ---
    // Pop-in: picture added to layer (z 0, tag 0) at position, from scale 0.6.
    static void actionFade(engine::Node* layer, engine::Node* picture,
                           const engine::Vec2& position);
    // Floating text beside the sprite; the sprite rises 60 and fades out in
    // 2 s, and runs callback (may be null) when the rise ends.
    static void action2(engine::Node* sprite, engine::FiniteTimeAction* callback,
                        const std::string& text);
    // Flying icon from `from` (parent's coordinates) to `to` (window
    // coordinates, origin top-left); the picture removes itself at the end.
    // Its call-back action keeps this node alive until it has run.
    void action4(engine::Node* parent, const engine::Vec2& to, const std::string& name,
                 const engine::Vec2& from);
    // Removes the node from its parent with cleanup; nothing for null.
    void callremoveExp(engine::Node* node);
    // Loops the frames prefix + i + ".png" (i < count) on the sprite, delay
    // seconds each, back to the sprite's own frame after every cycle.
    static void drawAction_Frame2(engine::Sprite* sprite, const std::string& prefix, int count,
                                  float delay);

    // --- Picture names built from server data ---
    // False for a name that could leave the package or the writable
    // directory ("/", "\\" or ".."); every load of such a name asks first.
    static bool isSafePictureName(const std::string& name);

    // ===== Message dialogs (widgets/Message.cpp) =====

    // Opens the dialog of that kind with the text over owner (tag 9888); its
    // buttons answer to the owner's CallBack_M, except those of kind 87, for
    // which the owner is only the parent.
    static void addMessage(const std::string& text, engine::Node* owner, int kind);
    // The mail field of the write-mail dialog built last; null once that
    // dialog is gone.
    static CursorTextField* txtFiel_Xin;

private:
    myCCLayer* callbackTarget_ = nullptr; // keep last: the state above is public
};
