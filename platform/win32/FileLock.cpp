/*
 * Takes and releases an exclusive flock on a path opened read-only, which works for folders too.
 * lock first tries without waiting, so that the wait hook runs just when another holder is found,
 * and then blocks. The handle stays open for as long as the lock is held, and -1 means no lock.
 */
#include "win32/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "win32/FileSystem.h"

namespace win32 {

namespace {

std::mutex hook_lock;
FileLockWaitHook wait_hook;

void before_wait(const std::string& path)
{
    FileLockWaitHook hook;
    {
        // Copied under the mutex and called outside it, so a hook may itself install another
        // without a deadlock.
        std::lock_guard<std::mutex> guard(hook_lock);
        hook = wait_hook;
    }
    if (hook)
        hook(path);
}

int lock_handle(int handle, int operation)
{
    int rc;
    do
        rc = ::flock(handle, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

bool FileLock::lock(const std::string& path)
{
    if (handle_ >= 0)
        return true;
    const int handle = ::open(native_path(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    if (lock_handle(handle, LOCK_EX | LOCK_NB) != 0) {
        // Read before the hook runs, since the hook may change errno.
        const bool held = errno == EWOULDBLOCK;
        if (held)
            before_wait(path);
        if (!held || lock_handle(handle, LOCK_EX) != 0) {
            const int e = errno;
            ::close(handle);
            errno = e;
            return false;
        }
    }
    handle_ = handle;
    return true;
}

void FileLock::unlock()
{
    if (handle_ < 0)
        return;
    // Unlocked before the close: a forked child holding a copy of the handle would keep the lock
    // of a handle that is only closed.
    lock_handle(handle_, LOCK_UN);
    ::close(handle_);
    handle_ = -1;
}

FileLockWaitHook set_file_lock_wait_hook(FileLockWaitHook hook)
{
    std::lock_guard<std::mutex> guard(hook_lock);
    std::swap(hook, wait_hook);
    return hook;
}

} // namespace win32
