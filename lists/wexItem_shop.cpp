// The shop's cards: buildings, gold packs, city areas, food and silver packs,
// and the item card that the bag shows too.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

using engine::Vec2;

namespace {

float doubled(float x) { return Lib::padXy(x); }

// The number passes through int, so picture names get plain digits: objId 7 gives "build7.png" on
// a building card.
std::string decimal(const Json::Value& record, const char* key) {
    return std::to_string(Lib::jsonInt(record, key));
}

// Design point from the card's top-left corner, x already in row points.
Vec2 designAt(float x, float y) { return Vec2(x, doubled(y)); }

} // namespace

// Returns null when the frame is not available, and each caller must decide what to do: the card
// builders below stop at once, while buildRanking carries on without a card.
engine::Sprite* wexItem::addCard(const char* frameName) {
    engine::Sprite* card = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!card) return nullptr;
    // The card's bottom-left corner lies on the row's origin. Points computed from the card's
    // height therefore hold for children of the row and of the card alike.
    card->setAnchorPoint(Vec2(0, 0));
    card->setPosition(Vec2(0, 0));
    addChild(card, 0);
    lastPicture = card;
    return card;
}

// The point is measured from the top-left corner and turned by ccpNode with the card's height. The
// picture is returned so that a caller can hang a label on it, as the price pictures do.
engine::Sprite* wexItem::placePicture(engine::Node* parent, engine::Sprite* picture, float height,
                                      const Vec2& at, int tag, bool keepAnchor) {
    // On the market cards a picture that cannot be made is left out.
    if (!picture) return nullptr;
    // With keepAnchor false the picture's top-left corner lands on the point; with true the
    // picture keeps the anchor it was created with, which suits points at w / 2.
    if (!keepAnchor) picture->setAnchorPoint(Vec2(0, 1));
    picture->setPosition(ccpNode(height, at));
    parent->addChild(picture, 0, tag);
    // Each placed picture replaces the one before, so the order of the calls decides where
    // lastPicture ends; a picture that failed leaves it unchanged.
    lastPicture = picture;
    return picture;
}

// The label goes on the row even when the card's pictures are children of the card, as in
// buildGoodsCard.
void wexItem::addCardLabel(const std::string& text, const engine::Size& size, int fontSize,
                           const engine::Color3B& color, float height, const Vec2& at, int style) {
    addLable(text, size, fontSize, color, ccpNode(height, at), style, this, false, "");
}

void wexItem::buildBuildingCard(const Json::Value& record) {
    engine::Sprite* card = addCard("ui-market3.png");
    // Stopping here also skips the content size, the badge and the veil, so the row stays empty.
    if (!card) return;
    const engine::Size size = card->getContentSize();
    const float w = size.width, h = size.height;
    picturePrefix = "build" + decimal(record, "objId") + ".png";

    struct Picture {
        std::string name;
        float x, y;
    };
    placePicture(this, engine::Sprite::create(picturePrefix), h, designAt(w / 2, 78), 0, true);
    // Both coordinates are design units here; the loop passes x through doubled and designAt does
    // the same for y.
    const Picture pictures[] = {
        {coinPictureName(kind, record), 0, 0},
        {"ui-market10.png", 8, 158},
        {"tubiao3.png", 44, 158},
        {"jinbitubiao.png", 8, 187},
        {"exp.png", 44, 187},
    };
    for (const Picture& p : pictures)
        placePicture(this, MySprite::createSpr(p.name), h, designAt(doubled(p.x), p.y), 0, false);

    const engine::Size box(doubled(86), doubled(13));
    struct Label {
        std::string text;
        float x, y;
        int style, fontSize;
    };
    // Unlike the picture table, x is already in row points because some entries use w / 2, so the
    // loop must not double it again. y is still a design unit.
    const Label labels[] = {
        {Lib::jsonText(record, "buildname"), w / 2, 146, 0, 10},
        {Lib::jsonText(record, "price"), doubled(29), 0, 1, 10},
        {Lib::jsonText(record, "buidExp"), doubled(23), 161, 1, 8},
        {Lib::getTime(Lib::jsonInt(record, "times")), doubled(60), 161, 1, 8},
        {Lib::jsonText(record, "sliver"), doubled(23), 188, 1, 8},
        {Lib::jsonText(record, "exp"), doubled(58), 188, 1, 8},
    };
    for (const Label& l : labels)
        addCardLabel(l.text, box, l.fontSize, Lib::colorHei, h, designAt(l.x, l.y), l.style);

    setContentSize(size);
    addBadge(record);
    addVeil(record);
}

