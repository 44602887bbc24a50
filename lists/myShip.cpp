// The courier, ranking and activity panel: construction by mode, the courier
// views with their tabs and listing rule, row taps by mode, and the courier
// and sale dialogs with their requests.
#include "lists/myShip.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "lists/MyItemListener2.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <string>
#include <vector>

using engine::Vec2;

myShip* myShip::instance = nullptr;
// The last courier tapped: its place among the free entries when picking for a route, otherwise
// its index in Lib::jsonIship.
int myShip::touchItem = 0;
int myShip::tempbuman1 = 0;
int myShip::tempbuman2 = 0;

namespace {

MyItemListener2 shipItemListener;

// The courier list, in design units.
constexpr float kCourierListWidth = 404, kCourierListHeight = 246, kListX = 19, kListY = 26;
constexpr float kGap = 10;

// One tab button: shown is its picture while its mode is the lit one, other its picture the rest
// of the time; x is in design units.
struct Tab {
    int tag;
    int mode;
    const char* shown;
    const char* other;
    float x;
};
// The tags must match the cases in CallBack, which turn them back into modes.
const Tab kTabs[] = {
    {37, myShip::kModeCouriers, "ui-anniu0_0.png", "ui-anniu0_1.png", 147},
    {38, myShip::kModeFree, "ui-anniu1_0.png", "ui-anniu1_1.png", 203},
    {39, myShip::kModeOnRoute, "ui-anniu2_0.png", "ui-anniu2_1.png", 260},
};
constexpr float kTabY = 274;
constexpr float kCloseX = 412, kCloseY = -10;

// In these modes a tap on a row chooses a courier and closes the panel instead of opening the
// courier dialog.
bool isPickMode(int mode) {
    return mode == myShip::kModePickForRoute || mode == myShip::kModeExperienceItem;
}

// The state filter of a courier mode: -1 lists every state.
int stateShown(int mode) {
    switch (mode) {
    case myShip::kModeFree:
    case myShip::kModePickForRoute: return 0;
    case myShip::kModeOnRoute: return 1;
    default: return -1;
    }
}

std::string text(int row) { return msgText[row][Lib::langue]; }

// The sale question with the name and price put in as plain text: the name
// comes from the server and is never read as a format.
std::string saleQuestion(const std::string& name, int price) {
    std::string question = text(67);
    const std::string::size_type s = question.find("%s");
    if (s != std::string::npos) question.replace(s, 2, name);
    // The search for the price starts behind the inserted name, so a "%d" inside a name stays
    // untouched. With "Sell %s for %d?" and the name "A%d", s is 5 and the search starts at 8,
    // past the name's own "%d" at 6. The table's text must therefore have %s before %d; a missing
    // placeholder is simply left out.
    const std::string::size_type d =
        question.find("%d", s == std::string::npos ? 0 : s + name.size());
    if (d != std::string::npos) question.replace(d, 2, std::to_string(price));
    return question;
}

} // namespace

// addItem reads Loading::shopState, so an opener has to set the mode before it constructs the
// panel.
myShip::myShip() {
    init();
    instance = this;
    addItem();
    registerTouch();
}

myShip::~myShip() {
    // An older panel that ends after a newer one was constructed must not clear the newer one's
    // entry.
    if (instance == this) instance = nullptr;
    if (menuOwner_) menuOwner_->release();
}

// Wants an object of at least eight members in which exp and state both hold a value; with seven
// members an entry is dropped even if those two are there.
bool myShip::isListed(const Json::Value& entry) {
    if (!entry.isObject() || entry.size() < 8) return false;
    return !Lib::jsonMember(entry, "exp").isNull() && !Lib::jsonMember(entry, "state").isNull();
}

// Claims each touch; as the delegate is registered as swallowing, delegates of lower precedence do
// not get it.
bool myShip::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void myShip::registerTouch() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
    registered_ = true;
}

