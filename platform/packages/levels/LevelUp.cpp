/*
 * Holds the root world and the rewards object for the process, and answers lookups by searching
 * down from the root. initialize() also writes the root's description to storage, which
 * storedModel() reads back independently of the root in memory.
 */
#include "platform/packages/levels/LevelUp.h"

#include "platform/engine/base/Log.h"
#include "platform/packages/levels/Storage.h"

namespace levels {

LevelUp& LevelUp::shared() {
    static LevelUp* instance = new LevelUp;  // lives to the end of the process, as the service does
    return *instance;
}

void LevelUp::startService() { serviceStarted_ = true; }

void LevelUp::initialize(World* root, engine::Ref* rewards) {
    if (!serviceStarted_) engine::log("levels: initialize before the service was started; starting it now");
    serviceStarted_ = true;
    engine::assignRetained(root_, root);
    engine::assignRetained(rewards_, rewards);
    // A null root drops the model but leaves the stored text as it was.
    if (root_ != nullptr) {
        storage::setText("levels.model", root_->describe());
        storage::flush();
    }
}

World* LevelUp::getWorld(const std::string& id) const {
    return root_ != nullptr ? root_->findWorld(id) : nullptr;
}

// The cast gives null both for an unknown id and for a world that is not a level.
Level* LevelUp::getLevel(const std::string& id) const { return dynamic_cast<Level*>(getWorld(id)); }

std::string LevelUp::storedModel() const { return storage::getText("levels.model"); }

void LevelUp::reset() {
    engine::assignRetained<World>(root_, nullptr);
    engine::assignRetained<engine::Ref>(rewards_, nullptr);
    serviceStarted_ = false;
}

}  // namespace levels
