// The one scrolling list of the game: rows in a horizontal strip, a two-row
// strip or a vertical column, dragged along one axis, settled with an eased
// move, clipped to the list's rectangle, and taps reported to a listener.
#pragma once

#include "engine/nodes/LayerColor.h"
#include "widgets/QvCxListItemClickListener.h"

class myCCLayer;
class wexItem;

namespace QvCxControl {

class QvCxList : public engine::LayerColor {
public:
    // Lists see a touch after their rows (-129) and share it with the modal
    // panels at the same priority.
    static constexpr int kTouchPriority = -128;
    // The layout type that stacks rows in a column and scrolls along y.
    static constexpr int kVertical = 2;
    // A finger must travel this far before the content follows it...
    static constexpr float kDragStart = 15;
    // ...and a touch that ends closer than this to its start is a tap.
    static constexpr float kTapSlop = 10;
    // A release this soon after the touch began (clock units, a million per
    // second) is a flick and carries the content on three times its travel.
    static constexpr long kQuickGesture = 400000;
    static constexpr float kSettleSeconds = 0.66f;

    // A size with a side of 0 or less means the window size.
    QvCxList(float rowHeight, const engine::Color4B& color, const engine::Size& size);
    ~QvCxList() override;
    // The constructor handed to the end-of-frame release.
    static QvCxList* create(float rowHeight, const engine::Color4B& color,
                            const engine::Size& size);

    virtual void destroy() { release(); }
    virtual void keep() { retain(); }
    virtual void registerItemClickListener(QvCxListItemClickListener* listener, myCCLayer* owner);
    // Forgets the listener; the owner stays.
    virtual void unregisterItemClickListener();
    // Runs after the listener on every tap.
    virtual void onItemClick(int index, wexItem* row);

    // Takes over the caller's reference to row and places it after the row
    // placed last; returns its index among the rows.
    int addChild2(wexItem* row, const engine::Vec2& pos, int type, int gapX, int gapY);
    // Settles the content at v along the scroll axis.
    void doFitPos(float v);

    void onEnter() override;
    void onExit() override;
    void visit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchCancelled(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::Layer* getContentLayer() const { return content_; }
    int rowCount() const { return static_cast<int>(content_->getChildrenCount()); }
    wexItem* getSelectedRow() const { return selected_; }
    float getTotalLength() const { return totalLength_; }
    float getUpperBound() const { return upperBound_; }
    bool isTracking() const { return touchState_ == 1; }

    const char* typeName() const override { return "QvCxList"; }

private:
    bool vertical() const { return layoutType_ == kVertical; }
    float alongAxis(const engine::Vec2& p) const { return vertical() ? p.y : p.x; }
    wexItem* rowAt(const engine::Vec2& world) const;
    int indexOf(const wexItem* row) const;
    void settle();
    void carryOn();

    myCCLayer* owner_ = nullptr;
    engine::Layer* content_ = nullptr; // our child, which owns the rows
    wexItem* selected_ = nullptr;
    float rowHeight_;
    int touchState_ = 0;
    float start_ = 0;
    float current_ = 0;
    float contentStart_ = 0;
    float lowerBound_ = 0;
    float upperBound_ = 0;
    bool waitingForDrag_ = false;
    long touchStartTime_ = 0;
    float totalLength_ = 0;
    QvCxListItemClickListener* listener_ = nullptr;
    float cursorY_ = 0;
    float cursorX_ = 0;
    int layoutType_ = 0;
};

} // namespace QvCxControl
