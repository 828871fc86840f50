#pragma once
// Shared by the resource benchmarks: a memory meter that never measures the process, and the
// wait of a loading screen for a group.
#include "resources/GroupResourceManager.h"
#include "resources/MemoryMeter.h"

#include <thread>

namespace benchsupport {

// A meter of the given physical memory whose probe grants every block; the process is never
// measured, so it is never over the limit.
inline tovak::resources::MemoryMeter unmeasured_memory(uint64_t total_physical)
{
    tovak::resources::MemoryMeter m;
    m.total_physical = [total_physical] { return std::optional<uint64_t>(total_physical); };
    m.probe = [](uint32_t count, uint64_t block) { return count * block; };
    return m;
}

// Asks for the group and spins until the manager's waits are done, as a loading screen does.
inline void wait_for_group(tovak::resources::GroupResourceManager& grm, const char* name)
{
    grm.wait_for(tovak::BasicStrDup(name));
    grm.flush_waits();
    while (!grm.is_waiting_done())
        std::this_thread::yield();
}

} // namespace benchsupport
