// The ranking and activity views of the courier panel: five ranking tabs with
// the frame-counted cache of their lists, the activity list, the taps on
// their rows and the player dialog of a ranked player.
#include "lists/myShip.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "lists/MyItemListener2.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "net/Loading.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// One listener object serves the lists of all these views. The lists get its address, so it has to
// outlive them, which file scope gives it.
MyItemListener2 rankItemListener;

constexpr int kTagClose = 127;
constexpr int kTagMenu = 1001;
constexpr int kBlocking = 1;
constexpr int kModeAwards = 242;
// Handed to addMessage as the dialog's kind and compared with Message::state in playerAnswer, so
// both places must use the same number.
constexpr int kDialogPlayer = 74;
enum PlayerButton : int { kButtonVisit = 75, kButtonAddFriend = 78 };
constexpr int kKindApply = 174;
constexpr int kKindClaimActivity = 244;
constexpr int kKindClaimAward = 245;

const char* const kNoRankingYet = "现在还没有排名，赶紧去玩游戏吧！";

// The tabs along the bottom of every ranking view; the tab on show uses its
// "_0" picture, the others "_1".
struct Tab {
    int mode;
    const char* picture;
    float x;
    int titleRow; // of topTitle
};
// isRankingView, the column titles and the tab buttons all work from this table. A new tab also
// needs a row in kCaches or its own branch in rankingButton, or a tap on it would only play the
// click.
const Tab kTabs[] = {
    {242, "ui-anniu25", 91, 0},  {234, "ui-anniu24", 147, 1}, {235, "ui-anniu22", 203, 2},
    {236, "ui-anniu21", 260, 3}, {237, "ui-anniu23", 316, 4},
};
constexpr float kTabY = 290;

// A tab's list is asked for again only once its counter of map frames has
// passed the limit; the awards tab keeps no counter.
struct Cache {
    int mode;
    // Points at the counter in Lib, so the count outlives the panel. 0 marks a list that was never
    // asked for.
    int* frames;
    bool* counting;
    int limit;
};
// List 235 goes stale after 3600 frames, the other three after five times as many. 242 has no row
// because rankingButton asks for it on each tap.
const Cache kCaches[] = {
    {234, &Lib::topTime, &Lib::isTopTime, 18000},
    {235, &Lib::topTimeGold, &Lib::isTopTimeGold, 3600},
    {236, &Lib::topTimeSliver, &Lib::isTopTimeSliver, 18000},
    {237, &Lib::topTimeLv, &Lib::isTopTimeLv, 18000},
};

// The result points into kTabs, so addItem2 can tell the tab on show by comparing addresses.
const Tab* tabOf(int mode) {
    for (const Tab& tab : kTabs)
        if (tab.mode == mode) return &tab;
    return nullptr;
}

float doubled(float x) { return Lib::padXy(x); }

// An empty sprite stands in for a picture that could not be made, so the callers still have a node
// to measure and to fill.
engine::Sprite* centredBackground(engine::Sprite* picture, myCCLayer* panel) {
    if (!picture) picture = engine::Sprite::create();
    const engine::Size win = Lib::getWinSize();
    picture->setPosition(Vec2(win.width / 2, win.height / 2));
    panel->addChild(picture, 0);
    return picture;
}

// x and y are design points from the parent's top-left corner; ccpNode2 turns them with the
// parent's height. A missing frame leaves a gap and does not stop the view.
void addFramePicture(engine::Node* parent, const char* frame, const Vec2& anchor, float x,
                     float y) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frame);
    if (!picture) return;
    picture->setAnchorPoint(anchor);
    picture->setPosition(
        Lib::ccpNode2(parent->getContentSize().height, Vec2(doubled(x), doubled(y))));
    parent->addChild(picture);
}

// The list of a view: rows one under the other from the top, no fade-in.
QvCxControl::QvCxList* addRows(engine::Node* background, myCCLayer* panel, int kind,
                               const Json::Value& rows, float height, float y, int offsetY) {
    auto* list = QvCxControl::QvCxList::create(30, engine::Color4B(100, 100, 250, 0),
                                               engine::Size(doubled(414), height));
    // Set without ccpNode2, so y counts from the bottom of the background, unlike the pictures and
    // notes around it.
    list->setPosition(Vec2(doubled(33), y));
    list->unregisterItemClickListener();
    list->registerItemClickListener(&rankItemListener, panel);
    background->addChild(list, 0, myShip::kTagList);
    // A row is built from its kind and index, and rowTapped later looks up the entry by that
    // index, so rows must keep the order of the array.
    for (int i = 0; i < Lib::jsonSize(rows); ++i) {
        // The list takes this reference over.
        auto* row = new wexItem();
        row->initWith(kind, i, 33, offsetY);
        list->addChild2(row, Vec2(0, 0), 2, 0, Lib::padXy(1));
    }
    return list;
}

