// The friends panel's frame, its list views and its head-picture chooser.
#include "lists/myFriend.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "lists/MyItemListener3.h"
#include "lists/wexItem.h"
#include "map/MySprite.h"
#include "widgets/QvCxList.h"

using engine::Vec2;

myFriend* myFriend::instance = nullptr;

namespace {

// Shared by every build of every view; lives as long as the process.
MyItemListener3 friendItemListener;

constexpr int kTagClose = 127;

// Layout of the chooser, in design units.
const Vec2 kCloseButton(236, -13);
const engine::Size kListSize(244, 172);
const Vec2 kListCorner(5, 20);
constexpr int kFirstX = 0;
constexpr int kGapX = 10;
constexpr int kGapY = 10;

} // namespace

myFriend::myFriend() {
    init();
    instance = this;
    addItem();
    // Registered as it enters the stage, before its menu and list.
    setTouchEnabled(true);
}

myFriend::~myFriend() {
    if (menuOwner_) menuOwner_->release();
    if (instance == this) instance = nullptr;
}

void myFriend::addItem() {
    if (Lib::state == kViewHeadChooser)
        buildHeadChooser();
    else
        buildList();
}

void myFriend::showView(int view) {
    Lib::state = view;
    removeChildByTag(kTagList);
    buildList();
}

void myFriend::delFriend() { showView(kViewFriends); }
void myFriend::addRecommend() { showView(kViewRecommend); }
void myFriend::addMsgFriend() { showView(kViewRequests); }
void myFriend::addFindFriend() { showView(kViewSearch); }
void myFriend::addBig() { showView(kViewBag); }
void myFriend::addDuanxin() { showView(kViewMailbox); }

void myFriend::buildList() {
    struct View {
        int view;
        const Json::Value* doc;
    };
    static const View kViews[] = {
        {kViewFriends, &Lib::jsonFriend},
        {kViewRecommend, &Lib::jsonRecommend},
        {kViewRequests, &Lib::jsonMSGFriend},
        {kViewSearch, &Lib::jsonFindfriend},
        {kViewBag, &Lib::jsonBig},
        {kViewMailbox, &Lib::jsonMessage},
    };
    const Json::Value* doc = nullptr;
    for (const View& v : kViews)
        if (v.view == Lib::state) doc = v.doc;
    rowCount = doc ? Lib::jsonSize(*doc) : 0;
    const engine::Size size(Lib::padXy(kListSize.width), Lib::padXy(kListSize.height));
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0), size);
    for (int i = 0; i < rowCount; ++i) {
        // The list takes this reference over.
        auto* row = new wexItem();
        row->initWith(Lib::state, i, 0, 0);
        list->addChild2(row, Vec2(0, 0), 1, Lib::padXy(kGapX), Lib::padXy(kGapY));
    }
    list->unregisterItemClickListener();
    list->registerItemClickListener(&friendItemListener, this);
    addChild(list, 0, kTagList);
}

// Every touch that gets past the buttons and the list stops here.
bool myFriend::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void myFriend::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
}

void myFriend::close() {
    engine::RefPtr<myFriend> self(this);
    // Leaving the stage ends the touch registration.
    removeFromParentAndCleanup(true);
    if (menuOwner_) {
        menuOwner_->release();
        menuOwner_ = nullptr;
    }
}

void myFriend::CallBack(engine::Ref* item) {
    Setting::playEffect("click.caf", false);
    if (static_cast<engine::Node*>(item)->getTag() == kTagClose) close();
}

void myFriend::CallBack_M(engine::Ref*) {}

void myFriend::buildHeadChooser() {
    Lib::addBantou(this);
    engine::Sprite* back = MySprite::createSpr("ui_tanchu0.png");
    if (!back) back = engine::Sprite::create();
    const engine::Size win = Lib::getWinSize();
    back->setAnchorPoint(Vec2(0.5f, 0.5f));
    back->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(back, 0);
    back->setScale(0.7f);
    back->runAction(
        engine::Spawn::create(engine::EaseIn::create(engine::ScaleTo::create(0.2f, 1.0f), 0.1f),
                              engine::FadeIn::create(0.2f)));

    if (menuOwner_) menuOwner_->release();
    // Held by the panel while its menu can call it.
    menuOwner_ = new Lib();
    const float backHeight = back->getContentSize().height;
    menuOwner_->addMenu({"ui-anniu7.png"},
                        {Vec2(Lib::padXy(kCloseButton.x), Lib::padXy(kCloseButton.y))}, 1,
                        {kTagClose}, back, this, backHeight, kTagMenu, 0);

    Lib::jsonHead = Json::Value(Json::arrayValue);
    for (int i = 0; i < Lib::HeadNum; ++i) {
        Json::Value head(Json::objectValue);
        head["headId"] = "ui-touxiang" + Lib::getStr(i) + ".png";
        Lib::jsonHead.append(head);
    }

    const engine::Size listSize(Lib::padXy(kListSize.width), Lib::padXy(kListSize.height));
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0), listSize);
    const int gapX = Lib::padXy(kGapX);
    const int gapY = Lib::padXy(kGapY);
    // Columns of two that scroll sideways: an even element opens a column.
    const float y0 = listSize.height / 2 - 10 + gapY / 2;
    for (int i = 0; i < Lib::jsonSize(Lib::jsonHead); ++i) {
        // The list takes this reference over.
        auto* row = new wexItem();
        row->initWith(kViewHeadChooser, i, 0, 0);
        if (i % 2 == 0)
            list->addChild2(row, Vec2(Lib::padXy(kFirstX), y0), 1, gapX, gapY);
        else
            list->addChild2(row, Vec2(0, y0), 0, gapX, gapY);
    }
    list->setPosition(Vec2(Lib::padXy(kListCorner.x), Lib::padXy(kListCorner.y)));
    list->unregisterItemClickListener();
    list->registerItemClickListener(&friendItemListener, this);
    back->addChild(list);

    for (engine::Node* row : list->getContentLayer()->getChildren())
        for (engine::Node* child : row->getChildren())
            child->runAction(engine::FadeIn::create(0.4f));
}
