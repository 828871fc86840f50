#pragma once
// Logs how much private memory the process gained (or lost) while the scope was alive:
// "sizeof(<name>) = <megabytes>" on the unnamed info channel.
#include <cstdint>
#include <string>

namespace tovak {

class MemoryUsageScope {
public:
    explicit MemoryUsageScope(std::string name);
    ~MemoryUsageScope();
    MemoryUsageScope(const MemoryUsageScope&) = delete;
    MemoryUsageScope& operator=(const MemoryUsageScope&) = delete;

    // Megabytes gained since construction; negative when memory was given back.
    double growth_mb() const;

private:
    std::string name_;
    int64_t start_bytes_;
};

} // namespace tovak
