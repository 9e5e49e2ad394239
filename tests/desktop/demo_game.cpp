// A small stand-in game for the host's tests: a white square follows the mouse (finger 0), a red one
// any other finger; the background stops the frame loop as the real game does.
#include <jni.h>

#include <cstdlib>
#include <vector>

#include "desktop/Host.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/EventListener.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"

namespace {

// Builds a 40 x 40 sprite of one opaque colour from raw pixels, so the demo needs no image files.
engine::Sprite* square(unsigned char r, unsigned char g, unsigned char b) {
    // Four bytes a pixel, 6400 in all; the loop steps by 4, so the last pixel fills bytes 6396 to
    // 6399.
    std::vector<unsigned char> pixels(40 * 40 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithPixels("square", 40, 40, std::move(pixels));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    // Gives up this function's own reference; the sprite goes on using the texture, so this must
    // come after the sprite is created.
    texture->release();
    return sprite;
}

class DemoApp : public engine::Application {
public:
    void initGLContextAttrs() override {
        // The other attributes keep their defaults, and so does depthBits when the variable is
        // unset; text that is no number gives 0.
        engine::GLContextAttrs attrs;
        // Lets a test ask for a context the driver cannot give.
        if (const char* bits = std::getenv("ZOLK_DEMO_DEPTH_BITS")) attrs.depthBits = std::atoi(bits);
        engine::GLView::setGLContextAttrs(attrs);
    }
    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
        auto* scene = engine::Scene::create();
        auto* mouse = square(255, 255, 255);
        auto* finger = square(255, 0, 0);
        // Both squares wait outside the visible area until a touch places them.
        mouse->setPosition(-100, -100);
        finger->setPosition(-100, -100);
        scene->addChild(mouse);
        scene->addChild(finger);
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        // One handler serves press and move, so a square jumps to the finger at once and then
        // follows it; with no handler set for the end, it stays where it was last put.
        listener->onTouchesBegan = listener->onTouchesMoved =
            [mouse, finger](const std::vector<engine::Touch*>& touches, engine::Event*) {
                // Every id but 0 shares the red square: when ids 1 and 2 come in one call, the
                // later in the list decides its place.
                for (auto* t : touches) (t->getID() == 0 ? mouse : finger)->setPosition(t->getLocation());
            };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        director->runWithScene(scene);
        return true;
    }
    // Paired with startAnimation below, which sets the frame loop going again on return.
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

void demo_app_init(JNIEnv*, jobject) { new DemoApp(); }

}  // namespace

int main(int argc, char** argv) { return zolk::runHost(argc, argv, demo_app_init); }
