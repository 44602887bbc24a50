// The lottery panel: the featured prize with the price and time lines, the
// eggs and the hammer swing, and the again button. The draw itself is the
// map's and the server link's.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/input/Touch.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstdio>

using engine::Vec2;

namespace {

// In seconds, like t below, and equal to ten free draw periods.
constexpr float kTimeCap = 864000.0f;
// Stands in when the computed price comes to 0, so that a paid draw is not shown as costing
// nothing.
constexpr int kFallbackPrice = 4;
// The lottery state while a draw's result is shown.
constexpr int kResultShown = 4;
// Seconds between two free draws.
constexpr int kFreeDrawPeriod = 86400;
constexpr int kTextDrawCosts = 43;
constexpr int kTextDrawFree = 44;
constexpr int kTextTimeLeft = 59;
constexpr int kTextGold = 60;

// Measures the text first, then writes it into a string of that length plus the closing zero. The
// format must take the vip number and then the draws left, in every language; a failed or empty
// result gives an empty line.
std::string vipDrawsLine(int vip, int left) {
    const char* format = msgText[96][Lib::langue];
    const int n = std::snprintf(nullptr, 0, format, vip, left);
    if (n <= 0) return "";
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, vip, left);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Pulls a 64-bit number to the nearest int: 3000000000 becomes 2147483647.
int heldToInt(long long n) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, n)));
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

