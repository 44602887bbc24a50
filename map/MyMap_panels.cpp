// The map's hold on its one open panel, and the effects shown on it.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/platform/Director.h"
#include "panels/subLayer.h"

namespace {

const int kKindLottery = 226;

} // namespace

void MyMap::removeLookFriend() {
    openPanel = nullptr;
    engine::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    if (auto* touches = dynamic_cast<engine::TouchDelegate*>(panel))
        engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(touches);
    panel->removeChildByTag(0);
    removeChild(panel, true);
}

void MyMap::addSubLayer(int kind) {
    removeLookFriend();
    if (kind == kKindLottery) selItem = nullptr;
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    panel->state = kind;
    panel->owner = this;
    addChild(panel, 0, kTagPanel);
    openPanel = panel;
}

MySprite* MyMap::openPanelObject() const { return openPanel ? openPanel->mySprite : nullptr; }

void MyMap::setOpenPanelObject(MySprite* object) {
    if (openPanel) openPanel->mySprite = object;
}
