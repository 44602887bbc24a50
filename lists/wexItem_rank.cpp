// The rows of the ranking views (rank, head, name, value and the award's
// claim) and of the activity view (texts and the claim).
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <cmath>

using engine::Vec2;

namespace {

// What a ranking row shows as its value, by view.
struct RankingValue {
    int kind;
    const char* key;
};
// Kinds 242 and 234 show the same "daymoney" value; they differ in buildRanking, where 242 alone
// gets the claim picture.
const RankingValue kRankingValues[] = {
    {242, "daymoney"}, {234, "daymoney"}, {235, "gold"}, {236, "sliver"}, {237, "lv"},
};

// Scans the table from the front, so kind 236 gives "sliver". A kind that is not listed gives an
// empty key, never null.
const char* valueKey(int kind) {
    for (const RankingValue& value : kRankingValues)
        if (value.kind == kind) return value.key;
    return "";
}

// Only the first ten places of the awards view carry an award.
constexpr int kAwardedPlaces = 10;

// For design lengths only. Sizes read from a node are already in row points and are combined with
// the result, as in cardSize.height - doubled(15).
float doubled(float x) { return Lib::padXy(x); }

// The claim picture, open (tagged) or spent (untagged, so a tap does nothing).
void addClaim(wexItem* row, bool open, const Vec2& anchor, const Vec2& at) {
    engine::Sprite* claim = MySprite::createSpr(open ? "ui-anniu38.png" : "ui-anniu39.png");
    // Without its picture the row simply has no claim; the rest of the row is still built.
    if (!claim) return;
    claim->setAnchorPoint(anchor);
    claim->setPosition(at);
    if (open)
        row->addChild(claim, 0, wexItem::kTagClaim);
    else
        row->addChild(claim, 0);
}

} // namespace

void wexItem::buildRanking(const Json::Value& record) {
    const std::string value = Lib::jsonText(record, valueKey(kind));
    engine::Sprite* card = addCard("line1.png");
    // A missing card does not stop the row: the head and the labels are still added, and the row
    // takes this default size.
    const engine::Size cardSize = card ? card->getContentSize() : engine::Size();

    picturePrefix = "ui-touxiang" + Lib::jsonText(record, "headimg") + ".png";
    if (engine::Sprite* head = MySprite::createSpr(picturePrefix)) {
        // addCard left lastPicture at the card; the head takes over only when it could be made.
        lastPicture = head;
        // The scale also applies to the head's children. The VIP badge, itself scaled by 1.5,
        // therefore appears at 0.45 * 1.5 = 0.675 of its picture size.
        head->setScale(0.45f);
        head->setPosition(Vec2(doubled(56), doubled(13)));
        addChild(head, 0, kTagHead);
        const std::string vip = Lib::jsonText(record, "vip");
        if (!vip.empty() && vip != "0") {
            if (engine::Sprite* badge = engine::Sprite::create("vip.png")) {
                badge->setAnchorPoint(Vec2(0, 0.5f));
                // The badge is a child of the head, so its x starts from the head's unscaled
                // width; using the scaled width would move it to the left.
                badge->setPosition(
                    Vec2(head->getContentSize().width + doubled(5), cardSize.height - doubled(15)));
                head->addChild(badge, 0);
                // The '0' names the first character of the digit strip, and each cell is
                // doubled(6) by doubled(8).
                if (engine::LabelAtlas* digits = engine::LabelAtlas::create(
                        vip, "vipnumber.png", doubled(6), doubled(8), '0')) {
                    digits->setAnchorPoint(Vec2(0, 0.5f));
                    digits->setPosition(Vec2(doubled(22), badge->getContentSize().height / 2));
                    badge->addChild(digits);
                }
                badge->setScale(1.5f);
            }
        }
    }

    // index counts from 0, so indexes 0 to 9 pass; index 10, shown as rank 11, gets no claim.
    if (kind == 242 && index < kAwardedPlaces) {
        // "isGived" belongs to the whole list, while "uid" belongs to the row. Only the player's
        // own row can therefore be open, and the other awarded places show the spent picture.
        const Json::Value& given = Lib::jsonMember(Lib::jsonTopJiang, "isGived");
        // Only the text "0" leaves the award open.
        const bool open = given.isString() && given.asString() == "0" &&
                          Lib::jsonText(record, "uid") == Lib::myUid;
        addClaim(this, open, Vec2(0, 0.5f), Vec2(doubled(306), doubled(13)));
    }

    const engine::Size free;
    addLable(std::to_string(index + 1), free, 10, Lib::colorbai, Vec2(doubled(16), doubled(16)), 0,
             this, false, "");
    addLable(Lib::jsonText(record, "username"), free, 10, Lib::colorbai,
             Vec2(doubled(164), doubled(13)), 0, this, false, "");
    addLable(value, free, 10, Lib::colorbai, Vec2(doubled(271), doubled(13)), 0, this, false, "");
    setContentSize(cardSize);
}

// The card is added directly instead of through addCard, so this method sets neither lastPicture
// nor picturePrefix.
void wexItem::buildActivity(const Json::Value& record) {
    engine::Sprite* card = MySprite::createSpr("line2.png");
    // These stay 0 without a card; the texts and the claim are still added, and the row's size
    // becomes 0 by 0.
    float width = 0, height = 0;
    if (card) {
        card->setAnchorPoint(Vec2(0, 0));
        card->setPosition(Vec2(0, 0));
        addChild(card);
        // Fractions are dropped once here, 320.5 becoming 320, so that the label positions and the
        // row's final size use the same whole numbers.
        width = std::trunc(card->getContentSize().width);
        height = std::trunc(card->getContentSize().height);
    }
    const engine::Size free;
    addLable(Lib::jsonText(record, "activity_name"), free, 10, Lib::colorbai,
             ccpNode(height, Vec2(width / 2, doubled(10))), 0, this, false, "");
    addLable(Lib::jsonText(record, "valid"), free, 10, Lib::colorbai,
             ccpNode(height, Vec2(width - doubled(5), doubled(3))), 7, this, false, "");
    addLable(Lib::jsonText(record, "activity_content"), engine::Size(doubled(320), 0), 10,
             Lib::colorbai, ccpNode(height, Vec2(doubled(45), doubled(20))), 1, this, false, "");

    // The answer handler writes the integer 1 for a reward that can be claimed.
    const Json::Value& claimable = Lib::jsonMember(record, "lingqu");
    // The type is tested before the value is read, because converting a text to an integer would
    // fail. The text "1" and the boolean true both count as spent.
    addClaim(this, claimable.isIntegral() && claimable.asLargestInt() == 1, Vec2(0, 1),
             Vec2(doubled(306), doubled(34)));
    setContentSize(engine::Size(width, height));
}
