// The list row's build: the array each row kind reads, the label factory and
// the blocks the row recipes share (badge, level veil, currency picture).
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/actions/FadeIn.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"
#include "net/Loading.h"
#include "widgets/QvCxList.h"

using engine::Vec2;

wexItem* wexItem::instance = nullptr;

namespace {

// The market cards' price list of each shop tab.
struct ShopArray {
    int kind;
    const char* key;
};
const ShopArray kShopArrays[] = {
    {139, "shipshops"},   {140, "buildshops"}, {165, "goldshops"},   {198, "oilshops"},
    {199, "slivershops"}, {210, "stuffs"},     {211, "expandshops"},
};

// An inclusive range of kinds that share one array. The array is held by address, so a lookup
// reads what it contains at that moment.
struct KindArray {
    int first, last;
    const Json::Value* array;
};
const KindArray kKindArrays[] = {
    {138, 138, &Lib::jsonIship},     {155, 155, &Lib::jsonHead},
    {166, 166, &Lib::jsonFriend},    {167, 167, &Lib::jsonRecommend},
    {168, 168, &Lib::jsonMSGFriend}, {170, 170, &Lib::jsonFriend},
    {173, 173, &Lib::jsonFriend},    {177, 177, &Lib::jsonFindfriend},
    {183, 187, &Lib::jsonIship},     {201, 201, &Lib::jsonDraws},
    {208, 208, &Lib::jsonDockDraws}, {212, 212, &Lib::jsonScence},
    {219, 219, &Lib::jsonBig},       {225, 225, &Lib::jsonMessage},
    {243, 243, &Lib::jsonHuodong},
};

// The ranking views read the list of the view that is open.
const KindArray kRankingArrays[] = {
    {234, 234, &Lib::jsonTopIncome},
    {235, 235, &Lib::jsonTopGlod},
    {236, 236, &Lib::jsonTopSliver},
    {237, 237, &Lib::jsonTopLv},
};

// The digits flag decides which fields count: align for text styles, atlas and cell size for digit
// styles. The anchor is used by both.
struct LabelStyle {
    int style;
    bool digits;
    engine::TextHAlignment align; // text styles
    const char* atlas;            // digit styles
    int cellWidth, cellHeight;    // design units
    Vec2 anchor;
};
// Looked up by style number, so the order of entries is free. Styles 10 and 11 share one atlas and
// differ in the anchor: left edge against horizontal centre.
const LabelStyle kLabelStyles[] = {
    {0, false, engine::TextHAlignment::Center, nullptr, 0, 0, Vec2(0.5f, 0.5f)},
    {1, false, engine::TextHAlignment::Left, nullptr, 0, 0, Vec2(0, 1)},
    {5, false, engine::TextHAlignment::Center, nullptr, 0, 0, Vec2(0, 0.5f)},
    {7, false, engine::TextHAlignment::Right, nullptr, 0, 0, Vec2(1, 1)},
    {2, true, engine::TextHAlignment::Left, "vipnumber.png", 6, 8, Vec2(0, 1)},
    {3, true, engine::TextHAlignment::Left, "numberyinbi.png", 8, 12, Vec2(0, 0.5f)},
    {4, true, engine::TextHAlignment::Left, "number2.png", 8, 9, Vec2(0.5f, 0.5f)},
    {6, true, engine::TextHAlignment::Left, "number200.png", 6, 8, Vec2(0, 1)},
    {10, true, engine::TextHAlignment::Left, "number10.png", 6, 8, Vec2(0, 1)},
    {11, true, engine::TextHAlignment::Left, "number10.png", 6, 8, Vec2(0.5f, 1)},
    {12, true, engine::TextHAlignment::Left, "number12.png", 9, 12, Vec2(0.5f, 1)},
};

// Texts of the courier shop's veil.
const char* const kVeilVip2 = "2级vip购买";
const char* const kVeilLottery = "抽奖得到";

// Badge texts in the "number2.png" digits, where ':' and ';' follow '9'.
std::string percentText(int tenths) { return ":" + std::to_string(10 - tenths) + "0;"; }

float doubled(float x) { return Lib::padXy(x); }

} // namespace

