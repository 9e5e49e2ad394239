/*
 * Fills the table of GL functions, one load step for each listed name. A missing one is logged and
 * the rest are still fetched, so one run reports them all.
 */
#include "platform/engine/desktop/GlesApi.h"

#include "platform/engine/base/Log.h"

namespace engine {

bool GlesApi::load(Loader loader) {
    bool complete = true;
#define ZOLK_GLES_LOAD(name)                                \
    name = reinterpret_cast<decltype(name)>(loader(#name)); \
    if (name == nullptr) {                                  \
        log("GL: the driver has no %s", #name);             \
        complete = false;                                   \
    }
    ZOLK_GLES_FUNCTIONS(ZOLK_GLES_LOAD)
#undef ZOLK_GLES_LOAD
    return complete;
}

}  // namespace engine
