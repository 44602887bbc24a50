// The HUD of the map layer: the top bar with the player's counters, the head
// frame, the experience bar with the level badge, the VIP badge, the icons of
// the timed bonuses, the plus buttons, the button bar and its badges.
#include "map/MyMap.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the fixed display laid over the map and leaves its labels and badges in MyMap fields, so
// that later code can change a number without drawing anything again. drawUserInfo runs the
// drawing steps in order; values come from the Lib and myDb statics as they stand at that moment,
// and Lib::isFriend decides whether the own or the visited player's figures are shown. The button
// bar is built separately by addButtonBar, and the badge methods look up their button inside it,
// so they need the bar first. A picture that cannot be loaded is skipped together with whatever
// would hang on it.
const int kTagTopBar = 10033;
const int kTagVipBadge = 10044;
const int kTagBuildZone = 10045;
const int kTagMailCount = 10039;
const int kTagFriendsButton = 29;
const int kTagMailButton = 61;
// Where a friend's city parks the player's own money counters.
const engine::Vec2 kOffScreen(-12800, 1500);

// Glyph cells of both number atlases, from the character "0"; ":" is the
// glyph after "9".
engine::LabelAtlas* numberLabel(const std::string& text, const char* atlas) {
    // Cells are 12 by 16 and the first glyph stands for '0', so the text may hold digits and ":"
    // but no sign or space. The result can be null, and callers test it before use.
    engine::LabelAtlas* label = engine::LabelAtlas::create(text, atlas, 12, 16, '0');
    if (!label) engine::log("HUD atlas %s cannot be loaded", atlas);
    return label;
}

// The name is looked up among the sprite frames already registered with the engine, not as a file
// on disk, so the sheet that holds it has to be loaded before the HUD is drawn.
engine::Sprite* sheetPicture(const char* name) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(name);
    if (!picture) engine::log("HUD frame %s cannot be loaded", name);
    return picture;
}

// A design point measured from the screen's top-left corner.
engine::Vec2 screenPoint(float x, float y) {
    return Lib::ccpNode2(Lib::getWinSize().height, engine::Vec2(Lib::padXy(x), Lib::padXy(y)));
}

// Halves are rounded down so that a child lands on whole pixels: a node of 25 by 16 gives (12, 8).
// The point is in the node's own coordinates, for use by its children.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return engine::Vec2(std::floor(size.width / 2), std::floor(size.height / 2));
}

// Share of the experience bar to fill, from 0 to 1. With Exp 30 and exp_Max 120 it is 0.25; Exp
// 150 of 120 is cut to 1. A maximum of zero or less returns a full bar and avoids the division.
float barScale() {
    if (Lib::exp_Max <= 0) return 1.0f;
    return std::clamp(static_cast<float>(Lib::Exp) / Lib::exp_Max, 0.0f, 1.0f);
}

} // namespace

// Exp 30 of 120 becomes "30:120"; the colon is used as the separator because the number atlas has
// a glyph for it.
std::string MyMap::expText() { return Lib::getStr(Lib::Exp) + ":" + Lib::getStr(Lib::exp_Max); }

// The direct children added here share z-order 0, so the order of the calls is also the order of
// drawing: the top bar comes first and lies under the rest, and the experience text is added after
// the bar it covers. Moving a call changes what covers what.
void MyMap::drawUserInfo() {
    const engine::Size win = Lib::getWinSize();
    engine::Sprite* topBar = sheetPicture("ui2.png");
    if (topBar) {
        topBar->setAnchorPoint(engine::Vec2(0, 1));
        topBar->setPosition(0, win.height);
        addChild(topBar, 0, kTagTopBar);
    }
    drawHeadFrame();
    drawExperience();
    drawVip();
    addIsItem();
    expLabel = numberLabel(expText(), "number200.png");
    if (expLabel) {
        expLabel->setAnchorPoint(engine::Vec2(0, 1));
        expLabel->setPosition(screenPoint(44, 34));
        addChild(expLabel, 0, 0);
    }
    // The counters and the name are children of the top bar, so without it they are not created at
    // all.
    if (topBar) drawCounters(topBar);
    drawHudButtons();
}

