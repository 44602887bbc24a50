// The scrolling list: row layout, drag and settle, the tap, and the clip.
#include "widgets/QvCxList.h"

#include "core/Lib.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Scissor.h"
#include "lists/wexItem.h"

#include <cmath>

namespace QvCxControl {

using engine::Director;
using engine::Vec2;

namespace {
// Truncates toward zero, so 7.9 gives 7 and -7.9 gives -7. The value has to fit in an int.
float whole(float v) { return static_cast<float>(static_cast<int>(v)); }
} // namespace

QvCxList::QvCxList(float rowHeight, const engine::Color4B& color, const engine::Size& size)
    : rowHeight_(rowHeight) {
    engine::Size listSize = size;
    // One bad side replaces both: a width of 300 with a height of 0 gives the full window size,
    // not a 300-wide list.
    if (size.width <= 0 || size.height <= 0) listSize = Director::getInstance()->getWinSize();
    initWithColor(color, listSize.width, listSize.height);
    content_ = engine::Layer::create();
    // The content layer keeps the list's own size however many rows it gets. The layout and
    // settling code read that size as the visible extent and take the rows' extent from
    // totalLength_.
    content_->setContentSize(listSize);
    content_->setPosition(0, 0);
    addChild(content_);
}

QvCxList::~QvCxList() {
    // A settle still under way keeps the content layer alive; end it so the
    // rows go with the list.
    content_->stopAllActions();
    content_->removeAllChildren();
}

QvCxList* QvCxList::create(float rowHeight, const engine::Color4B& color,
                           const engine::Size& size) {
    auto* list = new QvCxList(rowHeight, color, size);
    list->autorelease();
    return list;
}

// Both pointers are stored as they come, without a retain, and are handed back on a tap. A second
// call replaces the first pair.
void QvCxList::registerItemClickListener(QvCxListItemClickListener* listener, myCCLayer* owner) {
    engine::log("^^^^^^^^^^^^^^^^^^^^^^");
    listener_ = listener;
    owner_ = owner;
}

void QvCxList::unregisterItemClickListener() { listener_ = nullptr; }

void QvCxList::onItemClick(int, wexItem*) {}

// --- layout ---

int QvCxList::addChild2(wexItem* row, const Vec2& pos, int type, int gapX, int gapY) {
    // The latest call decides the scroll axis for the whole list, since vertical() reads this
    // field.
    layoutType_ = type;
    content_->addChild(row, 0);
    // This must follow addChild: released first, a row held only by the caller would be destroyed
    // before the content layer took hold of it.
    row->release(); // the panel's reference: the content layer holds the row now
    const float w = row->getContentSize().width;
    const float h = row->getContentSize().height;
    const float listW = content_->getContentSize().width;
    const float listH = content_->getContentSize().height;

    // The new row is already counted, so 1 means it is the first and starts the cursor.
    if (rowCount() == 1) {
        cursorX_ = pos.x;
        cursorY_ = type == kVertical ? listH - h : pos.y;
    } else if (type == 1) {
        // With rows 100 wide, pos.x 0 and gapX 5, the cursor runs 0, 105, 210.
        cursorX_ = cursorX_ + gapX + w;
        cursorY_ = pos.y;
    } else if (type == kVertical) {
        cursorX_ = pos.x;
        // Columns grow downward and soon reach negative y. With a list 400 high, rows 80 high,
        // pos.y 0 and gapY 5, the cursor runs 320, 235, 150.
        cursorY_ = cursorY_ - (pos.y + h + gapY);
    } else {
        // The lower row of a two-row strip, under the row placed last.
        cursorY_ = pos.y - h - gapY;
    }
    row->setAnchorPoint(Vec2(0, 1));
    // The 10 is added to the placed position only, not to the cursor, so it does not build up from
    // row to row.
    row->setPosition(cursorX_ + 10, cursorY_);

    // The lower row of a two-row strip adds nothing, because it shares the length already counted
    // for the row above it.
    if (type == 1)
        totalLength_ += pos.x + w + gapX;
    else if (type == kVertical)
        totalLength_ += gapY + h;
    const float length = type == kVertical ? listH : listW;
    // Zero marks content that fits the list. settle() relies on this to tell a list that cannot
    // scroll from one that can.
    upperBound_ = totalLength_ > length ? totalLength_ : 0;

    doFitPos(0);
    return rowCount() - 1;
}

void QvCxList::doFitPos(float v) {
    // Ends any earlier move first, so that two moves never pull the content toward different
    // targets. v is not clamped here; callers pass a value already inside the scroll range.
    content_->stopAllActions();
    const Vec2 target = vertical() ? Vec2(0, v) : Vec2(v, 0);
    content_->runAction(
        engine::EaseExponentialOut::create(engine::MoveTo::create(kSettleSeconds, target)));
}

// --- stage and drawing ---

void QvCxList::onEnter() {
    setTouchEnabled(true);
    LayerColor::onEnter();
}

void QvCxList::onExit() {
    setTouchEnabled(false);
    LayerColor::onExit();
}

void QvCxList::registerWithTouchDispatcher() {
    // Not swallowing: the panel under the list still sees the touch.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void QvCxList::visit() {
    if (!isVisible()) return;
    const auto& children = getChildren();
    std::size_t i = 0;
    // Children with a negative z-order are drawn under the list's own background and outside the
    // clip. The loop stops at the first other child, so it counts on the children being sorted by
    // z-order, and i carries over to the clipped loop below.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) children[i]->visit();
    engine::RenderTexture::recordDraw(this);
    draw();

    // Rows are not culled: every one is drawn and the scissor cuts what lies
    // outside the list's rectangle on the window.
    Director* director = Director::getInstance();
    const float factor = director->getContentScaleFactor();
    float scaleX = 1, scaleY = 1;
    if (const engine::GLView* view = director->getOpenGLView()) {
        scaleX = view->getScaleX();
        scaleY = view->getScaleY();
    }
    // The scissor box is in window pixels, so points are multiplied by both scales: an origin.x of
    // 50 with factor 2 and scaleX 1.5 gives 150.
    const Vec2 origin = convertToWorldSpace(Vec2(0, 0));
    const engine::Size& size = getContentSize();
    engine::Scissor::enable();
    engine::Scissor::box(static_cast<int>(origin.x * factor * scaleX),
                         static_cast<int>(origin.y * factor * scaleY),
                         static_cast<int>(size.width * factor * scaleX),
                         static_cast<int>(size.height * factor * scaleY));
    for (; i < children.size(); ++i) children[i]->visit();
    // The scissor is global drawing state; left on, it would also cut whatever is drawn after the
    // list.
    engine::Scissor::disable();
}

// --- touch ---

wexItem* QvCxList::rowAt(const Vec2& world) const {
    // Converting into the content layer's space accounts for the current scroll offset, so row
    // boxes can be tested as they were laid out.
    const Vec2 point = content_->convertToNodeSpace(world);
    for (engine::Node* child : content_->getChildren())
        if (child->boundingBox().containsPoint(point)) return dynamic_cast<wexItem*>(child);
    return nullptr;
}

int QvCxList::indexOf(const wexItem* row) const {
    const auto& rows = content_->getChildren();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == row) return static_cast<int>(i);
    return -1;
}