// Draws the featured prize from Lib::jsonJiang, then picks one of three price lines: VIP draws
// left, a paid draw, or a free one. The eggs and the hammer come last and are added to the panel
// itself, because eggTap and removeChui work on them there.
void subLayer::buildLottery(const Vec2& centre) {
    // eggTap ignores taps while this is set, so a new panel has to start with it cleared.
    isHit = false;
    // A result shown by an earlier panel ends with it: closed or left by the
    // again button, it would otherwise swallow this panel's first egg tap.
    if (Lib::isJiangOk == kResultShown) Lib::isJiangOk = 0;
    spr_back = MySprite::createSpr("back0.png");
    if (!spr_back) spr_back = engine::Sprite::create();
    spr_back->setPosition(centre);
    addChild(spr_back, 0, 0);
    const engine::Size back = spr_back->getContentSize();
    // Turns a design point measured from the top left into a point on the back picture. It needs
    // the height read just above.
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
    std::string timeLine, priceLine = msgText[kTextDrawFree][Lib::langue];
    // The server's "times" is in milliseconds and counts the wait already behind the player:
    // 3600000 gives t = 3600 seconds.
    float t = static_cast<float>(Lib::jsonInt(Lib::jsonJiang, "times")) / 1000.0f;
    if (t > kTimeCap) t = kTimeCap;
    // In 64 bits and held to the int range: server numbers may be extreme.
    const long long vipDraws = static_cast<long long>(Lib::vip) * Lib::vip_choujiang;
    // VIP draws come before the time test, so they are offered even while the wait still runs.
    // With vip 3, vip_choujiang 2 and 4 draws used, 3 * 2 - 4 leaves 2.
    if (Lib::vip > 0 && vipDraws > myDb::count_vipChoujiang) {
        priceLine = vipDrawsLine(Lib::vip, heldToInt(vipDraws - myDb::count_vipChoujiang));
    } else if (t < Lib::jiangTime || changebool) {
        if (changebool) {
            // Asked again right after a draw: the full wait lies ahead.
            Lib::jiangTime = kFreeDrawPeriod;
            // A t above the full period would make the time left negative. At 90000 it drops to 0
            // and the line shows 86400 seconds; at 3600 it stays and the line shows 82800.
            if (t > kFreeDrawPeriod) t = 0;
        }
        timeLine = std::string(msgText[kTextTimeLeft][Lib::langue]) +
                   Lib::getTime(static_cast<int>(static_cast<float>(Lib::jiangTime) - t));
        // The price grows with myDb::jiangCount: 5 gold and a count of 3 make 15. The product is
        // formed in 64 bits and then limited, so it can't wrap.
        int price = heldToInt(static_cast<long long>(Lib::jiangGold) * myDb::jiangCount);
        if (price == 0) price = kFallbackPrice;
        priceLine = msgText[kTextDrawCosts][Lib::langue] + Lib::getStr(price) +
                    msgText[kTextGold][Lib::langue];
        // The price shown is also kept in Lib::dGold, where other code can read it; a free draw
        // sets it to 0.
        Lib::dGold = price;
        // Used up here, so the next panel goes by the real waiting time again unless againTay sets
        // it anew.
        changebool = false;
    } else {
        priceLine = msgText[kTextDrawFree][Lib::langue];
        Lib::dGold = 0;
    }

    if (engine::Sprite* card = MySprite::createSpr("jindan3.png")) {
        card->setPosition(onBack(110, 140));
        spr_back->addChild(card);
        const engine::Size size = card->getContentSize();
        const Json::Value& award = Lib::jsonMember(Lib::jsonJiang, "award");
        const std::string picture =
            cardPicture(Lib::jsonInt(award, "awardtype"), Lib::jsonText(award, "objId"));
        // An empty name is not looked up. The card then shows its texts without a prize picture.
        if (engine::Sprite* prize = picture.empty() ? nullptr : MySprite::createSpr(picture)) {
            prize->setPosition(Vec2(size.width / 2, size.height / 3));
            card->addChild(prize);
        }
        addLable(Lib::jsonText(award, "awardname"), engine::Size(120, 30), 10, Lib::colorbai,
                 Vec2(size.width / 2, Lib::padXy(20.0f)), 0, card, false, "");
        // Negative heights put the time and price lines below the card's lower edge. They are
        // children of the card, so without the card picture neither appears.
        addLable(timeLine, engine::Size(500, 30), 10, Lib::colorHei, Vec2(size.width / 2, -20), 0,
                 card, false, "");
        addLable(priceLine, engine::Size(400, 30), 10, Lib::colorHei, Vec2(size.width / 2, -40), 0,
                 card, false, "");
    }

    // The eggs and the hammer stand on the panel, measured down from the
    // back picture's height.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (engine::Sprite* egg = MySprite::createSpr("jindan1.png")) {
                // Four columns 64 apart and three rows 70 apart: the last egg, c = 3 and r = 2,
                // stands at (412, 200).
                egg->setPosition(onBack(220.0f + 64 * c, 60.0f + 70 * r));
                // The eggs share this tag as direct children of the panel, and removeChui takes
                // away children with the tag until none is left. Anything else added straight to
                // the panel under it would go with them.
                addChild(egg, 0, kTagMenu);
            }
    spr_chuizi = MySprite::createSpr("chuizi0.png");
    if (spr_chuizi) {
        spr_chuizi->setPosition(onBack(402, 60));
        addChild(spr_chuizi);
    }
}

// A tap counts only in state 0 with no egg hit yet. The 4 is the value of kResultShown: a tap then
// just puts the result away, and the next one can strike.
void subLayer::eggTap(const Vec2& point, engine::Touch* touch) {
    if (Lib::isJiangOk == 4) {
        Lib::isJiangOk = 0;
        return;
    }
    if (Lib::isJiangOk != 0 || isHit) return;
    // The hammer moves to the tap before the swing starts. Without its picture the tap is still
    // passed to itemForTouch.
    if (spr_chuizi) spr_chuizi->setPosition(point);
    itemForTouch(touch);
    if (spr_chuizi) drawAction_Frame(spr_chuizi, "chuizi", 2, false);
}

// Turns a hit into a draw by moving the lottery state to 1, which makes eggTap ignore further
// taps. Without a hit the state stays as it was.
void subLayer::call0() {
    if (isHit) Lib::isJiangOk = 1;
}

// Empties the panel and raises two flags; it doesn't rebuild anything itself. changebool makes the
// next buildLottery count the full wait and show a price, unless VIP draws are left.
void subLayer::againTay(engine::Ref*) {
    // The tapped button is among the children removed here.
    engine::RefPtr<subLayer> self(this);
    // The pointers are cleared before the children go, so none is left pointing at a removed
    // sprite.
    spr_back = nullptr;
    spr_chuizi = nullptr;
    spr_award = nullptr;
    spr_touch = nullptr;
    removeAllChildrenWithCleanup(true);
    goubool = true;
    changebool = true;
}

