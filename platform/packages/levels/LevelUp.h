#pragma once

#include <string>

#include "platform/packages/levels/Level.h"
#include "platform/packages/levels/World.h"

namespace levels {

/// The levels-and-scores service: holds the model (the root world and all below it). Main thread.
class LevelUp {
public:
    static LevelUp& shared();

    /// Starts the service's bridge; initialize() needs it.
    void startService();
    bool isServiceStarted() const { return serviceStarted_; }

    /// Takes `root` as the model's root world (replacing an earlier one) and stores the model as it is
    /// now. `rewards` is kept for later use and may be null.
    void initialize(World* root, engine::Ref* rewards);
    World* getRootWorld() const { return root_; }
    /// World of that id anywhere in the model; null when none (or before initialize()).
    World* getWorld(const std::string& id) const;
    /// Level of that id; null when none or when that world is no level.
    Level* getLevel(const std::string& id) const;
    /// The model text stored by the last initialize().
    std::string storedModel() const;

    /// Drops the model (tests).
    void reset();

private:
    LevelUp() = default;

    bool serviceStarted_ = false;
    World* root_ = nullptr;
    engine::Ref* rewards_ = nullptr;
};

}  // namespace levels