bool QvCxList::touchBegan(engine::Touch* touch, engine::TouchEvent*) {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const engine::Size& size = getContentSize();
    // Rows scrolled out of view still have boxes, so a touch outside the visible rectangle is
    // refused before any row is looked up.
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    // The courier upgrade dialog is open over the list.
    if (!isVisible() || Lib::isToshengji || touchState_ != 0 || rowCount() == 0) return false;

    touchState_ = 1;
    // Drags are measured from these starting values rather than added up move by move, so rounding
    // errors do not accumulate.
    contentStart_ = alongAxis(content_->getPosition());
    start_ = current_ = alongAxis(touch->getLocation());
    waitingForDrag_ = true;

    wexItem* hit = rowAt(touch->getLocation());
    // Pressing the row that is already selected does not call selected() on it again.
    if (hit && hit != selected_) {
        hit->selected();
        if (selected_) selected_->unselected();
    }
    selected_ = hit;
    touchStartTime_ = engine::Clock::processClock();
    return true;
}

void QvCxList::touchMoved(engine::Touch* touch, engine::TouchEvent*) {
    if (touchState_ != 1) return;
    // Updated before the threshold test, because touchEnded() judges the tap by this value even
    // when no drag began.
    current_ = alongAxis(touch->getLocation());
    if (waitingForDrag_) {
        if (std::fabs(current_ - start_) < kDragStart) return;
        waitingForDrag_ = false;
    }
    // No bound while dragging: the release brings the content back.
    const float along = contentStart_ + (current_ - start_);
    const Vec2 pos = content_->getPosition();
    if (vertical())
        content_->setPosition(whole(pos.x), along);
    else
        content_->setPosition(along, whole(pos.y));
}

