#pragma once
// The one installed set of services of a kind, under a lock: the installed one while there is one,
// else the defaults (a plain T until others are set).
#include <memory>
#include <mutex>

namespace tovak::popcap_game::kr_engine {

template <class T>
class ServiceSlot {
public:
    std::shared_ptr<T> get()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return installed_ ? installed_ : defaults_;
    }
    void install(std::shared_ptr<T> services) // null restores the defaults
    {
        std::lock_guard<std::mutex> lock(mutex_);
        installed_ = std::move(services);
    }
    void set_defaults(std::shared_ptr<T> services) // null restores a plain T
    {
        std::lock_guard<std::mutex> lock(mutex_);
        defaults_ = services ? std::move(services) : std::make_shared<T>();
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> installed_;
    std::shared_ptr<T> defaults_ = std::make_shared<T>();
};

} // namespace tovak::popcap_game::kr_engine
