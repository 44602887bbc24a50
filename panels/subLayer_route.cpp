// The route panel: the formula of the route it proposes for a parking space
// without one. The rounding steps are part of the rule: each product is
// formed in the precision named and every conversion truncates.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "map/MySprite.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

using engine::Vec2;

namespace {

// Route length of each distance class 1..5.
constexpr int kRouteLength[] = {50, 100, 300, 600, 1200};
// Construction points at which the income's construction share is full.
constexpr float kFullConstruction = 300000.0f;

// Guards the kRouteLength lookups, which use the class less one as index.
bool isDistanceClass(int c) { return c >= 1 && c <= 5; }

} // namespace

// Works out a trip for distance class d with a courier of class base and writes it to the sprite,
// then copies the results to Lib for the rest of the game. A null sprite, speed 0 or a class
// outside 1 to 5 returns early and leaves both untouched, which also keeps zero out of the
// divisions below.
void subLayer::formula(MySprite* spr, int d, int speed, int income, int oil, int passenger, int lv,
                       int exp, int base) {
    if (!spr || speed == 0 || !isDistanceClass(d) || !isDistanceClass(base)) return;
    const int lengthD = kRouteLength[d - 1];
    const int lengthBase = kRouteLength[base - 1];
    // Each level above the first adds a tenth: level 3 gives 0.2 and level 1 gives 0.
    const float lvf = static_cast<float>(lv - 1) / 10.0f;
    // An area the table lacks has no construction.
    const int points = Lib::scenceId >= 0 && Lib::scenceId < 4 ? Lib::BuildExp[Lib::scenceId] : 0;
    // 150000 points give 0.5. The share isn't limited here, so construction beyond the full mark
    // goes on raising the passengers, while the income uses the limited value below.
    const float be = static_cast<float>(points) / kFullConstruction;

    Lib::hx_lv = lv;

    const float fp = static_cast<float>(passenger);
    // Half the capacity is certain, and construction and level each weigh a quarter. For 100
    // passengers, a share of 0.5 and level 3 that is 50 + 12.5 + 5 = 67.5, cut to 67.
    spr->passenger = static_cast<int>(static_cast<double>(passenger) * 0.5 +
                                      static_cast<double>(fp * be) * 0.25 +
                                      static_cast<double>(fp * lvf) * 0.25);

    const float bec = be > 1.0f ? 1.0f : be;
    const float ratio = static_cast<float>(lengthD) / static_cast<float>(lengthBase);
    // Half the income is certain and half follows construction, then the ratio of the route
    // lengths scales it. Income 100, share 0.5, d = 3 and base = 2 give (50 + 25) * 300 / 100 =
    // 225.
    const int inc = static_cast<int>((static_cast<double>(income) * 0.5 +
                                      static_cast<double>(static_cast<float>(income) * bec) * 0.5) *
                                     static_cast<double>(ratio));
    // The level bonus is cut to a whole number before the tenth for isIncome is added, so the two
    // can't be merged without changing results. At level 3, 225 gives 45, then 45 + 22.5 is cut to
    // 67, and the income is 292.
    int bonus = static_cast<int>(lvf * static_cast<float>(inc));
    if (myDb::isIncome)
        bonus = static_cast<int>(static_cast<double>(bonus) + static_cast<double>(inc) * 0.1);
    spr->income = inc + bonus;

    // Scaled by the class numbers, not by the route lengths as the income is. Multiplying first
    // keeps the fraction until the end: 7 * 3 / 2 is 10, while 7 / 2 * 3 would be 9. The wide type
    // holds the product.
    spr->oil = static_cast<int>(static_cast<long long>(oil) * d / base);

    // The same scaling for experience, followed by up to three bonuses, each cut in turn. With exp
    // 10, d = 3, base = 2 and level 3, e is 15 and the bonus 3; a drawId above 0 makes it 6, isExp
    // makes it 7, and the total is 22.
    const int e = static_cast<int>(static_cast<long long>(exp) * d / base);
    int expBonus = static_cast<int>(lvf * static_cast<float>(e));
    if (Lib::drawId > 0)
        expBonus = static_cast<int>(static_cast<double>(expBonus) + static_cast<double>(e) * 0.2);
    if (myDb::isExp)
        expBonus = static_cast<int>(static_cast<double>(expBonus) + static_cast<double>(e) * 0.1);
    spr->exp = e + expBonus;

    Lib::hx_distance = d;

    // The time is length over speed, expressed in seconds: length 300 at speed 300 gives 18000 / 5
    // = 3600.
    const float s = static_cast<float>(speed) / 60.0f;
    spr->maxTime = static_cast<int>(static_cast<float>(lengthD * 60) / s);
    if (myDb::isSpeed) spr->maxTime /= 2;

    // Copied after the halving above, so Lib::endTime holds the same time as the sprite.
    Lib::endTime = spr->maxTime;
    Lib::hx_exp = spr->exp;
    Lib::hx_oil = spr->oil;
    Lib::hx_passger = spr->passenger;
    Lib::hx_income = spr->income;
}

