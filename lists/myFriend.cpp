// The friends panel's frame: each view's background, buttons, title and list
// as one table, the view switchers, closing, and the dispatch of buttons,
// dialog answers and row taps to the views' own files.
#include "lists/myFriend.h"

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
#include "lists/MyItemListener3.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "map/MySprite.h"
#include "widgets/CursorTextField.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <vector>

using engine::Vec2;

myFriend* myFriend::instance = nullptr;
std::string myFriend::searchText;

namespace {

// Shared by every build of every view; lives as long as the process.
MyItemListener3 friendItemListener;

constexpr int kTextChooseFriend = 86;
constexpr int kTextBagEmpty = 128;
constexpr int kTextNobodyFound = 118;

struct ViewButton {
    const char* picture;
    int tag;
    float x, y; // design units from the background's top-left corner
};

enum class Title { None, FriendFrame, BagFrame, MailPicture };

struct ListLayout {
    float width, height;
    float x, y; // bottom-left corner, from the background's bottom-left
    int firstX, gapX, gapY;
};

constexpr ListLayout kWideList{414, 246, 19, 41, 0, 10, 3};
constexpr ListLayout kMailList{244, 200, 5, 20, 15, 30, 40};
constexpr ListLayout kHeadList{244, 172, 5, 20, 0, 10, 10};

struct View {
    int view;
    const char* background;
    ViewButton buttons[4];
    int buttonCount;
    bool searchBox;
    bool chooserText;
    Title title;
    ListLayout list;
};

constexpr ViewButton kCloseWide{"ui-anniu7.png", myFriend::kTagClose, 412, -10};
constexpr ViewButton kCloseNarrow{"ui-anniu7.png", myFriend::kTagClose, 236, -13};

// The four friend views: the search box and the three tabs, whose "_0"
// picture lights the tab of the view shown.
constexpr View friendView(int view, const char* friends, const char* recommend,
                          const char* requests) {
    return {
        view,
        "back0.png",
        {kCloseWide, {friends, 29, 147, 274}, {recommend, 30, 203, 274}, {requests, 32, 260, 274}},
        4,
        true,
        false,
        Title::FriendFrame,
        kWideList};
}

// The views of the wide frame with its close button only.
constexpr View closeOnlyView(int view, bool chooserText, Title title) {
    return {view, "back0.png", {kCloseWide}, 1, false, chooserText, title, kWideList};
}

const View kViews[] = {
    friendView(myFriend::kViewFriends, "ui-anniu9_0.png", "ui-anniu11_1.png", "ui-anniu10_1.png"),
    friendView(myFriend::kViewRecommend, "ui-anniu9_1.png", "ui-anniu11_0.png", "ui-anniu10_1.png"),
    friendView(myFriend::kViewRequests, "ui-anniu9_1.png", "ui-anniu11_1.png", "ui-anniu10_0.png"),
    friendView(myFriend::kViewSearch, "ui-anniu9_1.png", "ui-anniu11_1.png", "ui-anniu10_1.png"),
    closeOnlyView(myFriend::kViewRouteFriend, true, Title::FriendFrame),
    closeOnlyView(myFriend::kViewRecipient, true, Title::FriendFrame),
    closeOnlyView(myFriend::kViewBag, false, Title::BagFrame),
    {myFriend::kViewMailbox,
     "ui_tanchu0.png",
     {kCloseNarrow, {"ui-anniu24.png", 62, 97, 141}},
     2,
     false,
     false,
     Title::MailPicture,
     kMailList},
    {myFriend::kViewHeadChooser,
     "ui_tanchu0.png",
     {kCloseNarrow},
     1,
     false,
     false,
     Title::None,
     kHeadList},
};

// A view nobody opens (171, 172 or a stray number) shows the friends' frame
// with its close button only, so it can always be left.
const View kFallback = closeOnlyView(0, false, Title::FriendFrame);

const View& viewOf(int view) {
    for (const View& v : kViews)
        if (v.view == view) return v;
    return kFallback;
}

Vec2 doubled(float x, float y) { return Vec2(Lib::padXy(x), Lib::padXy(y)); }

std::string text(int index) { return msgText[index][Lib::langue]; }

} // namespace

myFriend::myFriend() {
    init();
    instance = this;
    spare = 0;
    addItem();
    // Registered as it enters the stage, before its menu and list.
    setTouchEnabled(true);
}