void MyMap::drawHeadFrame() {
    engine::Sprite* frame = MySprite::createSpr("ui1.png");
    if (!frame) {
        engine::log("HUD picture ui1.png cannot be loaded");
        return;
    }
    frame->setAnchorPoint(engine::Vec2(0, 1));
    frame->setPosition(0, Lib::getWinSize().height);
    addChild(frame, 0, kTagHeadFrame);

    // The picture name is put together from Lib::HeadImg, which is text: "3" gives
    // ui-touxiang3.png. A value with no such picture falls back to picture 1, and if that fails
    // too the frame stays empty.
    engine::Sprite* head = MySprite::createSpr("ui-touxiang" + Lib::HeadImg + ".png");
    if (!head) head = MySprite::createSpr("ui-touxiang1.png");
    if (!head) return;
    // A negative anchor pushes the picture away from the frame's bottom-left corner by a tenth of
    // its own size: a head 40 pixels wide starts 4 pixels in.
    head->setAnchorPoint(engine::Vec2(-0.1f, -0.1f));
    head->setPosition(0, 0);
    frame->addChild(head, 0, kTagHeadPicture);
}

// The bar and the level badge are children of the frame, so they move with it and are placed in
// its coordinates. A missing bar picture does not stop the badge, but a missing frame ends the
// whole step.
void MyMap::drawExperience() {
    engine::Sprite* frame = sheetPicture("ui0.png");
    if (!frame) return;
    frame->setAnchorPoint(engine::Vec2(0, 1));
    frame->setPosition(screenPoint(48, 25));
    addChild(frame, 0, 0);
    const engine::Size frameSize = frame->getContentSize();

    expBar = sheetPicture("ui3.png");
    if (expBar) {
        // The left edge is the anchor, so scaling in x makes the bar grow to the right while its
        // start stays put.
        expBar->setAnchorPoint(engine::Vec2(0, 0));
        expBar->setPosition(0, Lib::padXy(4));
        expBar->setScaleX(barScale());
        frame->addChild(expBar);
    }
    engine::Sprite* badge = engine::Sprite::create("exp2.png");
    if (!badge) {
        engine::log("HUD picture exp2.png cannot be loaded");
        return;
    }
    badge->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The badge starts 6 design units before the frame's right end, so it overlaps the end of the
    // bar, and it is centred on the frame's height.
    badge->setPosition(frameSize.width - Lib::padXy(6), frameSize.height / 2);
    frame->addChild(badge, 0, 0);
    // In a friend's city the badge carries Lv2, otherwise the player's own Lv.
    levelLabel = numberLabel(Lib::getStr(Lib::isFriend ? Lib::Lv2 : Lib::Lv), "number200.png");
    if (!levelLabel) return;
    levelLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size badgeSize = badge->getContentSize();
    levelLabel->setPosition(badgeSize.width / 2, badgeSize.height / 2);
    badge->addChild(levelLabel);
}

void MyMap::drawVip() {
    // A negative value means no badge at all, while level 0 still gets one showing 0. On this path
    // vipLabel is not assigned.
    if (Lib::vip < 0) return;
    engine::Sprite* badge = engine::Sprite::create("vip.png");
    if (!badge) {
        engine::log("HUD picture vip.png cannot be loaded");
        return;
    }
    badge->setAnchorPoint(engine::Vec2(0, 1));
    badge->setPosition(screenPoint(132, 29));
    addChild(badge, 0, kTagVipBadge);
    vipLabel = numberLabel(Lib::getStr(Lib::isFriend ? Lib::vip2 : Lib::vip), "vipnumber.png");
    if (!vipLabel) return;
    vipLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    vipLabel->setPosition(Lib::padXy(22), badge->getContentSize().height / 2);
    badge->addChild(vipLabel);
}

