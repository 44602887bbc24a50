// The map's hold on its one open panel, and the effects shown on it.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/platform/Director.h"
#include "panels/subLayer.h"

namespace {

// Keeps at most one panel open through openPanel: opening a new one first closes the one before,
// and the panel is then created, recorded, initialised and added under kTagPanel. openPanel is a
// plain pointer, so it has to be cleared whenever the panel goes.
const int kKindLottery = 226;

engine::Vec2 screenCentre() {
    const engine::Size win = Lib::getWinSize();
    return engine::Vec2(win.width / 2, win.height / 2);
}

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

// The comparison matters when an older panel reports late: a newer one already stored in openPanel
// stays recorded.
void MyMap::panelGone(myCCLayer* panel) {
    if (openPanel == panel) openPanel = nullptr;
}

void MyMap::addSubLayer(int kind) {
    // Clearing selItem makes initLayer receive null instead of the last selected object.
    if (kind == kKindLottery) selItem = nullptr;
    dropOpenPanel();
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 250));
    openPanel = panel;
    panel->initLayer(screenCentre(), kind, this, selItem);
    addChild(panel, 0, kTagPanel);
}

void MyMap::addSubLayer2(int kind) {
    dropOpenPanel();
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    openPanel = panel;
    panel->initLayer2(screenCentre(), kind, this);
    addChild(panel, 0, kTagPanel);
}

void MyMap::dropOpenPanel() {
    if (!openPanel) return;
    // This reference keeps the panel alive until the end of the method, although openPanel is
    // cleared and its parent lets go of it.
    engine::RefPtr<subLayer> panel(openPanel);
    openPanel = nullptr;
    panel->isClose = true;
    panel->deletTouch();
    panel->removeFromParentAndCleanup(true);
}

MySprite* MyMap::openPanelObject() const { return openPanel ? openPanel->mySprite : nullptr; }

void MyMap::setOpenPanelObject(MySprite* object) {
    if (openPanel) openPanel->mySprite = object;
}