// Runs twice on a normal close, once from onExit during the removal and once from close() itself;
// registered_ turns the second run into a no-op.
void myShip::deletTouch() {
    if (!registered_) return;
    registered_ = false;
    // The registration may hold the last reference.
    engine::RefPtr<myShip> self(this);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

// Gives up the touches also when the panel leaves the stage without close(), for example together
// with its parent.
void myShip::onExit() {
    deletTouch();
    myCCLayer::onExit();
}

void myShip::close() {
    // Removal and deletTouch can each drop a reference, and menuOwner_ is still used after both.
    engine::RefPtr<myShip> self(this);
    // Late answers leave a closed panel alone.
    if (instance == this) instance = nullptr;
    upgradeDialog = nullptr;
    removeFromParentAndCleanup(true);
    deletTouch();
    if (menuOwner_) menuOwner_->release();
    // Nulled so that the destructor does not release it a second time.
    menuOwner_ = nullptr;
}

// Rebuilds the contents inside the same panel, so its touch registration and instance stay. The
// mode must be stored first, because addItem takes it from Loading::shopState.
void myShip::showMode(int mode) {
    Loading::shopState = mode;
    upgradeDialog = nullptr;
    removeAllChildrenWithCleanup(true);
    addItem();
}

void myShip::addShip() { showMode(kModeCouriers); }

void myShip::addItem() {
    // True means the view has been dealt with there, and none of the courier frame below is built.
    if (addRankingView()) return;
    const int mode = Loading::shopState;
    Lib::addBantou(this);

    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("back0.png");
    // Everything else hangs on the frame, so an empty sprite stands in for a missing picture; a
    // missing title or stone is just left out.
    if (!frame) frame = engine::Sprite::create();
    const engine::Size win = Lib::getWinSize();
    frame->setPosition(Lib::ccpGl(Vec2(win.width / 2, win.height / 2)));
    addChild(frame, 0);
    frame->setScale(0.7f);
    frame->runAction(
        engine::Spawn::create(engine::EaseIn::create(engine::ScaleTo::create(0.2f, 1.0f), 0.1f),
                              engine::FadeIn::create(0.2f)));
    // The content size ignores the scale, so the layout is worked out for full size although the
    // frame starts at 0.7.
    const engine::Size frameSize = frame->getContentSize();

    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("biaoti_wodechuan.png")) {
        title->setPosition(
            Lib::ccpNode2(frameSize.height, Vec2(Lib::padXy(216.0f), Lib::padXy(20.0f))));
        frame->addChild(title);
    }

    if (engine::Sprite* stone = engine::Sprite::create("wupin_shengjishi.png")) {
        stone->setPosition(Vec2(0.46f * frameSize.width, 0.85f * frameSize.height));
        frame->addChild(stone);
        const engine::Size icon = stone->getContentSize();
        // Sign and count are placed in widths of the stone's icon: for one 40 wide they start at x
        // 44 and 60. The count is read once, so a change of Lib::ustone shows only after the next
        // build.
        if (engine::Sprite* times = engine::Sprite::create("x-hao.png")) {
            times->setAnchorPoint(Vec2(0, 1));
            times->setPosition(Vec2(1.1f * icon.width, 0.5f * icon.height));
            stone->addChild(times);
        }
        engine::LabelTTF* count =
            engine::LabelTTF::create(Lib::getStr(Lib::ustone), "Arial", Lib::padXy(12.0f));
        count->setColor(Lib::colorHei);
        count->setAnchorPoint(Vec2(0, 1));
        count->setPosition(Vec2(1.5f * icon.width, 0.65f * icon.height));
        stone->addChild(count);
    }

    if (menuOwner_) menuOwner_->release();
    // Held by the panel while its menu can call it.
    menuOwner_ = new Lib();
    // The three vectors run in parallel, one index per button, and must grow together: one entry
    // in the pick modes, four with the tabs.
    std::vector<std::string> pictures{"ui-anniu7.png"};
    std::vector<Vec2> positions{Vec2(Lib::padXy(kCloseX), Lib::padXy(kCloseY))};
    std::vector<int> tags{kTagClose};
    // A tab would overwrite Loading::shopState through showMode and so lose what the pick was for.
    if (!isPickMode(mode)) {
        // Any mode but the two tabs shows the first tab as current.
        const int lit = mode == kModeFree || mode == kModeOnRoute ? mode : kModeCouriers;
        for (const Tab& tab : kTabs) {
            pictures.push_back(tab.mode == lit ? tab.shown : tab.other);
            positions.push_back(Vec2(Lib::padXy(tab.x), Lib::padXy(kTabY)));
            tags.push_back(tab.tag);
        }
    }
    menuOwner_->addMenu(pictures, positions, static_cast<int>(pictures.size()), tags, frame, this,
                        frameSize.height, kTagMenu, 0);

    const engine::Size listSize(Lib::padXy(kCourierListWidth), Lib::padXy(kCourierListHeight));
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0), listSize);
    list->setPosition(Vec2(Lib::padXy(kListX), Lib::padXy(kListY)));
    frame->addChild(list, 0, kTagList);
    list->unregisterItemClickListener();
    list->registerItemClickListener(&shipItemListener, this);
    addCourierRows(list);
    wexItem::fadeInRows(list);
}