// Tries the shop tabs, then the rankings, then the fixed ranges. The result refers to live data,
// so a caller that must outlast a change to the array has to copy it.
const Json::Value& wexItem::arrayOfKind(int rowKind) {
    for (const ShopArray& shop : kShopArrays)
        if (shop.kind == rowKind) return Lib::jsonMember(Lib::jsonShop, shop.key);
    // The row's kind only says that this is a ranking row; Loading::shopState picks the list. A
    // row of kind 234 built while shopState is 236 reads jsonTopSliver, and a shopState outside
    // the table gives null.
    if (rowKind >= 234 && rowKind <= 237) {
        for (const KindArray& view : kRankingArrays)
            if (view.first == Loading::shopState) return *view.array;
        return Json::Value::nullSingleton();
    }
    // This list is nested under a key, so it is looked up on each call and cannot stand in the
    // table of addresses.
    if (rowKind == 242) return Lib::jsonMember(Lib::jsonTopJiang, "top");
    // Both ends count: 185 falls in 183 to 187 and gives jsonIship.
    for (const KindArray& entry : kKindArrays)
        if (rowKind >= entry.first && rowKind <= entry.last) return *entry.array;
    return Json::Value::nullSingleton();
}

// A kind without a recipe builds an empty row.
void wexItem::initWith(int rowKind, int rowIndex, int offsetX, int offsetY) {
    // Stored before the range check and before any recipe runs, because recipes and shared blocks
    // read kind and index from the row.
    kind = rowKind;
    index = rowIndex;
    if (kind < kFirstKind || kind > kLastKind) return;
    // A copy: a recipe may open dialogs or answers may replace the array
    // while the row is built.
    const Json::Value array = arrayOfKind(kind);
    // Taken from the copy, so writing to it would not reach the player's data. A recipe that must
    // change an entry goes to the live array by index, as buildCourier does.
    const Json::Value record = Lib::jsonElement(array, index);
    switch (kind) {
    // Own and shop couriers share one recipe, which tells them apart by kind.
    case 138:
    case 139:
    case 183:
    case 184:
    case 185:
    case 186:
    case 187: buildCourier(record); break;
    // Takes no record: it reads the live head array through index.
    case kKindHead: buildHead(); break;
    case 166:
    case 167:
    case 168:
    case 170:
    case 173:
    case 177: buildFriend(record); break;
    case 225: buildMail(record); break;
    case 140: buildBuildingCard(record); break;
    case 165: buildGoldCard(record); break;
    // The two offsets matter just to the goods and item cards; the other recipes are not given
    // them.
    case 198:
    case 199: buildGoodsCard(record, offsetX, offsetY); break;
    case 210:
    case 219: buildItemCard(record, offsetX, offsetY); break;
    case 211: buildAreaCard(record); break;
    case 201: buildCourierPaint(record); break;
    case 208: buildDockPaint(record); break;
    case 212: buildCityArea(record); break;
    case 234:
    case 235:
    case 236:
    case 237:
    case 242: buildRanking(record); break;
    case 243: buildActivity(record); break;
    // The range has gaps: a kind such as 150 passes the check above and ends here with no
    // children.
    default: break;
    }
}

// One built-in head picture, as large as the row.
void wexItem::buildHead() {
    const Json::Value& head = Lib::jsonElement(Lib::jsonHead, index);
    engine::Sprite* picture = MySprite::createSpr(Lib::jsonText(head, "headId"));
    // Without a picture the row gets neither a child nor a size.
    if (!picture) return;
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(Vec2(0, 0));
    addChild(picture);
    setContentSize(picture->getContentSize());
}

// Turns a y counted down from the top into one counted up from the bottom: with height 200, (10,
// 30) becomes (10, 170). The point must already be scaled to the same units as height.
Vec2 wexItem::ccpNode(float height, const Vec2& p) { return Vec2(p.x, height - p.y); }

