#include "tovak/NameIdRegistry.h"

#include <mutex>

NameIdRegistry& NameIdRegistry::instance()
{
    static NameIdRegistry registry;
    return registry;
}

uint32_t NameIdRegistry::intern(const std::string& name)
{
    {
        std::shared_lock<std::shared_mutex> lock(mutex_);
        auto it = ids_by_name_.find(name);
        if (it != ids_by_name_.end())
            return it->second;
    }
    std::unique_lock<std::shared_mutex> lock(mutex_);
    // Another thread may have added the name between the two locks.
    auto [it, added] = ids_by_name_.emplace(name, next_id_);
    if (added) {
        names_by_id_.emplace(next_id_, name);
        ++next_id_;
    }
    return it->second;
}

const std::string& NameIdRegistry::name(uint32_t id) const
{
    static const std::string empty;
    std::shared_lock<std::shared_mutex> lock(mutex_);
    auto it = names_by_id_.find(id);
    // Map nodes never move and names are never changed, so the text outlives the lock.
    return it == names_by_id_.end() ? empty : it->second;
}

uint32_t intern_name_id(const std::string& name) { return NameIdRegistry::instance().intern(name); }

const std::string& name_of_id(uint32_t id) { return NameIdRegistry::instance().name(id); }
