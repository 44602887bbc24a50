// The map layer: one city area of a player with everything on it. The rest of
// the game reaches it through MyMap::instance and queues every server request
// through MyMap::addUrl.
#pragma once

#include "engine/nodes/Layer.h"

#include <string>
#include <vector>

namespace engine {
class LabelAtlas;
}
class Loading;
class MySprite;

class MyMap : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MyMap)
    MyMap();
    ~MyMap() override;

    // The live map layer, or null while none exists.
    static MyMap* instance;
    // A blocking request is queued or running and its overlay is up; the map
    // and what is open over it ignore input meanwhile.
    static bool isAntouch;

    // Queues one server request (1 = blocking: the overlay goes up at once).
    static void addUrl(const std::string& path, int kind, int type);
    static void addUntouch();
    static void removeUntouch();
    // The loading layer that the pump is starting; none between frames.
    static Loading* load;

    // City loads through the queue: the player's own city, another user's.
    void loginMy(int type);
    void lookFriend(std::string id, int type);
    // The result of a text-message gold purchase: 0 paid, 100 ends the process.
    void logSms(int result);

    // Restarts the current guide step after a failed or refused request.
    void nextJx0();

    void onEnter() override;
    // The map's per-frame step.
    void update(float dt) override;
    // Starts the front request of the queue while none is in flight.
    void pumpQueue();
    const char* typeName() const override { return "MyMap"; }

    // Every map object in creation order.
    std::vector<MySprite*> mapObjects;
    MySprite* selItem = nullptr;
    // The selection kept while the game is in the background.
    MySprite* selItemTemp = nullptr;
    // HUD gold counter; none until the HUD is built.
    engine::LabelAtlas* goldLabel = nullptr;
};