// Finds the style, then takes one of two paths. Digit styles build a LabelAtlas and ignore size,
// fontSize, color and the plus text; text styles build an Arial label that may carry plusText as a
// child.
void wexItem::addLable(const std::string& text, const engine::Size& size, int fontSize,
                       const engine::Color3B& color, const Vec2& position, int style,
                       engine::Node* parent, bool plus, const std::string& plusText) {
    if (!parent) return;
    const LabelStyle* found = nullptr;
    // There is no break, so a style number entered twice would take the later entry.
    for (const LabelStyle& s : kLabelStyles)
        if (s.style == style) found = &s;
    if (!found) return;

    if (found->digits) {
        // '0' is the character of the atlas's first cell, and the others follow in character
        // order: ':' is cell 10 and ';' is cell 11. The text may hold just characters the picture
        // has cells for.
        engine::LabelAtlas* digits = engine::LabelAtlas::create(
            text, found->atlas, Lib::padXy(found->cellWidth), Lib::padXy(found->cellHeight), '0');
        if (!digits) return;
        digits->setAnchorPoint(found->anchor);
        digits->setPosition(position);
        parent->addChild(digits);
        return;
    }

    // The font size is scaled here but the box is not, so callers pass size already scaled.
    engine::LabelTTF* label = engine::LabelTTF::create(
        text, "Arial", static_cast<float>(Lib::padXy(fontSize)), size, found->align);
    if (!label) return;
    label->setAnchorPoint(found->anchor);
    label->setColor(color);
    label->setPosition(position);
    parent->addChild(label);
    if (!plus) return;
    engine::LabelTTF* extra = engine::LabelTTF::create(
        plusText, "Arial", static_cast<float>(Lib::padXy(8)), size, engine::TextHAlignment::Left);
    if (!extra) return;
    extra->setAnchorPoint(Vec2(0, 1));
    extra->setColor(Lib::colorzong);
    // Measured from the bottom-left corner of the label's box. With its own top-left anchor the
    // extra text hangs just under the main text, and as a child it moves with it.
    extra->setPosition(Vec2(-4, 4));
    label->addChild(extra);
}

void wexItem::fadeInRows(QvCxControl::QvCxList* list) {
    if (!list) return;
    // Goes one level down: the action runs on the rows' direct children, not on what hangs below
    // them, such as a plus text.
    for (engine::Node* row : list->getContentLayer()->getChildren())
        for (engine::Node* child : row->getChildren())
            child->runAction(engine::FadeIn::create(0.4f));
}

// A moneyType of 1 takes the first picture of the pair, any other value the second. Kind 210 has a
// pair of its own.
std::string wexItem::coinPictureName(int rowKind, const Json::Value& record) {
    const bool silver = Lib::jsonInt(record, "moneyType") == 1;
    if (rowKind == 210) return silver ? "jinbitubiao.png" : "jinbitubiao0.png";
    return silver ? "ui-market-coin-0.png" : "ui-market-coin.png";
}

// --- Badge ---

engine::Sprite* wexItem::addBadgePicture(engine::Sprite* picture, float x, float y) {
    // Callers pass the result of a create call unchecked; a picture that could not be made is
    // dropped here.
    if (!picture) return nullptr;
    picture->setAnchorPoint(Vec2(0, 1));
    picture->setPosition(ccpNode(getContentSize().height, Vec2(doubled(x), doubled(y))));
    addChild(picture, 0);
    lastPicture = picture;
    return picture;
}

void wexItem::addBadgeText(const std::string& text) {
    // Style 4 is a digit style, so just the text and the position take effect here.
    addLable(text, engine::Size(doubled(53), doubled(50)), 10, Lib::colorbai,
             ccpNode(getContentSize().height, Vec2(doubled(75), doubled(36))), 4, this, false, "");
}

