#pragma once
// The per-stream table of shared pointers written or read, so that every shared pointer to one
// object uses one count block within the stream. An entry holds one weak reference of its block and
// a strong one that is never released: the shared pointer, not the block, owns the object.
#include "tovak/RefsPtr.h"

#include <memory>
#include <unordered_map>

namespace tovak::io {
class Object;
}

namespace tovak::io::stream {

class BoostRegistry {
public:
    BoostRegistry() = default;
    BoostRegistry(const BoostRegistry&) = delete;
    BoostRegistry& operator=(const BoostRegistry&) = delete;
    virtual ~BoostRegistry();

    PtrRefs* find(const void* object) const;                       // null when not recorded
    std::shared_ptr<Object> find_shared(const void* object) const; // empty when not recorded
    // Adopts one strong and one weak reference of refs.
    void bind(const void* object, const std::shared_ptr<Object>& shared, PtrRefs* refs);

private:
    struct Entry {
        std::shared_ptr<Object> shared;
        PtrRefs* refs = nullptr;
    };
    std::unordered_map<const void*, Entry> entries_;
};

} // namespace tovak::io::stream
