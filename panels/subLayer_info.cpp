// The in-map information panels: sound settings, help, about, the VIP card
// offer with the VIP time left, and the city construction explanation. They
// draw; the map decides what their buttons do.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <json/json.h>

#include <cstdio>

using engine::Vec2;

// Neighbouring literals join into one string and only \n starts a new line, so the three pieces
// around "筑" read as one paragraph.
const char subLayer::kMapHelpText[] =
    ".邀请好友一起开辟Velora路线。\n"
    ".解锁新的场景去扩建你的城市，包含法老之都等多种场景。\n"
    ".一开始可以建立短程的路线，随着你的发展，你可以创建越来越长的路线。\n"
    ".发展你的城市！你可以建设各种建筑在你的停车位附近，包含双子大厦，博物馆，科技大楼等等，这些建"
    "筑"
    "可以提高你的路线收入。\n"
    ".装饰你的停车位！这里有几种的喷图供你选择，给停车位喷涂，可以提升城市建设度。\n"
    ".注意你的，如果你好友的快递员到达以后，可以点击快递员帮助他们返回。\n"
    ".你的好友越多,你获得的成就和奖励就越多。\n"
    ".较长的路线可以带来更高的收益，尝试着增加一些距离和你较远的好友。\n"
    ".为你的路线选择最合适的快递员，你需要购买路线较长的快递员来建立长距离的路线。\n"
    ".高等级的快递员可以带来更多的收益，升级后购买新解锁的快递员可以有效的增加你的收益。";

// The rights holder, operator and contacts are placeholders that name no real
// company.
const char subLayer::kMapAboutText[] =
    "示例游戏开发有限公司拥有本游戏软件的著作权。示例游戏运营有限公司获授权在中国大陆地区商业运营本"
    "游戏。运营方同时负责本游戏的客服与技术支持。\n"
    "\n"
    "客服电话:000-00000000\n"
    "\n"
    "客服邮箱：support@example.com";

namespace {

constexpr int kTagMusicBox = 63;
constexpr int kTagEffectsBox = 64;
constexpr int kTagBuy = 113;
constexpr int kTagCloseInfo = 119;
constexpr int kVipCardObjId = -100;

// A field of a shop entry as text; numbers in decimal, anything else empty.
std::string shopText(const Json::Value& entry, const char* key) {
    // Looking up a key in a JSON value that is neither null nor an object is an error in the JSON
    // library. A key the entry lacks gives a null value, which falls through to the empty text at
    // the end.
    if (!entry.isObject()) return "";
    const Json::Value& value = entry[key];
    if (value.isString()) return value.asString();
    // Only whole numbers too large for a signed 64-bit integer end here, such as
    // 9223372036854775808. Smaller ones, and doubles with a whole value such as 5.0, take the next
    // line, which prints "5".
    if (value.isUInt64() && !value.isInt64()) return std::to_string(value.asUInt64());
    if (value.isIntegral()) return std::to_string(value.asLargestInt());
    // %g keeps six significant digits: 2.5 gives "2.5", but 1234567.5 gives "1.23457e+06".
    if (value.isDouble()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.asDouble());
        return text;
    }
    return "";
}

// The entry the buy button buys: the VIP card, else the first entry.
const Json::Value& vipCardEntry() {
    // Static, because the function returns a reference that must outlive the call. Callers get
    // this null value when there is no shop list, and shopText turns it into empty text.
    static const Json::Value kNone;
    const Json::Value& stuffs = Lib::jsonShop.isObject() ? Lib::jsonShop["stuffs"] : kNone;
    if (!stuffs.isArray() || stuffs.empty()) return kNone;
    for (const Json::Value& entry : stuffs)
        if (entry.isObject() && entry["objId"].isInt() && entry["objId"].asInt() == kVipCardObjId)
            return entry;
    return stuffs[0];
}

