/*
 * Brings an application up in the device's order and then drives it by hand. startApplication()
 * runs the hook, which has to leave an Application instance behind, prepares the view and
 * launches; the other functions pass on background and foreground changes or step the director's
 * main loop. Each start stage needs the one before it, so a failure returns at once and the later
 * stages do not run.
 */
#include "platform/engine/app/StartGlue.h"

#include <cmath>

#include "platform/engine/app/Application.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/scene/Director.h"

namespace engine {

bool startApplication(StartHook hook, const std::function<void()>& beforeLaunch) {
    if (hook == nullptr) {
        log("StartGlue: no start hook");
        return false;
    }
    hook(JniHelper::getEnv(), nullptr);
    Application* app = Application::getInstance();
    if (app == nullptr) {
        log("StartGlue: the start hook made no application");
        return false;
    }
    // Has to come before the view is made, because GLViewImpl::create() uses the current context
    // attributes.
    app->initGLContextAttrs();
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        GLView* view = GLViewImpl::create("zolk");
        if (view == nullptr) {
            log("StartGlue: no view, the application is not launched");
            return false;
        }
        director->setOpenGLView(view);
    }
    if (beforeLaunch) beforeLaunch();
    if (!app->applicationDidFinishLaunching()) {
        log("StartGlue: applicationDidFinishLaunching failed");
        return false;
    }
    return true;
}

void enterBackground() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void enterForeground() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void advanceFrames(int count) {
    Director* director = Director::getInstance();
    for (int i = 0; i < count; ++i) director->mainLoop();
}

void advanceSeconds(double seconds) {
    const double interval = Director::getInstance()->getAnimationInterval();
    // With an interval of 1/60, 0.51 seconds is 30.6 frames, so 31 are run.
    advanceFrames(int(std::lround(seconds / interval)));
}

}  // namespace engine
