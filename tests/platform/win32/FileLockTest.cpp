// The advisory lock copies of the program take turns on: a second lock of one folder waits for the
// first, in this process and in a child, and a child that inherited the handle does not keep it.
#include "win32/FileLock.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

TEST(FileLock, ASecondLockWaitsForTheFirstAndAChildDoesNotKeepIt)
{
    testsupport::TempDir dir, signal;
    win32::FileLock first;
    ASSERT_TRUE(first.lock(dir.path()));
    EXPECT_TRUE(first.lock(dir.path())) << "held already";
    EXPECT_FALSE(win32::FileLock().lock(dir.file("missing")));

    // A child that has a copy of the first handle, alive until the end.
    const std::string go = signal.file("go");
    const int child = testsupport::start_in_child([&] {
        while (!std::filesystem::exists(go))
            std::this_thread::yield();
        return 0;
    });
    std::atomic<bool> waiting{false}, taken{false};
    win32::set_file_lock_wait_hook([&](const std::string& path) {
        EXPECT_EQ(path, dir.path());
        waiting = true;
    });
    testsupport::OnScopeExit unhook([] { win32::set_file_lock_wait_hook(nullptr); });
    std::thread other([&] {
        win32::FileLock second;
        EXPECT_TRUE(second.lock(dir.path()));
        taken = true;
    });
    while (!waiting)
        std::this_thread::yield();
    EXPECT_FALSE(taken);
    first.unlock();
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(first.locked());
    testsupport::write_file(go, "go");
    EXPECT_EQ(testsupport::child_exit_code(child), 0);
    EXPECT_TRUE(testsupport::list_folder(dir.path()).empty()) << "the lock leaves no file";
}
