// The map's hold on its one open panel.
#include "map/MyMap.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

void MyMap::removeLookFriend() {
    if (!openPanel) return;
    openPanel = nullptr;
    engine::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    if (auto* touches = dynamic_cast<engine::TouchDelegate*>(panel))
        engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(touches);
    panel->removeChildByTag(0);
    removeChild(panel, true);
}

MySprite* MyMap::openPanelObject() const { return nullptr; }

void MyMap::setOpenPanelObject(MySprite*) {}