// --- The panel ---

namespace {

constexpr int kTagRouteBack = 10043;
constexpr int kTagPicture = 10041;
constexpr int kTagCourier = 10042;

// Row i of a JSON array; null when there is none.
const Json::Value& row(const Json::Value& list, int i) {
    // Static, so the returned reference stays valid. A reference to a real row points into the
    // list itself and holds only while the list is unchanged.
    static const Json::Value kNone;
    if (!list.isArray() || i < 0 || i >= static_cast<int>(list.size())) return kNone;
    return list[i];
}

// Puts a head picture in place of one that can't be made. That one may fail too, so callers still
// test for null.
engine::Sprite* pictureOrHead(const std::string& name) {
    if (engine::Sprite* s = MySprite::createSpr(name)) return s;
    return MySprite::createSpr("ui-touxiang1.png");
}

} // namespace

// Shows the route of mySprite, which must be set beforehand. A space with a route shows its stored
// values; for one without, a partner and a courier are chosen, and formula writes the proposed
// trip into the space. The drawing below reads the space, so the choice and the formula have to
// come first.
void subLayer::buildRoute(const Vec2& centre) {
    MySprite* space = mySprite;
    const int me = Lib::leadingInt(Lib::myUid);
    const int shown = Lib::leadingInt(Lib::uid);
    const bool ownCity = Lib::uid == Lib::myUid;
    const bool routed = space->routeState != MySprite::ROUTE_NONE;

    Lib::addBantou(this);
    Lib::shipId = space->shipId;
    // An owner of -1 means none is set yet. The player takes its place before Lib::u_from is
    // filled and before the sides are compared further down.
    if (space->uid == -1) space->uid = me;
    Lib::u_from = space->uid;
    Lib::u_to = space->u_to;

    spr_back = MySprite::createSpr("back0.png");
    if (!spr_back) spr_back = engine::Sprite::create();
    spr_back->setPosition(centre);
    addChild(spr_back, 0, kTagRouteBack);
    const engine::Size back = spr_back->getContentSize();
    auto at = [&](float x, float y) {
        return Lib::ccpNode2(back.height, Vec2(Lib::padXy(x), Lib::padXy(y)));
    };
    if (engine::Sprite* title = MySprite::createSpr("biaoti_hangxian.png")) {
        title->setPosition(at(215, 20));
        spr_back->addChild(title);
    }

    // The key starts with the player's uid, such as "12numberFriend", so players sharing one
    // device each keep their own last partner.
    friendKey = Lib::jsonText(Lib::jsonUser, "uid") + "numberFriend";
    std::string leftHead, rightHead, leftName, rightName;
    int d = 1;
    int courierClass = 1;
    int level = 0;
    bool taken = false;
    // The proposal for a space without a route: its partner and the chosen
    // courier's type name and own distance class.
    bool proposal = true;
    int partnerUid = 0;
    int chosenClass = 1;
    std::string courierType;
    if (routed) {
        Lib::shipId = space->shipId;
        Lib::drawId = space->drawId;
        Lib::idAuto_ship = space->sid;
        Lib::jsonIndex = space->shipIndex;
        leftHead = space->u_fromHead;
        rightHead = space->u_toHead;
        leftName = space->u_fromName;
        rightName = space->u_toName;
        Lib::HeadImgTemp = space->u_toHead;
        d = space->distance;
        level = space->lv;
    } else {
        // Each pass over the courier list chooses the partner, then the
        // courier; passes after the first take the friend already chosen.
        // No courier, no pass: nothing is chosen.
        engine::UserDefault* store = engine::UserDefault::getInstance();
        const Json::Value* partner = nullptr;
        // Keeps the partner's index in the panel and in the stored settings, and writes the
        // settings out at once, so the next proposal can start from the same friend.
        auto remember = [&](int index) {
            friendIndex = index;
            store->setIntegerForKey(friendKey, index);
            store->flush();
        };
        // A friend the index names, or none: indexes outlive deleted friends.
        auto friendAt = [](int index) -> const Json::Value* {
            const Json::Value& f = row(Lib::jsonFriend, index);
            return f.isObject() ? &f : nullptr;
        };
        // Counts only couriers in state 0, as Lib::shipJsonIndex numbers the idle ones and not the
        // rows. With states 0, 1, 0 and a pick of 1, the third row is taken.
        int idle = 0;
        for (int i = 0; i < Lib::jsonSize(Lib::jsonIship); ++i) {
            if (Lib::friendJsonIndex != -1) {
                // A pick, or a later pass: taken whatever its free spaces.
                partner = friendAt(Lib::friendJsonIndex);
                if (partner) remember(Lib::friendJsonIndex);
            } else {
                // 0 is read both when nothing is stored and when the first friend is. Either way
                // the search below takes the first friend with a free parking space.
                const int stored = store->getIntegerForKey(friendKey, 0);
                Lib::friendJsonIndex = stored;
                if (stored == 0) {
                    for (int k = 0; k < Lib::jsonSize(Lib::jsonFriend); ++k) {
                        if (Lib::jsonInt(row(Lib::jsonFriend, k), "dockNum") <= 0) continue;
                        partner = friendAt(k);
                        Lib::friendJsonIndex = k;
                        remember(k);
                        break;
                    }
                } else {
                    const Json::Value* f = friendAt(stored);
                    partner = f && Lib::jsonInt(*f, "dockNum") > 0 ? f : nullptr;
                }
            }
            if (partner) {
                leftHead = Lib::HeadImg;
                rightHead = Lib::jsonText(*partner, "headimg");
                leftName = Lib::uName;
                rightName = Lib::jsonText(*partner, "username");
                Lib::HeadImgTemp = rightHead;
                partnerUid = Lib::jsonInt(*partner, "uid");
                // The distance class is the gap between the two geo values plus one: 2 and 5 give
                // class 4. The 64-bit difference can't overflow, and the result is held to the int
                // range. Above class 5 formula changes nothing.
                const long long gap =
                    std::llabs(static_cast<long long>(Lib::jsonInt(*partner, "geo")) -
                               Lib::jsonInt(Lib::jsonUser, "geo"));
                d = static_cast<int>(std::min<long long>(gap + 1, INT_MAX));
            }

            const Json::Value& courier = row(Lib::jsonIship, i);
            if (Lib::jsonInt(courier, "state") != 0) continue;
            // With no pick, -1, every idle courier is taken in turn and overwrites the one before,
            // so the last idle one is proposed. With a pick, the loop stops at that courier.
            const bool take = Lib::shipJsonIndex == -1 || idle == Lib::shipJsonIndex;
            ++idle;
            if (!take) continue;
            courierClass = Lib::jsonInt(courier, "distance");
            Lib::shipId = Lib::jsonInt(courier, "objId");
            Lib::drawId = Lib::jsonInt(courier, "drawId");
            Lib::idAuto_ship = Lib::jsonInt(courier, "id");
            Lib::jsonIndex = i;
            level = Lib::jsonInt(courier, "lv");
            // The courier row isn't used for the type's name; it is looked up in the shop by
            // objId.
            courierType =
                Lib::jsonText(Lib::findJsonValue(Lib::jsonMember(Lib::jsonShop, "shipshops"),
                                                 "objId", Lib::shipId),
                              "shipname");
            // Kept apart because courierClass is overwritten from the shop row further down.
            chosenClass = courierClass;
            taken = true;
            if (Lib::shipJsonIndex != -1) break;
        }
        // Without a partner Lib::u_to keeps the value it took from the space.
        if (partner) Lib::u_to = partnerUid;
        proposal = partner != nullptr;
    }

    Lib::hx_drawId = Lib::drawId;
    const Json::Value& courier = row(Lib::jsonIship, Lib::jsonIndex);
    int speed = Lib::jsonInt(courier, "speed");
    int income = Lib::jsonInt(courier, "income");
    int oil = Lib::jsonInt(courier, "oil");
    int passenger = Lib::jsonInt(courier, "passenger");
    int exp = Lib::jsonInt(courier, "exp");
    int lv = Lib::jsonInt(courier, "lv");
    // For a space with a route the figures come from the space, not from the courier row that
    // Lib::jsonIndex names.
    if (routed) {
        speed = space->speed;
        income = space->baseIncome;
        oil = space->oilPerTrip;
        passenger = space->capacity;
        exp = space->exp;
        lv = space->lv;
    }
    // Without a partner there is no one to open the route to.
    Lib::isCanHx = routed || (proposal && d <= courierClass);
    int shownExp = Lib::jsonInt(courier, "exp");
    const Json::Value& shops = Lib::jsonMember(Lib::jsonShop, "shipshops");
    for (int i = 0; i < Lib::jsonSize(shops); ++i) {
        const Json::Value& shop = row(shops, i);
        if (Lib::jsonInt(shop, "objId") != Lib::shipId) continue;
        // Set after Lib::isCanHx, which is judged by the courier's own class. From here on the
        // shop's class counts: for the courier's pips, for formula's base and for shipDistance of
        // a space with a route.
        courierClass = Lib::jsonInt(shop, "distance");
        shownExp = Lib::jsonInt(shop, "exp");
        break;
    }
    shipLv = level;
    shipDistance = routed ? courierClass : chosenClass;
    routeState = space->routeState;
    dockState = space->state;
    times = 0;
    maxTime = space->maxTime;

    // In the normal view the ends change places when the space's owner isn't the player whose city
    // is shown. In the friend view they do so when the route leads to this player from someone
    // else. Heads and names must be swapped together.
    const bool swap = !Lib::isFriend ? space->uid != shown : space->u_to == me && space->uid != me;
    if (swap) {
        std::swap(leftHead, rightHead);
        std::swap(leftName, rightName);
    }

    struct Picture {
        const char* name;
        Vec2 point;
        bool shown;
    };
    // The first entry must stay first, as the loop mirrors the picture at index 0. The last four
    // depend on whose city is shown, and the first two of those also need a route.
    const Picture pictures[] = {
        {"ui-1.png", Vec2(207, 68), true},
        {"ui-market5.png", Vec2(38, 218), true},
        {"ui-market7.png", Vec2(76, 218), true},
        {"ui-market8.png", Vec2(115, 218), true},
        {"exp.png", Vec2(155, 217), true},
        {"touming.png", Vec2(135, 242), ownCity && routed},
        {"touming.png", Vec2(150, 244), ownCity && routed},
        {"touming.png", Vec2(380, 244), ownCity},
        {"touming.png", Vec2(400, 244), ownCity},
    };
    for (std::size_t i = 0; i < sizeof pictures / sizeof pictures[0]; ++i) {
        if (!pictures[i].shown) continue;
        engine::Sprite* s = pictureOrHead(pictures[i].name);
        if (!s) continue;
        s->setAnchorPoint(Vec2(0, 1));
        s->setPosition(at(pictures[i].point.x, pictures[i].point.y));
        if (i == 0) {
            // In the normal view the picture is mirrored when the city shown belongs to the
            // space's owner. In the friend view the owner must also be this player, and either end
            // may be the city shown.
            const bool mirrored =
                !Lib::isFriend ? space->uid == shown
                               : (space->uid == shown || space->u_to == shown) && space->uid == me;
            s->setFlipX(mirrored);
        }
        spr_back->addChild(s, 0, kTagPicture);
    }
    // Without a courier the picture is looked up under the bare name.
    const std::string courierName = routed || taken ? "ship" + Lib::getStr(Lib::shipId) + "_" +
                                                          Lib::getStr(Lib::drawId) + ".png"
                                                    : "ship";
    if (engine::Sprite* ship = pictureOrHead(courierName)) {
        ship->setPosition(at(94, 187));
        spr_back->addChild(ship, 0, kTagCourier);
        const engine::Size size = ship->getContentSize();
        // The pips start 10 to the right of the courier's picture, with a gap of 1. For a picture
        // 50 wide and pips 8 wide their left edges lie at 60, 69 and 78.
        float x = size.width + 10;
        for (int k = 0; k < courierClass; ++k) {
            engine::Sprite* pip = MySprite::createSpr("ui-market9.png");
            if (!pip) break;
            pip->setPosition(Vec2(x + pip->getContentSize().width / 2, size.height / 2));
            ship->addChild(pip);
            x += pip->getContentSize().width + 1;
        }
    }
    // The two heads, then the parking space's own picture.
    const std::pair<std::string, Vec2> ends[] = {
        {"ui-touxiang" + leftHead + ".png", Vec2(57, 40)},
        {"ui-touxiang" + rightHead + ".png", Vec2(339, 40)},
        {Lib::ping, Vec2(285, 163)},
    };
    // Uses the heads after the swap above, so the first is the one meant for the left side.
    // Lib::ping is taken as a complete picture name.
    for (const auto& end : ends) {
        engine::Sprite* s = pictureOrHead(end.first);
        if (!s) continue;
        s->setAnchorPoint(Vec2(0, 1));
        s->setPosition(at(end.second.x, end.second.y));
        spr_back->addChild(s, 0, kTagPicture);
    }

    // Buttons 7 and 8 share one point, as do 10 and 6. The table itself doesn't say which of each
    // pair is to show.
    static const PanelButton kButtons[] = {
        {"ui-anniuchakan.png", 10, Vec2(333, 96), 0},   {"ui-anniu11.png", 7, Vec2(206, 96), 0},
        {"ui-anniu18.png", 9, Vec2(48, 96), 0},         {"ui-anniu8.png", 0, Vec2(308, 240), 0},
        {"ui-anniu7.png", kTagClose, Vec2(410, -9), 0}, {"ui-anniu12.png", 8, Vec2(206, 96), 0},
        {"ui-anniu10.png", 5, Vec2(65, 240), 0},        {"ui-anniu10.png", 6, Vec2(333, 96), 0},
    };
    addButtonTable(kButtons, sizeof kButtons / sizeof kButtons[0]);

    // This has to run before the bars are drawn, as it fills in the space's oil, income, exp and
    // maxTime. With a route in a state other than 0 or 5 the values already in the space are
    // shown.
    if (!routed) {
        formula(space, d, speed, income, oil, passenger, lv, exp, courierClass);
    } else if (space->routeState == 0 || space->routeState == 5) {
        space->gongshi();
    }

    if (engine::Sprite* pipProbe = MySprite::createSpr("ui-market9.png")) {
        const float step = pipProbe->getContentSize().width + 1;
        for (int k = 0; k < d; ++k) {
            engine::Sprite* pip = k == 0 ? pipProbe : MySprite::createSpr("ui-market9.png");
            if (!pip) break;
            // Centres the row of pips on 232 whatever their number: with a step of 9, three stand
            // at -9, 0 and 9 from the middle, and four at -13.5, -4.5, 4.5 and 13.5. The sprite
            // made to measure the step serves as the first pip.
            const float x = Lib::padXy(232.0f) + (k - (d - 1) / 2.0f) * step;
            pip->setPosition(Vec2(x, back.height - Lib::padXy(60.0f)));
            spr_back->addChild(pip);
        }
    }

    const int levelsAbove = shipLv - 1;
    const std::string incomeBonus = "+" + Lib::getStr(levelsAbove * 50) + "%";
    // The same shares that formula adds: a tenth for each level above the first, a tenth for isExp
    // and a fifth for a drawId above 0. Level 3 with both gives 20 + 10 + 20, shown as "+50%".
    const std::string expBonus =
        "+" + Lib::getStr(levelsAbove * 10 + (myDb::isExp ? 10 : 0) + (Lib::drawId > 0 ? 20 : 0)) +
        "%";
    struct Label {
        Vec2 point;
        int align;
        std::string text;
        bool shown;
        // A null pointer means there is no second text. Otherwise it points at one of the two
        // bonus strings above, which must live as long as the table.
        const std::string* sub;
    };
    const Label labels[] = {
        {Vec2(80, 28), 0, "", true, nullptr},
        {Vec2(360, 28), 0, "", true, nullptr},
        {Vec2(80, 91), 0, leftName, true, nullptr},
        {Vec2(362, 91), 0, rightName, true, nullptr},
        {Vec2(106, 65), 3, "", true, nullptr},
        {Vec2(390, 65), 3, "", true, nullptr},
        {Vec2(94, 220), 3, "", true, nullptr},
        {Vec2(53, 225), 3, Lib::getStr(speed), true, nullptr},
        {Vec2(91, 225), 3, Lib::getStr(oil), true, nullptr},
        {Vec2(128, 225), 3, Lib::getStr(income), true, &incomeBonus},
        {Vec2(172, 225), 3, Lib::getStr(shownExp), true, &expBonus},
        {Vec2(164, 248), 3, "", ownCity && routed, nullptr},
        {Vec2(410, 248), 3, "", ownCity, nullptr},
        {Vec2(153, 204), 0, courierType, true, nullptr},
        {Vec2(48, 196), 0, "Lv." + Lib::getStr(shipLv), true, nullptr},
    };
    const engine::Color3B black(0, 0, 0);
    for (std::size_t i = 0; i < sizeof labels / sizeof labels[0]; ++i) {
        const Label& l = labels[i];
        if (!l.shown) continue;
        // The first six labels are set in size 10 and the rest in size 8, so the order of the
        // table matters.
        addLable(l.text, engine::Size(), i < 6 ? 10.0f : 8.0f, black, at(l.point.x, l.point.y),
                 l.align, spr_back, l.sub != nullptr, l.sub ? *l.sub : std::string());
    }

    if (engine::Sprite* strip = engine::Sprite::create("ui-tiao3.png")) {
        strip->setAnchorPoint(Vec2(0, 1));
        strip->setPosition(at(44, 124));
        spr_back->addChild(strip);
    }
    // A route that can't be opened gets a message over the strip instead of the trip's figures.
    // The return skips the bars, so anything that must appear in both cases belongs above it.
    if (!Lib::isCanHx) {
        addLable(msgText[91][Lib::langue], engine::Size(back.width, 0), 10, black,
                 Vec2(back.width / 2, back.height - Lib::padXy(110.0f)), 0, spr_back, false, "");
        return;
    }
    struct Bar {
        const char* picture;
        const char* icon;
        std::string text;
    };
    // Read from the space, now that the trip is worked out. Oil is negated because the trip uses
    // it up: 10 shows as "-10". A null icon marks the time bar, which gets a caption and the
    // trip's time instead.
    const Bar bars[] = {
        {"ui-tiao.png", "ui-market7.png", Lib::getStr(-space->oil)},
        {"ui-tiao.png", "ui-market8.png", "+" + Lib::getStr(space->income)},
        {"ui-tiao.png", "exp.png", "+" + Lib::getStr(space->exp)},
        {"ui-tiao2.png", nullptr, ""},
    };
    float x = 110;
    for (const Bar& b : bars) {
        engine::Sprite* bar = engine::Sprite::create(b.picture);
        // A bar whose picture can't be loaded is left out without moving x, so the next one takes
        // its place.
        if (!bar) continue;
        bar->setAnchorPoint(Vec2(0, 1));
        bar->setPosition(at(x, 124));
        spr_back->addChild(bar);
        const engine::Size size = bar->getContentSize();
        // x is in design units while the width is in scaled ones, so the width is divided by the
        // scale and a gap of 1 added. If padXy(1) is 2, a bar 120 wide moves x from 110 to 171.
        x += size.width / Lib::padXy(1.0f) + 1;
        const Vec2 middle(0, size.height / 2);
        if (b.icon) {
            if (engine::Sprite* icon = MySprite::createSpr(b.icon)) {
                icon->setAnchorPoint(Vec2(0, 0.5f));
                icon->setPosition(Vec2(5, size.height / 2));
                bar->addChild(icon);
            }
            addLable(b.text, engine::Size(), 10, black, Vec2(Lib::padXy(20.0f), size.height / 2), 3,
                     bar, false, "");
        } else {
            addLable(routeTitle[8][Lib::langue], engine::Size(Lib::padXy(80.0f), 0), 10,
                     Lib::colorzong, Vec2(Lib::padXy(5.0f), size.height / 2), 3, bar, false, "");
            addLable(Lib::getTime(space->maxTime), engine::Size(), 10, black,
                     Vec2(Lib::padXy(50.0f), size.height / 2), 3, bar, false, "");
        }
    }
}
