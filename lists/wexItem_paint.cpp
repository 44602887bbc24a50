// The rows of the paint and city-area chooser: a courier paint, a
// parking-space paint (each with its price tag and what it adds) and a city
// area, veiled while it is locked.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

using engine::Vec2;

namespace {

// The paint every courier and every parking space has for nothing.
constexpr int kFreeCourierPaint = 0;
constexpr int kFreeDockPaint = 1;
// What a paid courier paint adds to a route's experience.
const char* const kCourierPaintBonus = "20%";

float doubled(float x) { return Lib::padXy(x); }

const engine::Size kPriceBox(86, 13);

engine::Size priceBox() {
    return engine::Size(doubled(kPriceBox.width), doubled(kPriceBox.height));
}

// The row's one picture, which gives the row its size; null when missing.
engine::Sprite* addRowPicture(wexItem* row, const std::string& name) {
    engine::Sprite* picture = MySprite::createSpr(name);
    if (!picture) return nullptr;
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(Vec2(0, 0));
    row->addChild(picture);
    row->setContentSize(picture->getContentSize());
    row->lastPicture = picture;
    return picture;
}

} // namespace

void wexItem::addPaintPrice(engine::Sprite* paint, const std::string& price, bool free,
                            float textShift) {
    engine::Sprite* coin = MySprite::createSpr("ui-market-coin.png");
    if (!coin) return;
    coin->setAnchorPoint(Vec2(0, 0));
    // Just above the paint's top edge.
    coin->setPosition(ccpNode(paint->getContentSize().height, Vec2(doubled(5), doubled(-15))));
    paint->addChild(coin);
    coinPicture = coin;
    if (free) coin->setOpacity(0);
    const engine::Size size = coin->getContentSize();
    addLable(price, priceBox(), 10, Lib::colorbai,
             Vec2(size.width / 2 + textShift, size.height / 2), 0, coin, false, "");
}

void wexItem::addPaintNote(engine::Sprite* paint, const char* picture, const std::string& text) {
    engine::Sprite* note = MySprite::createSpr(picture);
    if (!note) return;
    note->setAnchorPoint(Vec2(0, 0));
    // Under the paint, not flipped.
    note->setPosition(Vec2(paint->getContentSize().width / 2 - doubled(8), doubled(-20)));
    paint->addChild(note);
    engine::Sprite* plus = MySprite::createSpr("jiahao.png");
    if (!plus) return;
    plus->setAnchorPoint(Vec2(0, 0.5f));
    plus->setPosition(Vec2(note->getContentSize().width, note->getContentSize().height / 2));
    note->addChild(plus);
    const engine::Size size = plus->getContentSize();
    addLable(text, priceBox(), 10, Lib::colorHei,
             Vec2(size.width + doubled(2), size.height + doubled(2)), 1, plus, false, "");
}

void wexItem::buildCourierPaint(const Json::Value& record) {
    const int paint = Lib::jsonInt(record, "objId");
    engine::Sprite* picture = addRowPicture(this, "ship" + Lib::jsonText(record, "shipId") + "_" +
                                                      std::to_string(paint) + ".png");
    if (!picture) return;
    objId = paint;
    if (paint == kFreeCourierPaint) {
        addPaintPrice(picture, msgText[40][Lib::langue], true, 0);
        return;
    }
    addPaintPrice(picture, Lib::jsonText(record, "gold"), false, 0);
    addPaintNote(picture, "exp.png", kCourierPaintBonus);
}

void wexItem::buildDockPaint(const Json::Value& record) {
    const int paint = Lib::jsonInt(record, "objId");
    engine::Sprite* picture = addRowPicture(this, "ping" + std::to_string(paint) + ".png");
    if (!picture) return;
    const bool free = paint == kFreeDockPaint;
    addPaintPrice(picture, free ? msgText[40][Lib::langue] : Lib::jsonText(record, "gold"), free,
                  doubled(15));
    // Every parking-space paint adds to the city's construction, the free one too.
    addPaintNote(picture, "ui-market10.png", Lib::jsonText(record, "exp"));
}

void wexItem::buildCityArea(const Json::Value& record) {
    engine::Sprite* picture =
        addRowPicture(this, "icon_map" + Lib::jsonText(record, "scenceId") + ".png");
    if (!picture) return;
    const Json::Value& locked = Lib::jsonMember(record, "isLock");
    if (!locked.isBool() || !locked.asBool()) return;
    const engine::Size size = getContentSize();
    if (engine::Sprite* veil = engine::Sprite::create("bantou.png")) {
        veil->setAnchorPoint(Vec2(0, 0));
        veil->setPosition(Vec2(0, 0));
        const engine::Size own = veil->getContentSize();
        if (own.width > 0 && own.height > 0) {
            veil->setScaleX(size.width / own.width);
            veil->setScaleY(size.height / own.height);
        }
        addChild(veil);
    }
    if (engine::Sprite* lock = engine::Sprite::createWithSpriteFrameName("suotou.png")) {
        lock->setScale(0.4f);
        lock->setPosition(Vec2(size.width / 2, size.height / 2));
        addChild(lock);
    }
}
