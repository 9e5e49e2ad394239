/*
 * Keeps the scene tree and answers for its transforms, running state and drawing. A parent retains
 * its children, while parent_ is a plain back pointer cleared on detaching or when the parent
 * dies. onEnter() and onExit() pass the running state down the tree; actions and timers are handed
 * to the Director's managers with this node as target. Drawing starts at visit(), which combines
 * the parent's state with the node's own through childState(), then visits the children around
 * draw().
 */
#include "platform/engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Action.h"
#include "platform/engine/scene/ActionManager.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/Renderer.h"
#include "platform/engine/scene/Scheduler.h"

namespace engine {

namespace {
// Hands out 1, 2, 3 and so on, shared by all nodes, so a later arrival has the higher number.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() : orderOfArrival_(nextArrival()) {}

Node* Node::create() { ENGINE_CREATE_BODY(Node); }

Node::~Node() {
    // A node can go while timers, actions or listeners still name it: they must not outlive it.
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : children_) {
        // A child retained elsewhere survives its parent and must not point back to it.
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

void Node::setPosition(const Vec2& position) { position_ = position; }
void Node::setPositionX(float x) { position_.x = x; }
void Node::setPositionY(float y) { position_.y = y; }
void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setScaleX(float scale) { scaleX_ = scale; }
void Node::setScaleY(float scale) { scaleY_ = scale; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setVisible(bool visible) { visible_ = visible; }
void Node::setColor(const Color3B& color) { color_ = color; }
void Node::setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
void Node::setLocalZOrder(int z) { localZOrder_ = z; }

// The null tests here and in the next overload only avoid reading through the pointer; the refusal
// itself happens in the three-argument overload.
void Node::addChild(Node* child) { addChild(child, child != nullptr ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child != nullptr ? child->tag_ : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-nil");
    if (child == nullptr) return;
    ENGINE_ASSERT(child->parent_ == nullptr, "child already added. It can't be added again");
    if (child->parent_ != nullptr) return;
    ENGINE_ASSERT(child != this, "a node can't be its own child");
    if (child == this) return;
    child->retain();
    children_.push_back(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // Renewed on each addition, so a child removed and added again is drawn after its siblings of
    // equal z-order.
    child->orderOfArrival_ = nextArrival();
    // Comes last, so that the child's onEnter() already sees its parent, z-order and tag.
    if (running_) child->onEnter();
}

// Sorts a copy on each call. A changed z-order therefore counts from the next call, and children_
// keeps its order of addition.
std::vector<Node*> Node::getSortedChildren() const {
    std::vector<Node*> sorted = children_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    return sorted;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    // A node that is not a direct child is ignored silently.
    if (it == children_.end()) return;
    detachChild(child, std::size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child == nullptr) {
        log("removeChildByTag(tag = %d): child not found!", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Works from the back, so no remaining child has to shift in the vector.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

// The shared end of every removal; index must be the child's place in children_. The child leaves
// the running state and is cleaned up while still linked, so its onExit() can still reach the
// parent. The release comes last because it may destroy the child.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    child->release();
}

void Node::onEnter() {
    // Set before the children are entered, so a child added by one of their onEnter() calls is
    // entered by addChild() at once.
    running_ = true;
    // Copy: an onEnter may add or remove children.
    std::vector<Node*> children = children_;
    // The extra references keep each copied pointer valid even if a sibling's onEnter() removes
    // that child.
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // Skips a child that has since been removed or has already been entered.
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    // Cleared first, so a child added during the loop is not entered. The loop guards its copy
    // just as onEnter() does.
    running_ = false;
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

// Covers the whole subtree, running or not.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : children_) child->cleanup();
}

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (action == nullptr) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }
bool Node::isScheduledUpdate() const {
    return Director::getInstance()->getScheduler()->isScheduledUpdate(this);
}
void Node::update(float) {}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(callback, this, delay, key);
}

// Repeats without end and with no extra initial delay; key is what unschedule() and isScheduled()
// look the timer up by.
void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, Scheduler::REPEAT_FOREVER,
                                                      0.0f, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

// A point (x, y) maps to (a * x + c * y + tx, b * x + d * y + ty). A rotation of 90 degrees gives
// a = 0, b = -1, c = 1, d = 0, so (1, 0) turns to (0, -1): clockwise with y pointing up.
AffineTransform Node::getNodeToParentTransform() const {
    // translate(position) * rotate(clockwise) * scale * translate(-anchor in points)
    const float radians = rotation_ * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    const Vec2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor lands exactly on the position. Position (100, 50), size 40 x 20,
    // anchor (0.5, 0.5) and scale 2 give tx = 100 - 40 = 60 and ty = 50 - 20 = 30.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform is applied first and the root's
    // last.
    for (const Node* p = parent_; p != nullptr; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// All four corners are mapped because rotation can make any of them the extreme one. A 40 x 20
// node at (0, 0) with anchor (0, 0), turned by 90 degrees, gives about (0, -40, 20, 40).
Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                             t.apply({0, contentSize_.height}),
                             t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Leaves out the node's own flag, which callers test separately.
bool Node::ancestorsVisible() const {
    for (const Node* p = parent_; p != nullptr; p = p->parent_)
        if (!p->visible_) return false;
    return true;
}

DrawState Node::childState(const DrawState& parentState) const {
    DrawState state;
    state.transform = parentState.transform * getNodeToParentTransform();
    auto mul = [](std::uint8_t a, std::uint8_t b) {
        // Multiplies two channels as fractions of 255, and the added 127 rounds to nearest. 128 by
        // 128 gives 16511 / 255 = 64, while 255 leaves the other value unchanged.
        return std::uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u);
    };
    state.color = {mul(color_.r, parentState.color.r), mul(color_.g, parentState.color.g),
                   mul(color_.b, parentState.color.b)};
    state.opacity = mul(opacity_, parentState.opacity);
    return state;
}

void Node::visit(Renderer& renderer, const DrawState& parentState) {
    // Hiding a node skips its whole subtree.
    if (!visible_) return;
    const DrawState state = childState(parentState);
    DrawState handed = state;
    // White and 255 are neutral in childState(), so without cascading the children keep their own
    // colour and opacity. The node itself still draws with the full state.
    if (!cascadeColor_) handed.color = Color3B::WHITE;
    if (!cascadeOpacity_) handed.opacity = 255;
    // What children see as their parent's state: our map, and our colour only where it cascades.
    DrawState forChildren{state.transform, handed.color, handed.opacity};
    std::vector<Node*> sorted = getSortedChildren();
    // Both loops share this index. With z-orders -1, 0 and 2, the first loop stops at 1, the node
    // draws itself, and the second goes on with 0 and 2.
    std::size_t i = 0;
    for (; i < sorted.size() && sorted[i]->localZOrder_ < 0; ++i) sorted[i]->visit(renderer, forChildren);
    draw(renderer, state);
    for (; i < sorted.size(); ++i) sorted[i]->visit(renderer, forChildren);
}

void Node::draw(Renderer&, const DrawState&) {}

}  // namespace engine