// An amount raised by a prize, held within the int range.
static int raised(int amount, int by) {
    // The sum is formed in 64 bits, so 2147483647 raised by 1 stays 2147483647 instead of wrapping
    // to a negative amount.
    const long long sum = static_cast<long long>(amount) + by;
    if (sum > 2147483647LL) return 2147483647;
    if (sum < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(sum);
}

// Shows the result of a draw: the eggs give way to one broken egg with the prize on it and an
// again button. It ends by booking the prize through takeAward, so each call adds the prize to the
// player's holdings.
void subLayer::removeChui() {
    while (engine::Node* egg = getChildByTag(kTagMenu)) removeChild(egg, true);
    const engine::Size win = Lib::getWinSize();
    // Without a back picture the broken egg is placed by the window's height instead.
    const float backHeight = spr_back ? spr_back->getContentSize().height : win.height;

    engine::Sprite* normal = MySprite::createSpr("anniu-zaishi.png");
    engine::Sprite* pressed = MySprite::createSpr("anniu-zaishi.png");
    if (pressed) {
        const engine::Size size = pressed->getContentSize();
        pressed->setScale(1.2f);
        // The pressed picture is a fifth larger, and moving it back by a tenth spreads the growth
        // over both sides: a width of 100 becomes 120, running from -10 to 110.
        pressed->setPosition(Vec2(-0.1f * size.width, -0.1f * size.height));
    }
    engine::MenuItemSprite* again =
        engine::MenuItemSprite::create(normal, pressed, this, menu_selector(subLayer::againTay));
    again->setAnchorPoint(Vec2(0, 0));
    again->setPosition(Vec2(0.8f * win.width, 0.2f * win.height));
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Vec2(0, 0));
    menu->addChild(again, 0, 4);
    addChild(menu);

    // The prize drawn comes from Lib::jsonJiangok, while buildLottery shows the featured one from
    // Lib::jsonJiang.
    const Json::Value& award =
        Lib::jsonJiangok.isObject() ? Lib::jsonJiangok["award"] : Json::Value::nullSingleton();
    const int type = Lib::jsonInt(award, "awardtype");
    const std::string objText = Lib::jsonText(award, "objId");

    engine::Sprite* broken = MySprite::createSpr("jindan2.png");
    if (!broken) broken = engine::Sprite::create();
    broken->setPosition(Lib::ccpNode2(backHeight, Vec2(Lib::padXy(302), Lib::padXy(170))));
    addChild(broken);
    const engine::Size egg = broken->getContentSize();

    // Each case picks the picture and the text put after the prize's name. For types 1, 2, 3 and 8
    // objId is an amount, so "500" reads "X500"; for types 0, 4 and 7 it is part of a picture
    // name.
    std::string picture, after;
    switch (type) {
    case 0:
        picture = "ship" + objText + "_0.png";
        after = msgText[121][Lib::langue];
        break;
    case 1:
        picture = "itemOil.png";
        after = "X" + objText;
        break;
    case 2:
        picture = "itemGold.png";
        after = "X" + objText;
        break;
    case 3:
        picture = "itemSliver.png";
        after = "X" + objText;
        break;
    case 4:
        picture = "build" + objText + ".png";
        after = msgText[120][Lib::langue];
        break;
    case 7:
        picture = "poker.png";
        after = msgText[120][Lib::langue];
        break;
    case 8:
        picture = "shengjishi.png";
        after = "X" + objText;
        break;
    default: break;
    }
    spr_award = picture.empty() ? nullptr : MySprite::createSpr(picture);
    if (spr_award) {
        spr_award->setAnchorPoint(Vec2(0, 1));
        spr_award->setPosition(Vec2(64, egg.height + 78));
        broken->addChild(spr_award);
        if (type == 7)
            if (engine::Sprite* item = MySprite::createSpr("item" + objText + ".png")) {
                const engine::Size card = spr_award->getContentSize();
                item->setPosition(Vec2(card.width / 2, card.height / 2));
                spr_award->addChild(item);
            }
    }
    addLable(Lib::jsonText(award, "awardname") + after, engine::Size(220, 30), 10,
             engine::Color3B(0, 0, 0), Vec2(egg.width / 2, -5), 0, broken, false, "");

    // The flags tell which amount has changed. Other types raise none here; for a courier
    // takeAward sets Lib::isupShipNum itself.
    switch (takeAward()) {
    case 1: isUpOil = true; break;
    case 2: isUpGold = true; break;
    case 3: isUpSliver = true; break;
    default: break;
    }
}

