#include "resources/MemoryMeter.h"

#include "tovak/File.h"

#include "win32/Process.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace tovak::resources {

namespace {

std::string read_memory_table()
{
    File file;
    if (!file.open("/proc/meminfo", file_read | file_binary))
        return {};
    std::string text;
    char buf[4096];
    for (;;) {
        const uint32_t got = file.read(buf, sizeof buf);
        if (got == 0)
            break;
        text.append(buf, got);
        if (text.size() > (1u << 20))
            break;
    }
    return text;
}

// The value of a "Name:   123 kB" line, in bytes.
std::optional<uint64_t> table_entry(const std::string& table, const char* name)
{
    const std::string label = std::string("\n") + name + ":";
    const std::string text = "\n" + table;
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    const char* p = text.c_str() + at + label.size();
    char* end = nullptr;
    const unsigned long long kib = std::strtoull(p, &end, 10);
    if (end == p)
        return std::nullopt;
    return static_cast<uint64_t>(kib) * 1024;
}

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

std::optional<uint64_t> system_total_memory() { return table_entry(read_memory_table(), "MemTotal"); }

std::optional<uint64_t> system_available_memory()
{
    const std::string table = read_memory_table();
    const auto available = table_entry(table, "MemAvailable");
    if (!available)
        return std::nullopt;
    return *available + table_entry(table, "SwapFree").value_or(0);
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
