/*
 * Turns the platform's touch reports into Touch objects, hands them to the running scene through
 * the director's dispatcher, and creates the view itself. A table maps each platform finger id to
 * its Touch: a begin adds an entry, a move updates it, and an end or cancel removes it before
 * listeners are told. An id that does not fit the table's state is skipped while the rest of the
 * batch goes on. The context attributes, factory and default size are shared by all views, so they
 * must be set before create is called.
 */
#include "platform/engine/app/GLView.h"

#include <algorithm>
#include <set>

#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Touch.h"

namespace engine {

namespace {
GLContextAttrs g_attrs;
GLViewImpl::Factory g_factory;
Size g_defaultSize(720.0f, 1280.0f);
constexpr std::size_t kMaxTouches = 10;

// Callers update the touch table before this runs, so a finger lifted during a transition is still
// forgotten although no listener hears of it.
void dispatch(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    Director* director = Director::getInstance();
    // No touch reaches a scene while a transition runs.
    if (director->isInTransition()) return;
    director->getEventDispatcher()->dispatchTouchEvent(director->getRunningScene(), code, touches);
}
}  // namespace

GLView::~GLView() {
    for (auto& [id, touch] : touches_) touch->release();
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }

GLView* GLView::current() { return dynamic_cast<GLView*>(Director::getInstance()->getOpenGLView()); }

namespace {
bool validTouches(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    if (count <= 0) return false;
    if (ids == nullptr || xs == nullptr || ys == nullptr) {
        log("GLView: touch event without ids or locations ignored");
        return false;
    }
    return true;
}
}  // namespace

void GLView::handleTouchesBegin(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    if (!validTouches(count, ids, xs, ys)) return;
    std::vector<Touch*> began;
    for (int i = 0; i < count; ++i) {
        // A repeated begin for a finger already down keeps the first Touch; replacing it would
        // leak the table's reference.
        if (touches_.count(ids[i]) != 0) continue;
        if (touches_.size() >= kMaxTouches) {
            log("GLView: more than %zu fingers, touch ignored", kMaxTouches);
            continue;
        }
        // Engine ids: the lowest one no finger down holds.
        std::set<int> used;
        for (auto& [pid, touch] : touches_) used.insert(touch->getID());
        // With ids 0 and 2 held, the search stops at 1. The set is rebuilt for each finger, so two
        // landing in one batch get different ids.
        int engineId = 0;
        while (used.count(engineId) != 0) ++engineId;
        auto* touch = new Touch(engineId, Vec2(xs[i], ys[i]));
        touches_[ids[i]] = touch;
        began.push_back(touch);
    }
    // A listener may drop the last reference to the view, whose destructor would release the
    // touches being delivered.
    retain();
    dispatch(EventTouch::EventCode::Began, began);
    release();
}

void GLView::handleTouchesMove(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    if (!validTouches(count, ids, xs, ys)) return;
    std::vector<Touch*> moved;
    for (int i = 0; i < count; ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;
        it->second->setLocation(Vec2(xs[i], ys[i]));
        moved.push_back(it->second);
    }
    retain();
    // A listener that causes a touch to end would otherwise free it while this list still points
    // at it.
    for (Touch* t : moved) t->retain();
    dispatch(EventTouch::EventCode::Moved, moved);
    for (Touch* t : moved) t->release();
    release();
}

void GLView::handleTouchesEnd(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    finishTouches(count, ids, xs, ys, false);
}

void GLView::handleTouchesCancel(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    finishTouches(count, ids, xs, ys, true);
}

void GLView::finishTouches(int count, const std::intptr_t ids[], const float xs[], const float ys[],
                           bool cancelled) {
    if (!validTouches(count, ids, xs, ys)) return;
    std::vector<Touch*> finished;
    for (int i = 0; i < count; ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;
        it->second->setLocation(Vec2(xs[i], ys[i]));
        finished.push_back(it->second);
        // The table's reference passes to the list; a repeated id is no longer found, so its touch
        // is delivered and released once.
        touches_.erase(it);
    }
    dispatch(cancelled ? EventTouch::EventCode::Cancelled : EventTouch::EventCode::Ended, finished);
    // Listeners must copy what they keep: the touches go once the event is delivered.
    for (Touch* t : finished) t->release();
}

GLView* GLViewImpl::create(const std::string& viewName) {
    // A null from the factory is returned as it is, with no fallback to the default view.
    if (g_factory) {
        GLView* view = g_factory(viewName, g_attrs);
        if (view == nullptr) log("GLViewImpl: the platform could not make the view '%s'", viewName.c_str());
        return view;
    }
    return createDefaultView(viewName, g_defaultSize);
}

void GLViewImpl::setFactory(Factory factory) { g_factory = std::move(factory); }
void GLViewImpl::setDefaultFrameSize(const Size& size) { g_defaultSize = size; }
Size GLViewImpl::getDefaultFrameSize() { return g_defaultSize; }

}  // namespace engine
