// The title screen: the host's sound question, the stored account, the
// panels' buttons, the form checks and the account requests.
#include "core/TestController.h"

#include "core/HostBridge.h"
#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "lists/myFriend.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "widgets/CursorTextField.h"

using engine::Vec2;

// Set by each constructor and cleared by the destructor only while it still names the dying
// object, so it follows the screen built last.
TestController* TestController::instance = nullptr;
engine::Sprite* TestController::tanchu0 = nullptr;
bool TestController::isUerCentre = false;

namespace {

constexpr int kAnyTag = -1;
constexpr int kNoticeKind = 86;
// Both minimums count bytes, not characters. In UTF-8 one Chinese character takes three bytes, so
// a name of a single such character passes the name check.
constexpr std::size_t kMinPasswordBytes = 6;
constexpr std::size_t kMinNameBytes = 3;

// Message entries of the form checks.
constexpr int kMsgEmpty = 14;
constexpr int kMsgRepeatDiffers = 15;
constexpr int kMsgPasswordShort = 111;
constexpr int kMsgNameShort = 119;

// The typed text of a box; a box never typed into reads as empty.
std::string enteredText(const CursorTextField* field) {
    const std::string* text = field ? field->getEnteredText() : nullptr;
    return text ? *text : std::string();
}

// Window centre.
Vec2 centre() {
    const engine::Size win = Lib::getWinSize();
    return Vec2(win.width / 2, win.height / 2);
}

// What a tap in a panel over the title screen does, by the panel's kind and
// the button's tag: a handler, or else a switch to the next kind.
struct TitleButton {
    // Compared with the state of the open panel. Tags repeat between kinds (127 stands under 224,
    // 223, 146 and 250), so a tag alone doesn't identify a button.
    int kind;
    int tag; // kAnyTag: every button of the kind
    void (TestController::*handler)();
    int next;
};

} // namespace

TestController::TestController() { instance = this; }

TestController::~TestController() {
    Lib::touchUrl = false;
    // A newer title screen may already have registered itself before this one dies; the comparison
    // keeps its pointer from being wiped.
    if (instance == this) instance = nullptr;
    // The popup went with this screen.
    tanchu0 = nullptr;
}

void TestController::onEnter() {
    Lib::touchUrl = true;
    // The base class enters first because a host that can't ask makes addMusic build the title and
    // menu at once, inside this call.
    engine::Layer::onEnter();
    // The host answers later through setMusic or setShop; a host that cannot
    // ask gets the game with sound on.
    if (!HostBridge::callStatic("addmusic")) addMusic(0);
}

// Only 1 means silence; 0, 2 or a negative number all turn sound on. Every call goes on to build
// the title, so a second one would add another picture and another menu.
void TestController::addMusic(int choice) {
    const bool on = choice != 1;
    Setting::isSoundbg = on;
    Setting::isSoundEffect = on;
    engine::log("jinru----java");
    addUserCenter();
}

void TestController::addUserCenter() {
    if (engine::Sprite* title = engine::Sprite::create("main2.png")) {
        title->setAnchorPoint(Vec2(0, 0));
        title->setPosition(0, 0);
        addChild(title);
    }
    // Overwrites the stored-account fields in Lib, such as uid, uName and passWord, but not
    // txt_Name or txt_Password, so a login handed over earlier through setLogin survives.
    myDb::getDb();
    Setting::initSetting();
    addSubLayer(269);
}

void TestController::setLogin(const char* name) {
    // Building a std::string from a null pointer is undefined, so null becomes the empty name, for
    // which enterGame draws a number.
    Lib::txt_Name = name ? name : "";
    Lib::txt_Password = platformLoginPassword();
    engine::log("setLogin name=%s", Lib::txt_Name.c_str());
}

std::string TestController::randomName() {
    // Single precision at every step: the top draws round up to 2^31 and
    // give 1000000.
    const float draw = static_cast<float>(engine::Random::next());
    // Scaling by a power of two is exact. A draw of 1073741824 gives 0.5, then 499999.5, then
    // 500000.5, and the cast cuts it to 500000; a draw of 0 ends as 1.
    float value = draw * (1.0f / 2147483648.0f);
    value = value * 999999.0f;
    value = value + 1.0f;
    return Lib::getStr(static_cast<int>(value));
}

// --- Panels ---

void TestController::addSubLayer(int kind) {
    // Drops only the reference. A panel still in the tree stays there, which lets one that is
    // closing play its animation under the new panel; callers that want it gone at once use
    // switchTo.
    sub.reset();
    subLayer* panel = subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    panel->initLayer3(centre(), kind, this);
    sub.reset(panel);
    addChild(panel, 0, kTagPanel);
}