// Draws one badge at most, in this order: new (discount -1), discount (below 10), then VIP. A
// discount of 10 or more means no reduction and leaves the choice to vip.
void wexItem::addBadge(const Json::Value& record) {
    const int discount = Lib::jsonInt(record, "discount");
    if (discount == -1) {
        addBadgePicture(engine::Sprite::createWithSpriteFrameName("xinpin.png"), 50, 24);
        return;
    }
    if (discount < 10) {
        addBadgePicture(engine::Sprite::createWithSpriteFrameName("zhekou.png"), 60, 17);
        // The value is the tenths still to pay: a discount of 8 gives ":20;", twenty percent off.
        addBadgeText(percentText(discount));
        return;
    }
    const int vip = Lib::jsonInt(record, "vip");
    if (vip == -1) return;
    if (kind == 139) {
        // Couriers won in the lottery, or sold to VIP players only.
        if (vip == -3) {
            addBadgePicture(engine::Sprite::create("vip-jiang.png"), 60, 17);
            addBadgeText(":");
        } else {
            addBadgePicture(engine::Sprite::createWithSpriteFrameName("zhekouvip.png"), 60, 17);
            addBadgeText("2");
        }
        return;
    }
    addBadgePicture(engine::Sprite::createWithSpriteFrameName("zhekouvip.png"), 60, 17);
    // Read in tenths like the discount: a vip of 9 gives ":10;".
    addBadgeText(percentText(vip));
}

// --- Level veil ---

void wexItem::addVeilPicture(float x, float y, float coveredHeight) {
    engine::Sprite* veil = engine::Sprite::create("bantou.png");
    if (!veil) return;
    veil->setAnchorPoint(Vec2(0, 0));
    veil->setPosition(Vec2(x, y));
    const engine::Size picture = veil->getContentSize();
    // A picture without a size keeps its own scale, which avoids a division by zero. Otherwise it
    // is stretched to the row: a picture 100 wide on a row 200 wide gets a scale of 2.
    if (picture.width > 0 && picture.height > 0) {
        veil->setScaleX(getContentSize().width / picture.width);
        veil->setScaleY(coveredHeight / picture.height);
    }
    addChild(veil, 0);
    lastPicture = veil;
}

void wexItem::addLock() {
    engine::Sprite* lock = engine::Sprite::createWithSpriteFrameName("suotou.png");
    if (!lock) return;
    lock->setAnchorPoint(Vec2(0.5f, 0.5f));
    lock->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(lock, 0);
    lastPicture = lock;
}

void wexItem::addVeilText(const std::string& text) {
    // Counted up from the row's bottom edge, so it is not flipped through ccpNode.
    addLable(text, engine::Size(doubled(53), doubled(50)), 10, Lib::colorbai,
             Vec2(getContentSize().width / 2, doubled(20)), 0, this, false, "");
}

// Shop couriers are judged by vip first: -1 goes by level, -2 by the player's VIP level, and other
// values are locked whatever the player has. All other kinds go by level alone.
void wexItem::addVeil(const Json::Value& record) {
    const int recordLv = Lib::jsonInt(record, "lv");
    const float height = getContentSize().height;
    if (kind == 139) {
        const int vip = Lib::jsonInt(record, "vip");
        if (vip == -1) {
            // Reaching the level is enough: a courier of level 5 is open at level 5 and reads
            // "level.5" at level 4.
            if (recordLv <= Lib::Lv) return;
            addVeilPicture(0, 0, height);
            addLock();
            addVeilText("level." + std::to_string(recordLv));
        } else if (vip == -2) {
            // The record's level plays no part here; VIP level 2 or higher lifts the veil.
            if (Lib::vip >= 2) return;
            addVeilPicture(doubled(4), doubled(4), height);
            addLock();
            addVeilText(kVeilVip2);
        } else {
            addVeilPicture(0, 0, height);
            addLock();
            addVeilText(kVeilLottery);
        }
        return;
    }
    if (recordLv <= Lib::Lv) return;
    // The item and city-area cards keep their title strip uncovered.
    const bool strip = kind == 210 || kind == 211 || kind == 219;
    // The veil starts at the bottom edge, so a smaller height leaves the top free: a card 300 high
    // with a strip of 40 is covered up to 260.
    addVeilPicture(0, 0, strip ? height - doubled(20) : height);
    addLock();
    // The other kinds get the veil and the lock without a text.
    if (kind == 140 || kind == 211) addVeilText("level." + std::to_string(recordLv));
}
