/*
 * Changes the priority of short-lived threads and reads it back from inside them, checking that a
 * change stays with its thread and that a refused one has no effect.
 */
#include "support/TestSupport.h"

#include "win32/ThreadPriority.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <sys/resource.h>

namespace {

using win32::ThreadPriority;

TEST(ThreadPriority, AThreadTakesItsOwnStepAndOthersKeepTheirs)
{
    // Two steps down are ten nice values over the process's; a process run at a nice over 9 has no
    // room for them.
    errno = 0;
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure.
    const int process_nice = ::getpriority(PRIO_PROCESS, 0);
    // The highest nice value is 19, and 9 + 10 just reaches it.
    if (errno == 0 && process_nice > 9)
        GTEST_SKIP() << "the process runs at nice " << process_nice;
    const ThreadPriority main_before = win32::current_thread_priority();
    for (const ThreadPriority p : {ThreadPriority::below_normal, ThreadPriority::lowest}) {
        bool set = false;
        ThreadPriority seen = ThreadPriority::normal;
        std::thread([&] {
            set = win32::set_current_thread_priority(p);
            seen = win32::current_thread_priority();
        }).join();
        EXPECT_TRUE(set); // lowering is always allowed
        EXPECT_EQ(seen, p);
    }
    EXPECT_EQ(win32::current_thread_priority(), main_before);
}

TEST(ThreadPriority, RaisingWithoutThePrivilegeIsRefusedAndChangesNothing)
{
    // Dropping privileges affects the whole process, hence the child. It returns 3 if that failed,
    // 1 if raising worked, 2 if the refusal still changed the priority, and 0 otherwise.
    const int rc = testsupport::run_in_child([] {
        if (!testsupport::drop_privileges())
            return 3;
        bool set = true;
        ThreadPriority seen = ThreadPriority::lowest;
        std::thread([&] {
            set = win32::set_current_thread_priority(ThreadPriority::highest);
            seen = win32::current_thread_priority();
        }).join();
        return set ? 1 : seen == ThreadPriority::normal ? 0 : 2;
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