// Builds the line about the VIP time. With vip 0 it is a fixed text; otherwise the time left is
// vip times Lib::vipTime, plus myDb::vipTime, less the whole part of Lib::diffTime(). With 2,
// 1000, 500 and 700 that leaves 1800 seconds.
std::string vipLine() {
    if (Lib::vip == 0) return msgText[126][Lib::langue];
    // The sum is formed in double, so a large vip can't overflow an int on the way.
    const double left = static_cast<double>(Lib::vip) * Lib::vipTime + myDb::vipTime -
                        static_cast<double>(static_cast<long long>(Lib::diffTime()));
    // Time that has run out shows as none left.
    const int seconds = left <= 0 ? 0 : left >= 2147483647.0 ? 2147483647 : static_cast<int>(left);
    const std::string time = Lib::getTime(seconds);
    const char* format = msgText[125][Lib::langue];
    // The first call writes nothing and only measures; the second fills a buffer with one extra
    // place for the closing zero, which the resize drops again. The format must take the vip
    // number first and the time text second in every language.
    const int n = std::snprintf(nullptr, 0, format, Lib::vip, time.c_str());
    if (n <= 0) return "";
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, Lib::vip, time.c_str());
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace

// A missing picture still gives a back picture, so that the buttons stand.
static engine::Sprite* infoBack(const std::string& name) {
    if (engine::Sprite* picture = MySprite::createSpr(name)) return picture;
    return engine::Sprite::create();
}

// Hands the back picture to Lib::actionFade with the panel and the centre, where the other
// information panels set its position and add it themselves. The check marks come last because
// they hang on boxes that addButtonTable has to create first.
void subLayer::buildMapSound(const Vec2& centre) {
    static const PanelButton kButtons[] = {
        {"duihao0.png", kTagMusicBox, Vec2(132, 42), 0},
        {"duihao0.png", kTagEffectsBox, Vec2(132, 91), 0},
        {"ui-anniu7.png", kTagClose, Vec2(236, -13), 0},
    };
    spr_back = infoBack("ui_tanchu0.png");
    Lib::actionFade(this, spr_back, centre);
    addTitlePicture("ui_zi22.png", Vec2(90, -21));
    addButtonTable(kButtons, sizeof kButtons / sizeof kButtons[0]);
    const float height = spr_back->getContentSize().height;
    addLable(msgText[99][Lib::langue], engine::Size(500, 30), 10, Lib::colorHei,
             Lib::ccpNode2(height, Vec2(Lib::padXy(72), Lib::padXy(43))), 1, spr_back, false, "");
    addLable(msgText[100][Lib::langue], engine::Size(500, 30), 10, Lib::colorHei,
             Lib::ccpNode2(height, Vec2(Lib::padXy(80), Lib::padXy(93))), 1, spr_back, false, "");
    // The boxes are looked up through the menu under the back picture. Without a menu the panel
    // stays as drawn, with no check marks.
    engine::Node* menu = spr_back->getChildByTag(kTagMenu);
    if (!menu) return;
    // A box whose setting is off stays bare, so the marks show the settings as they are when the
    // panel is built.
    if (Setting::isSoundbg)
        if (engine::Node* box = menu->getChildByTag(kTagMusicBox)) addCheckMark(box, true);
    if (Setting::isSoundEffect)
        if (engine::Node* box = menu->getChildByTag(kTagEffectsBox)) addCheckMark(box, true);
}

// Shared by long texts that differ in the place of the close button. The panel stands in the
// middle of the window, so no centre is passed.
void subLayer::buildMapText(const char* text, const Vec2& closePoint) {
    // Not static like the other button tables: a static one would keep the closePoint of the first
    // call for every later text.
    const PanelButton buttons[] = {{"ui-anniu7.png", kTagCloseInfo, closePoint, 0}};
    spr_back = infoBack("back0.png");
    const engine::Size win = Lib::getWinSize();
    spr_back->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(spr_back, 0);
    addButtonTable(buttons, 1);
    const float height = spr_back->getContentSize().height;
    // The box is as wide as the text may run and grows downwards with it.
    addLable(text, engine::Size(Lib::padXy(370.0f), 0), 10, engine::Color3B(0, 0, 0),
             Lib::ccpNode2(height, Vec2(Lib::padXy(40), Lib::padXy(40))), 1, spr_back, false, "");
}

