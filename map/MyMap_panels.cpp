// The map's hold on its one open panel, the child tagged kTagPanel.
#include "map/MyMap.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

void MyMap::removeLookFriend() {
    openPanel = nullptr;
    engine::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    if (auto* touches = dynamic_cast<engine::TouchDelegate*>(panel))
        engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(touches);
    panel->removeChildByTag(0);
    removeChild(panel, true);
}

// The panel class does not carry the object it was opened for yet; when it
// does, these read and write that field of openPanel.
MySprite* MyMap::openPanelObject() const { return nullptr; }

void MyMap::setOpenPanelObject(MySprite*) {}
