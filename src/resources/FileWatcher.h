#pragma once
// The watched file of a resource: check runs the callback when the file's last-write time differs
// from the one seen before. Only loose files on disk have a time; a file inside a package reads 0
// and is never seen to change. A file that disappears counts as a change.
#include <cstdint>
#include <functional>
#include <string>

namespace tovak::resources {

class FileWatcher {
public:
    // Watches path (nothing when empty) and calls callback on a change.
    void set_path(const std::string& path, std::function<void()> callback);
    void check();

    const std::string& path() const { return path_; }
    uint64_t last_write_time() const { return last_write_time_; }

private:
    std::function<void()> callback_;
    std::string path_;
    uint64_t last_write_time_ = 0;
};

// The file's last-write time on disk in 100-nanosecond units since 1 January 1601; 0 when it
// cannot be read.
uint64_t file_last_write_time(const std::string& path);

// The process-wide reload switch ("app/@resources_enable_reload"), off at start: images and
// opacity maps watch their files only while it is on; fonts always do.
void set_resources_reload_enabled(bool on);
bool resources_reload_enabled();

} // namespace tovak::resources
