/*
 * Keeps a tree of reference-counted nodes, where a parent holds one reference to each child and a
 * child points back without holding one. Stage hooks, cleanup and drawing start at a node and pass
 * down through its children. Hooks and cleanup walk a retained copy of the child list, because the
 * code they call may change the tree. The running flag ties the parts together: it decides whether
 * a new child enters at once and whether new actions and schedules start paused. Transforms are
 * worked out on demand by climbing the parent links.
 */
#include "engine/nodes/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/Director.h"
#include "engine/render/Recorder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
} // namespace

Node::Node() = default;

// Children that someone else also retains outlive this node, so their parent link is cleared
// before the reference goes. No exit hooks or cleanup run from here.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- tree ---

void Node::addChild(Node* child) {
    // The child is read for its z and tag before the three-argument form can reject null, hence
    // the checks here.
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that still has a parent is ignored, so it must be removed from the old one before it
    // can move.
    if (!child || child->parent_ || child == this) return;
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // Parent link and list position are in place before the hooks run, so the hooks can use them.
    // Under a parent that is not running, the child waits for the parent's onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Children stay ordered by z, then by arrival: a newcomer goes after every
// child whose z is not greater than its own.
void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // With z values -1, 0, 0, 2, a newcomer at 0 goes in at index 3, just before the 2. The search
    // needs a sorted list.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(at, child);
}

// Looks at direct children only and returns the first match in list order.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// The index must be the child's current place in children_. The exit hooks run with the child
// already off the list but its parent link still set.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    child->retain(); // keep it alive through its exit hooks
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    // The child's own flag matters while this node is in onExit: running_ is already false then,
    // yet a child not yet reached still needs its exit hooks.
    if (running_ || child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release(); // the parent's reference
    // This may destroy the child, so nothing may touch it afterwards.
    child->release(); // ours
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// The node may be destroyed by this call; a caller that goes on using it must hold a reference.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Takes the last child each time and looks at the list afresh, since exit hooks may themselves add
// or remove children.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

// Moves the child without hooks or reference changes. Even with its z unchanged, it ends up after
// its equals.
void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, zOrder);
}

// --- transform ---

AffineTransform Node::nodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = position_;
    // A node that ignores its anchor for position puts its origin at the
    // position; rotation and scale still turn about the anchor.
    if (ignoreAnchor_) pos = pos + anchor;
    // Rotation is stored clockwise but sine and cosine count anticlockwise, hence the minus. At 90
    // degrees, c is 0 and s is -1, so the point (1, 0) turns to (0, -1).
    float radians = -rotation_ * 3.14159265358979f / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    AffineTransform t{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, pos.x, pos.y};
    // Shifts the origin so that the anchor lands on pos. With anchor (50, 25), scale 2 and pos
    // (200, 100), the origin goes to (100, 50), and the anchor to 100 + 2 * 50 = 200 and 50 + 2 *
    // 25 = 100.
    t.tx -= t.a * anchor.x + t.c * anchor.y;
    t.ty -= t.b * anchor.x + t.d * anchor.y;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Nothing is cached, so a moved ancestor counts from the next call on, at a cost that grows
    // with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- stage ---

void Node::onEnter() {
    // Set before the children enter, so a child added here by one of their hooks is entered by
    // addChild; the copy below does not hold it.
    running_ = true;
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        // Skips children that an earlier hook removed or that are running already.
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a child added by one of their hooks is not entered.
    running_ = false;
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        // There is no parent check here: a child removed during this walk is still cleaned up.
        child->cleanup();
        child->release();
    }
}

// --- drawing ---

void Node::visit() {
    // Hiding a node hides its whole subtree.
    if (!visible_) return;
    render::Recorder::VisitScope scope(this);
    std::size_t i = 0;
    // Relies on the z order: with z values -2, -1, 0, 3 this loop stops at index 2, and the last
    // loop carries on from there after the node's own draw.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit();
    RenderTexture::recordDraw(this);
    draw();
    for (; i < children_.size(); ++i) children_[i]->visit();
}

void Node::draw() {
    if (render::Recorder::isRecording()) render::Recorder::draw(*this);
}

// --- scheduling ---

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this, !running_); }
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    scheduler().schedule(this, selector, interval, !running_);
}

void Node::unschedule(SEL_SCHEDULE selector) { scheduler().unschedule(this, selector); }

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return scheduler().isScheduled(this, selector);
}

void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    // Off stage the action is added paused, and the resume in onEnter sets it going.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
unsigned Node::numberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(this);
}

} // namespace engine
