// The map object: every plot, building, parking space and pickup on the map
// is one of these sprites. Also home of the game's general picture factory.
#pragma once

#include "engine/nodes/Sprite.h"

#include <string>

namespace engine {
class LabelTTF;
class SpriteFrame;
class Texture2D;
} // namespace engine

class MySprite : public engine::Sprite {
public:
    // Type codes; any other code is a decoration.
    static constexpr int TYPE_GROUND = -1;
    static constexpr int TYPE_SHIP = 0;
    static constexpr int TYPE_BUILD = 4;
    static constexpr int TYPE_DOCK = 6;

    // Route states of a parking space.
    static constexpr int ROUTE_NONE = -1;
    static constexpr int ROUTE_READY = 0;
    static constexpr int ROUTE_TRAVEL = 1;
    static constexpr int ROUTE_ARRIVED = 2;
    static constexpr int ROUTE_WAITING = 5;

    // Parking-space states: built and idle, under construction.
    static constexpr int DOCK_IDLE = 1;
    static constexpr int DOCK_BUILDING = 4;

    // Child tags of an object.
    static constexpr int kTagMaoRoute = 10002;
    static constexpr int kTagStartIcon = 10003;
    static constexpr int kTagIncomeIcon = 10004;
    static constexpr int kTagRingIcon = 10005;
    static constexpr int kTagLoadingIcon = 10006; // on the courier figure
    static constexpr int kTagFoodIcon = 10007;    // on the courier figure
    static constexpr int kTagExpReward = 10010;
    static constexpr int kTagSilverReward = 10011;
    static constexpr int kTagPicture = 10014;
    static constexpr int kTagShip = 10016;
    static constexpr int kTagShipPicture = 10017;
    static constexpr int kTagBuildExpReward = 10021;
    static constexpr int kTagTimeBg = 10047;

    // An object with no picture yet (window-sized when it stands for a map
    // picture that could not be loaded). Autoreleased.
    ENGINE_CREATE_FUNC(MySprite)

    // Each is null when its source cannot be read. Autoreleased.
    static MySprite* spriteWithFile(const std::string& file);
    static MySprite* spriteWithSpriteFrame(engine::SpriteFrame* frame);
    static MySprite* spriteWithTexture(engine::Texture2D* texture);
    // Always a map object: the cached frame of that name, else the package
    // file, else the shown city owner's own picture (<Lib::uid>.png) in the
    // writable directory, whatever the name; null when none can be read.
    static MySprite* createSpr2(const std::string& name);

    // The picture of that name from the first source that has it: the sprite
    // frame cache (a plain sprite), the package file (a map object), the
    // writable directory (a plain sprite); else null. Names that could leave
    // those directories are refused. Autoreleased.
    static engine::Sprite* createSpr(const std::string& name);

    // Keeps the new texture, then fits the blend to it (updateBlendFunc).
    void setTexture(engine::Texture2D* texture) override;
    // Without premultiplied alpha: source alpha and opacity leaves the colour
    // alone; with it: one and opacity scales the colour.
    void updateBlendFunc();

    // Shows the package picture in place of the object's own; an unreadable
    // picture keeps the old one.
    void updateImg(const std::string& name);
    // A sold building becomes a free plot showing "build-1.png".
    void delObj();
    // The state marker of a parking space (states 1, 2, 3).
    void addMao(int markerState);
    // Shows the marker of the current state on the existing marker.
    void setMao();

    // --- Timer (map/MySprite_timer.cpp) ---

    // Starts the timer by type and state, with its label and icons. Forgets
    // the timer nodes shown before without removing them.
    void startTime();
    // One tick, counted as one second whatever the argument says.
    void Step(float dt);
    // Stops the tick and applies the transition that is due.
    void stopTime();
    // Stops the tick and removes the timer background with its label.
    void removeLabel();
    // Removes the timer background with its label; the tick goes on.
    void removeLabel2();
    // The production time of a building over its open ring menu.
    void addLabel();

    // --- Icons, collections and departure (map/MySprite_collect.cpp) ---

    // The bobbing icons that invite a tap: departure and collect over a
    // parking space of the player's route whose courier stands on it, and
    // collect over a building whose income is ready.
    void drawInco_ShipStart();
    void drawInco_Incom();
    void drawInco_BuildIncom();
    void drawAction_Inco(engine::Node* icon);
    // Route collection: a 1 s ring, then the credit, the batch entry and the
    // formula of the next trip.
    void drawIncom();
    void callIncom();
    void callIncomFun();
    // Building collection: credited at the tap; production restarts after
    // the ring.
    void drawBuildIncom();
    void callBuildIncom();
    // Departure: ring, loading, food, the courier leaves, the trip starts.
    // Only a courier that stands on its parking space departs.
    void drawShipStart();
    void drawCall0();
    void drawCall1();
    void call0();
    void call1();
    // The "+" Lib::dBuildExp reward over a building just placed.
    void drawBuildExp();
    void callBuildExpFun();

    // --- Route formula (map/MySprite_route.cpp) ---

    // What the next trip of this parking space's route carries, earns and
    // takes: passenger, maxTime, income and exp. Without a shop row for the
    // courier type income and exp stay; with a row of distance 0 only exp.
    void gongshi();

    // Hooks that do nothing: after the build of a building, after a due tick.
    void drawInco_Start() {}
    void timeOk() {}

    const char* typeName() const override { return "MySprite"; }

    // --- Identity and place (set by the creator) ---
    int type = TYPE_GROUND;
    int gridX = 0; // design units
    int gridY = 0; // map picture coordinates
    int scal = 0;  // 1 mirrored
    int shipIndex = 0;
    int objId = 0;
    int menuH = 0;
    int state = -1;
    int dockId = 0;
    int idAuto = 0;

    // --- Timer, route and courier record ---
    int times = 0;
    int maxTime = 1810;
    int exp = 30;
    int expGot = 0;
    int shipExpSent = 0;
    int shipExp = 0;
    int baseIncome = 0;
    int distance = 0;
    int speed = 0;
    int capacity = 0;
    int oilPerTrip = 0;
    int income = 0;
    int silverGot = 0;
    int routeId = 0;
    int routeState = ROUTE_NONE;
    int passenger = 0;
    int oil = 0;
    int uid = -1;
    int u_to = -1;
    bool shipShown = false;
    std::string u_fromHead;
    std::string u_toHead;
    std::string u_fromName;
    std::string u_toName;
    int geo = 0;
    int u_fromLv = -1;
    int u_toLv = -1;
    int lv = 0;
    int shipId = -1;
    int drawId = 0;
    int savedPaintId = 0; // the paint worn before the last repaint
    int sid = 0;
    int formScenceId = 0;
    int toScenceId = 0;

    // --- Requests to the map's frame step, and the nodes the object shows ---
    bool canTouch = true;
    bool arrivedHere = false;
    bool valuesChanged = false;
    bool collected = false;
    // Children of the object (or of its timer background); the fields only
    // point at them.
    engine::Sprite* maoSprite = nullptr;
    engine::LabelTTF* timeLabel = nullptr;
    engine::Sprite* timeBg = nullptr;
    MySprite* shipSprite = nullptr; // valid while shipShown
    engine::Sprite* expFlySprite = nullptr;
    engine::Sprite* coinFlySprite = nullptr;
    engine::Sprite* stoneSprite = nullptr;
    float buildw = 0;
    float buildH = 0;
    engine::Vec2 buildAnchor;
    bool departed = false;
};