void wexItem::buildGoldCard(const Json::Value& record) {
    engine::Sprite* card = addCard("ui-market3.png");
    if (!card) return;
    const engine::Size size = card->getContentSize();
    const float w = size.width, h = size.height;
    // Gold packs are pictured by their place in the list, not by an id.
    picturePrefix = "baoshi" + std::to_string(index + 1) + ".png";
    placePicture(this, engine::Sprite::create(picturePrefix), h, designAt(w / 2, 80), 0, true);
    // Tag 1 marks this button, as it marks the buy picture of buildAreaCard; the other pictures of
    // these two cards carry tag 0.
    placePicture(this, MySprite::createSpr("ui_anniu8.png"), h, designAt(w / 2, 195), 1, true);

    const int bonus = Lib::jsonInt(record, "dGlod");
    addCardLabel(Lib::jsonText(record, "usd"), engine::Size(), 10, Lib::colorHei, h,
                 designAt(w / 2, 130), 0);
    addCardLabel(decimal(record, "gold"), engine::Size(), 10, Lib::colorHei, h,
                 designAt(w / 2, 147), 12);
    // A bonus of 50 reads ":50". Below 1 the label is still added, with no text, whereas
    // buildGoodsCard leaves its bonus label out.
    addCardLabel(bonus >= 1 ? ":" + std::to_string(bonus) : std::string(), engine::Size(), 10,
                 Lib::colorHei, h, designAt(doubled(50), 162), 12);

    setContentSize(size);
    addBadge(record);
}

void wexItem::buildAreaCard(const Json::Value& record) {
    engine::Sprite* card = addCard("ui-market3.png");
    if (!card) return;
    const engine::Size size = card->getContentSize();
    const float w = size.width, h = size.height;
    picturePrefix = "icon_map" + decimal(record, "objId") + ".png";
    placePicture(this, engine::Sprite::create(picturePrefix), h, designAt(w / 2, 81), 0, true);
    placePicture(this, MySprite::createSpr(coinPictureName(kind, record)), h, designAt(0, 0), 0,
                 false);
    placePicture(this, MySprite::createSpr("ui-market-buy.png"), h, designAt(doubled(12), 182), 1,
                 false);

    const engine::Size box(doubled(86), doubled(13));
    addCardLabel(Lib::jsonText(record, "expandname"), box, 10, Lib::colorHei, h,
                 designAt(w / 2, 146), 0);
    addCardLabel(Lib::jsonText(record, "price"), box, 10, Lib::colorbai, h,
                 designAt(doubled(29), 5), 1);

    // The 10 is a gap between the cards of the strip, not a design length.
    setContentSize(engine::Size(w + 10, h));
    addBadge(record);
    addVeil(record);
}

