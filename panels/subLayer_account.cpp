// The in-map account panels: the own account panel, where a named player
// changes the head picture, and the guest's registration panel. They draw;
// the map decides what their buttons do.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

using engine::Vec2;

namespace {

constexpr int kKindOwnAccount = 148;
constexpr int kKindGuestRegistration = 141;
constexpr int kKindLogin = 223;
constexpr int kHeadZ = 3;

} // namespace

// The kind goes into the panel's state and into Lib::subState before a builder runs. A kind
// outside the three cases still gets the bantou and the owner, but no back picture and no buttons.
void subLayer::initLayer2(const Vec2& centre, int kind, myCCLayer* mapOwner) {
    state = kind;
    owner = mapOwner;
    Lib::subState = kind;
    isClose = false;
    Lib::addBantou(this);
    switch (kind) {
    case kKindOwnAccount: buildOwnAccount(centre); break;
    case kKindGuestRegistration: buildGuestRegistration(centre); break;
    case kKindLogin: buildLogin(centre); break;
    default: break;
    }
}

// The back picture goes in first and the button table last. The head's file name is built from
// Lib::HeadImg, so "3" gives "ui-touxiang3.png".
void subLayer::buildOwnAccount(const Vec2& centre) {
    static const PanelButton kButtons[] = {
        {"ui_anniu0.png", 49, Vec2(124, 41), 0},
        {"ui-anniu13.png", 50, Vec2(98, 140), 0},
        {"ui-anniu7.png", kTagClose, Vec2(236, -13), 0},
    };
    const std::string head = "ui-touxiang" + Lib::HeadImg + ".png";
    addPopInBack("ui_tanchu0.png", centre);
    addTitlePicture("ui_zi3.png", Vec2(19, 50));
    // The tag lets the head be found again once the panel stands, and ui1.png is placed one unit
    // up and to the left of it.
    addTitlePicture(head, Vec2(71, 38), kHeadZ, kTagHead);
    addTitlePicture("ui1.png", Vec2(70, 37));
    addButtonTable(kButtons, sizeof kButtons / sizeof kButtons[0]);
}

void subLayer::buildGuestRegistration(const Vec2& centre) {
    struct Picture {
        const char* name;
        Vec2 point;
    };
    static const Picture kCaptions[] = {
        {"ui_zi4.png", Vec2(90, -21)}, {"ui_zi0.png", Vec2(19, 25)},  {"ui_zi1.png", Vec2(19, 45)},
        {"ui_zi2.png", Vec2(19, 67)},  {"ui_zi3.png", Vec2(19, 105)},
    };
    // The three box buttons are entries 4 to 6: the menu gives them their
    // text fields.
    static const PanelButton kButtons[] = {
        {"ui_anniu0.png", 49, Vec2(124, 91), 0}, {"touming.png", 257, Vec2(124, 117), 0},
        {"touming.png", 257, Vec2(188, 117), 0}, {"ui-anniu13.png", 50, Vec2(98, 147), 0},
        {"ui_kongge.png", 57, Vec2(76, 22), 0},  {"ui_kongge.png", 58, Vec2(76, 45), 0},
        {"ui_kongge.png", 59, Vec2(76, 66), 0},  {"ui-anniu7.png", kTagClose, Vec2(236, -13), 0},
    };
    const std::string head = "ui-touxiang" + Lib::HeadImg + ".png";
    addPopInBack("ui_tanchu0.png", centre);
    for (const Picture& p : kCaptions) addTitlePicture(p.name, p.point);
    addTitlePicture(head, Vec2(71, 93), kHeadZ, kTagHead);
    addTitlePicture("ui1.png", Vec2(70, 92));
    addButtonTable(kButtons, sizeof kButtons / sizeof kButtons[0]);
}
