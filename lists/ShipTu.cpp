// The paint and city-area chooser: its strip by mode, the close button, the
// answers of its dialogs and the requests they queue.
#include "lists/ShipTu.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "lists/MyItemListener4.h"
#include "lists/ShopShip.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <algorithm>

using engine::Vec2;

// Builds a strip of paints or city areas over the map, chosen by Loading::shopState, which the
// constructor copies into mode. A row tap goes to the shared listener, which notes the choice in
// Lib and opens a dialog or switches the area. The answer to a dialog comes back to CallBack_M,
// which takes the chooser off the map and then queues the paint request or opens the shop. The
// paint strips read the map's selected object, so it must be set before the chooser is built. Both
// close and CallBack_M go through leave, which ends the touch registration and releases the menu's
// owner.
ShipTu* ShipTu::instance = nullptr;

namespace {

// Lists get its address, so it needs static lifetime; the chooser registered beside it is the
// owner that onClick casts back to ShipTu.
MyItemListener4 chooserItemListener;

constexpr int kButtonOk = 113;
constexpr int kBlocking = 1;
// The shop's city-expansion tab.
constexpr int kShopExpansionTab = 211;

// Which parts of the background the strip leaves free, in design units.
struct Layout {
    int mode;
    const char* background;
    float marginX, marginY; // the background's size less these
    float x, y;             // from the background's bottom-left corner
};
// A margin counts both sides together: for the areas, 32 off the width with x at 20 leaves 20
// units free on the left and 12 on the right.
const Layout kLayouts[] = {
    {ShipTu::kModeCourierPaints, "ui_tanchu0.png", 10, 20, 5, 15},
    {ShipTu::kModeDockPaints, "ui_tanchu0.png", 10, 20, 5, 15},
    {ShipTu::kModeAreas, "ui-lan.png", 32, 20, 20, 25},
};

const Layout& layoutOf(int mode) {
    for (const Layout& layout : kLayouts)
        if (layout.mode == mode) return layout;
    // An unlisted mode borrows the courier layout, so addItem has a background to build on; its
    // switch then adds no rows.
    return kLayouts[0];
}

// Null without a map or without a selection; both paint strips then stay empty.
MySprite* selectedObject() { return MyMap::instance ? MyMap::instance->selItem : nullptr; }

// The first two areas of the player's city, as far as they exist.
constexpr int kAreasOffered = 2;

// One row with the chooser's fields set before it is built.
void addPaintRow(QvCxControl::QvCxList* list, wexItem* row, int kind, int index, float startY) {
    row->initWith(kind, index, 0, 0);
    // The 1 opens a new column for each row, so the paints stand side by side and not in pairs.
    list->addChild2(row, Vec2(Lib::padXy(40.0f), startY), 1, Lib::padXy(40), Lib::padXy(40));
}

void fillCourierPaints(QvCxControl::QvCxList* list, float listHeight) {
    const MySprite* space = selectedObject();
    if (!space) return;
    // A copy that must live through the loop, as the paint references point into it.
    const Json::Value paints = Lib::jsonDraws;
    for (int i = 0; i < Lib::jsonSize(paints); ++i) {
        const Json::Value& paint = Lib::jsonElement(paints, i);
        // The paint the courier wears already is not offered.
        if (Lib::jsonInt(paint, "shipId") != space->shipId ||
            Lib::jsonInt(paint, "objId") == space->drawId)
            continue;
        auto* row = new wexItem();
        row->courierId = space->sid;
        row->drawId = Lib::jsonInt(paint, "objId");
        row->speed = Lib::jsonInt(paint, "speed");
        row->gold = Lib::jsonInt(paint, "gold");
        // The index is the paint's place in jsonDraws, not in the strip, because the listener
        // looks the price up by it: if paint 0 is skipped, the first row still carries 1.
        addPaintRow(list, row, ShipTu::kModeCourierPaints, i, listHeight / 2 - Lib::padXy(30.0f));
    }
}

void fillDockPaints(QvCxControl::QvCxList* list, float listHeight) {
    const MySprite* space = selectedObject();
    if (!space) return;
    const Json::Value paints = Lib::jsonDockDraws;
    for (int i = 0; i < Lib::jsonSize(paints); ++i) {
        const Json::Value& paint = Lib::jsonElement(paints, i);
        // The paint in use is left out here too, but no shipId narrows the choice.
        if (Lib::jsonInt(paint, "objId") == space->objId) continue;
        auto* row = new wexItem();
        // On a tap the listener copies this id and the next into Lib::select0 and select1.
        row->spaceId = space->idAuto;
        row->dockDrawId = Lib::jsonInt(paint, "objId");
        row->gold = Lib::jsonInt(paint, "gold");
        addPaintRow(list, row, ShipTu::kModeDockPaints, i, listHeight / 2 - Lib::padXy(20.0f));
    }
}

void fillCityAreas(QvCxControl::QvCxList* list, float listHeight) {
    // Five areas give two rows, a single area gives one.
    const int count = std::min(kAreasOffered, Lib::jsonSize(Lib::jsonScence));
    for (int i = 0; i < count; ++i) {
        auto* row = new wexItem();
        row->initWith(ShipTu::kModeAreas, i, 0, 0);
        // Read after initWith, since it needs the finished row's height: a list 200 high and a row
        // 80 high give 100 - 40 = 60.
        const float startY = listHeight / 2 - row->getContentSize().height / 2;
        list->addChild2(row, Vec2(Lib::padXy(10.0f), startY), 1, 30, 0);
    }
}

} // namespace

