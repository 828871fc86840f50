/*
 * Sets thread priorities as nice values relative to the main thread's, and reads one back by
 * rounding the difference to a step.
 */
#include "win32/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace win32 {
namespace {

constexpr int nice_per_step = 5;

int nice_of(id_t task)
{
    // -1 is a legitimate nice value, so errno, cleared first, is what tells a failure; a failed
    // read counts as 0.
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, task);
    return errno == 0 ? value : 0;
}

id_t this_thread() { return static_cast<id_t>(::syscall(SYS_gettid)); }
int process_nice() { return nice_of(static_cast<id_t>(::getpid())); }

} // namespace

bool set_current_thread_priority(ThreadPriority priority)
{
    const int wanted = std::clamp(process_nice() - static_cast<int>(priority) * nice_per_step, -20, 19);
    return ::setpriority(PRIO_PROCESS, this_thread(), wanted) == 0;
}

ThreadPriority current_thread_priority()
{
    const int offset = process_nice() - nice_of(this_thread());
    // Half a step is added away from zero before the truncating division: offset 8 gives 10 / 5 =
    // 2, offset 7 gives 9 / 5 = 1.
    const int step = (offset + (offset < 0 ? -nice_per_step : nice_per_step) / 2) / nice_per_step;
    return static_cast<ThreadPriority>(std::clamp(step, -2, 2));
}

bool set_thread_priority(uint32_t thread, ThreadPriority priority)
{
    const int wanted = std::clamp(process_nice() - static_cast<int>(priority) * nice_per_step, -20, 19);
    return thread > 0 && ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), wanted) == 0;
}

} // namespace win32
