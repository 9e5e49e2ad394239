#pragma once

#include "platform/engine/scene/Node.h"

namespace engine {

/// The root of a drawn tree. Its content size is the window size; it is placed at the window's origin.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    /// True for transitions, which hold two scenes while they run.
    virtual bool isTransition() const { return false; }

protected:
    Scene();
};

}  // namespace engine
