#pragma once

#include "platform/engine/scene/Node.h"

namespace engine {

/// A full-window node that games derive their screens from. Content size: the window size.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

}  // namespace engine
