#pragma once
// The memory queries behind the group resource manager's limit. Each query is a replaceable
// function; an empty function or an empty answer means "could not be measured".
#include <cstdint>
#include <functional>
#include <optional>

namespace tovak::resources {

struct MemoryMeter {
    using Query = std::function<std::optional<uint64_t>()>;

    Query total_physical;   // the machine's physical memory
    Query process_private;  // the process's committed private memory
    Query available_commit; // what the system can still commit
    // Tries to allocate `count` blocks of `block_bytes` one after another, stopping at the first
    // refusal, frees them all and returns the bytes that were granted.
    std::function<uint64_t(uint32_t count, uint64_t block_bytes)> probe;

    // The operating system's answers: resident private memory of the process, physical memory and
    // available memory plus free swap from the kernel's memory table, and real allocations.
    static MemoryMeter system();
};

// The kernel's memory table ("/proc/meminfo"), in bytes; empty when it cannot be read.
std::optional<uint64_t> system_total_memory();
std::optional<uint64_t> system_available_memory(); // available memory plus free swap

} // namespace tovak::resources
