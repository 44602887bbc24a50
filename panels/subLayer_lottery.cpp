// The lottery panel: the featured prize with the price and time lines, the
// eggs and the hammer swing, and the again button. The draw itself is the
// map's and the server link's.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/input/Touch.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <json/json.h>

#include <cstdio>

using engine::Vec2;

namespace {

constexpr float kTimeCap = 864000.0f;
constexpr int kFallbackPrice = 4;

std::string vipDrawsLine(int vip, int left) {
    const char* format = msgText[96][Lib::langue];
    const int n = std::snprintf(nullptr, 0, format, vip, left);
    if (n <= 0) return "";
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, vip, left);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The card picture of the featured prize by its type.
std::string cardPicture(int type, const std::string& objId) {
    switch (type) {
    case 0: return "ship" + objId + "_0.png";
    case 1:
    case 2:
    case 3: return "item" + objId + ".png";
    case 4: return "build" + objId + "_0.png";
    case 7: return "item-" + objId + ".png";
    case 8: return "shengjishi.png";
    default: return "";
    }
}

} // namespace

void subLayer::buildLottery(const Vec2& centre) {
    isHit = false;
    spr_back = MySprite::createSpr("back0.png");
    if (!spr_back) spr_back = engine::Sprite::create();
    spr_back->setPosition(centre);
    addChild(spr_back, 0, 0);
    const engine::Size back = spr_back->getContentSize();
    auto onBack = [&](float x, float y) {
        return Lib::ccpNode2(back.height, Vec2(Lib::padXy(x), Lib::padXy(y)));
    };
    if (engine::Sprite* title = MySprite::createSpr("biaoti_choujiang.png")) {
        title->setPosition(onBack(216, 20));
        spr_back->addChild(title);
    }
    static const PanelButton kClose[] = {{"ui-anniu7.png", kTagClose, Vec2(410, -7), 0}};
    addButtonTable(kClose, 1);

    // The price and time lines.
    std::string timeLine, priceLine;
    float t = static_cast<float>(Lib::jsonInt(Lib::jsonJiang, "times")) / 1000.0f;
    if (t > kTimeCap) t = kTimeCap;
    const int vipDraws = Lib::vip * Lib::vip_choujiang;
    if (Lib::vip > 0 && vipDraws > myDb::count_vipChoujiang) {
        priceLine = vipDrawsLine(Lib::vip, vipDraws - myDb::count_vipChoujiang);
    } else if (t < Lib::jiangTime || changebool) {
        if (changebool && t > Lib::jiangTime) t = 0;
        timeLine = "离下次免费抽奖还剩" +
                   Lib::getTime(static_cast<int>(static_cast<float>(Lib::jiangTime) - t));
        int price = Lib::jiangGold * myDb::jiangCount;
        if (price == 0) price = kFallbackPrice;
        priceLine = "本次抽奖花费" + Lib::getStr(price) + "钞票";
        Lib::dGold = price;
        changebool = false;
    } else {
        priceLine = "本次抽奖免费";
        Lib::dGold = 0;
    }

    if (engine::Sprite* card = MySprite::createSpr("jindan3.png")) {
        card->setPosition(onBack(110, 140));
        spr_back->addChild(card);
        const engine::Size size = card->getContentSize();
        const Json::Value& award =
            Lib::jsonJiang.isObject() ? Lib::jsonJiang["award"] : Json::Value::nullSingleton();
        const std::string picture =
            cardPicture(Lib::jsonInt(award, "awardtype"), Lib::jsonText(award, "objId"));
        if (engine::Sprite* prize = picture.empty() ? nullptr : MySprite::createSpr(picture)) {
            prize->setPosition(Vec2(size.width / 2, size.height / 3));
            card->addChild(prize);
        }
        addLable(Lib::jsonText(award, "awardname"), engine::Size(120, 30), 10, Lib::colorbai,
                 Vec2(size.width / 2, Lib::padXy(20.0f)), 0, card, false, "");
        addLable(timeLine, engine::Size(500, 30), 10, engine::Color3B(0, 0, 0),
                 Vec2(size.width / 2, -20), 0, card, false, "");
        addLable(priceLine, engine::Size(400, 30), 10, engine::Color3B(0, 0, 0),
                 Vec2(size.width / 2, -60), 0, card, false, "");
    }

    // The eggs and the hammer stand on the panel, measured down from the
    // back picture's height.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (engine::Sprite* egg = MySprite::createSpr("jindan1.png")) {
                egg->setPosition(onBack(220.0f + 64 * c, 60.0f + 70 * r));
                addChild(egg, 0, kTagMenu);
            }
    spr_chuizi = MySprite::createSpr("chuizi0.png");
    if (spr_chuizi) {
        spr_chuizi->setPosition(onBack(402, 60));
        addChild(spr_chuizi);
    }
}

void subLayer::eggTap(const Vec2& point, engine::Touch* touch) {
    if (Lib::isJiangOk == 4) {
        Lib::isJiangOk = 0;
        return;
    }
    if (Lib::isJiangOk != 0 || isHit) return;
    if (spr_chuizi) spr_chuizi->setPosition(point);
    itemForTouch(touch);
    if (spr_chuizi) drawAction_Frame(spr_chuizi, "chuizi", 2, false);
}

void subLayer::call0() {
    if (isHit) Lib::isJiangOk = 1;
}

void subLayer::againTay(engine::Ref*) {
    spr_back = nullptr;
    spr_chuizi = nullptr;
    spr_award = nullptr;
    spr_touch = nullptr;
    removeAllChildrenWithCleanup(true);
    goubool = true;
    changebool = true;
}

// The result display grows with the lottery panel.
void subLayer::removeChui() {}
