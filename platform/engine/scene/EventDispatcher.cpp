/*
 * Ranks listeners by the drawing order of their nodes and offers them touches from the top down. A
 * first pass lets one-by-one listeners claim single touches; what no swallowing listener took goes
 * as one list to the all-at-once listeners. Callbacks may change the listener list, so a dispatch
 * works on a retained snapshot and checks each listener again just before calling it.
 */
#include "platform/engine/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Scene.h"

namespace engine {

namespace {

// Drawing order of every node of the tree: later drawn, higher number, first to hear a touch.
void numberNodes(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Children with a negative z order are numbered before their parent, the others after it. A
    // root with children at z -1 and 0 gets 1, and the children get 0 and 2. This relies on the
    // children arriving sorted by z order.
    const std::vector<Node*> sorted = node->getSortedChildren();
    std::size_t i = 0;
    for (; i < sorted.size() && sorted[i]->getLocalZOrder() < 0; ++i) numberNodes(sorted[i], order, next);
    order[node] = next++;
    for (; i < sorted.size(); ++i) numberNodes(sorted[i], order, next);
}

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// The list retains the listener but not the node, which is kept as a plain pointer. The listener
// must therefore be removed before its node is destroyed.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    ENGINE_ASSERT(listener != nullptr && node != nullptr, "Invalid parameters.");
    if (listener == nullptr || node == nullptr) return;
    ENGINE_ASSERT(!listener->registered_,
                  "The listener has been registered, please don't register it again.");
    if (listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listeners_.push_back(listener);
}

// The fields are reset before the release, which may destroy the listener. During a dispatch the
// snapshot still holds a reference, and the cleared registered_ flag keeps the listener from being
// called again.
void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    // Matches are collected first because each removal erases from listeners_, which would
    // invalidate the loop's iterator.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    while (!listeners_.empty()) removeEventListener(listeners_.back());
}

void EventDispatcher::dispatchTouchEvent(Scene* scene, EventTouch::EventCode code,
                                         const std::vector<Touch*>& touches) {
    using Code = EventTouch::EventCode;
    if (!enabled_ || scene == nullptr || touches.empty()) return;

    std::unordered_map<const Node*, int> order;
    int next = 0;
    numberNodes(scene, order, next);

    // Snapshot, topmost first; each listener retained, as callbacks may remove listeners or nodes.
    std::vector<std::pair<int, EventListener*>> ranked;
    for (EventListener* l : listeners_) {
        // Listeners whose node is not in this scene's tree have no rank and are left out.
        auto it = order.find(l->node_);
        if (it != order.end()) ranked.emplace_back(it->second, l);
    }
    // The stable sort keeps listeners of the same node in their order of registration.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<EventListener*> snapshot;
    for (auto& [rank, l] : ranked) {
        l->retain();
        snapshot.push_back(l);
    }
    // Evaluated before each call rather than once for the snapshot, since an earlier callback may
    // have disabled or removed the listener or taken its node out of the running scene.
    auto eligible = [](const EventListener* l) {
        return l->registered_ && l->enabled_ && l->node_ != nullptr && l->node_->isRunning();
    };

    EventTouch event(code);
    std::vector<Touch*> remaining;
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (EventListener* base : snapshot) {
            auto* l = dynamic_cast<EventListenerTouchOneByOne*>(base);
            if (l == nullptr) continue;
            if (code == Code::Began) {
                // Without a began callback a listener can claim nothing, so it never hears the
                // later events of a touch either.
                if (!eligible(l) || !l->onTouchBegan) continue;
                // If the top listener returns true and swallows, the loop ends here: listeners
                // below are not asked, and the touch stays out of `remaining`. Without swallowing,
                // several listeners can claim the same touch.
                if (l->onTouchBegan(touch, &event)) {
                    l->claimed_.insert(touch);
                    if (l->swallow_) swallowed = true;
                }
            } else if (l->claimed_.count(touch) != 0) {
                // The claim goes before the callback runs, so hasClaimed is already false inside
                // onTouchEnded and onTouchCancelled.
                if (code == Code::Ended || code == Code::Cancelled) l->claimed_.erase(touch);
                if (eligible(l)) {
                    if (code == Code::Moved && l->onTouchMoved) l->onTouchMoved(touch, &event);
                    if (code == Code::Ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
                    if (code == Code::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                }
                // Applies even if the listener was not eligible above: a touch it claimed and
                // swallows stays hidden from those below.
                if (l->swallow_) swallowed = true;
            }
            if (swallowed) break;
        }
        if (!swallowed) remaining.push_back(touch);
    }

    if (!remaining.empty()) {
        for (EventListener* base : snapshot) {
            auto* l = dynamic_cast<EventListenerTouchAllAtOnce*>(base);
            if (l == nullptr || !eligible(l)) continue;
            const EventListenerTouchAllAtOnce::Callback* callback = nullptr;
            switch (code) {
                case Code::Began:
                    callback = &l->onTouchesBegan;
                    break;
                case Code::Moved:
                    callback = &l->onTouchesMoved;
                    break;
                case Code::Ended:
                    callback = &l->onTouchesEnded;
                    break;
                case Code::Cancelled:
                    callback = &l->onTouchesCancelled;
                    break;
            }
            if (*callback) {
                // A copy is called, so the function stays alive even if the callback replaces or
                // clears itself on the listener.
                auto call = *callback;
                call(remaining, &event);
            }
            // Checked after the call, so the listener that stops the event is the last to get it.
            if (event.isStopped()) break;
        }
    }

    // A finished touch is gone: no listener may keep a claim on it.
    if (code == Code::Ended || code == Code::Cancelled)
        for (EventListener* base : listeners_)
            if (auto* l = dynamic_cast<EventListenerTouchOneByOne*>(base))
                for (Touch* touch : touches) l->claimed_.erase(touch);
    // A listener removed by a callback may be destroyed here, once nothing in the dispatch uses it
    // any more.
    for (EventListener* l : snapshot) l->release();
}

}  // namespace engine
