// The map's button dispatch: taps on the button bar, the ring menu and the
// open in-map panel, decided by the panel's kind and the button's tag.
#include "map/MyMap.h"

#include "core/HostBridge.h"
#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "lists/ShipTu.h"
#include "lists/ShopShip.h"
#include "lists/myFriend.h"
#include "lists/myShip.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "widgets/CursorTextField.h"

#include <cstdio>

namespace {

const int kOk = 113;
const int kCancel = 119;
const int kClose = 127;
const int kBlocking = 1;

// Panel kinds.
const int PANEL_ROUTE = 128;
const int PANEL_SOUND = 134;
const int PANEL_REGISTER = 141;
const int PANEL_ACCOUNT = 148;
const int PANEL_LOTTERY = 226;
const int PANEL_VIP = 253;
const int PANEL_CONSTRUCTION = 254;
const int PANEL_HELP = 256;
const int PANEL_ABOUT = 265;

const int kVipCardId = -100;

// Dialog kinds and texts.
const int DIALOG_NOTICE = 86;
const int DIALOG_CANCEL_ROUTE = 88;
const int DIALOG_SELL = 92;
const int DIALOG_ROUTE_SPEED = 110;
const int DIALOG_BUILD_SPEED = 111;

const int kGuideRouteSpeedStep = 14;
const int kFreeSpeedLevel = 5;

// The first index picks the text and the second the current language; neither is checked, so a new
// text needs an entry for every language.
std::string text(int index) { return msgText[index][Lib::langue]; }

// A text of our own table with its numbers filled in.
std::string filled(int index, int a, int b = 0) {
    // Each %d grows from two characters to at most eleven, so two numbers add 18 and the
    // terminator one more; 32 spare bytes cover that. A text with one number ignores b.
    std::vector<char> buffer(text(index).size() + 32);
    std::snprintf(buffer.data(), buffer.size(), msgText[index][Lib::langue], a, b);
    return buffer.data();
}

// A new list panel on the map, which takes over its reference.
template <class Panel> void addListPanel(MyMap& map, int tag) {
    Panel* panel = new Panel();
    map.addChild(panel, 0, tag);
    // Released only after addChild has taken its own hold, which leaves the map as the owner; the
    // other order would destroy the panel first.
    panel->release();
}

// Null stands for a missing box, so registerGuest needs one test per field.
const std::string* typed(CursorTextField* box) { return box ? box->getEnteredText() : nullptr; }

} // namespace

// The item must be a node, since the cast is unchecked. While a panel is open its kind interprets
// the tag, so the same number can mean something else on the map and mapButton is not reached.
void MyMap::CallBack(engine::Ref* item) {
    if (isAntouch || Lib::isAntouch) return;
    Setting::playEffect("click.caf", false);
    const int tag = static_cast<engine::Node*>(item)->getTag();
    if (openPanel)
        panelButton(openPanel->state, tag);
    else
        mapButton(tag);
}

// The pointer is cleared before close() runs, so code reached from there finds no open panel; the
// local reference keeps the object alive until close() returns.
void MyMap::closeAndForget() {
    if (!openPanel) return;
    engine::RefPtr<subLayer> panel(openPanel);
    openPanel = nullptr;
    panel->close();
}

// Needs an open panel, because the lottery case and the helpers for registration and sound
// dereference it.
void MyMap::panelButton(int kind, int tag) {
    switch (kind) {
    // Any button ends the lottery. The local reference must outlive close(), as deletTouch() and
    // the parent test still use the panel; it is removed only if it is still a child of this map.
    case PANEL_LOTTERY: {
        engine::RefPtr<subLayer> panel(openPanel);
        openPanel = nullptr;
        panel->close();
        panel->deletTouch();
        if (panel->getParent() == this) removeChild(panel.get(), true);
        Lib::isLvup = true;
        break;
    }
    case PANEL_CONSTRUCTION:
    case PANEL_HELP:
    case PANEL_ABOUT: closeAndForget(); break;
    case PANEL_VIP:
        // The panel closes only once the purchase goes ahead; on a shortage it stays open under
        // the dialog.
        if (tag == kOk) buyVipCard();
        if (tag == kCancel) closeAndForget();
        break;
    case PANEL_REGISTER:
    case PANEL_ACCOUNT:
        if (tag == kClose) closeAndForget();
        if (tag == 49) openFriends(myFriend::kViewHeadChooser);
        if (tag == 50 && kind == PANEL_REGISTER) registerGuest();
        if (tag == 50 && kind == PANEL_ACCOUNT) addUrl(path_editheadimg, 148, kBlocking);
        break;
    case PANEL_SOUND:
        if (tag == kClose) closeAndForget();
        if (tag == 63 || tag == 64) toggleSound(tag);
        break;
    case PANEL_ROUTE: routeButton(tag); break;
    default: break;
    }
}