// Books the drawn prize into the lists and amounts held in Lib and returns its type, also when
// nothing was booked. It keeps no mark of having run, so it must be called once for each result.
int subLayer::takeAward() {
    const Json::Value& award =
        Lib::jsonJiangok.isObject() ? Lib::jsonJiangok["award"] : Json::Value::nullSingleton();
    const int type = Lib::jsonInt(award, "awardtype");
    const int amount = Lib::jsonInt(award, "objId");
    switch (type) {
    case 0: {
        const Json::Value& shops =
            Lib::jsonShop.isObject() ? Lib::jsonShop["shipshops"] : Json::Value::nullSingleton();
        const Json::Value* shop = nullptr;
        // The loop ends at the first shop row whose objId matches, as the pointer is then set.
        for (int i = 0; i < Lib::jsonSize(shops) && !shop; ++i)
            if (Lib::jsonInt(shops[i], "objId") == amount) shop = &shops[i];
        // Without its shop row the courier has no values to hold.
        if (!shop) break;
        Json::Value ship(Json::objectValue);
        ship["uid"] = Lib::leadingInt(Lib::myUid);
        ship["objId"] = award["objId"];
        // State 0 is what buildRoute looks for in a courier it may propose, so the new one can be
        // chosen at once.
        ship["state"] = 0;
        ship["exp"] = (*shop)["exp"];
        ship["exp_ship"] = 0;
        ship["lv"] = 1;
        ship["speed"] = (*shop)["speed"];
        ship["drawId"] = 0;
        // This id names the one courier and comes with the draw's reply, while objId names its
        // type in the shop.
        ship["id"] = Lib::jsonJiangok["shipId"];
        for (const char* key : {"distance", "shipname", "price", "passenger", "oil", "income"})
            ship[key] = (*shop)[key];
        // Appending needs an array, so a list that is null or of another type is replaced by an
        // empty one first.
        if (!Lib::jsonIship.isArray()) Lib::jsonIship = Json::Value(Json::arrayValue);
        Lib::jsonIship.append(ship);
        Lib::isupShipNum = true;
        break;
    }
    case 1: Lib::Oil = raised(Lib::Oil, amount); break;
    case 2: Lib::setGoldAmount(raised(Lib::goldAmount(), amount)); break;
    case 3: Lib::Sliver = raised(Lib::Sliver, amount); break;
    case 4:
    case 7: {
        const Json::Value bagId = Lib::jsonJiangok["bagid"];
        if (!Lib::jsonBig.isArray()) Lib::jsonBig = Json::Value(Json::arrayValue);
        // A bag entry with the same id just counts one more, 2 becoming 3, and the function
        // returns from inside the loop. Otherwise a new entry with count 1 is added below.
        for (Json::Value& entry : Lib::jsonBig)
            if (entry.isObject() && Lib::jsonText(entry, "id") == Lib::jsonText(bagId)) {
                entry["count"] = raised(Lib::jsonInt(entry, "count"), 1);
                return type;
            }
        Json::Value entry(Json::objectValue);
        entry["uid"] = Lib::leadingInt(Lib::myUid);
        entry["name"] = award["awardname"];
        entry["stuffType"] = award["awardtype"];
        entry["objId"] = award["objId"];
        entry["count"] = 1;
        entry["id"] = bagId;
        entry["description"] = award["description"];
        Lib::jsonBig.append(entry);
        break;
    }
    case 8: Lib::ustone = raised(Lib::ustone, amount); break;
    default: break;
    }
    return type;
}
