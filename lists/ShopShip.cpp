// The shop panel: frame, tab buttons, the list of the tab on show, close.
#include "lists/ShopShip.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "lists/MyItemListener.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "widgets/QvCxList.h"

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Shows the shop tab named by Loading::shopState: addItem looks the mode up in kTabs, fetches its
// cards through wexItem and builds frame, buttons and list around them. A tab tap writes the new
// mode, drops the children and runs addItem again, so one object and one touch registration serve
// all the tabs. Card taps go to the shared listener with the panel as owner. While the map's
// isBuyBuild is set the tab buttons are left out, and the close button clears that flag.
MyItemListener shopItemListener;

// Ties a button's tag to the mode it opens; addItem draws the buttons from the same rows that
// CallBack searches, so a new tab needs only a row here.
struct Tab {
    int tag;
    int kind;
    const char* picture; // the "_1" picture; the tab on show uses "_0"
    float x;
    bool grid; // two cards high
};
// The first entry is also the one lit for a mode outside the table, so reordering changes that
// fallback.
const Tab kTabs[] = {
    {18, 139, "ui-anniu4_1.png", 40, false},  {19, 140, "ui-anniu5_1.png", 94, false},
    {23, 210, "ui-anniu19_1.png", 148, true}, {24, 211, "ui-anniu7_1.png", 202, false},
    {27, 198, "ui-anniu6_1.png", 256, true},  {25, 165, "ui-anniu8_1.png", 310, false},
    {26, 199, "ui-anniu20_1.png", 364, true},
};
constexpr float kTabY = 274;
constexpr float kCloseX = 412;
constexpr float kCloseY = -10;       // raw
constexpr float kCloseYBuyBuild = 8; // raw

// The list, in design units.
constexpr float kListWidth = 414, kListHeight = 246, kListX = 19, kListY = 26, kGap = 10;

// Null for a mode that is no tab; addItem then asks for the cards of kind 0 and lays them out one
// to a column.
const Tab* tabOfKind(int kind) {
    for (const Tab& tab : kTabs)
        if (tab.kind == kind) return &tab;
    return nullptr;
}

// Swaps the last six characters, so a name must end in "_1.png": "ui-anniu4_1.png" keeps its first
// nine and becomes "ui-anniu4_0.png".
std::string shownPicture(const char* picture) {
    std::string name = picture;
    return name.replace(name.size() - 6, 6, "_0.png");
}

bool buyingBuilding() { return MyMap::instance && MyMap::instance->isBuyBuild; }

} // namespace

ShopShip::ShopShip() {
    init();
    addItem();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
    registered_ = true;
}

ShopShip::~ShopShip() {
    // Null after removeAll; a shop that went away with its parent still has its owner to release
    // here.
    if (menuOwner_) menuOwner_->release();
}

