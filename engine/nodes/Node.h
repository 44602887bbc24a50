// The scene-graph node: transform, children ordered by z then arrival, tags,
// stage hooks, and the node's share of the scheduler and the action manager.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {

// Declarations are enough here, since the header uses both types only through pointers.
class Action;
class Touch;

// Two-phase creation used across the engine and the game: new, init, autorelease.
#define ENGINE_CREATE_FUNC(T)                                                                      \
    static T* create() {                                                                           \
        T* object = new T();                                                                       \
        if (object->init()) {                                                                      \
            object->autorelease();                                                                 \
            return object;                                                                         \
        }                                                                                          \
        delete object;                                                                             \
        return nullptr;                                                                            \
    }

// A node may be shared by several holders, but it sits under one parent at a time. Subclasses
// change its behaviour through the virtual setters and hooks.
class Node : public Ref {
public:
    // The tag of a node that was given none; searching for it finds the first untagged child.
    static constexpr int kInvalidTag = -1;

    // The result is autoreleased, so retain it or add it to a parent to keep it.
    ENGINE_CREATE_FUNC(Node)
    Node();
    ~Node() override;
    // Returning false makes create delete the object and return null.
    virtual bool init() { return true; }

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    // The shorter forms end up here through virtual calls, so overriding this one catches all
    // three. An override hides the other overloads by name unless the subclass brings them in with
    // a using declaration.
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    // Pass false for a node that will be added again: its actions and selectors are then paused on
    // leaving the stage, not removed.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // This is the live list. Adding or removing children while looping over it invalidates the
    // iterators, so loop over a copy in that case.
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Sets the link only: it neither retains the node nor puts it in the parent's list. While the
    // link is set, addChild refuses the node.
    void setParent(Node* parent) { parent_ = parent; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // There is no plain setter, because a new z must also move the node in its parent's list;
    // reorderChild does both.
    int getZOrder() const { return zOrder_; }
    void* getUserData() const { return userData_; }
    // The pointer is only stored; the node never frees it.
    void setUserData(void* data) { userData_ = data; }

    // --- transform ---
    virtual void setPosition(const Vec2& p) { position_ = p; }
    // Goes through the virtual overload, as do setPositionX and setPositionY, so a subclass needs
    // to override only that one.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // A fraction of the content size, not points: (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& p) { anchorPoint_ = p; }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    // The anchor in points scales with the size, so a resize also shifts the content around the
    // position unless the anchor is (0, 0) or ignored for position.
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
    // Returns the x scale alone, which stands for both only while the two are equal.
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Colour and opacity live on the nodes that bear them (RGBAProtocol).
    virtual void setFlipX(bool f) { flipX_ = f; }
    // The flags are only stored here and do not enter the transform; a subclass that shows
    // something has to apply them.
    virtual void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    // Needs a non-zero scale on the node and its ancestors, since a flattened axis has no inverse.
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const {
        return nodeToWorldTransform().apply(local);
    }
    // Measured from the anchor instead of the origin: with the anchor at (50, 20), the node-space
    // point (60, 20) becomes (10, 0).
    Vec2 convertToNodeSpaceAR(const Vec2& world) const {
        return convertToNodeSpace(world) - getAnchorPointInPoints();
    }
    // The anchor is added before the transform, so this undoes convertToNodeSpaceAR.
    Vec2 convertToWorldSpaceAR(const Vec2& local) const {
        return convertToWorldSpace(local + getAnchorPointInPoints());
    }
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // --- stage ---
    bool isRunning() const { return running_; }
    // An override must call the base version, or running_ stays false, the children do not enter,
    // and schedules and actions are not resumed.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Overrides must call the base here too, as it pauses the schedules and passes the exit on to
    // the children.
    virtual void onExit();
    // Stops this node's actions and selectors, and its children's.
    virtual void cleanup();

    // --- drawing ---
    // Children with z < 0 are visited before the node's own draw.
    virtual void visit();
    // What the node itself shows; the renderer records it while a picture
    // is being taken or a render texture drawn into.
    virtual void draw();

    // --- scheduling ---
    virtual void update(float) {}
    void scheduleUpdate();
    void unscheduleUpdate();
    // May be called before the node is on stage: the selector then starts paused until onEnter.
    void schedule(SEL_SCHEDULE selector, float interval = 0);
    // Takes a subclass method without a cast at the call site. The object must really be a T,
    // because the cast drops that type. The inner call picks the plain overload, so it does not
    // recurse.
    template <class T> void schedule(void (T::*selector)(float), float interval = 0) {
        schedule(static_cast<SEL_SCHEDULE>(selector), interval);
    }
    void unschedule(SEL_SCHEDULE selector);
    template <class T> void unschedule(void (T::*selector)(float)) {
        unschedule(static_cast<SEL_SCHEDULE>(selector));
    }
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // A short class name for tree dumps and node search in tests.
    virtual const char* typeName() const { return "Node"; }

private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    // Owns one reference per entry and stays sorted by zOrder_.
    std::vector<Node*> children_;
    // Not retained, since parent and child holding each other would never be freed.
    Node* parent_ = nullptr;
    int tag_ = kInvalidTag;
    // Must agree with the node's place in its parent's list, so change it only through
    // insertChild.
    int zOrder_ = 0;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool flipX_ = false, flipY_ = false;
    // Changed by onEnter and onExit alone.
    bool running_ = false;
};

} // namespace engine
