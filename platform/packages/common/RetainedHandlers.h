#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace packages {

/// The handlers registered with a package's event dispatcher, in order of registration, each kept
/// once and retained while registered.
template <typename Handler>
class RetainedHandlers {
public:
    void add(Handler* handler) {
        if (handler == nullptr || contains(handler)) return;
        handler->retain();
        handlers_.push_back(handler);
    }
    void remove(Handler* handler) {
        auto it = std::find(handlers_.begin(), handlers_.end(), handler);
        if (it == handlers_.end()) return;
        handlers_.erase(it);
        handler->release();
    }
    bool contains(const Handler* handler) const {
        return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
    }
    std::size_t size() const { return handlers_.size(); }

    /// Calls `call` with each handler. A handler may unregister itself from its event: the walk is over
    /// a retained copy.
    template <typename Call>
    void forEach(Call call) const {
        std::vector<Handler*> handlers = handlers_;
        for (Handler* handler : handlers) handler->retain();
        for (Handler* handler : handlers) call(handler);
        for (Handler* handler : handlers) handler->release();
    }

private:
    std::vector<Handler*> handlers_;
};

}  // namespace packages
