/*
 * Detects file changes by polling: set_path records the write time the file has now, and each
 * check compares a fresh reading with the last one. Nothing is noticed between calls of check.
 */
#include "resources/FileWatcher.h"

#include "win32/FileSystem.h"

#include <atomic>

namespace tovak::resources {

namespace {
std::atomic<bool> g_reload_enabled{false};
constexpr uint64_t unix_epoch_in_filetime = 116444736000000000ull;
} // namespace

uint64_t file_last_write_time(const std::string& path)
{
    win32::FileAttributes attributes;
    if (path.empty() || !win32::get_attributes(path, attributes) || attributes.folder)
        return 0;
    // Nanoseconds since 1970 become 100-nanosecond units since 1601: a file written one second
    // after the 1970 epoch adds 10000000 to the constant.
    return unix_epoch_in_filetime + static_cast<uint64_t>(attributes.write_time_ns / 100);
}

void FileWatcher::set_path(const std::string& path, std::function<void()> callback)
{
    path_ = path;
    callback_ = std::move(callback);
    if (!path_.empty())
        last_write_time_ = file_last_write_time(path_);
}

void FileWatcher::check()
{
    if (path_.empty())
        return;
    const uint64_t now = file_last_write_time(path_);
    if (now == last_write_time_)
        return;
    // Stored before the callback runs, so a callback that calls check again does not report the
    // same change twice.
    last_write_time_ = now;
    if (callback_)
        callback_();
}

void set_resources_reload_enabled(bool on) { g_reload_enabled.store(on); }
bool resources_reload_enabled() { return g_reload_enabled.load(); }

} // namespace tovak::resources
