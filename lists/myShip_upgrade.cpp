// The courier upgrade dialog over the courier list: the courier with its
// bonuses, experience and stones against the level's need, the top-up and
// upgrade buttons with their gold checks, and the auto-fill choice stored
// per account.
#include "lists/myShip.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/Texture2D.h"
#include "lists/wexItem.h"
#include "map/MyMap.h"
#include "map/MySprite.h"

#include <algorithm>
#include <climits>
#include <string>

using engine::Vec2;

namespace {

const engine::Color3B kRed(255, 0, 0);

std::string text(int row) { return msgText[row][Lib::langue]; }

// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int saturated(long long n) { return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)); }

// What the level still needs: E experience and S stones, each at least 0.
struct Missing {
    int experience = 0;
    int stones = 0;
};

// With a need of 500 and 420 collected, 80 are missing; with 520 collected the result is 0, not
// -20. The subtraction runs in 64 bits so that extreme values can't overflow before the clamp.
Missing missingFor(const Json::Value& courier) {
    Missing m;
    m.experience = saturated(std::max<long long>(0, static_cast<long long>(Lib::exp_MaxShip) -
                                                        Lib::jsonInt(courier, "exp_ship")));
    m.stones =
        saturated(std::max<long long>(0, static_cast<long long>(Lib::ustone_max) - Lib::ustone));
    return m;
}

// One gold buys ten experience or one stone.
int experiencePrice(int experience) { return experience / 10; }
// The division drops the remainder: 85 experience and 3 stones come to 8 + 3 = 11 gold.
int fillPrice(const Missing& m) {
    return saturated(static_cast<long long>(experiencePrice(m.experience)) + m.stones);
}

// Having exactly the price is enough.
bool canPay(int price) { return Lib::goldAmount() >= price; }

// A top-up still waiting in the queue or for its answer: a second tap would
// pay for it twice.
bool waiting(int kind) {
    return std::find(Lib::v_urlState.begin(), Lib::v_urlState.end(), kind) != Lib::v_urlState.end();
}

// Looked up afresh in each handler because an answer may replace Lib::jsonIship; don't keep the
// reference beyond one call.
const Json::Value& chosenCourier() { return Lib::jsonElement(Lib::jsonIship, Lib::jsonIndex); }

struct Picture {
    const char* name;
    float x, y; // fractions of the dialog's size
};
const Picture kIcons[] = {
    {"jinbitubiao.png", 0.08f, 0.17f},
    {"exp.png", 0.08f, 0.35f},
};
const Picture kTitles[] = {
    {"zi_jingyanzhi.png", 0.38f, 0.74f},
    {"zi_shengjishi.png", 0.38f, 0.61f},
};

// count must not exceed the length of the array. The fractions run from the bottom-left corner,
// and the anchor makes them name the picture's own bottom-left corner.
void addPictures(engine::Sprite* dialog, const Picture* pictures, int count) {
    const engine::Size size = dialog->getContentSize();
    for (int i = 0; i < count; ++i) {
        engine::Sprite* picture = MySprite::createSpr(pictures[i].name);
        if (!picture) continue;
        picture->setAnchorPoint(Vec2(0, 0));
        picture->setPosition(Vec2(pictures[i].x * size.width, pictures[i].y * size.height));
        dialog->addChild(picture, 0);
    }
}

struct Button {
    const char* name;
    float x, y; // design points from the dialog's top-left corner
    int tag;
};
// The first two buttons share a picture and differ only in place and tag. The check box is missing
// here because savaData places it by a fraction of the dialog.
const Button kButtons[] = {
    {"anniu-buman.png", 180, 50, myShip::kFillExperience},
    {"anniu-buman.png", 180, 75, myShip::kFillStones},
    {"anniu-shengji2.png", 115, 158, myShip::kUpgrade},
    {"ui-anniu7.png", 235, 21, myShip::kUpgradeClose},
};

// The centre of the tick. The box has its bottom-left corner at 0.4 and 0.35 of the dialog, so the
// tick lies over it; move both together.
constexpr float kTickX = 0.435f, kTickY = 0.399f;

// The tag lets toggleAutoFill take the tick off again. If the frame is missing, the choice still
// works but has no mark.
void addTick(engine::Sprite* dialog) {
    engine::Sprite* tick = engine::Sprite::createWithSpriteFrameName("duihao1.png");
    if (!tick) return;
    const engine::Size size = dialog->getContentSize();
    tick->setPosition(Vec2(kTickX * size.width, kTickY * size.height));
    dialog->addChild(tick, 0, myShip::kTagTick);
}

} // namespace

