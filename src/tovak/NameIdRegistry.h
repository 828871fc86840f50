#pragma once
// The process-wide table of name ids: equal names give equal 32-bit ids, numbered 0, 1, 2 ... in the
// order names are first interned, so an id is valid only within one run (saved data stores names).
// Guarded by a reader/writer lock, since loader threads intern names read from streams.
#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>

class NameIdRegistry {
public:
    static NameIdRegistry& instance(); // created at first use

    uint32_t intern(const std::string& name);
    // The name of an id; the empty name for an id never issued. The text stays valid for the run.
    const std::string& name(uint32_t id) const;

private:
    NameIdRegistry() = default;

    mutable std::shared_mutex mutex_;
    std::map<std::string, uint32_t> ids_by_name_;
    std::map<uint32_t, std::string> names_by_id_;
    uint32_t next_id_ = 0;
};

uint32_t intern_name_id(const std::string& name);
const std::string& name_of_id(uint32_t id);