myFriend::~myFriend() {
    if (menuOwner_) menuOwner_->release();
    if (instance == this) instance = nullptr;
}

void myFriend::addItem() {
    // The field of the build before goes with it.
    Lib::txtFiel_friend = nullptr;
    engine::Node* back = buildFrame();
    buildList(back);
}

void myFriend::showView(int view) {
    Lib::state = view;
    removeAllChildrenWithCleanup(true);
    addItem();
}

void myFriend::delFriend() { showView(kViewFriends); }
void myFriend::addRecommend() { showView(kViewRecommend); }
void myFriend::addMsgFriend() { showView(kViewRequests); }
void myFriend::addFindFriend() { showView(kViewSearch); }
void myFriend::addBig() { showView(kViewBag); }
void myFriend::addDuanxin() { showView(kViewMailbox); }

engine::Node* myFriend::buildFrame() {
    const View& view = viewOf(Lib::state);
    Lib::addBantou(this);
    engine::Sprite* back = MySprite::createSpr(view.background);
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
    // Held by the panel while its menus can call it.
    menuOwner_ = new Lib();
    const float height = back->getContentSize().height;
    if (view.chooserText) addCentredText(back, text(kTextChooseFriend), 50, true);
    if (view.searchBox)
        menuOwner_->addMenu({"ui_kongge.png", "ui-anniuchazhao.png"},
                            {doubled(143, 28), doubled(274, 24)}, 2, {34, 33}, back, this, height,
                            kTagMenu, 2);
    std::vector<std::string> pictures;
    std::vector<Vec2> points;
    std::vector<int> tags;
    for (int i = 0; i < view.buttonCount; ++i) {
        pictures.push_back(view.buttons[i].picture);
        points.push_back(doubled(view.buttons[i].x, view.buttons[i].y));
        tags.push_back(view.buttons[i].tag);
    }
    menuOwner_->addMenu(pictures, points, view.buttonCount, tags, back, this, height, kTagMenu, 0);

    engine::Sprite* title = nullptr;
    switch (view.title) {
    case Title::None: break;
    case Title::FriendFrame:
    case Title::BagFrame:
        title = engine::Sprite::createWithSpriteFrameName(
            view.title == Title::BagFrame ? "biaoti_beibao.png" : "biaoti_haoyou.png");
        if (title) title->setPosition(Lib::ccpNode2(height, doubled(215, 20)));
        break;
    case Title::MailPicture:
        title = MySprite::createSpr("ui_zi20.png");
        if (title) {
            title->setAnchorPoint(Vec2(0, 1));
            title->setPosition(Lib::ccpNode2(height, doubled(90, -21)));
        }
        break;
    }
    if (title) back->addChild(title);

    if (Lib::state == kViewSearch && Lib::jsonSize(Lib::jsonFindfriend) == 0)
        addCentredText(back, text(kTextNobodyFound), 0, false);
    if (Lib::state == kViewHeadChooser) {
        Lib::jsonHead = Json::Value(Json::arrayValue);
        for (int i = 0; i < Lib::HeadNum; ++i) {
            Json::Value head(Json::objectValue);
            head["headId"] = "ui-touxiang" + Lib::getStr(i) + ".png";
            Lib::jsonHead.append(head);
        }
    }
    return back;
}

// A black text on the background: topLeft puts its top-left corner at the
// design height y; otherwise its top edge stands at the background's centre.
void myFriend::addCentredText(engine::Node* back, const std::string& shown, float y, bool topLeft) {
    const engine::Size size = back->getContentSize();
    engine::LabelTTF* label =
        engine::LabelTTF::create(shown, "Arial", static_cast<float>(Lib::padXy(12)),
                                 engine::Size(std::max(0.0f, size.width - Lib::padXy(20.0f)), 0),
                                 engine::TextHAlignment::Center);
    if (!label) return;
    label->setColor(Lib::colorHei);
    if (topLeft) {
        label->setAnchorPoint(Vec2(0, 1));
        label->setPosition(Lib::ccpNode2(size.height, Vec2(0, Lib::padXy(y))));
    } else {
        label->setAnchorPoint(Vec2(0.5f, 1));
        label->setPosition(Vec2(size.width / 2, size.height / 2));
    }
    back->addChild(label);
}

