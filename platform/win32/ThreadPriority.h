#pragma once
// The calling thread's scheduling priority, in the Win32 steps the callers name. On Linux a thread
// has a nice value of its own; each step is five nice values from the process's own (the main
// thread's), so that a process started under nice keeps its threads' order. Lowering is always
// allowed; raising above the process's own needs a privilege (CAP_SYS_NICE or RLIMIT_NICE) that an
// ordinary user may lack, and is then refused without change.
#include <cstdint>

namespace win32 {

enum class ThreadPriority { lowest = -2, below_normal = -1, normal = 0, above_normal = 1, highest = 2 };

bool set_current_thread_priority(ThreadPriority priority); // false when the system refuses it
ThreadPriority current_thread_priority();                  // the nearest step

// Another thread's priority, by the id the thread took of itself with current_thread_id (Crash.h; a
// worker's waiter raises it while it waits). The same steps and the same refusal as above.
bool set_thread_priority(uint32_t thread, ThreadPriority priority); // false when the system refuses it

} // namespace win32