void myShip::addmenu(const std::string& picture, const Vec2& point, int tag, engine::Node* parent,
                     float parentHeight) {
    // Two sprites of one picture, because the normal and the pressed look are separate nodes with
    // their own scale and position.
    engine::Sprite* normal = MySprite::createSpr(picture);
    engine::Sprite* pressed = MySprite::createSpr(picture);
    if (pressed) {
        // The enlarged copy is shifted back so that it stays centred.
        const engine::Size size = pressed->getContentSize();
        // A picture 100 wide grows to 120; the shift of -10 leaves 10 over on either side.
        pressed->setScale(1.2f);
        pressed->setPosition(Vec2(-0.1f * size.width, -0.1f * size.height));
    }
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(normal, pressed, this, menu_selector(myShip::nextCallBack));
    button->setAnchorPoint(Vec2(0, 0));
    button->setPosition(Lib::ccpNode2(parentHeight, point));
    // nextCallBack tells the buttons apart by this tag alone.
    button->setTag(tag);
    engine::Menu* menu = engine::Menu::create();
    // With the menu at the parent's origin, the button's position counts in the parent's own
    // coordinates.
    menu->setPosition(Vec2(0, 0));
    menu->addChild(button, 0, tag);
    parent->addChild(menu, 0);
}

void myShip::savaData() {
    // Set for as long as the dialog is open; the close button clears it in nextCallBack.
    Lib::isToshengji = true;
    // Asked again before the list below, after the dialog's own buttons.
    deletTouch();
    registerTouch();

    // A second call replaces the dialog, so figures are refreshed by a full rebuild and two
    // dialogs never lie over each other.
    removeChildByTag(kTagUpgradeDialog);
    engine::Sprite* dialog = MySprite::createSpr("ui_tanchu0.png");
    if (!dialog) dialog = engine::Sprite::create();
    const engine::Size win = Lib::getWinSize();
    Lib::actionFade(this, dialog, Vec2(win.width / 2, win.height / 2));
    dialog->setTag(kTagUpgradeDialog);
    // Turns smoothing off for the texture itself, so other sprites that share it are drawn the
    // same way.
    if (dialog->getTexture()) dialog->getTexture()->setAliasTexParameters();
    upgradeDialog = dialog;
    const float w = dialog->getContentSize().width;
    const float h = dialog->getContentSize().height;
    // Two ways to place things: fraction counts from the bottom-left corner in parts of the size,
    // topLeft counts design points down from the top.
    auto fraction = [&](float x, float y) { return Vec2(x * w, y * h); };
    auto topLeft = [&](float x, float y) { return Vec2(Lib::padXy(x), h - Lib::padXy(y)); };

    // For uid 123 the key is "123isGouXuan", so accounts on one device keep separate choices. With
    // nothing stored, the choice is off.
    autoFillKey = Lib::jsonText(Lib::jsonUser, "uid") + "isGouXuan";
    Setting::isGouXuan = engine::UserDefault::getInstance()->getIntegerForKey(autoFillKey, 0) != 0;

    // Picture figures and bonuses come from the tapped entry, the collected experience from
    // Lib::jsonIndex. Both must name the same courier for the figures to belong together.
    const Json::Value& shown = Lib::jsonElement(Lib::jsonIship, touchItem);
    const Json::Value& courier = chosenCourier();
    const long long lv = Lib::jsonInt(shown, "lv");
    // At level 5 this gives 40; the two extras can raise it to 70, shown as "+70%". Income gets 4
    // * 50 = 200. Level 1 earns no level bonus.
    long long expBonus = (lv - 1) * 10;
    if (myDb::isExp) expBonus += 10;
    if (Lib::jsonInt(shown, "drawId") > 0) expBonus += 20;
    const long long incomeBonus = (lv - 1) * 50;

    if (engine::Sprite* picture = MySprite::createSpr(Lib::str_png)) {
        picture->setAnchorPoint(Vec2(0, 0));
        picture->setPosition(topLeft(20, 80));
        dialog->addChild(picture, 0);
    }
    addPictures(dialog, kIcons, 2);
    const engine::Size box(Lib::padXy(100.0f), Lib::padXy(13.0f));
    wexItem::addLable(Lib::jsonText(shown, "income"), box, 8, Lib::colorHei, fraction(0.2f, 0.27f),
                      1, dialog, true, "+" + std::to_string(incomeBonus) + "%");
    wexItem::addLable(Lib::jsonText(shown, "exp"), box, 8, Lib::colorHei, fraction(0.2f, 0.45f), 1,
                      dialog, true, "+" + std::to_string(expBonus) + "%");
    addPictures(dialog, kTitles, 2);

    wexItem::addLable("道具不足自动补满", box, 10, Lib::colorzong, fraction(0.67f, 0.4f), 0, dialog,
                      false, "");
    // The rates are fixed text, so they must be changed together with experiencePrice and
    // fillPrice.
    wexItem::addLable("1钞票＝10经验值  1钞票＝1升级石",
                      engine::Size(Lib::padXy(170.0f), Lib::padXy(13.0f)), 10, Lib::colorzong,
                      fraction(0.62f, 0.49f), 0, dialog, false, "");
    // Red means that the need is not met, the same test by which missingFor finds something
    // missing. The stones below follow the same rule.
    const int collected = Lib::jsonInt(courier, "exp_ship");
    wexItem::addLable(Lib::getStr(collected) + " / " + Lib::getStr(Lib::exp_MaxShip), box, 10,
                      collected < Lib::exp_MaxShip ? kRed : Lib::colorzong, fraction(0.62f, 0.766f),
                      0, dialog, false, "");
    wexItem::addLable(Lib::getStr(Lib::ustone) + " / " + Lib::getStr(Lib::ustone_max), box, 10,
                      Lib::ustone < Lib::ustone_max ? kRed : Lib::colorzong,
                      fraction(0.62f, 0.642f), 0, dialog, false, "");

    for (const Button& b : kButtons)
        addmenu(b.name, Vec2(Lib::padXy(b.x), Lib::padXy(b.y)), b.tag, dialog, h);

    // The check box is a button of the same kind, placed by a fraction.
    addmenu("duihao0.png", Vec2(0.4f * w, h - 0.35f * h), kAutoFill, dialog, h);

    // Drawn from the choice just read, so box and setting agree whenever the dialog opens.
    if (Setting::isGouXuan) addTick(dialog);
}