void QvCxList::touchEnded(engine::Touch*, engine::TouchEvent*) {
    if (touchState_ != 1) return;
    // The listener may close the panel that holds the list; the settle below
    // still needs it.
    engine::RefPtr<QvCxList> self(this);
    if (selected_ && std::fabs(start_ - current_) < kTapSlop) {
        // Keeps the row alive for onItemClick() even if the listener removes it from the list. The
        // index is taken beforehand for the same reason.
        engine::RefPtr<wexItem> row(selected_);
        const int index = indexOf(selected_);
        if (listener_) listener_->onClick(index, selected_, rowCount(), owner_);
        onItemClick(index, row.get());
    }
    // Runs while touchState_ is still 1, so touchBegan() refuses a new touch until the listener
    // and the settle are done.
    settle();
    touchState_ = 0;
}

void QvCxList::touchCancelled(engine::Touch*, engine::TouchEvent*) { touchState_ = 0; }

// Brings the content back inside its range, or lets a drag carry on.
void QvCxList::settle() {
    const float w = content_->getContentSize().width;
    const float h = content_->getContentSize().height;
    const float t = totalLength_;
    const float u = upperBound_;
    const Vec2 pos = content_->getPosition();
    // Measures how far the content is past its far end in a column, or past its start in a strip;
    // above 0 is out of range. A column with t 1000 and h 400 may sit from 0 to 600, so y 650
    // gives 50 and returns to 600.
    const float a = vertical() ? pos.y - (t - h) : pos.x;

    if (std::fabs(lowerBound_ - u) < 10) {
        if (std::fabs(a) >= 10) doFitPos(0);
        return;
    }
    if (a > 0) {
        doFitPos(vertical() ? t - h : 0);
    } else if (vertical() && a + u < h) {
        doFitPos(0);
    } else if (!vertical() && a + u < w) {
        // A strip 1000 long in a list 400 wide may sit from -600 to 0: at -650, 350 is less than
        // 400, so it returns to -600.
        doFitPos(w - t);
    } else if (std::fabs(start_ - current_) >= kTapSlop) {
        carryOn();
    }
}

// A release inside the range carries the content on in the finger's
// direction, a flick far, a slow drag a little, never past a bound.
void QvCxList::carryOn() {
    const float d = std::fabs(current_ - start_);
    const float p = alongAxis(content_->getPosition());
    const long elapsed = engine::Clock::processClock() - touchStartTime_;
    // rowHeight_ cancels out but must not be zero. A travel of 50 carries a flick 150 further,
    // while a slow drag gets 16, the integer part of a third.
    const float f = elapsed < kQuickGesture ? rowHeight_ * ((d / rowHeight_) * 3)
                                            : static_cast<float>(static_cast<int>(d) / 3);
    const float w = content_->getContentSize().width;
    const float h = content_->getContentSize().height;
    const float t = totalLength_;
    const float u = upperBound_;
    float target;
    if (!vertical()) {
        if (start_ < current_) {
            target = p + f;
            if (target > 0) target = 0;
        } else {
            target = p - f;
            const float wi = whole(w);
            // Here u equals the total length, as settle() has already returned for content that
            // fits. With w 400 and u 1000, a target of -730 leaves 270, less than 400, and becomes
            // -600.
            if (target + u < wi) target = wi - u;
        }
    } else if (start_ > current_) {
        target = p - f;
        // The total length cancels out of this test, which comes down to target being below 0, the
        // position that shows the first row.
        if (target - (t - h) + u < h) target = 0;
    } else {
        target = p + f;
        if (target - (t - h) > 0) target = t - h;
    }
    doFitPos(target);
}

} // namespace QvCxControl