// The offsets are subtracted from the label points only, moving the amount and the bonus left and
// up while the pictures stay. With offsetX 5 the food label's x goes from 50 to 45 design units.
void wexItem::buildGoodsCard(const Json::Value& record, int offsetX, int offsetY) {
    struct Goods {
        int kind;
        const char* goods;
        float goodsX, goodsY;
        const char* pricePicture;
        const char* priceKey;
        const char* amountKey;
        const char* bonusKey;
        float labelX;
    };
    static const Goods kGoods[] = {
        {198, "wuzi.png", 20, 28, "jinbitubiao.png", "sliver", "oil", "dOil", 50},
        {199, "jinbitubiao.png", 15, 25, "jinbitubiao0.png", "gold", "sliver", "dSliver", 43},
    };
    // Every kind other than 198 takes the second row, so a new kind needs its own choice here as
    // well as a table entry.
    const Goods& g = kGoods[kind == 198 ? 0 : 1];
    engine::Sprite* card = addCard("poker.png");
    if (!card) return;
    const engine::Size size = card->getContentSize();
    const float w = size.width, h = size.height;

    // The pictures of this card are children of the card, not of the row, so a lookup by tag has
    // to start from the card.
    placePicture(card, MySprite::createSpr2(g.goods), h, designAt(doubled(g.goodsX), g.goodsY), 257,
                 true);
    placePicture(card, MySprite::createSpr2("ui_anniu9.png"), h, designAt(w / 2, 77), 27, true);
    // The price text is a child of the price picture and is placed from its size, so it follows
    // the picture; without the picture no price is shown.
    if (engine::Sprite* price = placePicture(card, MySprite::createSpr2(g.pricePicture), h,
                                             designAt(doubled(15), 56), 257, true)) {
        const engine::Size p = price->getContentSize();
        addLable(decimal(record, g.priceKey), engine::Size(), 10, Lib::colorbai,
                 Vec2(p.width + doubled(3), p.height / 2), 3, price, false, "");
    }

    const engine::Size box(doubled(86), doubled(13));
    addCardLabel(decimal(record, g.amountKey), box, 10, Lib::colorbai, h,
                 designAt(doubled(g.labelX - offsetX), 25 - offsetY), 0);
    const int bonus = Lib::jsonInt(record, g.bonusKey);
    // The bonus sits 12 design units below the amount, 37 against 25, and is added only from 1
    // upward.
    if (bonus >= 1)
        addCardLabel("+" + std::to_string(bonus), box, 10, Lib::colorbai, h,
                     designAt(doubled(g.labelX - offsetX), 37 - offsetY), 0);
    setContentSize(size);
}

// One layout serves two lists: kind 219 is the bag, with a count and no price, and other kinds get
// a price and no count. As in buildGoodsCard, the offsets move only the row's labels.
void wexItem::buildItemCard(const Json::Value& record, int offsetX, int offsetY) {
    engine::Sprite* card = addCard("poker.png");
    if (!card) return;
    const engine::Size size = card->getContentSize();
    const float w = size.width, h = size.height;
    const bool bag = kind == 219;

    const int stuffType = Lib::jsonInt(record, "stuffType");
    // Type 4 with objId 3 gives "build3.png", type 0 gives "ship3.png", and any other type gives
    // "item3.png".
    const char* family = stuffType == 4 ? "build" : stuffType == 0 ? "ship" : "item";
    if (engine::Sprite* item =
            placePicture(card, MySprite::createSpr2(family + decimal(record, "objId") + ".png"), h,
                         designAt(doubled(37), 35), 93, true)) {
        // Shrinking leaves the picture at 80% of the card's width: with a card of 100 and a
        // picture of 160 the scale is 0.8 * 100 / 160 = 0.5, so 80 are covered. The test for width
        // > 0 keeps a zero width out of the division.
        const float width = item->getContentSize().width;
        // A picture as wide as the card or wider is shrunk to fit it.
        if (width >= w && width > 0) item->setScale(0.8f * w / width);
    }
    if (!bag) {
        if (engine::Sprite* price =
                placePicture(card, MySprite::createSpr2(coinPictureName(kind, record)), h,
                             designAt(doubled(22), 81), 257, false)) {
            const engine::Size p = price->getContentSize();
            addLable(decimal(record, "price"), engine::Size(), 8, Lib::colorbai,
                     Vec2(p.width, p.height / 2), 5, price, false, "");
        }
    }

    const engine::Size box(doubled(86), doubled(13));
    addCardLabel(Lib::jsonText(record, bag ? "name" : "stuffname"), box, 8, Lib::colorbai, h,
                 designAt(w / 2 - doubled(offsetX), (bag ? 77 : 67) - offsetY), 0);
    // h is already in row points, so the point is built with Vec2 instead of designAt, which would
    // double it. Measured from the top, h - doubled(15) lies doubled(15) above the card's bottom
    // edge. Outside the bag the text is empty.
    addCardLabel(bag ? ":" + decimal(record, "count") : std::string(), box, 8, Lib::colorbai, h,
                 Vec2(w / 2 - doubled(8) - doubled(offsetX), h - doubled(15) - doubled(offsetY)),
                 2);
    setContentSize(size);
    addVeil(record);
}