void MyMap::routeButton(int tag) {
    switch (tag) {
    case kClose: closeAndForget(); break;
    case 0: openChooser(ShipTu::kModeDockPaints); break;
    case 2: openChooser(ShipTu::kModeCourierPaints); break;
    case 7: openRoute(); break;
    case 6: openFriends(170); break;
    case 5: openCouriers(183); break;
    case 8:
        if (selItem) Lib::addMessage(text(113), this, DIALOG_CANCEL_ROUTE);
        break;
    case 9: offerSpeed(DIALOG_ROUTE_SPEED); break;
    case 10: visitPartner(); break;
    default: break;
    }
}

// Buttons that open something unrelated to an object drop the selection first, while 43 and 45 act
// on selItem and therefore keep it.
void MyMap::mapButton(int tag) {
    switch (tag) {
    case 18:
        selItem = nullptr;
        openShop(kShopCouriers);
        break;
    case 20: openFriends(myFriend::kViewBag); break;
    case 21: openChooser(ShipTu::kModeAreas); break;
    case 22: addUrl(path_getBigAward, 226, kBlocking); break;
    case 28: openCouriers(myShip::kModeCouriers); break;
    case 29:
        // Waiting requests take precedence: a count of 3 opens the request view, 0 the plain
        // friend list.
        openFriends(Lib::count_friend > 0 ? myFriend::kViewRequests : myFriend::kViewFriends);
        break;
    case 35:
        // The ids go into the path unencoded.
        if (Loading::isServerId(Lib::myUid) && Loading::isServerId(Lib::uid))
            addUrl(path_apply + Lib::myUid + "/" + Lib::uid, 174, kBlocking);
        break;
    case 36: loginMy(1); break;
    case 43:
        // The flag makes a second tap on the same ring button do nothing. The menu goes even when
        // no object is selected, in which case offerSpeed returns without a dialog.
        if (!isBuildMenu) break;
        isBuildMenu = false;
        if (buildMenuItem) buildMenuItem->removeLabel2();
        removeChildByTag(kTagRingMenu);
        offerSpeed(DIALOG_BUILD_SPEED);
        break;
    case 45:
        if (selItem) Lib::addMessage(text(94), this, DIALOG_SELL);
        break;
    case 242: addUrl(path_dailytop, 233, kBlocking); break;
    case 243: addUrl(path_iactivitylist, 243, kBlocking); break;
    case 250:
        selItem = nullptr;
        addSubLayer(PANEL_SOUND);
        break;
    case 251:
        selItem = nullptr;
        addSubLayer(PANEL_HELP);
        break;
    case 252: HostBridge::callStatic("liulangengduo"); break;
    case 263: keyBackClicked(); break;
    case 264:
        selItem = nullptr;
        addSubLayer(PANEL_ABOUT);
        break;
    default: break;
    }
}

void MyMap::keyBackClicked() {
    // With jxMax at 20, quitting is possible from jxIndex 19 on, and not while isNotBuilt is set.
    if (Lib::jxIndex < Lib::jxMax - 1 || isNotBuilt) return;
    if (!HostBridge::callStatic("tuichu")) engine::log("the host has no quit method");
}

// The list panels read their mode while they are made.
void MyMap::openFriends(int mode) {
    Lib::state = mode;
    addListPanel<myFriend>(*this, mode);
}