void myShip::nextCallBack(engine::Ref* sender) {
    switch (static_cast<engine::Node*>(sender)->getTag()) {
    case kUpgradeClose:
        // Cleared before close(), which takes away the whole panel and not just the dialog.
        Lib::isToshengji = false;
        close();
        break;
    case kFillExperience: fillExperience(); break;
    case kFillStones: fillStones(); break;
    case kUpgrade: upgradeWithFill(); break;
    case kAutoFill: toggleAutoFill(); break;
    default: break;
    }
}

// Leaves early when a request is still waiting or nothing is missing. Otherwise it notes the
// amount, then sends request 258 or, without enough gold, shows a notice.
void myShip::fillExperience() {
    if (waiting(258)) return;
    const Missing m = missingFor(chosenCourier());
    if (m.experience <= 0) return;
    tempbuman1 = m.experience;
    if (canPay(experiencePrice(m.experience)))
        MyMap::addUrl(path_upgradeship, 258, 0);
    else
        Lib::addMessage(text(2), this, kDialogNotice);
}

// The stone counterpart of fillExperience. One stone costs one gold, so the missing count is also
// the price.
void myShip::fillStones() {
    if (waiting(259)) return;
    const Missing m = missingFor(chosenCourier());
    if (m.stones <= 0) return;
    tempbuman2 = m.stones;
    if (canPay(m.stones))
        MyMap::addUrl(path_buystone, 259, 0);
    else
        Lib::addMessage(text(2), this, kDialogNotice);
}

void myShip::upgradeWithFill() {
    const Json::Value& courier = chosenCourier();
    const Missing m = missingFor(courier);
    // Nothing is missing, so the upgrade goes out directly, whatever the auto-fill choice. It
    // shares its path with requests 258 and 260; the kind tells them apart.
    if (m.experience <= 0 && m.stones <= 0) {
        MyMap::addUrl(path_upgradeship, 205, 1);
        return;
    }
    // Without the auto-fill choice no gold is spent here; the player gets a notice and can use the
    // two top-up buttons.
    if (!Setting::isGouXuan) {
        Lib::addMessage(text(105), this, kDialogNotice);
        return;
    }
    if (waiting(260)) return;
    tempbuman2 = m.stones;
    tempbuman1 = m.experience;
    // Experience and stones are checked as one sum, since gold that covers either alone may not
    // cover both.
    if (!canPay(fillPrice(m))) {
        Lib::addMessage(text(2), this, kDialogNotice);
        return;
    }
    if (m.stones <= 0 && MyMap::instance) {
        // The map's periodic report must not send the bought experience again.
        const int id = Lib::jsonInt(courier, "id");
        for (MySprite* object : MyMap::instance->mapObjects) {
            if (object->sid != id) continue;
            // Added in 64 bits and then clamped. With 420 on the map object and 80 missing, both
            // fields end at 500, so no difference is left to report.
            object->shipExp = saturated(static_cast<long long>(object->shipExp) + m.experience);
            object->shipExpSent = object->shipExp;
            break;
        }
    }
    MyMap::addUrl(path_upgradeship, 260, 0);
}

void myShip::toggleAutoFill() {
    // Without a dialog nothing changes. This also keeps the choice from being stored under an
    // empty key, since savaData sets the key.
    auto* dialog = static_cast<engine::Sprite*>(getChildByTag(kTagUpgradeDialog));
    if (!dialog) return;
    if (Setting::isGouXuan)
        dialog->removeChildByTag(kTagTick);
    else
        addTick(dialog);
    // Flipped only after the tick was handled, because the branch above goes by the old value.
    Setting::isGouXuan = !Setting::isGouXuan;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(autoFillKey, Setting::isGouXuan ? 1 : 0);
    // Written out at once, so the choice survives if the app is ended soon after.
    store->flush();
}
