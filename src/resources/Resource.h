#pragma once
// The base of every managed resource: a payload loaded from a path with an options text. A resource
// loads in its constructor; a failed load leaves it empty rather than raising. Held by shared pointers.
#include "tovak/BasicStrDup.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace tovak::resources {

class Resource {
public:
    using Listener = std::function<void()>;

    Resource(const BasicStrDup& path, const BasicStrDup& options);
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    virtual uint32_t memory_size() const { return 0; } // bytes held by the payload
    virtual bool is_empty() const { return false; }    // no payload: failed to load or released
    virtual bool is_in_use() const { return false; }   // the payload is referenced from outside
    virtual void refresh() {}                          // reloads the payload when its source changed

    const BasicStrDup& path() const { return path_; }
    const BasicStrDup& options() const { return options_; }

    // Listeners are told after the payload was reloaded; one per key, a later one replacing it.
    void add_listener(const void* key, Listener listener);
    void remove_listener(const void* key);
    // Calls every listener in key order. Listeners may add or remove listeners while called.
    void notify_listeners();

private:
    BasicStrDup path_;
    BasicStrDup options_;
    std::mutex listeners_mutex_;
    std::map<const void*, Listener> listeners_;
};

} // namespace tovak::resources
