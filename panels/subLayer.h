// The one modal panel class: a full-window layer that takes every touch while
// it is open, whose kind selects what its builder draws, and whose buttons
// are handed to the owner that opened it.
#pragma once

#include "core/myCCLayer.h"
#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
class Touch;
} // namespace engine
class CursorTextField;
class MySprite;
class TestController;
class subLayer_ClickListener;

class subLayer : public myCCLayer {
public:
    // Panels and their menus share this priority; the menus register later
    // and so see a touch before the panel.
    static constexpr int kTouchPriority = -128;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagClose = 127;
    static constexpr int kTagHead = 10013;
    static constexpr int kTagCheckMark = 10026;
    static constexpr int kTagSoundBox = 64;

    // Both arguments are unused: owners pass the window size and a colour.
    // The panel takes touches from here on, declining them until a builder
    // has drawn it.
    subLayer(const engine::Size& size, const engine::Color4B& color);
    // Autoreleased.
    static subLayer* create(const engine::Size& size, const engine::Color4B& color);
    ~subLayer() override;

    // Set by the lottery's "again" button.
    static bool goubool;
    static bool changebool;

    // Builds an in-map panel of that kind for the map object (may be null);
    // taps go to mapOwner. Kinds it does not draw leave an empty panel.
    void initLayer(const engine::Vec2& centre, int kind, myCCLayer* mapOwner, MySprite* object);
    // Builds an in-map account panel over a dimmer (panels/subLayer_account.cpp).
    void initLayer2(const engine::Vec2& centre, int kind, myCCLayer* mapOwner);
    // Builds a title-screen panel of that kind (panels/subLayer_title.cpp);
    // taps go to owner.
    void initLayer3(const engine::Vec2& centre, int kind, TestController* owner);

    // One menu of picture buttons on parent (z 0, menuTag). Button i shows
    // images[i] at points[i], a design point from the parent's top-left
    // corner (doubled here); anchors[i] 0 puts its top-left corner there, any
    // other value its centre. The box buttons of the account forms get their
    // text fields. At most n entries, and no more than every list holds.
    void addMenu(const std::vector<std::string>& images, const std::vector<engine::Vec2>& points,
                 int n, const std::vector<int>& tags, engine::Node* parent, float parentHeight,
                 int menuTag, const std::vector<int>& anchors);
    // A label in "Arial" at twice fontSize in a box of view pixels, at
    // position (view pixels, used unchanged). alignment: 0 centred, 1 left
    // and 2 right anchored at the top-left, 3 left anchored at the left
    // middle; other values make nothing. withSub adds subText below it.
    void addLable(const std::string& text, const engine::Size& box, float fontSize,
                  const engine::Color3B& color, const engine::Vec2& position, int alignment,
                  engine::Node* parent, bool withSub, const std::string& subText);
    // The sound box's check mark "duihao1.png" at the box's whole-number
    // centre: the cached frame on the map, the picture file on the title
    // screen.
    static void addCheckMark(engine::Node* box, bool cachedFrame = false);
    // (p.x, height - p.y).
    static engine::Vec2 ccpNode(float height, const engine::Vec2& p);

    // The selector of every button: click, the owner's CallBack, then the
    // panel's own close button and text boxes.
    void nextCallback(engine::Ref* item);
    // Ends the panel: the back picture shrinks and fades, then the panel
    // removes itself. Declines touches from the call on; a second call does
    // nothing.
    void close();
    // The end of the close: removes the panel and its touch registration.
    void callFunBack();
    // Withdraws the panel from touch handling; it stays where it is.
    void deletTouch();
    // Shows the head chosen in the head chooser: Lib::friendJsonIndex - 1,
    // which is stored back there for the registration request.
    void reHead();
    // What the proposed route of a parking space without one would carry,
    // earn, cost and take (panels/subLayer_route.cpp): into spr's passenger,
    // income, oil, exp and maxTime and the Lib hand-over values of the
    // open-route request. d and base are distance classes 1..5; out of that
    // range, a null spr or a zero speed, nothing is written and the answer
    // is false.
    bool formula(MySprite* spr, int d, int speed, int income, int oil, int passenger, int lv,
                 int exp, int base);
    // The lottery's result display (panels/subLayer_lottery.cpp), which
    // takes the prize.
    void removeChui();
    // Applies the prize of the last draw (Lib::jsonJiangok) to the player's
    // values; the prize's type.
    static int takeAward();
    // The end of a one-shot frame animation (panels/subLayer_lottery.cpp):
    // a swing that hit an egg makes the price check due.
    void call0();
    // The again button: empties the panel and asks the map for a fresh one.
    void againTay(engine::Ref* item = nullptr);
    // True, with isHit set, when a child tagged kTagMenu other than the first
    // child holds the touch.
    bool itemForTouch(engine::Touch* touch);
    // Runs name + "0.png" ... name + (count-1) + ".png", then name + "0.png"
    // again, from Lib::cache at 0.18 s a frame; once then call0, or for ever.
    void drawAction_Frame(engine::Sprite* sprite, const std::string& name, int count, bool loop);
    // Nothing reads the listener; kept for owners that set one.
    virtual void registerItemClickListener(subLayer_ClickListener* l) { listener = l; }
    void unregisterItemClickListener() { listener = nullptr; }

