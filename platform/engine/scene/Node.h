#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/scene/Transform.h"

/// Body of a static create(): allocate without throwing, init(), autorelease; null (and deleted)
/// when init() fails. Used inside the class so that its non-public constructor is reachable.
#define ENGINE_CREATE_BODY(T)               \
    T* object_ = new (std::nothrow) T();    \
    if (object_ == nullptr) return nullptr; \
    return ::engine::autoreleaseIfInitialised(object_, object_->init())

namespace engine {

class Action;
class Renderer;

/// What a parent hands down while drawing: the map into window points and the colour and opacity that
/// cascade from it.
struct DrawState {
    AffineTransform transform;
    Color3B color = Color3B::WHITE;
    std::uint8_t opacity = 255;
};

/// A scene-graph node. Position, scale and rotation are in the parent's content space; rotation is in
/// degrees, clockwise positive. Children are retained, drawn in local z-order and then in order of
/// addition. A node runs its actions, its update and its timers only while it is running (between
/// onEnter and onExit, i.e. while its scene runs). Main thread only.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// New plain node, autoreleased; null when init() fails.
    static Node* create();
    ~Node() override;
    /// Second building step; subclasses chain up. The plain node always succeeds.
    virtual bool init();

    // Position (parent space), with separate x and y setters.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    virtual void setPositionX(float x);
    virtual void setPositionY(float y);
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    /// Anchor as a fraction of the content size; the point placed at the position and the pivot of
    /// scale and rotation. Plain nodes: (0, 0).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// Anchor in content points.
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    /// Uniform scale sets both axes; getScale() reports the x scale.
    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    /// Tint multiplied into this node's drawing (and its children's when colour cascades).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    /// When on, children draw with this node's colour / opacity multiplied into theirs.
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    /// Changing the z-order of a child re-sorts its parent's drawing order.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // Children. A null child or a child that already has a parent is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    /// Children in order of addition (not sorted).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    /// Children in drawing order: by local z-order, then order of addition.
    std::vector<Node*> getSortedChildren() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    /// Removes from the parent with cleanup (actions stopped, timers and update unscheduled).
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);

    // Running state.
    bool isRunning() const { return running_; }
    /// Entered when the scene the node belongs to starts running, or when it is added to a running
    /// parent. Subclasses chain up.
    virtual void onEnter();
    /// Left when its scene stops, or when it is removed from a running parent. Subclasses chain up.
    virtual void onExit();
    /// Stops every action and unschedules everything of this node and its children.
    virtual void cleanup();

    // Actions (run only while the node is running).
    /// Starts the action on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Scheduling (runs only while the node is running and the director is not paused).
    /// Calls update(dt) once every frame, dt the frame's time step in seconds.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isScheduledUpdate() const;
    virtual void update(float dt);
    /// Calls `callback(elapsed)` once, `delay` seconds from now. Scheduling the same key again restarts
    /// the wait from zero.
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    /// Calls `callback(elapsed)` every `interval` seconds (0: every frame).
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Transforms.
    /// Content space to parent space.
    AffineTransform getNodeToParentTransform() const;
    /// Content space to the space of the node's root (window points for a node of the running scene).
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Content rectangle mapped into the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // Layout measures: position, scaled size and edges, read from position, scale, anchor and content
    // size (rotation ignored), in the parent's space.
    float x() const { return position_.x; }
    void x(float value) { setPositionX(value); }
    float y() const { return position_.y; }
    void y(float value) { setPositionY(value); }
    void xy(float xValue, float yValue) { setPosition(xValue, yValue); }
    float w() const { return contentSize_.width; }
    float h() const { return contentSize_.height; }
    float sw() const { return contentSize_.width * scaleX_; }
    float sh() const { return contentSize_.height * scaleY_; }
    float ax() const { return sw() * anchor_.x; }
    float ay() const { return sh() * anchor_.y; }
    float getLeftEdge() const { return position_.x - sw() * anchor_.x; }
    float getBottomEdge() const { return position_.y - sh() * anchor_.y; }
    /// An anchor at or below 0 counts as 0.
    float getRightEdge() const {
        return anchor_.x > 0.0f ? position_.x + sw() * (1.0f - anchor_.x) : position_.x + sw();
    }
    float getTopEdge() const {
        return anchor_.y > 0.0f ? position_.y + sh() * (1.0f - anchor_.y) : position_.y + sh();
    }

    // Drawing.
    /// Draws this node and its visible children (z < 0 below it, the rest above) through `renderer`.
    virtual void visit(Renderer& renderer, const DrawState& parentState);
    /// Draws this node alone; `state` holds its own map into window points and its displayed colour.
    virtual void draw(Renderer& renderer, const DrawState& state);
    /// This node's state for drawing, given its parent's.
    DrawState childState(const DrawState& parentState) const;

    /// Monotonic arrival counter, which keeps equal z-orders in order of addition.
    std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

protected:
    Node();
    /// Ancestors from the root down to this node's parent are visible.
    bool ancestorsVisible() const;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    Color3B color_ = Color3B::WHITE;
    std::uint8_t opacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;

private:
    void detachChild(Node* child, std::size_t index, bool cleanup);
};

}  // namespace engine