// The mode travels in Loading::shopState, which openShop and openChooser also write, so it must be
// set right before the panel is constructed.
void MyMap::openCouriers(int mode) {
    Loading::shopState = mode;
    addListPanel<myShip>(*this, mode);
}

void MyMap::openShop(int mode) {
    Loading::shopState = mode;
    addListPanel<ShopShip>(*this, mode);
}

// The chooser goes on the map without a tag.
void MyMap::openChooser(int mode) {
    Loading::shopState = mode;
    addListPanel<ShipTu>(*this, engine::Node::kInvalidTag);
}

void MyMap::buyVipCard() {
    // Stays set even if the purchase is then refused.
    Lib::objIndex = kVipCardId;
    const Json::Value& stuffs = Lib::jsonMember(Lib::jsonShop, "stuffs");
    // No entry is chosen until one carries the card's id; the last one wins.
    int chosen = -1;
    for (int i = 0; i < Lib::jsonSize(stuffs); ++i)
        if (Lib::jsonInt(Lib::jsonElement(stuffs, i), "objId") == kVipCardId) chosen = i;
    if (chosen < 0) return;
    Lib::select0 = chosen;
    const Json::Value& card = Lib::jsonElement(stuffs, chosen);
    const int moneyType = Lib::jsonInt(card, "moneyType");
    // Only gold and silver can pay.
    if (moneyType != 0 && moneyType != 1) return;
    const int price = ShopShip::jugePrice(Lib::jsonInt(card, "price"), Lib::jsonInt(card, "vip"),
                                          Lib::jsonInt(card, "discount"));
    const std::string check = ShopShip::isCanBuy(moneyType, price);
    // Any answer other than "ok" is itself the message to show; the dialog kind tells which
    // currency ran short.
    if (check != "ok") {
        Lib::addMessage(check, this,
                        moneyType == 0 ? ShopShip::kDialogGoldShortage
                                       : ShopShip::kDialogSilverShortage);
        return;
    }
    closeAndForget();
    addUrl(path_buystuff, 213, kBlocking);
}

// Checks run in a fixed order and stop at the first failure: fields present, password length, name
// length, repetition. Lengths are bytes, so in UTF-8 one three-byte character already satisfies
// the name minimum.
void MyMap::registerGuest() {
    const std::string* name = typed(openPanel->txt_name);
    const std::string* password = typed(openPanel->txt_password);
    const std::string* repeated = typed(openPanel->txt_rePassword);
    if (!name || !password || !repeated) {
        Lib::addMessage(text(14), this, DIALOG_NOTICE);
        return;
    }
    if (password->size() < 6) {
        Lib::addMessage(text(111), this, DIALOG_NOTICE);
        return;
    }
    if (name->size() < 3) {
        Lib::addMessage(text(119), openPanel, DIALOG_NOTICE);
        return;
    }
    // Copied before the comparison, so a mismatch leaves the typed values here too, and before the
    // panel that holds the boxes is closed.
    Lib::txt_Name = *name;
    Lib::txt_Password = *password;
    Lib::txt_rePassword = *repeated;
    if (*password != *repeated) {
        Lib::addMessage(text(15), this, DIALOG_NOTICE);
        return;
    }
    addUrl(path_registerFromGuest, 141, kBlocking);
    closeAndForget();
}

void MyMap::toggleSound(int tag) {
    engine::Node* menu =
        openPanel->spr_back ? openPanel->spr_back->getChildByTag(subLayer::kTagMenu) : nullptr;
    engine::Node* button = menu ? menu->getChildByTag(tag) : nullptr;
    const bool music = tag == 63;
    // A reference, so the flip below changes the setting itself. It happens even when the button
    // is not found; only the check mark is skipped then.
    bool& on = music ? Setting::isSoundbg : Setting::isSoundEffect;
    on = !on;
    if (button) {
        if (on)
            subLayer::addCheckMark(button);
        else
            button->removeChildByTag(subLayer::kTagCheckMark);
    }
    if (music) {
        if (on)
            Setting::playSound(0, true);
        else
            Setting::stopSound(0);
        myDb::setSoundBg(on);
    } else {
        myDb::setSoundEffect(on);
    }
}

