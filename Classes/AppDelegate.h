#pragma once

#include "extensions/qv_ads/android_lib/jni/AdsObserver.h"
#include "platform/engine/app/Application.h"

/// Name given to the GL view the delegate makes when the engine has none.
inline constexpr const char* gameViewName = "ZOLK";

/// The application delegate: launches the game into the main menu, stops and starts the frame loop
/// around the background, and pauses the game while an interstitial covers it. Keeps no state. An
/// ads observer from the end of its constructor until its destructor.
class GameApp : private engine::Application, public qv::AdsObserver {
public:
    /// Becomes the engine's running application and registers with qv::Ads.
    GameApp();
    ~GameApp() override;

    /// Configures the kit, prepares the engine and runs the main menu. False only when no GL view
    /// exists and none can be made.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop; sound is left as it is.
    void applicationDidEnterBackground() override;
    /// Starts the frame loop again.
    void applicationWillEnterForeground() override;
    /// 8-bit red, green, blue and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;

    /// Stops the loop, pauses the director, every effect and the music. Any thread (the Java thread of
    /// the ads bridge).
    void onWillPresentInterstitial() override;
    /// Starts the loop, resumes the director, the effects and the music, whatever was paused before.
    /// Any thread.
    void onDidDismissInterstitial() override;
};