ShipTu::ShipTu() {
    init();
    instance = this;
    // Must precede addItem, which picks layout and rows by it. Dialog answers use this copy too,
    // so a later change of Loading::shopState does not redirect them.
    mode = Loading::shopState;
    addItem();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
    registered_ = true;
}

ShipTu::~ShipTu() {
    // A newer chooser may have taken the pointer while this one waited for its last release; that
    // one must stay reachable.
    if (instance == this) instance = nullptr;
    if (menuOwner_) menuOwner_->release();
}

// Shares the shop's side effect: for money type 0 an affordable price is stored in Lib::dGold,
// replacing the shown price that the listener put there.
std::string ShipTu::isCanBuy(int moneyType, int price) {
    return ShopShip::isCanBuy(moneyType, price);
}

bool ShipTu::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void ShipTu::stopTouches() {
    if (!registered_) return;
    // Cleared before the removal, so a second call, such as leave's after onExit, returns at once.
    registered_ = false;
    // The registration may hold the last reference.
    engine::RefPtr<ShipTu> self(this);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void ShipTu::onExit() {
    stopTouches();
    myCCLayer::onExit();
}

void ShipTu::addItem() {
    const Layout& layout = layoutOf(mode);
    if (mode == kModeAreas) Lib::addBantou(this);
    engine::Sprite* background = engine::Sprite::create(layout.background);
    // With the picture missing, an empty sprite still gives the strip and the close button a
    // parent.
    if (!background) background = engine::Sprite::create();
    const engine::Size win = Lib::getWinSize();
    background->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(background, 0);
    const engine::Size backSize = background->getContentSize();

    const engine::Size listSize(backSize.width - Lib::padXy(layout.marginX),
                                backSize.height - Lib::padXy(layout.marginY));
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0), listSize);
    switch (mode) {
    case kModeCourierPaints: fillCourierPaints(list, listSize.height); break;
    case kModeDockPaints: fillDockPaints(list, listSize.height); break;
    case kModeAreas: fillCityAreas(list, listSize.height); break;
    default: break;
    }
    list->setPosition(Vec2(Lib::padXy(layout.x), Lib::padXy(layout.y)));
    list->unregisterItemClickListener();
    list->registerItemClickListener(&chooserItemListener, this);
    background->addChild(list, 0, kTagList);

    // addItem is public; a second build would otherwise leak the first owner.
    if (menuOwner_) menuOwner_->release();
    // Held by the chooser while its menu can call it.
    menuOwner_ = new Lib();
    menuOwner_->addMenu({"ui-anniu7.png"}, {Vec2(backSize.width - 7, 7)}, 1, {kTagClose},
                        background, this, backSize.height, kTagMenu, 3);
}

// The order matters: self keeps the object alive when the map drops its reference, and the menu's
// owner goes only after the chooser has left the stage. The explicit stopTouches covers a chooser
// for which onExit did not run.
void ShipTu::leave() {
    engine::RefPtr<ShipTu> self(this);
    if (instance == this) instance = nullptr;
    removeFromParentAndCleanup(true);
    stopTouches();
    if (menuOwner_) menuOwner_->release();
    menuOwner_ = nullptr;
}

void ShipTu::close() {
    // Only this way out restores the mode, so shopStateTemp must already hold the one to return
    // to.
    Loading::shopState = Loading::shopStateTemp;
    leave();
}

void ShipTu::CallBack(engine::Ref* item) {
    // A blocking request runs.
    if (MyMap::isAntouch) return;
    Setting::playEffect("click.caf", false);
    if (static_cast<engine::Node*>(item)->getTag() == kTagClose) close();
}

void ShipTu::CallBack_M(engine::Ref* item) {
    if (MyMap::isAntouch || static_cast<engine::Node*>(item)->getTag() != kButtonOk) return;
    MyMap* map = MyMap::instance;
    // No test of Message::state here: the locked-area offer is the one dialog the listener opens
    // in this mode.
    if (mode == kModeAreas) {
        engine::RefPtr<ShipTu> self(this);
        leave();
        if (!map) return;
        map->closeSubLayer();
        // Set before the shop is made, because its constructor builds the tab of this mode.
        Loading::shopState = kShopExpansionTab;
        auto* shop = new ShopShip();
        map->addChild(shop, 0, kShopExpansionTab);
        shop->release(); // the map holds it
        return;
    }
    if (Message::state != kDialogConfirm) return;
    const char* path = mode == kModeCourierPaints ? path_drawship : path_drawdock;
    const int kind = mode == kModeCourierPaints ? 202 : 209;
    // The two choices above treat any other mode as a dock, so a stray one is stopped here, before
    // anything is closed or queued.
    if (mode != kModeCourierPaints && mode != kModeDockPaints) return;
    engine::RefPtr<ShipTu> self(this);
    leave();
    if (map) map->closeSubLayer();
    // Sent even without a map, as addUrl is static; the row tap has already left the chosen ids in
    // Lib::select0 and select1.
    MyMap::addUrl(path, kind, kBlocking);
}
