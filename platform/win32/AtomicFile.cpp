#include "win32/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "win32/FileSystem.h"

namespace win32 {

namespace {

bool exists(const std::string& native)
{
    struct stat st;
    return ::lstat(native.c_str(), &st) == 0;
}

bool sync_file(const std::string& native)
{
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Directory entries of the rename reach the disk too; a folder that refuses fsync is no failure.
void sync_folder(const std::string& native)
{
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts temp in place only when target does not exist: a rename that refuses to replace, or, where
// the file system has no such rename, a hard link (which refuses an existing name too).
bool put_in_place_new(const std::string& temp, const std::string& target)
{
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(temp.c_str(), target.c_str()) != 0)
        return false;
    ::unlink(temp.c_str());
    return true;
}

bool put_in_place(const std::string& temp, const std::string& target, const AtomicWriteOptions& options)
{
    if (!options.replace)
        return put_in_place_new(temp, target);
    if (!options.keep_previous)
        return ::rename(temp.c_str(), target.c_str()) == 0;
    const std::string previous = target + options.previous_suffix;
    if (exists(previous) && ::unlink(previous.c_str()) != 0)
        return false;
    const bool had_old = exists(target);
    if (had_old && ::rename(target.c_str(), previous.c_str()) != 0)
        return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        if (had_old)
            ::rename(previous.c_str(), target.c_str());
        return false;
    }
    if (had_old)
        ::unlink(previous.c_str());
    return true;
}

} // namespace

bool write_file_atomically(const std::string& path, const std::function<bool(const std::string&)>& write,
                           const AtomicWriteOptions& options)
{
    const std::string temp_path = path + options.temp_suffix;
    const std::string temp = native_path(temp_path), target = native_path(path);
    ::unlink(temp.c_str());
    bool ok = false;
    try {
        ok = write(temp_path);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    ok = ok && exists(temp) && (!options.sync || sync_file(temp)) && put_in_place(temp, target, options);
    if (!ok) {
        const int e = errno;
        ::unlink(temp.c_str());
        errno = e;
        return false;
    }
    if (options.sync)
        sync_folder(target);
    return true;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options)
{
    return write_file_atomically(
        path,
        [&](const std::string& temp_path) {
            std::FILE* f = std::fopen(native_path(temp_path).c_str(), "wb");
            if (!f)
                return false;
            bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            ok = std::fflush(f) == 0 && ok;
            return std::fclose(f) == 0 && ok;
        },
        options);
}

} // namespace win32
