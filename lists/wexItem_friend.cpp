// The friends panel's rows: the friend card (friends, recommended players,
// requests, search results and the two choosers) and the mailbox's envelope.
#include "lists/wexItem.h"

#include "core/Lib.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "map/MySprite.h"

#include <algorithm>
#include <cstdlib>

using engine::Vec2;

namespace {

float doubled(float x) { return Lib::padXy(x); }

// The two pictures' child tag, by row kind.
int pictureTag(int kind) {
    switch (kind) {
    case 166: return 257;
    case 167:
    case 177: return 35;
    default: return 86;
    }
}

// The route lengths know five distance classes; a wider "geo" gap from the
// server draws no more dots than the longest class.
constexpr long long kMostDots = 5;

} // namespace

void wexItem::buildFriend(const Json::Value& record) {
    picturePrefix = "ui-touxiang" + Lib::jsonText(record, "headimg") + ".png";
    engine::Sprite* card = engine::Sprite::createWithSpriteFrameName("haoyou0.png");
    if (!card) return;
    card->setAnchorPoint(Vec2(0, 0));
    // The card hangs below the row's origin; the recipe measures from its
    // top-left corner.
    card->setPosition(Vec2(0, doubled(-17)));
    addChild(card, 0);
    const engine::Size cardSize = card->getContentSize();
    const float w = static_cast<float>(static_cast<int>(cardSize.width));
    const float top = doubled(-17) + cardSize.height;
    // x in row points (W / 2, or a doubled design value), y in design units.
    auto at = [&](float x, float y) { return Vec2(x, top - doubled(y)); };

    const long long gap = std::llabs(static_cast<long long>(Lib::jsonInt(record, "geo")) -
                                     Lib::jsonInt(Lib::jsonUser, "geo"));
    const int dots = static_cast<int>(std::min(gap + 1, kMostDots));
    engine::Node* dotRow = engine::Node::create();
    float dotWidth = 0, dotHeight = 0;
    for (int k = 0; k < dots; ++k) {
        engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName("ui-market9.png");
        if (!dot) break;
        dotWidth = dot->getContentSize().width;
        dotHeight = dot->getContentSize().height;
        dot->setPosition(Vec2(k * (dotWidth + doubled(1)), doubled(-17)));
        dotRow->addChild(dot);
    }
    dotRow->setContentSize(engine::Size((dotWidth - doubled(1)) * dots, dotHeight));
    dotRow->setAnchorPoint(Vec2(0.5f, 0));
    dotRow->setPosition(at(w / 2, 10));
    addChild(dotRow);

    const int tag = pictureTag(kind);
    // Head numbers come from the server.
    engine::Sprite* head =
        Lib::isSafePictureName(picturePrefix) ? MySprite::createSpr2(picturePrefix) : nullptr;
    if (head) {
        head->setAnchorPoint(Vec2(0.5f, 1));
        head->setPosition(at(w / 2, 19));
        addChild(head, 0, tag);
        lastPicture = head;
    }
    if (engine::Sprite* frame = MySprite::createSpr("haoyou1.png")) {
        frame->setAnchorPoint(Vec2(0, 1));
        frame->setPosition(at(doubled(46), 59));
        addChild(frame, 0, tag);
        lastPicture = frame;
    }

    const engine::Size box(doubled(86), doubled(13));
    addLable(Lib::jsonText(record, "username"), box, 10, Lib::colorHei, at(w / 2, 72), 0, this,
             false, "");
    const std::string vip = Lib::jsonText(record, "vip");
    bool badge = false;
    if (!vip.empty() && vip != "0") {
        if (engine::Sprite* vipBadge = engine::Sprite::create("vip.png")) {
            vipBadge->setAnchorPoint(Vec2(0, 1));
            vipBadge->setPosition(at(doubled(33), 81));
            addChild(vipBadge, 0, 0);
            if (engine::LabelAtlas* digits =
                    engine::LabelAtlas::create(vip, "vipnumber.png", doubled(6), doubled(8), '0')) {
                digits->setAnchorPoint(Vec2(0, 0.5f));
                digits->setPosition(Vec2(doubled(22), vipBadge->getContentSize().height / 2));
                vipBadge->addChild(digits);
            }
            vipBadge->setScale(0.7f);
            badge = true;
        }
    }
    addLable("lv." + Lib::jsonText(record, "lv"), box, 10, Lib::colorHei,
             badge ? at(doubled(20), 84) : at(w / 2, 84), 0, this, false, "");
    addLable(std::to_string(Lib::jsonInt(record, "dockNum")), box, 10, Lib::colorHei,
             at(doubled(56), 64), 0, this, false, "");
    setContentSize(cardSize);
}

void wexItem::buildMail(const Json::Value& record) {
    const Json::Value& isread = Lib::jsonMember(record, "isread");
    // Only a plain false is unread; a missing or odd flag reads as read.
    picturePrefix = isread.isBool() && !isread.asBool() ? "xin0.png" : "xin1.png";
    engine::Sprite* envelope = MySprite::createSpr(picturePrefix);
    if (!envelope) return;
    envelope->setAnchorPoint(Vec2(0, 0));
    envelope->setPosition(Vec2(0, 0));
    addChild(envelope);
    lastPicture = envelope;
    const engine::Size size = envelope->getContentSize();
    addLable(Lib::jsonText(record, "name"), engine::Size(doubled(86), 0), 8, Lib::colorHei,
             Vec2(size.width / 2, doubled(-10)), 0, envelope, false, "");
    setContentSize(size);
}
