/*
 * Drives the frame: it steps timers and actions, swaps in a pending scene, draws, and then empties
 * the autorelease pool. Scene requests are only stored in next_ while a scene runs, and the swap
 * waits for a fixed point in the frame. The director holds one reference each to the running
 * scene, the pending scene and the view.
 */
#include "platform/engine/scene/Director.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/scene/ActionManager.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/Renderer.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Scheduler.h"
#include "platform/engine/scene/View.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released at exit still reach its scheduler and action manager.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

Size Director::getWinSize() const { return view_ != nullptr ? view_->getFrameSize() : Size(); }

void Director::setOpenGLView(View* view) { assignRetained(view_, view); }

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative values.
    if (!(seconds > 0.0)) {
        log("Director: frame interval %f refused, keeping %f", seconds, interval_);
        return;
    }
    interval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "the scene should not be null");
    if (scene == nullptr) return;
    if (running_ != nullptr) {
        log("Director: runWithScene refused, a scene is already running");
        return;
    }
    scene->retain();
    running_ = scene;
    // running_ is set first, so code called from onEnter already finds this scene as the running
    // one.
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "the scene should not be null");
    if (scene == nullptr) return;
    if (running_ == nullptr) {
        runWithScene(scene);
        return;
    }
    if (scene == running_) return;
    // A later request in the same frame takes the place of an earlier one, whose scene is released
    // without having been entered by the director.
    assignRetained(next_, scene);
}

bool Director::isInTransition() const {
    return (running_ != nullptr && running_->isTransition()) || (next_ != nullptr && next_->isTransition());
}

// next_ is emptied before any scene callback runs, so a replaceScene made from onExit or onEnter
// is kept for the next frame instead of being lost.
void Director::applyNextScene() {
    if (next_ == nullptr) return;
    Scene* next = next_;
    next_ = nullptr;  // its reference moves to running_
    Scene* old = running_;
    running_ = next;
    if (old != nullptr) {
        // A transition keeps the old scene running until it ends, and leaves it then itself.
        if (!next->isTransition()) {
            if (old->isRunning()) old->onExit();
            old->cleanup();
        }
        old->release();
    }
    // A scene that a transition has already entered is running by now and must not be entered
    // twice.
    if (!running_->isRunning()) running_->onEnter();
}

void Director::mainLoop() { mainLoop(float(interval_)); }

void Director::mainLoop(float dt) {
    if (!animating_) return;
    if (!paused_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    // The swap waits until timers and actions are done, so the old scene is not torn down in the
    // middle of its own callbacks.
    applyNextScene();
    if (renderer_ != nullptr) {
        renderer_->beginFrame(getWinSize());
        if (running_ != nullptr) running_->visit(*renderer_, DrawState{});
        renderer_->endFrame();
    }
    if (view_ != nullptr) view_->swapBuffers();
    ++frames_;
    // A timer or action made from here until the next frame belongs to that frame, which adds nothing.
    scheduler_->endFrame();
    actionManager_->endFrame();
    // Cleared last, so objects autoreleased during the frame live through its drawing.
    AutoreleasePool::current().clear();
}

// The scene is left while the scheduler, actions and listeners are still in place; whatever it
// leaves behind is dropped afterwards. A pending scene is just released.
void Director::reset() {
    if (next_ != nullptr) {
        next_->release();
        next_ = nullptr;
    }
    if (running_ != nullptr) {
        Scene* old = running_;
        running_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setEnabled(true);
    assignRetained(view_, static_cast<View*>(nullptr));
    displayStats_ = false;
    interval_ = 1.0 / 60.0;
    animating_ = true;
    paused_ = false;
    frames_ = 0;
    renderer_ = nullptr;
    AutoreleasePool::current().clear();
}

}  // namespace engine
