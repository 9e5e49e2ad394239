/*
 * Stands in for a message box by sending title and text to the log.
 */
#include "platform/engine/app/MessageBox.h"

#include "platform/engine/base/Log.h"

namespace engine {

void messageBox(const std::string& text, const std::string& title) {
    log("MessageBox: %s: %s", title.c_str(), text.c_str());
}

}  // namespace engine
