/*
 * Builds the windowless view and hands it to the autorelease mechanism, with name and frame size
 * already set.
 */
#include "platform/engine/headless/HeadlessGLView.h"

namespace engine {

HeadlessGLView* HeadlessGLView::create(const std::string& name, float width, float height) {
    auto* view = autoreleased(new HeadlessGLView());
    view->viewName_ = name;
    view->setFrameSize(width, height);
    return view;
}

}  // namespace engine