    void CallBack(engine::Ref*) override {}
    // Dialogs over a panel only close.
    void CallBack_M(engine::Ref*) override {}

    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchMoved(engine::Touch*, engine::TouchEvent*) override {}
    void touchEnded(engine::Touch*, engine::TouchEvent*) override {}
    // A panel off the stage keeps no registration.
    void onExit() override;

    const char* typeName() const override { return "subLayer"; }

    engine::Sprite* spr_back = nullptr; // every builder's main picture
    subLayer_ClickListener* listener = nullptr;
    engine::Sprite* spr_touch = nullptr; // the ripple of the last touch
    int state = 0;                       // the panel kind
    myCCLayer* owner = nullptr;          // the map owner; null for title panels
    TestController* controller = nullptr;
    MySprite* mySprite = nullptr;         // the map object of an in-map panel
    engine::Sprite* spr_chuizi = nullptr; // the lottery hammer
    // The route panel's copies of its parking space.
    int shipLv = 0;
    int routeState = 0;
    int dockState = 0;
    bool isClose = true; // the panel declines touches
    int times = 0;
    int maxTime = 0;
    // HUD labels the map refreshes for the panel, one a frame.
    bool isUpOil = false;
    bool isUpGold = false;
    bool isUpSliver = false;
    // The lottery's hammer swing is under way.
    bool isHit = false;
    // The boxes of the registration forms and of the login form; children
    // of their buttons.
    CursorTextField* txt_name = nullptr;
    CursorTextField* txt_password = nullptr;
    CursorTextField* txt_rePassword = nullptr;
    CursorTextField* txt_loginName = nullptr;
    CursorTextField* txt_loginPassword = nullptr;
    engine::Sprite* spr_award = nullptr; // the lottery prize
    // The route panel's chosen friend and courier distance class.
    std::string friendKey;
    int friendIndex = 0;
    int shipDistance = 0;

private:
    // One menu entry of a panel's button table: picture, tag, design point,
    // anchor flag (0 top-left, 1 centred).
    struct PanelButton {
        const char* picture;
        int tag;
        engine::Vec2 point;
        int anchor;
    };
    // The table's buttons as one menu on the back picture.
    void addButtonTable(const PanelButton* buttons, std::size_t n);
    // Whether the route panel makes entry index with that tag.
    bool routeButtonWanted(std::size_t index, int tag) const;
    // The texts of the in-map help and about panels.
    static const char kMapHelpText[];
    static const char kMapAboutText[];
    // Builders of the in-map information kinds (panels/subLayer_info.cpp).
    void buildMapSound(const engine::Vec2& centre);
    void buildMapText(const char* text, const engine::Vec2& closePoint);
    void buildVipCard();
    void buildCityConstruction();
    // The lottery panel and its egg tap (panels/subLayer_lottery.cpp).
    void buildLottery(const engine::Vec2& centre);
    void eggTap(const engine::Vec2& point, engine::Touch* touch);
    // The route panel of a parking space (panels/subLayer_route.cpp).
    void buildRoute(const engine::Vec2& centre);
    // Builders of the in-map account kinds (panels/subLayer_account.cpp).
    void buildOwnAccount(const engine::Vec2& centre);
    void buildGuestRegistration(const engine::Vec2& centre);

    // The ripple at a touch, removing itself when it has grown.
    void touchEfect(const engine::Vec2& point);
    void removeTouchEffect(engine::Node* ripple);
    void addTextBox(engine::Node* button, std::size_t index);

    // Builders of the title kinds (panels/subLayer_title.cpp).
    void addFixedBack(const std::string& picture);
    void addPopInBack(const std::string& picture, const engine::Vec2& centre);
    void addTitlePicture(const std::string& picture, const engine::Vec2& point, int z = 0,
                         int tag = engine::Node::kInvalidTag);
    void buildMainMenu();
    void buildSound(const engine::Vec2& centre);
    void buildTextPanel(const char* text);
    void buildUserCentre(const engine::Vec2& centre);
    void buildLogin(const engine::Vec2& centre);
    void buildRegistration(const engine::Vec2& centre);
    void addRegistrationHead(const std::string& headNumber);

    bool closing_ = false;
    bool removed_ = false;
    bool registered_ = false;
};