// The shop entry supplies the price and the description, and vipLine the time left. The pictures
// are nested: without the card there is no item, coin or price, while the buttons, the description
// and the time line still appear.
void subLayer::buildVipCard() {
    static const PanelButton kButtons[] = {
        {"ui-market-buy.png", kTagBuy, Vec2(95, 140), 0},
        {"ui-anniu7.png", kTagCloseInfo, Vec2(236, -13), 0},
    };
    spr_back = infoBack("ui_tanchu0.png");
    const engine::Size win = Lib::getWinSize();
    spr_back->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(spr_back, 0);
    const engine::Size back = spr_back->getContentSize();
    const Json::Value& entry = vipCardEntry();

    if (engine::Sprite* card = MySprite::createSpr("poker.png")) {
        // With this anchor the position names the middle of the left edge, so the card starts 20
        // from the left of the back picture at half its height.
        card->setAnchorPoint(Vec2(0, 0.5f));
        card->setPosition(Vec2(20, back.height / 2));
        spr_back->addChild(card);
        const engine::Size cardSize = card->getContentSize();
        if (engine::Sprite* item = MySprite::createSpr("item-100.png")) {
            item->setPosition(Vec2(74, cardSize.height - 70));
            card->addChild(item);
        }
        if (engine::Sprite* coin = MySprite::createSpr("jinbitubiao0.png")) {
            coin->setAnchorPoint(Vec2(0.5f, 0));
            // The anchor is the middle of the lower edge, so the coin's foot lies 30 below the
            // card's lower edge and 12 left of its middle.
            coin->setPosition(Vec2(cardSize.width / 2 - 12, -30));
            card->addChild(coin);
            const engine::Size coinSize = coin->getContentSize();
            // The price is a child of the coin and starts at the coin's right edge, so it moves
            // with the coin.
            addLable(shopText(entry, "price"), engine::Size(), 10, Lib::colorHei,
                     Vec2(coinSize.width, coinSize.height / 2), 3, coin, false, "");
        }
    }
    addButtonTable(kButtons, sizeof kButtons / sizeof kButtons[0]);
    addLable(shopText(entry, "description"), engine::Size(Lib::padXy(119.0f), 0), 10,
             engine::Color3B(0, 0, 0),
             Lib::ccpNode2(back.height, Vec2(Lib::padXy(125), Lib::padXy(45))), 1, spr_back, false,
             "");
    // Centred, hanging from its top edge.
    if (engine::LabelTTF* line =
            engine::LabelTTF::create(vipLine(), "Arial", Lib::padXy(10.0f), engine::Size(),
                                     engine::TextHAlignment::Center)) {
        line->setAnchorPoint(Vec2(0.5f, 1));
        line->setColor(Lib::colorzong);
        line->setPosition(Vec2(back.width / 2, back.height - 20));
        spr_back->addChild(line);
    }
}

// Laid out like the VIP card panel, with the explanation to the right of the picture. Its first
// button carries the same kTagBuy as the buy button there, so code that handles the tap needs more
// than the tag to know which panel was open.
void subLayer::buildCityConstruction() {
    static const PanelButton kButtons[] = {
        {"ui-anniu13.png", kTagBuy, Vec2(95, 140), 0},
        {"ui-anniu7.png", kTagCloseInfo, Vec2(236, -13), 0},
    };
    spr_back = infoBack("ui_tanchu0.png");
    const engine::Size win = Lib::getWinSize();
    spr_back->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(spr_back, 0);
    const engine::Size back = spr_back->getContentSize();
    // A picture file of its own, never a frame of a sheet.
    if (engine::Sprite* picture = engine::Sprite::create("build.png")) {
        // The position names the middle of the left edge, here 60 from the left of the back
        // picture.
        picture->setAnchorPoint(Vec2(0, 0.5f));
        picture->setPosition(Vec2(60, back.height / 2));
        spr_back->addChild(picture);
    }
    addButtonTable(kButtons, sizeof kButtons / sizeof kButtons[0]);
    addLable(msgText[127][Lib::langue], engine::Size(Lib::padXy(119.0f), 0), 10,
             engine::Color3B(0, 0, 0),
             Lib::ccpNode2(back.height, Vec2(Lib::padXy(125), Lib::padXy(55))), 1, spr_back, false,
             "");
}
