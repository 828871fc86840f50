/*
 * Samples the process's private bytes at construction and destruction and logs the difference,
 * which includes what other threads allocated meanwhile.
 */
#include "tovak/MemoryUsageScope.h"

#include "tovak/LogChannel.h"

#include "win32/Process.h"

#include <ostream>

namespace tovak {

namespace {
int64_t private_bytes() { return static_cast<int64_t>(win32::process_private_bytes()); }
} // namespace

MemoryUsageScope::MemoryUsageScope(std::string name) : name_(std::move(name)), start_bytes_(private_bytes()) {}

MemoryUsageScope::~MemoryUsageScope()
{
    double growth = growth_mb(); // before the log entry allocates anything
    if (auto s = logs::info().stream())
        s << "sizeof(" << name_ << ") = " << growth << std::endl;
}

// Both samples are signed, so 3145728 bytes given back yield -3.
double MemoryUsageScope::growth_mb() const { return static_cast<double>(private_bytes() - start_bytes_) / 1048576.0; }

} // namespace tovak