void myShip::addCourierRows(engine::Node* listNode) {
    // The cast is unchecked: the caller must pass a QvCxList.
    auto* list = static_cast<QvCxControl::QvCxList*>(listNode);
    const int mode = Loading::shopState;
    const int state = stateShown(mode);
    rowCount = 0;
    const int gap = Lib::padXy(static_cast<int>(kGap));
    // A row is given its index in Lib::jsonIship, not its place on screen. With states 0, 1, 0 in
    // kModeFree the rows get 0 and 2, and rowCount ends at 2.
    for (int i = 0; i < Lib::jsonSize(Lib::jsonIship); ++i) {
        const Json::Value& entry = Lib::jsonElement(Lib::jsonIship, i);
        if (!isListed(entry)) continue;
        if (state >= 0 && Lib::jsonInt(entry, "state") != state) continue;
        // The list takes this reference over.
        auto* row = new wexItem();
        row->initWith(mode, i, Lib::padXy(static_cast<int>(kListX)),
                      Lib::padXy(static_cast<int>(kListY)));
        list->addChild2(row, Vec2(0, 20), 1, gap, gap);
        ++rowCount;
    }
}

void myShip::CallBack(engine::Ref* item) {
    const int tag = static_cast<engine::Node*>(item)->getTag();
    // Rankings and activities have buttons of their own, so their tags must not reach the courier
    // cases below.
    if (isRankingView(Loading::shopState) || Loading::shopState == kModeActivities) {
        rankingButton(tag);
        return;
    }
    Setting::playEffect("click.caf", false);
    switch (tag) {
    case kTagClose: close(); break;
    case 37: showMode(kModeCouriers); break;
    case 38: showMode(kModeFree); break;
    case 39: showMode(kModeOnRoute); break;
    default: break;
    }
}

void myShip::CallBack_M(engine::Ref* item) {
    const int tag = static_cast<engine::Node*>(item)->getTag();
    // playerAnswer gets the tag first; only what it declines is matched against the courier
    // dialogs by Message::state.
    if (playerAnswer(tag)) return;
    switch (Message::state) {
    case kDialogCourier:
        if (tag == 98) upgradeChosen();
        if (tag == 99) saleChosen();
        break;
    case kDialogSale:
        if (tag == 113) saleConfirmed();
        break;
    default: break;
    }
}

// --- Row taps ---

void myShip::tapCourier(int entry, int position) {
    if (MyMap::isAntouch) return;
    switch (Loading::shopState) {
    case kModeCouriers:
    case kModeFree:
    case kModeOnRoute: openCourierDialog(entry); break;
    case kModePickForRoute:
        // Stored as a place, not an index; the return below keeps the last line of the method from
        // overwriting it with the entry.
        touchItem = freePlaceOf(entry);
        pickForRoute(touchItem);
        return;
    case kModeExperienceItem: giveExperienceItem(entry); break;
    default: return;
    }
    // touchItem is static, so this touches no member of the panel that giveExperienceItem may just
    // have ended.
    touchItem = entry;
}

