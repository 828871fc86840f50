/*
 * Maps an object's address to its shared pointer and count block, so later lookups find the same
 * block; bind takes over the caller's weak reference, and the destructor gives it back.
 */
#include "tovak/io/BoostRegistry.h"

namespace tovak::io::stream {

BoostRegistry::~BoostRegistry()
{
    for (auto& [object, entry] : entries_) {
        entry.shared.reset();
        if (entry.refs && --entry.refs->weak <= 0)
            entry.refs->destroy();
    }
}

PtrRefs* BoostRegistry::find(const void* object) const
{
    auto it = entries_.find(object);
    return it == entries_.end() ? nullptr : it->second.refs;
}

std::shared_ptr<Object> BoostRegistry::find_shared(const void* object) const
{
    auto it = entries_.find(object);
    return it == entries_.end() ? nullptr : it->second.shared;
}

void BoostRegistry::bind(const void* object, const std::shared_ptr<Object>& shared, PtrRefs* refs)
{
    Entry& e = entries_[object];
    // Rebinding gives up the old entry's weak reference. If refs is the same block, the caller's
    // own reference keeps the count above zero here.
    if (e.refs && --e.refs->weak <= 0)
        e.refs->destroy();
    e.shared = shared;
    e.refs = refs;
}

} // namespace tovak::io::stream