void addNote(engine::Node* background, const std::string& text, engine::TextHAlignment align,
             float y) {
    const engine::Size size = background->getContentSize();
    // The width leaves 30 design points free on both sides. A height of 0 lets the text wrap to as
    // many lines as it needs.
    engine::LabelTTF* label = engine::LabelTTF::create(
        text, "Arial", doubled(8), engine::Size(size.width - doubled(60), 0), align);
    if (!label) return;
    label->setAnchorPoint(Vec2(0, 1));
    label->setColor(Lib::colorzong);
    label->setPosition(Lib::ccpNode2(size.height, Vec2(doubled(30), y)));
    background->addChild(label);
}

} // namespace

bool myShip::isRankingView(int mode) { return tabOf(mode) != nullptr; }

// Works from Loading::shopState, which must be set first. False tells the caller that nothing was
// added and that the mode belongs to another view.
bool myShip::addRankingView() {
    if (isRankingView(Loading::shopState)) {
        addItem2();
        return true;
    }
    if (Loading::shopState == kModeActivities) {
        addItem3();
        return true;
    }
    return false;
}

// The mode is stored first because addItem2 reads it to pick the tab and the rows. A kind without
// a tab leaves the panel empty.
void myShip::add2(int kind) {
    Loading::shopState = kind;
    removeAllChildrenWithCleanup(true);
    addItem2();
}

// addItem3 builds activities whatever the kind, but rowTapped goes by the stored mode, so claims
// work only if kind is 243.
void myShip::add3(int kind) {
    Loading::shopState = kind;
    removeAllChildrenWithCleanup(true);
    addItem3();
}

// Entry i of the three vectors describes one button, so they must have equal length. The ranking
// views pass six: close and five tabs.
void myShip::addViewMenu(engine::Node* background, const std::vector<std::string>& pictures,
                         const std::vector<Vec2>& positions, const std::vector<int>& tags) {
    // The old menu calls the old owner, so it must be gone by now; add2 and add3 remove the
    // children before they build.
    if (menuOwner_) menuOwner_->release();
    // Held by the panel while its menu can call it.
    menuOwner_ = new Lib();
    menuOwner_->addMenu(pictures, positions, static_cast<int>(pictures.size()), tags, background,
                        this, background->getContentSize().height, kTagMenu, 0);
}

void myShip::addItem2() {
    const int mode = Loading::shopState;
    const Tab* shown = tabOf(mode);
    if (!shown) return;
    Lib::addBantou(this);
    // A copy: the rows are built from it while answers may replace it.
    const Json::Value rows = wexItem::arrayOfKind(mode);
    engine::Sprite* background = centredBackground(engine::Sprite::create("back7.png"), this);
    addFramePicture(background, "tiao0.png", Vec2(0, 1), 34, 24);

    const float backHeight = background->getContentSize().height;
    static const float kTitleX[] = {106, 197, 302, 383};
    for (int column = 0; column < 4; ++column) {
        engine::LabelTTF* title = engine::LabelTTF::create(
            topTitle[shown->titleRow][column][Lib::langue], "Arial", doubled(10));
        if (!title) continue;
        title->setColor(Lib::colorbai);
        title->setPosition(Lib::ccpNode2(backHeight, Vec2(doubled(kTitleX[column]), doubled(38))));
        background->addChild(title);
    }
    addFramePicture(background, "biaoti_paihangbang.png", Vec2(0.5f, 0.5f), 223, 10);

    std::vector<std::string> pictures{"ui-anniu7.png"};
    std::vector<Vec2> positions{Vec2(doubled(420), doubled(-14))};
    std::vector<int> tags{kTagClose};
    // In mode 235, for example, the third tab gets "ui-anniu22_0.png" and the other four get their
    // "_1.png" picture.
    for (const Tab& tab : kTabs) {
        pictures.push_back(std::string(tab.picture) + (&tab == shown ? "_0.png" : "_1.png"));
        positions.emplace_back(doubled(tab.x), doubled(kTabY));
        tags.push_back(tab.mode);
    }
    addViewMenu(background, pictures, positions, tags);

    // The awards tab leaves room under its list for two notes, by the view's
    // scale against the design width.
    float height = doubled(210);
    float y = doubled(30);
    if (mode == kModeAwards) {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        // At a view width of 960 the scale is 1: the height becomes 160 design points and y 80. At
        // 1920 they are 110 and 130. The sum stays 240, so the top edge keeps its place while the
        // bottom rises.
        const float scale = view ? view->getFrameSize().width / 960 : 1;
        height = std::trunc(doubled(210 - 50 * scale));
        y = std::trunc(doubled(30 + 50 * scale));
        if (Lib::jsonSize(rows) == 0)
            addNote(background, kNoRankingYet, engine::TextHAlignment::Center,
                    doubled(20) + height);
        // Shown with or without rows, 40 design points below the place of the empty-list note, so
        // the two don't start on the same line.
        addNote(background, Lib::jsonText(Lib::jsonTopJiang, "top_msg"),
                engine::TextHAlignment::Left, doubled(60) + height);
    }
    addRows(background, this, mode, rows, height, y, static_cast<int>(y));
    rowCount = Lib::jsonSize(rows);
}