void MyMap::drawCounters(engine::Sprite* topBar) {
    struct Counter {
        // A pointer to a MyMap field lets one loop both create each label and store it in the
        // right member.
        engine::LabelAtlas* MyMap::*field;
        int value;
        float x;
        // Gold, silver and food are the player's own: a friend's city hides them.
        bool own;
    };
    const Counter counters[] = {
        {&MyMap::goldLabel, Lib::goldAmount(), 168, true},
        {&MyMap::silverLabel, Lib::Sliver, 225, true},
        {&MyMap::foodLabel, Lib::Oil, 302, true},
        {&MyMap::courierLabel, Lib::shipNum, 382, false},
        {&MyMap::buildLabel, Lib::BuildExp[std::clamp(Lib::scenceId, 0, 3)], 438, false},
    };
    for (const Counter& counter : counters) {
        engine::LabelAtlas* label = numberLabel(Lib::getStr(counter.value), "vipnumber.png");
        // The field is set even when the label could not be created, so it holds null then and
        // code that updates the counter has to test it, as addbuild does.
        this->*counter.field = label;
        if (!label) continue;
        label->setAnchorPoint(engine::Vec2(0, 1));
        // The position is measured from the top bar's bottom-left corner, not from the screen,
        // because the label becomes its child below.
        label->setPosition(Lib::padXy(counter.x), Lib::padXy(15.0f));
        // The label is moved far to the left instead of being left out, so its field stays usable
        // and setString on it still works during a visit.
        if (counter.own && Lib::isFriend) label->setPosition(kOffScreen);
        topBar->addChild(label);
    }
    nameLabel = engine::LabelTTF::create(Lib::uName, "Arial", Lib::padXy(10));
    if (!nameLabel) return;
    nameLabel->setAnchorPoint(engine::Vec2(0, 1));
    nameLabel->setPosition(Lib::padXy(50), Lib::padXy(15));
    topBar->addChild(nameLabel);
}

void MyMap::drawHudButtons() {
    struct Button {
        const char* picture;
        float x;
        float y;
        int tag;
    };
    static const Button kButtons[] = {
        {"touming.png", 411, 0, kTagBuildZone},
        {"jia.png", 157, 5, kTagPlusGold},
        {"jia.png", 223, 5, kTagPlusSilver},
        {"jia.png", 292, 5, kTagPlusFood},
    };
    for (const Button& button : kButtons) {
        engine::Sprite* picture = MySprite::createSpr(button.picture);
        if (!picture) {
            engine::log("HUD picture %s cannot be loaded", button.picture);
            continue;
        }
        // This picture is stretched to 8 times its width and 3 times its height. As the anchor is
        // the top-left corner, it grows to the right and downwards from its design point (411, 0).
        if (button.tag == kTagBuildZone) {
            picture->setScaleX(8);
            picture->setScaleY(3);
        }
        picture->setAnchorPoint(engine::Vec2(0, 1));
        picture->setPosition(screenPoint(button.x, button.y));
        addChild(picture, 0, button.tag);
    }
}

// May be called again when a bonus starts: a bonus whose icon field is already set is skipped, so
// no icon is drawn twice. It only adds icons; a bonus that has ended keeps its icon here.
void MyMap::addIsItem() {
    // Design points of the three slots; a new icon takes the first free one.
    static const engine::Vec2 kSlots[] = {{176, 21}, {199, 21}, {219, 21}};
    struct Bonus {
        bool on;
        engine::Sprite** icon;
        const char* picture;
    };
    const Bonus bonuses[] = {{myDb::isExp, &expIcon, "exp_0.png"},
                             {myDb::isIncome, &incomeIcon, "income_0.png"},
                             {myDb::isSpeed, &speedIcon, "speed_0.png"}};
    // The number of icons present is the index of the next slot. With only expIcon set and the
    // other two bonuses on, income goes to slot 1 (x 199) and speed to slot 2 (x 219).
    int shown = (expIcon ? 1 : 0) + (incomeIcon ? 1 : 0) + (speedIcon ? 1 : 0);
    const float height = Lib::getWinSize().height;
    for (const Bonus& bonus : bonuses) {
        // The test on shown also keeps the index inside the three entries of kSlots.
        if (!bonus.on || *bonus.icon || shown >= 3) continue;
        engine::Sprite* icon = engine::Sprite::create(bonus.picture);
        if (!icon) {
            engine::log("HUD picture %s cannot be loaded", bonus.picture);
            continue;
        }
        icon->setAnchorPoint(engine::Vec2(0, 1));
        icon->setPosition(Lib::padXy(kSlots[shown].x), height - Lib::padXy(kSlots[shown].y));
        addChild(icon);
        *bonus.icon = icon;
        ++shown;
    }
}