void TestController::removePanel() {
    if (!sub) return;
    // The local reference keeps the panel alive after removeChild gives up the tree's hold, so
    // close and deletTouch still run on a valid object.
    engine::RefPtr<subLayer> old = sub;
    sub.reset();
    removeChild(old.get(), true);
    old->close();
    old->deletTouch();
}

void TestController::switchTo(int kind) {
    removePanel();
    addSubLayer(kind);
}

// Leaves sub pointing at the closing panel. openLoginForm and backToUserCentre replace it
// afterwards; guestStart doesn't.
void TestController::closeWithAnimation() {
    if (!sub) return;
    sub->close();
    sub->deletTouch();
}

void TestController::CallBack(engine::Ref* item) {
    // The first row matching kind and tag wins, and a row with a handler ignores its last column.
    // Tag 127 in kind 250 leads back to 269, any tag in 256 does too, while an unlisted tag in 224
    // does nothing.
    static const TitleButton kButtons[] = {
        {269, 251, nullptr, 256},
        {269, 267, nullptr, 268},
        {269, 250, nullptr, 250},
        {269, 263, &TestController::quit, 0},
        {269, 252, &TestController::moreGames, 0},
        {269, 270, &TestController::enterGame, 0},
        {224, 55, &TestController::openLoginForm, 0},
        {224, 51, &TestController::guestStart, 0},
        {224, 52, &TestController::openRegistrationForm, 0},
        {224, 127, nullptr, 269},
        {223, 50, &TestController::loginSubmit, 0},
        {223, 127, &TestController::backToUserCentre, 0},
        {146, 50, &TestController::registrationSubmit, 0},
        {146, 127, &TestController::backToUserCentre, 0},
        {146, 49, &TestController::openHeadChooser, 0},
        {250, 64, &TestController::toggleSoundEffect, 0},
        {250, 127, nullptr, 269},
        {256, kAnyTag, nullptr, 269},
        {268, kAnyTag, nullptr, 269},
    };
    // loginSubmit, registrationSubmit and toggleSoundEffect use sub without a check of their own
    // and rely on this one.
    if (!sub || !item) return;
    const int kind = sub->state;
    const int tag = static_cast<engine::Node*>(item)->getTag();
    for (const TitleButton& button : kButtons) {
        if (button.kind != kind || (button.tag != kAnyTag && button.tag != tag)) continue;
        if (button.handler)
            (this->*button.handler)();
        else
            switchTo(button.next);
        // The handler or switchTo may have destroyed the panel along with the tapped item, so
        // nothing of either may be read after it.
        return;
    }
}

// --- Main menu and user centre ---

void TestController::quit() { HostBridge::callStatic("tuichu"); }

void TestController::moreGames() { HostBridge::callStatic("liulangengduo"); }

void TestController::enterGame() {
    removePanel();
    engine::log("enter game name=%s", Lib::txt_Name.c_str());
    // A typed or handed-over name is kept. If the first try drew 4711, txt_Name still equals
    // drawnName_ on the next try, and a fresh number is drawn.
    if (Lib::txt_Name.empty() || Lib::txt_Name == drawnName_) {
        Lib::txt_Name = randomName();
        drawnName_ = Lib::txt_Name;
    }
    Lib::isGuest = "2";
    sendRegistration();
}

void TestController::openLoginForm() {
    closeWithAnimation();
    addSubLayer(223);
}

void TestController::openRegistrationForm() {
    engine::log("223u");
    switchTo(146);
}

void TestController::guestStart() {
    engine::log("ggggm");
    Lib::isGuest = "2";
    startAccountLoad(143);
    closeWithAnimation();
}

void TestController::backToUserCentre() {
    closeWithAnimation();
    sub.reset();
    addSubLayer(224);
}

// --- Account forms ---

void TestController::refuse(int message) {
    // The notice is attached to the open form, so the checks must run before removePanel clears
    // sub. The message number indexes msgText unchecked and must lie from 0 to 131.
    Lib::addMessage(msgText[message][Lib::langue], sub.get(), kNoticeKind);
}

void TestController::loginSubmit() {
    // The texts are copied because the fields belong to the panel that removePanel takes away
    // below. With several faults only the first check speaks: name "ab" with password "12345"
    // reports the short password.
    const std::string name = enteredText(sub->txt_loginName);
    const std::string password = enteredText(sub->txt_loginPassword);
    if (name.empty() || password.empty()) return refuse(kMsgEmpty);
    if (password.size() < kMinPasswordBytes) return refuse(kMsgPasswordShort);
    if (name.size() < kMinNameBytes) return refuse(kMsgNameShort);
    Lib::txt_Name = name;
    Lib::txt_Password = password;
    removePanel();
    Lib::isGuest = "2";
    engine::log("Lib::isGuest11=%s", Lib::isGuest.c_str());
    startAccountLoad(142);
}