void myShip::addItem3() {
    Lib::addBantou(this);
    engine::Sprite* background =
        centredBackground(engine::Sprite::createWithSpriteFrameName("back0.png"), this);
    addFramePicture(background, "biaoti_huodong.png", Vec2(0.5f, 0.5f), 223, 20);
    addViewMenu(background, {"ui-anniu7.png"}, {Vec2(doubled(412), doubled(-10))}, {kTagClose});
    // Copied for the same reason as the ranking rows: an answer may replace the array during the
    // build.
    const Json::Value rows = Lib::jsonHuodong;
    addRows(background, this, kModeActivities, rows, doubled(210), doubled(45), 30);
    rowCount = Lib::jsonSize(rows);
}

// A tab tap sets the mode and empties the panel, then either builds from the held list or sends a
// request and leaves the panel empty. An unknown tag does nothing after the click.
void myShip::rankingButton(int tag) {
    Setting::playEffect("click.caf", false);
    if (tag == kTagClose) {
        close();
        return;
    }
    if (tag == kModeAwards) {
        Loading::shopState = kModeAwards;
        removeAllChildrenWithCleanup(true);
        MyMap::addUrl(path_dailytop, kModeAwards, kBlocking);
        return;
    }
    for (const Cache& cache : kCaches) {
        if (cache.mode != tag) continue;
        Loading::shopState = tag;
        // Empty until the held list or the answer fills it again.
        removeAllChildrenWithCleanup(true);
        if (*cache.frames == 0) {
            // The counter runs from the first request on.
            *cache.counting = true;
            MyMap::addUrl(path_itop, tag, kBlocking);
        } else if (*cache.frames <= cache.limit) {
            // The limit itself still counts as fresh: list 235 is shown from memory at 3600 frames
            // and asked for again at 3601.
            add2(tag);
        } else {
            *cache.frames = 1;
            // The count restarts at 1 because 0 would mean that the list was never asked for.
            MyMap::addUrl(path_itop, tag, kBlocking);
        }
        return;
    }
}

void myShip::rowTapped(wexItem* row) {
    const int mode = Loading::shopState;
    if (row->tappedTag == wexItem::kTagHead) {
        const Json::Value rows = wexItem::arrayOfKind(mode);
        // Refers into the local copy above, so it is valid only inside this branch.
        const Json::Value& player = Lib::jsonElement(rows, row->index);
        // Holds the player's uid, not a row index; playerAnswer builds the visit and the friend
        // request from it.
        Lib::topIndex = Lib::jsonInt(player, "uid");
        Lib::HeadImgTemp = Lib::jsonText(player, "headimg");
        Lib::addMessage("", this, kDialogPlayer);
        return;
    }
    // Claims exist for activities and awards; in the other four rankings such a tap falls through
    // without effect.
    if (row->tappedTag != wexItem::kTagClaim) return;
    if (mode == kModeActivities) {
        Lib::huodongId = Lib::jsonText(Lib::jsonElement(Lib::jsonHuodong, row->index), "id");
        Lib::select3 = row->index;
        MyMap::addUrl(path_giveactivity, kKindClaimActivity, kBlocking);
    } else if (mode == kModeAwards) {
        // The rank is what the award is claimed by.
        Lib::huodongId = std::to_string(row->index + 1);
        // Row 0 claims as rank "1".
        MyMap::addUrl(path_givetopbyrank, kKindClaimAward, kBlocking);
    }
}

bool myShip::playerAnswer(int tag) {
    if (Message::state != kDialogPlayer) return false;
    // The answer is swallowed here: true keeps the caller from trying it as another dialog's.
    if (MyMap::isAntouch) return true;
    // close() takes the panel from its parent, which may hold the last reference. This one keeps
    // the object alive until the method returns.
    engine::RefPtr<myShip> self(this);
    if (tag == kButtonVisit) {
        close();
        // The current scene is saved before it is set to 0; in the other order its id would be
        // lost.
        Lib::scenceIdTemp = Lib::scenceId;
        Lib::scenceId = 0;
        if (MyMap::instance) MyMap::instance->lookFriend(Lib::getStr(Lib::topIndex), kBlocking);
    } else if (tag == kButtonAddFriend) {
        // The ids go into the path as they are.
        if (Loading::isServerId(Lib::myUid))
            MyMap::addUrl(path_apply + Lib::myUid + "/" + Lib::getStr(Lib::topIndex), kKindApply,
                          kBlocking);
    }
    // The remaining buttons of the player dialog end here too, handled without any action.
    return true;
}