void myFriend::buildList(engine::Node* back) {
    const View& view = viewOf(Lib::state);
    // Only its size and the head numbers are read here; each row reads its
    // own element.
    const Json::Value& rows = wexItem::arrayOfKind(Lib::state);
    const engine::Size size(Lib::padXy(view.list.width), Lib::padXy(view.list.height));
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0), size);
    const int gapX = Lib::padXy(view.list.gapX);
    const int gapY = Lib::padXy(view.list.gapY);
    // Columns of two that scroll sideways: an even element opens a column,
    // an odd one goes below the row before it (by element, not by row).
    const float y0 = size.height / 2 - 10 + gapY / 2;
    const int count = Lib::jsonSize(rows);
    for (int i = 0; i < count; ++i) {
        if (Lib::state == kViewRecipient &&
            Lib::jsonText(Lib::jsonElement(rows, i), "headimg") == "0")
            continue;
        // The list takes this reference over.
        auto* row = new wexItem();
        row->initWith(Lib::state, i, 0, 0);
        if (i % 2 == 0)
            list->addChild2(row, Vec2(Lib::padXy(view.list.firstX), y0), 1, gapX, gapY);
        else
            list->addChild2(row, Vec2(0, y0), 0, gapX, gapY);
    }
    rowCount = list->rowCount();
    if (Lib::state == kViewBag && rowCount == 0)
        addCentredText(back, text(kTextBagEmpty), 0, false);
    list->setPosition(doubled(view.list.x, view.list.y));
    list->unregisterItemClickListener();
    list->registerItemClickListener(&friendItemListener, this);
    back->addChild(list, 0, kTagList);
    wexItem::fadeInRows(list);
}

// Every touch that gets past the buttons and the list stops here.
bool myFriend::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void myFriend::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
}

void myFriend::close() {
    engine::RefPtr<myFriend> self(this);
    Lib::txtFiel_friend = nullptr;
    // Leaving the stage ends the touch registration.
    removeFromParentAndCleanup(true);
    if (menuOwner_) {
        menuOwner_->release();
        menuOwner_ = nullptr;
    }
}

void myFriend::CallBack(engine::Ref* item) {
    if (MyMap::isAntouch) return;
    Setting::playEffect("click.caf", false);
    switch (static_cast<engine::Node*>(item)->getTag()) {
    case kTagClose:
        if (Lib::state == kViewMailbox)
            closeMailbox();
        else
            close();
        break;
    case 34:
        if (Lib::txtFiel_friend) Lib::txtFiel_friend->openIME();
        break;
    case 29: showView(kViewFriends); break;
    case 30: MyMap::addUrl(path_recommend, 167, 1); break;
    case 32: MyMap::addUrl(path_msg_friend_recommend, 168, 1); break;
    case 33: search(); break;
    case 62: Lib::addMessage("", this, Message::kKindWriteMailTo); break;
    default: break;
    }
}

void myFriend::CallBack_M(engine::Ref* item) {
    if (MyMap::isAntouch) return;
    const int tag = static_cast<engine::Node*>(item)->getTag();
    switch (Lib::state) {
    case kViewFriends:
    case kViewRecommend:
    case kViewSearch:
    case kViewMailbox: friendDialogAnswer(Message::state, tag); break;
    case kViewRequests:
        if (Message::state != 73) break;
        // The player answers, in any city shown.
        if (tag == 113)
            MyMap::addUrl(path_agree + Lib::myUid + "/" + Lib::getStr(selectedUid), 175, 1);
        if (tag == 116)
            MyMap::addUrl(path_reject + Lib::myUid + "/" + Lib::getStr(selectedUid), 176, 1);
        break;
    case kViewBag: bagDialogAnswer(Message::state, tag); break;
    default: break;
    }
}

void myFriend::rowTapped(int index) {
    if (MyMap::isAntouch) return;
    // Read, never grown: the element may be gone since the row was built.
    const Json::Value& row = Lib::jsonElement(wexItem::arrayOfKind(Lib::state), index);
    switch (Lib::state) {
    case kViewHeadChooser: headTapped(index); break;
    case kViewBag: bagRowTapped(row, index); break;
    case kViewMailbox: mailRowTapped(row, index); break;
    default: friendRowTapped(row, index); break;
    }
}
