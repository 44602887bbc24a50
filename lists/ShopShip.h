// The shop over the map: seven tabs of cards from the shop document, the tab
// on show in Loading::shopState.
#pragma once

#include "core/myCCLayer.h"

#include <initializer_list>
#include <string>

class Lib;

class ShopShip : public myCCLayer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagClose = 127;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagList = 1;
    // Dialog kinds of the shop and of its card taps.
    enum DialogKind : int {
        kDialogRefused = 86,
        kDialogGoldShortage = 100,
        kDialogSilverShortage = 101,
        kDialogExpansion = 105,
        kDialogNoPlot = 106,
        kDialogFood = 121,
        kDialogSilver = 122,
        kDialogCourier = 123,
        kDialogBuilding = 124,
        kDialogItem = 125,
    };

    // Builds the tab of Loading::shopState and takes every touch. Made with
    // new by its opener, which hands its reference to the map.
    ShopShip();
    ~ShopShip() override;

    // The final price: the VIP factor for a VIP player and an offer with
    // one, else a discount of 1 to 9 tenths, else the list price.
    static int jugePrice(int price, int vip, int discount);
    // "ok" with the price reserved in Lib::dGold (money type 0) or
    // Lib::dSliver (any other), or the shortage text to show.
    static std::string isCanBuy(int moneyType, int price);
    // A text of our tables with its %d places filled in order.
    static std::string withNumbers(const char* format, std::initializer_list<int> numbers);

    // Builds the whole content for Loading::shopState.
    void addItem();
    // Leaves the parent, lets the menu owner go and stops taking touches;
    // the map is left as it is.
    void removeAll();

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch*, engine::TouchEvent*) override {}
    // A shop taken off the stage keeps no touch registration.
    void onExit() override;
    // Tab and close buttons.
    void CallBack(engine::Ref* item) override;
    // Dialog answers of the purchases.
    void CallBack_M(engine::Ref* item) override;

    const char* typeName() const override { return "ShopShip"; }

private:
    void stopTouches();
    // The purchases confirmed in dialogs 123, 124 and 125.
    void buyCourier();
    void buyBuilding();
    void buyItem();
    // The shortage dialog of the money type: 100 gold, 101 the others.
    void showShortage(int moneyType, const std::string& text);
    // Another shop on that tab, over this one.
    void openTab(int kind);
    Lib* menuOwner_ = nullptr; // ours: carries the menu's taps to CallBack
    bool registered_ = false;
};
