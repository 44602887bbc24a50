// One row or card of a list panel: built for a row kind and an element of a
// JSON array, it remembers which of its pictures the finger came down on.
#pragma once

#include "engine/nodes/Layer.h"

#include <json/json.h>

#include <string>

namespace QvCxControl {
class QvCxList;
}

namespace engine {
class Sprite;
}

class wexItem : public engine::Layer {
public:
    // Rows see a touch before the lists and modal panels at -128, and still
    // let them have it.
    static constexpr int kTouchPriority = -129;
    // The row of the head-picture chooser.
    static constexpr int kKindHead = 155;
    // Row kinds with a dispatch entry; others build nothing.
    static constexpr int kFirstKind = 138;
    static constexpr int kLastKind = 243;
    // Tags a tap reports: a ranking row's head, an open claim.
    static constexpr int kTagHead = 10038;
    static constexpr int kTagClaim = 10040;

    // Never assigned and always null: addLable is static, so callers such as
    // the upgrade dialog need no row.
    static wexItem* instance;

    // Empty and of size zero; touch input enabled. Panels make rows with new
    // and hand their reference to the list.
    wexItem();

    // Builds the row of that kind for element index of the kind's array; a
    // kind without a recipe leaves the row empty, of size zero.
    void initWith(int kind, int index, int offsetX, int offsetY);

    // The label factory of every row and of the upgrade dialog: text styles
    // 0, 1, 5, 7 and digit styles 2, 3, 4, 6, 10, 11, 12; another style adds
    // nothing. The position is used unchanged. Reads no row, so static.
    static void addLable(const std::string& text, const engine::Size& size, int fontSize,
                         const engine::Color3B& color, const engine::Vec2& position, int style,
                         engine::Node* parent, bool plus, const std::string& plusText);

    // (p.x, height - p.y): top-left design points into the row's space.
    static engine::Vec2 ccpNode(float height, const engine::Vec2& p);

    // Fades in every child of every row of the list, once per panel build.
    static void fadeInRows(QvCxControl::QvCxList* list);

    // The JSON array a row kind reads (a null value for a kind without one).
    static const Json::Value& arrayOfKind(int kind);

    // Records the tag of the touched child for the click listeners and clicks.
    void jugeSelect(int tag);
    // The child under the touch, testing from the last child down to the
    // second (the first is the card); null when none is hit.
    engine::Node* itemForTouch(engine::Touch* touch);
    void selected() { isSelected = true; }
    void unselected() { isSelected = false; }

    void registerWithTouchDispatcher() override;
    // Claims every touch (a tap is reported by the list, not the row) unless
    // the courier upgrade dialog is open.
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    const char* typeName() const override { return "wexItem"; }

    int tappedTag = 0; // 0 when the last touch hit no child
    int kind = 0;
    std::string picturePrefix = "build";
    int index = 0;
    int courierId = 0;
    int spaceId = 0;
    int objId = 0;
    int drawId = 0;
    int dockDrawId = 0;
    int speed = 0;
    int gold = 0;
    int lv = 0;
    bool isSelected = false;
    engine::Sprite* coinPicture = nullptr; // not owned
    engine::Sprite* lastPicture = nullptr; // not owned

    // Shared recipe blocks, run by the row recipes once the content size is
    // set; design positions from the row's top-left corner.
    // The new / discount / VIP badge of the shop cards.
    void addBadge(const Json::Value& record);
    // The level veil and lock over a card the player cannot buy yet.
    void addVeil(const Json::Value& record);
    // The currency picture beside a price, by the record's "moneyType".
    static std::string coinPictureName(int kind, const Json::Value& record);

private:
    void buildHead();
    // The friend card (166, 167, 168, 170, 173, 177) and the envelope (225).
    void buildFriend(const Json::Value& record);
    void buildMail(const Json::Value& record);
    // Own couriers (138, 183 to 187) and the shop's couriers (139).
    void buildCourier(const Json::Value& record);
    // Shop cards, one per tab kind; the bag shares the item card.
    void buildBuildingCard(const Json::Value& record);
    void buildGoldCard(const Json::Value& record);
    void buildAreaCard(const Json::Value& record);
    // The ranking views' rows (234 to 237, 242) and the activities' (243).
    void buildRanking(const Json::Value& record);
    void buildActivity(const Json::Value& record);
    // The chooser's rows: courier paint (201), parking-space paint (208) and
    // city area (212).
    void buildCourierPaint(const Json::Value& record);
    void buildDockPaint(const Json::Value& record);
    void buildCityArea(const Json::Value& record);
    // The price tag on a paint picture, its text and the note under it.
    void addPaintPrice(engine::Sprite* paint, const std::string& price, bool free, float textShift);
    void addPaintNote(engine::Sprite* paint, const char* picture, const std::string& text);
    void buildGoodsCard(const Json::Value& record, int offsetX, int offsetY);
    void buildItemCard(const Json::Value& record, int offsetX, int offsetY);
    // The card from a cached sprite frame, first child of the row.
    engine::Sprite* addCard(const char* frameName);
    // One row of a picture table: at a top-left point of a parent of that
    // height; anchor (0, 1) unless kept. Null (and skipped) when missing.
    engine::Sprite* placePicture(engine::Node* parent, engine::Sprite* picture, float height,
                                 const engine::Vec2& at, int tag, bool keepAnchor);
    // One row of a label table, on the row at a top-left point.
    void addCardLabel(const std::string& text, const engine::Size& size, int fontSize,
                      const engine::Color3B& color, float height, const engine::Vec2& at,
                      int style);
    // A sprite frame or picture file placed by its top-left corner at a
    // design point of the row; null when it cannot be made.
    engine::Sprite* addBadgePicture(engine::Sprite* picture, float x, float y);
    void addBadgeText(const std::string& text);
    void addVeilPicture(float x, float y, float coveredHeight);
    void addLock();
    void addVeilText(const std::string& text);
};
