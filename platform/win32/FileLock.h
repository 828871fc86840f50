#pragma once
// An advisory lock on a file or a folder (LockFileEx; flock here), so that copies of the program
// take turns at what they change together. Only those that take the lock are held back.
// The lock belongs to this object: a second FileLock on the same file, in this process or another,
// waits for it; a child process that inherited the handle does not keep it.
#include <functional>
#include <string>

namespace win32 {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file or folder, which must exist, and waits until the lock is this object's; false
    // (last_error set) when it cannot be opened or locked. True at once when this object holds it.
    bool lock(const std::string& path);
    void unlock();
    bool locked() const { return handle_ >= 0; }

private:
    int handle_ = -1;
};

// For tests: called with the locked path when a lock is held by another and the caller is
// about to wait for it. Returns the hook it replaces.
using FileLockWaitHook = std::function<void(const std::string& path)>;
FileLockWaitHook set_file_lock_wait_hook(FileLockWaitHook hook);

} // namespace win32
