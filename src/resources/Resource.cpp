#include "resources/Resource.h"

#include <vector>

namespace tovak::resources {

Resource::Resource(const BasicStrDup& path, const BasicStrDup& options) : path_(path), options_(options) {}

Resource::~Resource() = default;

void Resource::add_listener(const void* key, Listener listener)
{
    std::lock_guard<std::mutex> lock(listeners_mutex_);
    listeners_[key] = std::move(listener);
}

void Resource::remove_listener(const void* key)
{
    std::lock_guard<std::mutex> lock(listeners_mutex_);
    listeners_.erase(key);
}

void Resource::notify_listeners()
{
    std::vector<Listener> calls;
    {
        std::lock_guard<std::mutex> lock(listeners_mutex_);
        for (const auto& [key, listener] : listeners_)
            calls.push_back(listener);
    }
    for (const Listener& call : calls)
        if (call)
            call();
}

} // namespace tovak::resources