void TestController::registrationSubmit() {
    const std::string name = enteredText(sub->txt_name);
    const std::string password = enteredText(sub->txt_password);
    const std::string repeat = enteredText(sub->txt_rePassword);
    if (name.empty() || password.empty() || repeat.empty()) return refuse(kMsgEmpty);
    if (password.size() < kMinPasswordBytes) return refuse(kMsgPasswordShort);
    if (name.size() < kMinNameBytes) return refuse(kMsgNameShort);
    // Kept even when the repeat differs.
    Lib::txt_Name = name;
    // After a differing repeat these values stay in Lib, so entering the game from the main menu
    // afterwards registers the name typed here.
    Lib::txt_Password = password;
    Lib::txt_rePassword = repeat;
    if (password != repeat) return refuse(kMsgRepeatDiffers);
    Lib::isGuest = "2";
    removePanel();
    sendRegistration();
}

void TestController::openHeadChooser() {
    Lib::state = myFriend::kViewHeadChooser;
    addChild(myFriend::create(), 0, kTagChooser);
    engine::log("----head1------");
}

void TestController::reHead() {
    if (sub) sub->reHead();
}

// --- Sound panel ---

void TestController::toggleSoundEffect() {
    // Walks from the panel's back sprite to its menu and then the box; if a link is missing,
    // neither the mark nor the setting changes.
    engine::Node* menu = sub->spr_back ? sub->spr_back->getChildByTag(subLayer::kTagMenu) : nullptr;
    engine::Node* box = menu ? menu->getChildByTag(subLayer::kTagSoundBox) : nullptr;
    if (!box) return;
    if (Setting::isSoundEffect) {
        box->removeChildByTag(subLayer::kTagCheckMark, true);
        Setting::isSoundEffect = false;
    } else {
        subLayer::addCheckMark(box);
        Setting::isSoundEffect = true;
    }
    myDb::setSoundEffect(Setting::isSoundEffect);
}

// --- Title popup ---

void TestController::addYongHuZongXin() {
    engine::Sprite* popup = MySprite::createSpr("ui_tanchu0.png");
    // Without its picture the popup still carries its buttons.
    if (!popup) popup = engine::Sprite::create();
    tanchu0 = popup;
    Lib::actionFade(this, popup, centre());
    const engine::Size size = popup->getContentSize();
    const double w = size.width, h = size.height;
    struct PopupButton {
        const char* picture;
        int tag;
        float y;
    };
    // The buttons sit 18 percent of the height above and below the middle: for a popup 500 high,
    // at 340 and 160.
    const PopupButton buttons[] = {
        {"anniu-jinruyouxi.png", kTagPopupEnter, static_cast<float>(h * 0.5 + h * 0.18)},
        {"anniu-yonghuzhongxin.png", kTagPopupUserCentre, static_cast<float>(h * 0.5 - h * 0.18)},
    };
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Vec2(0, 0));
    for (const PopupButton& b : buttons) {
        engine::MenuItemSprite* button = engine::MenuItemSprite::create(
            MySprite::createSpr(b.picture), MySprite::createSpr(b.picture), this,
            menu_selector(TestController::touchDownAction));
        button->setPosition(Vec2(static_cast<float>(w * 0.5), b.y));
        menu->addChild(button, 0, b.tag);
    }
    popup->addChild(menu);
}

void TestController::touchDownAction(engine::Ref* item) {
    // Hiding instead of removing keeps the tapped item alive, whose tag is read further down.
    if (tanchu0) tanchu0->setVisible(false);
    if (engine::Sprite* dimmer = engine::Sprite::create("bantou.png")) {
        dimmer->setScale(160);
        dimmer->setAnchorPoint(Vec2(0, 0));
        dimmer->setPosition(Vec2(0, 0));
        addChild(dimmer, 0, kTagDimmer);
    }
    // A null item yields 0, which matches neither popup tag: the dimmer appears and nothing else
    // starts.
    const int tag = item ? static_cast<engine::Node*>(item)->getTag() : 0;
    if (tag == kTagPopupEnter) {
        startAccountLoad(142);
    } else if (tag == kTagPopupUserCentre) {
        isUerCentre = true;
        addSubLayer(224);
    }
}

// --- Requests ---

void TestController::startAccountLoad(int kind) {
    Loading* loading = Loading::create(kind);
    addChild(loading);
    loading->callBack1();
}

void TestController::sendRegistration() {
    Loading* loading = Loading::create(-1);
    loading->addUntouch();
    // The path is spelled out here rather than taken from path_register, so a change of the one
    // must be repeated in the other.
    loading->conn2("/register/", 146, 1);
    addChild(loading);
}
