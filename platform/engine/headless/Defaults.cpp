// The headless set is the engine's default: views without a window and sound that is only recorded.
// A host with real backends (desktop/) sets its own through GLViewImpl::setFactory and
// AudioEngine::setBackend.
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingAudioBackend.h"

namespace engine {

GLView* createDefaultView(const std::string& name, const Size& size) {
    return HeadlessGLView::create(name, size.width, size.height);
}

std::unique_ptr<AudioBackend> createDefaultAudioBackend() {
    return std::make_unique<RecordingAudioBackend>();
}

}  // namespace engine