namespace {

// One entry of a bar table. The position is kept as a base and a number of steps because the step
// length is known only once the arrow picture has been loaded.
struct BarButton {
    int tag;
    const char* picture;
    // x = base - steps * s and y = lift + lifts * s, in pixels.
    float base;
    int steps;
    float lift;
    int lifts;
};

} // namespace

// Picks one of four tables and hands it to addMenu. The own city gets the full bar and the arrow;
// a visit gets only the home button when HeadImg is "0", otherwise map and home, with button 35
// between them when isFriend_f is set.
void MyMap::addButtonBar() {
    const float width = Lib::getWinSize().width;
    const float d55 = Lib::padXy(55.0f);
    // The own city's bar: a row along the bottom and a column at the right.
    const BarButton own[] = {
        {21, "anniu-ditu.png", width - d55, 6, 0, 0},
        {18, "anniu-shangdian.png", width - d55, 5, 0, 0},
        {28, "anniu-chuan.png", width - d55, 4, 0, 0},
        {29, "anniu-haoyou.png", width - d55, 3, 0, 0},
        {20, "anniu-beibao.png", width - d55, 2, 0, 0},
        {22, "anniu-choujiang.png", width - d55, 1, 0, 0},
        {250, "shezhi.png", width, 1, d55, 0},
        {251, "bangzhu.png", width, 1, d55, 1},
        {242, "top.png", width, 1, d55, 2},
        {252, "more.png", width, 1, d55, 3},
        {263, "ui_tuichu.png", width - d55, 8, 0, 0},
        {264, "ui_guanyu.png", width - d55, 7, 0, 0},
    };
    const BarButton homeOnly[] = {{36, "anniu-huijia.png", Lib::padXy(428.0f), 1, 0, 0}};
    const BarButton visit[] = {{21, "anniu-ditu.png", Lib::padXy(362.0f), 1, 0, 0},
                               {36, "anniu-huijia.png", Lib::padXy(428.0f), 1, 0, 0}};
    const BarButton visitStranger[] = {{21, "anniu-ditu.png", Lib::padXy(294.0f), 1, 0, 0},
                                       {35, "anniu-jiahaoyou.png", Lib::padXy(362.0f), 1, 0, 0},
                                       {36, "anniu-huijia.png", Lib::padXy(428.0f), 1, 0, 0}};

    engine::Sprite* arrow = sheetPicture("jiantou_1.png");
    // The step is the arrow's width plus 5 design units, cut to whole pixels. Suppose padXy leaves
    // numbers unchanged, the arrow is 35 wide and the screen 480: the step is 40, button 21 stands
    // at x = 480 - 55 - 6 * 40 = 185, and button 252 at x = 440, lifted by 55 + 3 * 40 = 175.
    const float step =
        std::trunc((arrow ? arrow->getContentSize().width : 0.0f) + Lib::padXy(5.0f));
    const BarButton* bar = own;
    std::size_t count = std::size(own);
    if (!Lib::isFriend) {
        // Only the own city adds the arrow. During a visit it is loaded just for its width, and
        // toggleButtonBar then finds no arrow and does nothing.
        if (arrow) {
            arrow->setAnchorPoint(engine::Vec2(1, 0));
            arrow->setPosition(width, 0);
            addChild(arrow, 0, kTagBarToggle);
        }
    } else if (Lib::HeadImg == "0") {
        bar = homeOnly;
        count = std::size(homeOnly);
    } else if (!Lib::isFriend_f) {
        bar = visit;
        count = std::size(visit);
    } else {
        bar = visitStranger;
        count = std::size(visitStranger);
    }

    const float height = Lib::getWinSize().height;
    // The three lists run in parallel: entry i of each belongs to the same button, so they must be
    // filled together.
    std::vector<std::string> pictures;
    std::vector<engine::Vec2> positions;
    std::vector<int> tags;
    for (std::size_t i = 0; i < count; ++i) {
        const BarButton& button = bar[i];
        pictures.push_back(button.picture);
        // addMenu measures y from the top of the given height.
        positions.emplace_back(button.base - button.steps * step,
                               height - (button.lift + button.lifts * step));
        tags.push_back(button.tag);
    }
    if (!barMenuOwner) barMenuOwner = new Lib(); // one reference, released by ~MyMap
    barMenuOwner->addMenu(pictures, positions, static_cast<int>(count), tags, this, this, height,
                          kTagButtonBar, 1);
}

