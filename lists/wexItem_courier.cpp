// The courier row: one of the player's couriers (the courier list and its
// pick modes) or a courier of the shop.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <algorithm>

using engine::Vec2;

namespace {

constexpr int kKindShopCourier = 139;
constexpr int kMaxDistanceClass = 5;

float doubled(float x) { return Lib::padXy(x); }

} // namespace

// Lays the parts out from the card's size, shared ones first. A shop courier then ends with badge
// and veil; an own courier goes on to the experience bar, level and state bubble. Without the card
// nothing else is built.
void wexItem::buildCourier(const Json::Value& record) {
    const bool shop = kind == kKindShopCourier;
    engine::Sprite* card = addCard("ui-market3.png");
    if (!card) return;
    const engine::Size size = card->getContentSize();
    // The cast drops fractions, so the layout works from whole points.
    const float W = static_cast<float>(static_cast<int>(size.width));
    const float H = static_cast<float>(static_cast<int>(size.height));
    // Flips a point that is already scaled. It is for labels and nodes placed directly;
    // placePicture is given H and flips by itself, so its points must go in unflipped.
    auto at = [&](float x, float y) { return ccpNode(H, Vec2(x, y)); };

    objId = Lib::jsonInt(record, "objId");
    lv = Lib::jsonInt(record, "lv");
    const int paint = Lib::jsonInt(record, "drawId");
    // The shop shows a courier unpainted: objId 7 with drawId 3 gives "ship7_3.png" for an own
    // courier and "ship7_0.png" in the shop.
    picturePrefix =
        "ship" + std::to_string(objId) + "_" + (shop ? "0" : std::to_string(paint)) + ".png";

    // Distance marks, centred under the card's middle.
    engine::Node* marks = engine::Node::create();
    // Distance classes run from 1 to 5; a larger value shows five marks.
    const int distance = std::min(Lib::jsonInt(record, "distance"), kMaxDistanceClass);
    float markW = 0, markH = 0;
    for (int i = 0; i < distance; ++i) {
        engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("ui-market9.png");
        if (!mark) break;
        markW = mark->getContentSize().width;
        markH = mark->getContentSize().height;
        // Each mark starts one point after the one before: with marks 10 wide the positions are 6,
        // 17 and 28.
        mark->setPosition(Vec2(6 + i * (1 + markW), 24));
        marks->addChild(mark);
    }
    marks->setContentSize(engine::Size(distance > 0 ? (markW - 1) * distance : 0, markH));
    marks->setAnchorPoint(Vec2(0.5f, 0));
    marks->setPosition(at(static_cast<float>(static_cast<int>(W / 2)), doubled(60)));
    addChild(marks, 0);

    // Keeps the sprite's own anchor, unlike the icons below, which are placed by their top-left
    // corner.
    placePicture(this, engine::Sprite::create(picturePrefix), H, Vec2(W / 2, doubled(71)), 0, true);
    if (shop)
        placePicture(this, MySprite::createSpr(coinPictureName(kind, record)), H, Vec2(0, 0), 0,
                     false);

    struct Icon {
        const char* name;
        float x, y;
    };
    static const Icon kIcons[] = {
        {"ui-market5.png", 10, 139},
        {"ui-market7.png", 50, 139},
        {"jinbitubiao.png", 10, 164},
        {"exp.png", 50, 164},
    };
    for (const Icon& icon : kIcons)
        placePicture(this, MySprite::createSpr(icon.name), H,
                     Vec2(doubled(icon.x), doubled(icon.y)), 0, false);

    const engine::Size box(doubled(100), doubled(13));
    addLable(Lib::jsonText(record, "shipname"), box, 10, Lib::colorHei,
             at(W / 2, 0.63f * H - doubled(10)), 0, this, false, "");
    if (shop)
        addLable(Lib::jsonText(record, "price"), box, 10, Lib::colorHei,
                 at(doubled(29), doubled(3)), 1, this, false, "");

    // In 64 bits: levels come from the server.
    long long expBonus = (static_cast<long long>(lv) - 1) * 10;
    // Level 4 gives 30; with isExp and a paid paint it becomes 30 + 10 + 20, shown as "+60%".
    if (myDb::isExp) expBonus += 10;
    if (paint > 0) expBonus += 20;
    // Nothing is added at level 1; level 4 gives 150.
    const long long incomeBonus = (static_cast<long long>(lv) - 1) * 50;
    struct Value {
        const char* key;
        float x, y;
        std::string plus; // empty: none
    };
    const Value values[] = {
        {"speed", 23, 139, ""},
        {"oil", 64, 139, ""},
        {"income", 23, 164, "+" + std::to_string(incomeBonus) + "%"},
        {"exp", 64, 164, "+" + std::to_string(expBonus) + "%"},
    };
    // The bonus text is for own couriers; a shop courier shows the bare values.
    for (const Value& v : values)
        addLable(Lib::jsonText(record, v.key), box, 8, Lib::colorHei,
                 at(doubled(v.x), doubled(v.y)), 1, this, !shop && !v.plus.empty(), v.plus);

    if (shop) {
        // Set before the two calls below, because both place and stretch their pictures by the
        // row's content size.
        setContentSize(size);
        addBadge(record);
        addVeil(record);
        return;
    }

    if (engine::Sprite* bar =
            placePicture(this, engine::Sprite::createWithSpriteFrameName("jinduxiao0.png"), H,
                         Vec2(doubled(16), doubled(197)), 0, false)) {
        // The level's need, without changing what the upgrade dialog of the
        // chosen courier relies on: a rebuild may run while it is open.
        const int keptExpMax = Lib::exp_Max, keptShip = Lib::exp_MaxShip,
                  keptStones = Lib::ustone_max;
        // Leaves its result in the shared Lib fields, so the need has to be read before the kept
        // values are put back.
        Lib::expGongshi(lv);
        const int need = Lib::exp_MaxShip;
        Lib::exp_Max = keptExpMax;
        Lib::exp_MaxShip = keptShip;
        Lib::ustone_max = keptStones;
        int collected = Lib::jsonInt(record, "exp_ship");
        if (collected > need) {
            // With a need of 100, a courier holding 130 is cut to 100. The cut is written to the
            // live array too, since record is just a copy.
            collected = need;
            // Only an entry that exists: the non-const index would grow the array.
            if (index >= 0 && index < Lib::jsonSize(Lib::jsonIship)) {
                Json::Value& entry = Lib::jsonIship[static_cast<Json::ArrayIndex>(index)];
                // Indexing by name turns a null value into an object and fails on other types, so
                // anything but an object is left alone.
                if (entry.isObject()) entry["exp_ship"] = collected;
            }
        }
        if (engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName("jinduxiao1.png")) {
            fill->setAnchorPoint(Vec2(0, 0));
            fill->setPosition(Vec2(1, 0));
            // A level that needs nothing shows a full bar.
            const float part =
                need > 0 ? std::max(0.0f, static_cast<float>(collected) / need) : 1.0f;
            // The anchor at the left edge makes the bar grow to the right: 30 of 120 gives 0.25. A
            // negative amount counts as 0, as a negative scale would mirror the picture.
            fill->setScaleX(part);
            bar->addChild(fill);
        }
    }
    addLable("lv." + std::to_string(lv), engine::Size(doubled(86), doubled(13)), 10, Lib::colorHei,
             at(doubled(63), doubled(218)), 1, this, false, "");
    placePicture(this,
                 engine::Sprite::createWithSpriteFrameName(
                     Lib::jsonInt(record, "state") == 0 ? "uipaopao0.png" : "uipaopao1.png"),
                 H, Vec2(doubled(17), doubled(55)), 0, true);
    // Can wait until the end here: the parts above are placed by H and W, not by the row's own
    // size.
    setContentSize(size);
}
