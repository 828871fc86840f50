#include "resources/MemoryMeter.h"

#include "win32/Process.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace tovak::resources {

namespace {

uint64_t probe_allocations(uint32_t count, uint64_t block_bytes)
{
    std::vector<std::unique_ptr<char[]>> blocks;
    uint64_t granted = 0;
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<char[]> block(new (std::nothrow) char[block_bytes]);
        if (!block)
            break;
        blocks.push_back(std::move(block));
        granted += block_bytes;
    }
    return granted;
}

} // namespace

std::optional<uint64_t> system_total_memory()
{
    uint64_t total = 0, available = 0;
    if (!win32::machine_memory(total, available))
        return std::nullopt;
    return total;
}

std::optional<uint64_t> system_available_memory()
{
    uint64_t total = 0, available = 0;
    if (!win32::machine_memory(total, available))
        return std::nullopt;
    return available;
}

MemoryMeter MemoryMeter::system()
{
    MemoryMeter m;
    m.total_physical = system_total_memory;
    m.process_private = []() -> std::optional<uint64_t> {
        const uint64_t bytes = win32::process_private_bytes();
        if (bytes == 0)
            return std::nullopt;
        return bytes;
    };
    m.available_commit = system_available_memory;
    m.probe = probe_allocations;
    return m;
}

} // namespace tovak::resources