// Hiding moves the bar far away instead of removing it, so its buttons and their badges survive
// and can still be found by tag. If the bar or the arrow is absent, isMenuShow keeps its value.
void MyMap::toggleButtonBar() {
    engine::Node* bar = getChildByTag(kTagButtonBar);
    engine::Node* arrow = getChildByTag(kTagBarToggle);
    if (!bar || !arrow) return;
    if (isMenuShow) {
        // The position is saved only while hiding, so isMenuShow has to be true at the first call;
        // showing first would use a menuPos that was not taken from the bar.
        menuPos = bar->getPosition();
        bar->setPosition(5000, 5000);
        if (engine::Sprite* closed = sheetPicture("jiantou_0.png")) {
            closed->setPosition(centreOf(arrow));
            // The second arrow picture is laid over the first as its child, and removing it by
            // this tag brings the first one back into view.
            arrow->addChild(closed, 0, kTagBarToggleClosed);
        }
    } else {
        bar->setPosition(menuPos);
        arrow->removeChildByTag(kTagBarToggleClosed);
    }
    isMenuShow = !isMenuShow;
}

namespace {

// The badge and its hidden count on the first button with that tag; null
// when the bar has no such button.
engine::Sprite* addBadge(engine::Node* map, int buttonTag, int count, int countTag,
                         engine::LabelAtlas** countLabel) {
    engine::Node* bar = map->getChildByTag(MyMap::kTagButtonBar);
    engine::Node* button = bar ? bar->getChildByTag(buttonTag) : nullptr;
    if (!button) return nullptr;
    engine::Sprite* badge = MySprite::createSpr("hong.png");
    if (!badge) {
        engine::log("HUD picture hong.png cannot be loaded");
        return nullptr;
    }
    const engine::Size buttonSize = button->getContentSize();
    const engine::Size badgeSize = badge->getContentSize();
    // The badge sits at the button's top right: a button 60 wide and a badge 21 wide give x = 60 -
    // 10 = 50.
    badge->setPosition(std::trunc(buttonSize.width) - std::floor(std::trunc(badgeSize.width) / 2),
                       std::trunc(buttonSize.height));
    // Badge and count are hidden separately, so both have to be made visible before the number can
    // be seen.
    badge->setVisible(false);
    button->addChild(badge);
    *countLabel = numberLabel(Lib::getStr(count), "number200.png");
    if (*countLabel) {
        (*countLabel)->setVisible(false);
        (*countLabel)->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        (*countLabel)->setPosition(centreOf(badge));
        badge->addChild(*countLabel, 0, countTag);
    }
    return badge;
}

} // namespace

// Button 29 is found only in the own city's table, so on a visit friendBadge becomes null.
void MyMap::addHong_firend() {
    friendBadge = addBadge(this, kTagFriendsButton, Lib::count_friend, 0, &friendCountLabel);
}

void MyMap::addHong_xin() {
    removeChildByTag(kTagMailCount);
    mailBadge = addBadge(this, kTagMailButton, Lib::count_xin, kTagMailCount, &mailCountLabel);
}