bool ShopShip::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void ShopShip::stopTouches() {
    if (!registered_) return;
    // removeAll and onExit both come here; clearing the flag first makes the later call do
    // nothing.
    registered_ = false;
    // The registration may hold the last reference.
    engine::RefPtr<ShopShip> self(this);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void ShopShip::onExit() {
    stopTouches();
    myCCLayer::onExit();
}

void ShopShip::removeAll() {
    // The parent may hold the last other reference, and the members are still needed after the
    // removal.
    engine::RefPtr<ShopShip> self(this);
    removeFromParentAndCleanup(true);
    if (menuOwner_) menuOwner_->release();
    menuOwner_ = nullptr;
    stopTouches();
}

void ShopShip::addItem() {
    Lib::addBantou(this);

    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("back0.png");
    if (!frame) frame = engine::Sprite::create();
    const engine::Size win = Lib::getWinSize();
    frame->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(frame, 0);
    // The frame grows from 70 percent to full size in 0.2 seconds, again at each tab change, since
    // the frame is rebuilt.
    frame->setScale(0.7f);
    frame->runAction(
        engine::Spawn::create(engine::EaseIn::create(engine::ScaleTo::create(0.2f, 1.0f), 0.1f),
                              engine::FadeIn::create(0.2f)));
    // The content size ignores the scale, so what is placed by it fits the frame at full size even
    // while it grows.
    const float frameHeight = frame->getContentSize().height;

    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("biaoti_shangdian.png")) {
        title->setPosition(Lib::ccpNode2(frameHeight, Vec2(Lib::padXy(213.0f), Lib::padXy(20.0f))));
        frame->addChild(title);
    }

    const Tab* shown = tabOfKind(Loading::shopState);
    const Json::Value& cards = wexItem::arrayOfKind(shown ? shown->kind : 0);

    if (menuOwner_) menuOwner_->release();
    // Held by the panel while its menu can call it.
    menuOwner_ = new Lib();
    if (buyingBuilding()) {
        // A free plot opened the buildings tab: no other tab to change to.
        menuOwner_->addMenu({"ui-anniu7.png"}, {Vec2(Lib::padXy(kCloseX), kCloseYBuyBuild)}, 1,
                            {kTagClose}, frame, this, frameHeight, kTagMenu, 0);
    } else {
        // The three vectors run in step, one entry per button: the close button first, then seven
        // tabs, eight in all.
        std::vector<std::string> pictures{"ui-anniu7.png"};
        std::vector<Vec2> positions{Vec2(Lib::padXy(kCloseX), kCloseY)};
        std::vector<int> tags{kTagClose};
        // Any other mode shows the couriers tab's pictures.
        const Tab* lit = shown ? shown : &kTabs[0];
        for (const Tab& tab : kTabs) {
            // Compared by address, as lit points into kTabs; looping over copies would light no
            // tab.
            pictures.push_back(&tab == lit ? shownPicture(tab.picture) : tab.picture);
            positions.push_back(Vec2(Lib::padXy(tab.x), Lib::padXy(kTabY)));
            tags.push_back(tab.tag);
        }
        menuOwner_->addMenu(pictures, positions, static_cast<int>(pictures.size()), tags, frame,
                            this, frameHeight, kTagMenu, 0);
    }

    const float gap = Lib::padXy(kGap);
    // One gap comes off the width: 414 - 10 leaves 404 design units.
    const engine::Size listSize(Lib::padXy(kListWidth - kGap), Lib::padXy(kListHeight));
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0), listSize);
    const bool grid = shown && shown->grid;
    for (int i = 0; i < Lib::jsonSize(cards); ++i) {
        // The list takes this reference over.
        auto* row = new wexItem();
        if (grid) {
            // Columns two cards high: an even element opens a column.
            row->initWith(Loading::shopState, i, 0, 0);
            // Five cards give the flags 1, 0, 1, 0, 1: three columns, the last with a single card.
            list->addChild2(row, Vec2(0, listSize.height / 2 + gap / 2), i % 2 == 0 ? 1 : 0,
                            static_cast<int>(gap), static_cast<int>(gap));
        } else {
            row->initWith(Loading::shopState, i, Lib::padXy(kListX), Lib::padXy(kListY));
            // The constant 1 gives each card a column of its own.
            list->addChild2(row, Vec2(0, 20), 1, static_cast<int>(gap), static_cast<int>(gap));
        }
    }
    list->setPosition(Vec2(Lib::padXy(kListX), Lib::padXy(kListY)));
    list->unregisterItemClickListener();
    list->registerItemClickListener(&shopItemListener, this);
    frame->addChild(list, 1, kTagList);

    wexItem::fadeInRows(list);
}

void ShopShip::CallBack(engine::Ref* item) {
    // A blocking request runs.
    if (MyMap::isAntouch) return;
    Setting::playEffect("click.caf", false);
    const int tag = static_cast<engine::Node*>(item)->getTag();
    if (tag == kTagClose) {
        // removeBantou below still takes this panel, which removeAll may have cut from its last
        // other holder.
        engine::RefPtr<ShopShip> self(this);
        removeAll();
        // Closing gives up a building waiting for its plot, so the next shop shows its tabs again.
        if (MyMap::instance) MyMap::instance->isBuyBuild = false;
        Lib::removeBantou(this);
        return;
    }
    for (const Tab& tab : kTabs) {
        if (tab.tag != tag) continue;
        Loading::shopState = tab.kind;
        // This can destroy the tapped button, so the tag was read beforehand and item is not
        // touched again.
        removeAllChildrenWithCleanup(true);
        addItem();
        return;
    }
}
