// The map layer: one city area of a player with everything on it. The rest of
// the game reaches it through MyMap::instance and queues every server request
// through MyMap::addUrl.
#pragma once

#include "core/myCCLayer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <deque>
#include <string>
#include <vector>

namespace Json {
class Value;
}
namespace engine {
class Node;
class LabelAtlas;
class LabelTTF;
class Sprite;
} // namespace engine
class Lib;
class Loading;
class MySprite;
class subLayer;

class MyMap : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(MyMap)
    MyMap();
    ~MyMap() override;

    // The live map layer, or null while none exists.
    static MyMap* instance;
    // Starts decoding the pictures a build of the area Lib::scenceId opens
    // with (the map and its sheet), so that the build finds them ready.
    static void prefetchPictures();
    // The server-link layer the request pump is starting.
    static Loading* load;
    // A blocking request is queued or running and its overlay is up; the map
    // and what is open over it ignore input meanwhile.
    static bool isAntouch;
    // An upgrade-stone pickup is on screen; every build clears it.
    static bool isUstone;
    // The last hit test landed on a parking space's timer label.
    static bool isTimeDock;

    // Node tags of the map layer and of the map picture's children.
    static constexpr int kTagDock = 10001;
    static constexpr int kTagObject = 10014;
    static constexpr int kTagRingMenu = 10008;
    static constexpr int kTagHeadFrame = 10012;
    static constexpr int kTagHeadPicture = 10013;
    static constexpr int kTagPanel = 10000;

    // Queues one server request (1 = blocking: the overlay goes up at once).
    // An "/upgradeship/" entry carries its courier's server id; the request's
    // parameters are read from that courier of Lib::jsonIship when it is sent.
    // A "/usestuff/" entry for a courier carries its id and the "exp_ship" to
    // put back when the item is refused.
    static void addUrl(const std::string& path, int kind, int type, int courierId = -1,
                       int courierExp = 0);
    // The server link's two ways out of the queue: the front entry after its
    // answer, and everything after a city load's answer.
    static void popUrl();
    static void clearUrls();
    static void addUntouch();
    static void removeUntouch();

    // City loads through the queue: the player's own city, another user's.
    void loginMy(int type);
    void lookFriend(std::string id, int type);
    // The result of a text-message gold purchase: 0 paid, 100 ends the process.
    void logSms(int result);

    // --- Building the city area (map/MyMap_build.cpp) ---

    // Builds the shown city area from Lib::jsonMapInfo and Lib::jsonMap0Info
    // under spr_map, in order from the top of the map to the bottom. With
    // Lib::isPause set only the objects are built, under the kept map picture.
    void initMap();
    // The objects-only rebuild after a return from the background: drops the
    // objects of the previous build, builds them anew and points the
    // selection, the ring menu's object and the open panel's object at the
    // new object of the same identity (or at null).
    void rebuildObjects();
    // One object other than a parking space, appended to mapObjects (not yet
    // a child of spr_map); null when its own picture cannot be loaded. x in
    // design units, y in the map picture's coordinates; the fifth argument
    // is not used.
    MySprite* addObj(int x, int y, int objId, int types, int unused, int dockId, int maxTime,
                     int id, int state, int times, int scal, int level);
    // Where a building's picture sits on its foundation: the offset (design
    // units) from the picture's top-left corner; (0, 0) outside the table.
    static engine::Vec2 objInfo(int types, int objId);

    // --- Parking spaces, couriers and routes (map/MyMap_dock.cpp) ---

    // One parking space from its entry in Lib::jsonDock (by dockId) with its
    // route, courier figure and timer, appended to mapObjects; null when it
    // has no entry or no picture. The objId argument is not used: the
    // entry's own counts.
    MySprite* addDock(int x, int y, int types, int objId, int dockId);
    // A new courier figure of that type and paint for the parking space,
    // which takes its icon heights from it; added nowhere. Null without its
    // base picture.
    MySprite* addShip(int x, int y, int shipId, int drawId, int type, int routeId, MySprite* dock);
    // Puts a new courier figure on the first parking space of the route,
    // with its icon; nothing when no space carries the route. The distance
    // is not used: the space's own is computed.
    void addDockShip(int routeId, int shipId, int drawId, int distance, int lv, int shipExp);
    // The route distance of the parking space, also left in Lib::hx_distance.
    void Jugedistance(MySprite* dock);

    // --- HUD (map/MyMap_hud.cpp) ---
    void drawUserInfo();
    // Adds the icon of each timed bonus that is on and has none yet.
    void addIsItem();
    // The button bar (menu tag 1001): the own city's twelve buttons with the
    // toggle arrow, or the friend's-city bar.
    void addButtonBar();
    // The friend-request and mail badges on the button bar.
    void addHong_firend();
    void addHong_xin();
    // HUD and button-bar tags (map IV).
    static constexpr int kTagButtonBar = 1001;
    static constexpr int kTagBarToggle = 10022;
    static constexpr int kTagBarToggleClosed = 10023;
    static constexpr int kTagPlusGold = 10035;
    static constexpr int kTagPlusSilver = 10036;
    static constexpr int kTagPlusFood = 10037;
    // The experience counter's text: experience ":" threshold.
    static std::string expText();
    // The toggle arrow: hides the button bar far off screen, or puts it back
    // where it was.
    void toggleButtonBar();
    // Carries the button bar's taps to CallBack; ours, released with the map.
    Lib* barMenuOwner = nullptr;

    // --- Button dispatch (map/MyMap_buttons.cpp) ---
    // Same as removeLookFriend.
    void closeSubLayer();
    // The gold price of accelerating a route or a production of that income.
    static int speedGold(int income);
    // Quits through the host once the guide is over and the map is built.
    void keyBackClicked() override;

    // Shop modes the map opens.
    static constexpr int kShopCouriers = 139;
    static constexpr int kShopBuildings = 140;
    static constexpr int kShopGold = 165;
    static constexpr int kShopFood = 198;
    static constexpr int kShopSilver = 199;

    // --- Touch, camera and selection (map/MyMap_touch.cpp) ---
    void touchesBegan(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void touchesMoved(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void touchesEnded(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void touchesCancelled(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    // A HUD element took the touch (own city only); its action has run.
    bool itemForTouch2(engine::Touch* touch);
    // The map object under the touch, or null; clears selItem first.
    MySprite* itemForTouch(engine::Touch* touch);
    // Moves the map picture to target, kept inside the screen on the side
    // it moves toward.
    void judgeMap(const engine::Vec2& target, bool movingLeft, bool movingUp);
    // Acts on a tapped map object.
    void jugeSelect(MySprite* tapped);
    // The ripple of a touch at that layer point, and its end.
    void touchEfect(const engine::Vec2& point);
    void removeTouchEffect(engine::Node* ripple);
    // A route can be opened: an idle courier and a friend with a free space.
    bool isFreeShipFriend();
    // The ring menu of the selected producing building.
    void drawBuildMenu();
    // Bouncing arrows over every free ground plot, and their removal.
    void addJiantou();
    void removeJiantou();

    // --- Object operations (map/MyMap_objects.cpp) ---
    // Some map object is a free ground plot.
    bool isHaveDiJi() const;
    // Exchanges the two ends of the space's route (users, names, levels,
    // heads and areas); the trip values stay.
    void swtchRoute(MySprite* dock);

    // --- Panels (map/MyMap_panels.cpp) ---
    // Closes the open panel at once, without animation, and forgets it.
    void removeLookFriend();
    // Opens the panel of that kind over the map in place of the open one;
    // the lottery (226) also drops the selection.
    void addSubLayer(int kind);
    // The account panels' opener: a new panel of that kind in place of the
    // open one, keeping the selection.
    void addSubLayer2(int kind);
    // The open panel is forgotten whenever it leaves, however it goes.
    void panelGone(myCCLayer* panel) override;
    // --- Routes, couriers and bought buildings (map/MyMap_routes.cpp) ---
    // The route record goes into the parking space, which shows it open.
    void updateDock(MySprite* dock, const Json::Value& route);
    // Strips the object's timer label and route pictures; the tag changes
    // nothing.
    void delObj(MySprite* object, int tag);
    // The space's route is gone: the space is idle again.
    void delDockRoute(MySprite* dock);
    // The selected parking space shows paint Lib::select1.
    void updateDockTu();
    // Every space carrying courier Lib::select0 shows it in paint Lib::select1.
    void updateShipTu();
    // One level more for the courier in that row of Lib::jsonIship, and for
    // the parking space that carries it, whose route the server then learns.
    void updateShipVaule(int row);
    // Places the building waiting in Lib::objIndex ... on the selected free
    // plot and queues its purchase, remembering which building it is for.
    void addBuyBuild();
    // Turns the selected object into a building of that kind under
    // construction and books the pending gold, silver and construction
    // points; the fifth argument is not used.
    void addbuild(int objId, int type, int maxTime, int state, int unused, int scal, int lv,
                  int income, int exp);
    // The server's id for the building that purchase request was sent for;
    // purchases queued before it wait no more. The building, or null when
    // none waits for that request or a build of the objects has dropped it.
    MySprite* updateId(const std::string& request, int id);
    // A refused purchase: its construction points leave the area it named.
    // False when no purchase waits for that request.
    bool takeBackBuild(const std::string& request);

    // --- Frame step (map/MyMap_frame.cpp) ---
    // Runs every frame on the stage; every period of the map counts these
    // calls. dt is not used.
    void update(float dt) override;
    // Starts the front request of the queue while none is in flight.
    void pumpQueue();

    // --- Batch sync (map/MyMap_sync.cpp) ---
    // One step of the frame counters: batch uploads, the player record, the
    // partner share, the polls, the VIP week and the ranking counters.
    void addSome();
    // Every upload batch fires now; run right before a city load is queued.
    void loginSome();

    // --- Level-up and reward effects (map/MyMap_effects.cpp) ---
    // One level when the experience reaches the threshold, in the own city
    // while no load of it is under way; owes the next test to the next frame.
    void isLVUP();
    // Flies the icon from the object to target (design point from the
    // top-left corner), then calls callback with the icon. Nothing when the
    // object has neither income nor collected silver.
    void action3(MySprite* object, engine::Sprite* icon, engine::SEL_CallFuncN callback,
                 const engine::Vec2& target);
    // The end of an experience flight: the node's floating text goes, the
    // node too when it is a child of this layer; then the level-up test.
    void callremoveExp(engine::Node* node);
    // The end of a silver flight: the node goes when it is a child of this
    // layer.
    void callremoveIncome(engine::Node* node);
    void removeExp2(engine::Node* node);
    // The dropped stone has landed: it is collected on the next 0.1 s tick.
    void callUstone(engine::Node* node);
    // Collects the dropped stone; the argument is not used.
    void selectUstone(float dt = 0);
    // The build-degree flight over the open panel after a paint.
    void addBuildExp();

    // --- New-player guide (map/MyMap_guide.cpp) ---
    // Per step: hole w, h, x, y; bubble x, y (design units); touch flag;
    // request mark.
    static int jx_size[22][8];
    // The guide's next step, stored.
    void nextJx();
    // Restarts the current guide step after a failed or refused request.
    void nextJx0();
    void upJxValue(int step, int value);
    // The overlay of step Lib::jxIndex as myDb::guid, with its bubble.
    void addGuideOverlay();
    // Removes and releases the overlay shown, if any.
    static void removeGuideOverlay();
    // Shows a new overlay as myDb::guid with the hole of w x h at (x, y) view
    // pixels from the top-left corner; the retry text or the step's text.
    void showGuideOverlay(int touchFlag, float w, float h, float x, float y, bool retry,
                          const engine::Vec2& bubble);

    void onEnter() override;
    void keyMenuClicked() override {}
    void CallBack(engine::Ref* item) override;
    void CallBack_M(engine::Ref* item) override;
    const char* typeName() const override { return "MyMap"; }

    // Fields; the node pointers point at children of the layer (or of
    // spr_map) and own nothing.
    std::vector<MySprite*> mapObjects; // the shown area's objects, in build order
    MySprite* selItem = nullptr;
    // The selection kept while the game is in the background.
    MySprite* selItemTemp = nullptr;
    engine::Sprite* spr_touch = nullptr;
    int mapInfoCount = 0;
    int map0InfoCount = 0;
    engine::Sprite* expIcon = nullptr;
    engine::Sprite* incomeIcon = nullptr;
    engine::Sprite* speedIcon = nullptr;
    subLayer* openPanel = nullptr; // node tag kTagPanel
    bool isNotBuilt = true;
    int buildFrames = 0;
    // Frame counters of the batch uploads and polls.
    int countCreateDock = 0;
    int countShipIncome = 0;
    int countShipStart = 0;
    int countBuildIncome = 0;
    int countUpUser = 0;
    int countUpUser2 = 0;
    int countMessage = 7200;
    int countRecommend = 3600;
    int countUserInfo = 0;
    float touchStartX = 0;
    float touchLastX = 0;
    bool isBuildMenu = false;
    MySprite* buildMenuItem = nullptr;
    bool isMapTouch = true;
    // HUD counters; none until the HUD is built.
    engine::LabelAtlas* goldLabel = nullptr;
    engine::LabelAtlas* silverLabel = nullptr;
    engine::LabelAtlas* foodLabel = nullptr;
    engine::LabelAtlas* vipLabel = nullptr;
    engine::LabelAtlas* expLabel = nullptr;
    engine::LabelAtlas* levelLabel = nullptr;
    engine::LabelAtlas* buildLabel = nullptr;
    engine::LabelAtlas* courierLabel = nullptr;
    engine::LabelAtlas* mailCountLabel = nullptr;
    engine::Sprite* mailBadge = nullptr;
    engine::LabelTTF* nameLabel = nullptr;
    engine::Sprite* friendBadge = nullptr;
    engine::LabelAtlas* friendCountLabel = nullptr;
    engine::Sprite* expBar = nullptr;
    // A bought building waits for the next tap on a free plot.
    bool isBuyBuild = false;
    // The map picture, parent of every map object; none before the build.
    MySprite* spr_map = nullptr;
    bool isMenuShow = true;
    engine::Vec2 menuPos;
    engine::Vec2 dropPoint;

    // Purchases of bought buildings waiting for their answer, oldest first.
    struct PendingBuild {
        std::string request; // the path queued
        int area;            // index of Lib::BuildExp it raised
        int points;          // construction points it added
        // Held so that its address names no other object while it waits.
        engine::RefPtr<MySprite> building;
    };
    std::deque<PendingBuild> pendingBuilds;

private:
    // Touches act: the map has settled and no request or lock holds input.
    bool touchGateOpen() const;
    // Branches of jugeSelect.
    void tapCourier(MySprite* figure);
    void returnTrip(MySprite* route);
    void tapDock(MySprite* dock);
    void openRoutePanel(MySprite* dock, bool needsFreeCourier);
    void tapBuilding(MySprite* building);
    void freePlot();

    // Branches of CallBack.
    void panelButton(int kind, int tag);
    void routeButton(int tag);
    void mapButton(int tag);
    void closeAndForget();
    void openFriends(int mode);
    void openCouriers(int mode);
    // The shop (ShopShip) and the paint and area chooser (ShipTu) in that
    // mode of Loading::shopState.
    void openShop(int mode);
    void openChooser(int mode);
    void buyVipCard();
    void registerGuest();
    void toggleSound(int tag);
    void openRoute();
    // The acceleration offer of dialog kind 110 (route) or 111 (building).
    void offerSpeed(int dialogKind);
    void visitPartner();
    // Branches of CallBack_M.
    void guideRetry();
    void cancelRoute();
    void sellBuilding();
    void accelerate(int kind);

    // Parts of drawUserInfo, in their order there.
    void drawHeadFrame();
    void drawExperience();
    void drawVip();
    void drawCounters(engine::Sprite* topBar);
    void drawHudButtons();

    // Steps of update, in their order there.
    void lotteryStep();
    void firstFrameBuild();
    void firstObjectPass();
    void secondObjectPass();
    void rewardDock(MySprite* dock);
    void dropStone(MySprite* dock);
    void refreshValues();
    void expireBuffs();
    void refreshForPanel();
    // The end of a build-degree icon: it goes, then the level-up test.
    void endBuildExpIcon(engine::Node* icon);
    // Clears the objects' pointers at a flying icon or stone that goes.
    void forgetFlyingNode(const engine::Node* node);

    // Takes the open panel off at once, without its animation.
    void dropOpenPanel();
    // The map object the open panel was opened for, or null.
    MySprite* openPanelObject() const;
    void setOpenPanelObject(MySprite* object);
};