void MyMap::openRoute() {
    if (!Lib::isCanHx) {
        Lib::addMessage(text(23), this, DIALOG_NOTICE);
        return;
    }
    // Also a reference: the keys below are overwritten in the shared document, and others already
    // in it stay.
    Json::Value& route = Lib::to_json;
    route["shipId"] = Lib::shipId;
    route["dockId"] = Lib::dockId;
    route["lv"] = Lib::hx_lv;
    route["drawId"] = Lib::hx_drawId;
    route["u_to"] = Lib::u_to;
    route["sid"] = Lib::idAuto_ship;
    route["endtime"] = Lib::endTime;
    route["formScenceId"] = Lib::scenceId;
    route["oil"] = Lib::hx_oil;
    route["passenger"] = Lib::hx_passger;
    route["income"] = Lib::hx_income;
    route["exp"] = Lib::hx_exp;
    closeSubLayer();
    selItem = nullptr;
    addUrl(path_createroute, 160, kBlocking);
}

// Three tiers, tested in order. Level 3 gets text 26; level 8 with vip 2, vip_speed 3 and 4 used
// has 2 * 3 - 4 = 2 left and gets text 116; with 6 used nothing is left and a gold price is
// quoted.
void MyMap::offerSpeed(int dialogKind) {
    if (!selItem) return;
    std::string offer = text(25) + "\n";
    if (dialogKind == DIALOG_ROUTE_SPEED && Lib::jxIndex == kGuideRouteSpeedStep) nextJx();
    const int freeLeft = Lib::vip * Lib::vip_speed - myDb::count_vipSpeed;
    if (Lib::Lv < kFreeSpeedLevel) {
        offer += text(26);
    } else if (Lib::vip >= 1 && freeLeft > 0) {
        offer += filled(116, Lib::vip, freeLeft);
    } else {
        // Stands only for kinds other than the route and building dialogs. Those two recompute it
        // from the object's income and store it in Lib, which the free tiers leave untouched.
        int price = dialogKind == 108 ? Lib::dockSpeed_Incom : Lib::dijiSpeed_Incom;
        if (dialogKind == DIALOG_ROUTE_SPEED || dialogKind == DIALOG_BUILD_SPEED) {
            price = speedGold(selItem->income);
            (dialogKind == DIALOG_ROUTE_SPEED ? Lib::routeSpeed_Incom : Lib::buildSpeed_Incom) =
                price;
        }
        offer += filled(101, price);
    }
    Lib::addMessage(offer, this, dialogKind);
}

void MyMap::visitPartner() {
    MySprite* route = selItem;
    if (!route) return;
    const std::string from = Lib::getStr(route->uid);
    const std::string to = Lib::getStr(route->u_to);
    // The partner is the other end of the route: from "7" to "9" with myUid "7" gives "9". If
    // myUid is at neither end, uid is compared instead.
    if (from == Lib::myUid || to == Lib::myUid)
        Lib::friendId = from == Lib::myUid ? to : from;
    else
        Lib::friendId = from == Lib::uid ? to : from;
    // Overrides the choice above for an object without a route state.
    if (route->routeState == MySprite::ROUTE_NONE) Lib::friendId = Lib::getStr(Lib::u_to);
    // Saved first, because the next line replaces the current area with the one at the far end of
    // the route.
    Lib::scenceIdTemp = Lib::scenceId;
    Lib::scenceId = Lib::uid == from ? route->toScenceId : route->formScenceId;
    Lib::helpSliver = 0;
    loginSome();
    addUrl("", 142, kBlocking);
}

// One gold per 5000 income, rounded down and held between 1 and 20: 42000 gives 42 / 5 = 8, 4999
// gives 0 and so 1, 250000 gives 50 and so 20.
int MyMap::speedGold(int income) {
    const int price = income / 1000 / 5;
    if (price < 1) return 1;
    return price > 20 ? 20 : price;
}

void MyMap::closeSubLayer() { removeLookFriend(); }
