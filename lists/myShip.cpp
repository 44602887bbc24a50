// The courier, ranking and activity panel: its lists by mode and the upgrade
// dialog's state.
#include "lists/myShip.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "lists/wexItem.h"
#include "net/Loading.h"
#include "widgets/QvCxList.h"

myShip* myShip::instance = nullptr;
int myShip::tempbuman1 = 0;
int myShip::tempbuman2 = 0;
int myShip::touchItem = 0;

namespace {

const engine::Size kListSize(440, 200);

// The rows each mode lists.
const Json::Value& documentOf(int mode) {
    struct Ranking {
        int mode;
        const Json::Value* doc;
    };
    static const Ranking kRankings[] = {
        {234, &Lib::jsonTopIncome},   {235, &Lib::jsonTopGlod},     {236, &Lib::jsonTopSliver},
        {237, &Lib::jsonTopLv},       {238, &Lib::jsonTopIncome_f}, {239, &Lib::jsonTopGlod_f},
        {240, &Lib::jsonTopSliver_f}, {241, &Lib::jsonTopLv_f},
    };
    for (const Ranking& ranking : kRankings)
        if (ranking.mode == mode) return *ranking.doc;
    if (mode == 242) return Lib::jsonMember(Lib::jsonTopJiang, "top");
    if (mode == myShip::kModeActivities) return Lib::jsonHuodong;
    return Lib::jsonIship;
}

} // namespace

myShip::myShip() {
    init();
    instance = this;
    addItem();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
    registered_ = true;
}

myShip::~myShip() {
    if (instance == this) instance = nullptr;
    if (menuOwner_) menuOwner_->release();
}

bool myShip::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void myShip::deletTouch() {
    if (!registered_) return;
    registered_ = false;
    // The registration may hold the last reference.
    engine::RefPtr<myShip> self(this);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void myShip::onExit() {
    deletTouch();
    myCCLayer::onExit();
}

void myShip::close() {
    engine::RefPtr<myShip> self(this);
    // Late answers leave a closed panel alone.
    if (instance == this) instance = nullptr;
    removeFromParentAndCleanup(true);
    deletTouch();
    if (menuOwner_) menuOwner_->release();
    menuOwner_ = nullptr;
}

void myShip::showMode(int mode) {
    Loading::shopState = mode;
    removeAllChildrenWithCleanup(true);
    addItem();
}

void myShip::addShip() { showMode(kModeCouriers); }

void myShip::CallBack(engine::Ref* item) {
    const int tag = static_cast<engine::Node*>(item)->getTag();
    if (isRankingView(Loading::shopState) || Loading::shopState == kModeActivities)
        rankingButton(tag);
}

void myShip::CallBack_M(engine::Ref* item) {
    const int tag = static_cast<engine::Node*>(item)->getTag();
    if (playerAnswer(tag)) return;
}

void myShip::addItem() {
    if (addRankingView()) return;
    const Json::Value& rows = documentOf(Loading::shopState);
    const engine::Size size(Lib::padXy(kListSize.width), Lib::padXy(kListSize.height));
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0), size);
    rowCount = Lib::jsonSize(rows);
    for (int i = 0; i < rowCount; ++i) {
        // The list takes this reference over.
        auto* row = new wexItem();
        row->initWith(Loading::shopState, i, 0, 0);
        list->addChild2(row, engine::Vec2(0, 0), 1, Lib::padXy(10), Lib::padXy(10));
    }
    addChild(list, 0, kTagList);
}

void myShip::savaData() {
    removeChildByTag(kTagUpgradeDialog);
    engine::Node* dialog = engine::Node::create();
    addChild(dialog, 0, kTagUpgradeDialog);
    Lib::isToshengji = true;
    Setting::isGouXuan =
        engine::UserDefault::getInstance()->getBoolForKey(Lib::myUid + "isGouXuan", false);
}