int myShip::freePlaceOf(int entry) {
    // The route panel counts every free entry, listed or not: an unlisted
    // one before the row would shift the row's place onto another courier.
    int place = 0;
    // With states 0, 1, 0, 0 the entry 3 has the free entries 0 and 2 before it, which gives place
    // 2.
    for (int i = 0; i < entry && i < Lib::jsonSize(Lib::jsonIship); ++i)
        if (Lib::jsonInt(Lib::jsonElement(Lib::jsonIship, i), "state") == 0) ++place;
    return place;
}

void myShip::openCourierDialog(int entry) {
    const Json::Value& courier = Lib::jsonElement(Lib::jsonIship, entry);
    // The dialog's answers find the courier again through this index, in upgradeChosen and
    // saleChosen.
    Lib::jsonIndex = entry;
    Lib::select0 = Lib::jsonInt(courier, "id");
    // objId 3 with drawId 2 gives "ship3_2.png".
    Lib::str_png = "ship" + Lib::getStr(Lib::jsonInt(courier, "objId")) + "_" +
                   Lib::getStr(Lib::jsonInt(courier, "drawId")) + ".png";
    Lib::addMessage("", this, kDialogCourier);
}

void myShip::pickForRoute(int position) {
    // Here shipJsonIndex is a place among the free couriers, while giveExperienceItem stores an
    // index into the whole list.
    Lib::shipJsonIndex = position;
    close();
    if (!MyMap::instance) return;
    MyMap::instance->closeSubLayer();
    MyMap::instance->addSubLayer(128);
}

void myShip::giveExperienceItem(int entry) {
    Lib::shipJsonIndex = entry;
    close();
    Lib::state = 219;
    // The non-const operator[] below would add elements for an index past the end, and a negative
    // one would wrap to a huge index.
    if (entry < 0 || entry >= Lib::jsonSize(Lib::jsonIship)) return;
    Json::Value& courier = Lib::jsonIship[static_cast<Json::ArrayIndex>(entry)];
    if (!courier.isObject()) return;
    // Put back by the answer when the server refuses the item.
    const int before = Lib::jsonInt(courier, "exp_ship");
    Lib::expGongshi(Lib::jsonInt(courier, "lv"));
    // The full value is shown before the server answers: with 30 of 100, the entry now reads 100
    // and the 30 travels with the request. expGongshi has to run first, since exp_MaxShip depends
    // on the courier's level.
    courier["exp_ship"] = Lib::exp_MaxShip;
    MyMap::addUrl(path_usestuff, 221, 1, Lib::jsonInt(courier, "id"), before);
}

// --- Dialog answers ---

void myShip::upgradeChosen() {
    const Json::Value& courier = Lib::jsonElement(Lib::jsonIship, Lib::jsonIndex);
    const int lv = Lib::jsonInt(courier, "lv");
    Lib::expGongshi(lv);
    // A courier level with the player may still go on: at lv 5 a player of Lv 5 passes and one of
    // Lv 4 gets the notice.
    if (lv > Lib::Lv) {
        Lib::addMessage(text(106), this, kDialogNotice);
    } else if (Lib::jsonInt(courier, "exp_ship") >= Lib::exp_MaxShip &&
               Lib::ustone >= Lib::ustone_max) {
        MyMap::addUrl(path_upgradeship, 205, 1);
    } else {
        savaData();
    }
}

void myShip::saleChosen() {
    const Json::Value& courier = Lib::jsonElement(Lib::jsonIship, Lib::jsonIndex);
    // Only a courier in state 0 can be sold. The state is read when the button is pressed, so a
    // change since the dialog opened counts.
    if (Lib::jsonInt(courier, "state") != 0) {
        Lib::addMessage(text(66), this, kDialogNotice);
        return;
    }
    Lib::addMessage(saleQuestion(Lib::jsonText(courier, "shipname"), Lib::sliverSaleShip), this,
                    kDialogSale);
}

void myShip::saleConfirmed() {
    close();
    MyMap::addUrl(path_sellship, 206, 1);
}
