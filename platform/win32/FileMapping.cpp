/*
 * Maps a whole regular file read-only and owns the view until it is closed, replaced or moved
 * away. The descriptor serves just for the checks and the mmap call, and open closes it whether or
 * not the mapping succeeds. An empty file has no view, so an open object may have null data:
 * is_open tells success, data does not.
 */
#include "win32/FileMapping.h"

#include "win32/FileSystem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace win32 {

FileMapping::~FileMapping() { close(); }

FileMapping::FileMapping(FileMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false))
{}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept
{
    // Without this test, assigning an object to itself would unmap its own view.
    if (this != &other) {
        close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        open_ = std::exchange(other.open_, false);
    }
    return *this;
}

bool FileMapping::open(const std::string& path)
{
    close();
    const int fd = ::open(native_path(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode) || st.st_size < 0 || uint64_t(st.st_size) > uint64_t(SIZE_MAX)) {
        const int e = stated ? EINVAL : errno;
        ::close(fd);
        errno = e;
        return false;
    }
    const size_t size = size_t(st.st_size);
    void* view = nullptr;
    // mmap refuses a length of 0, so an empty file skips it and keeps a null view.
    if (size > 0) {
        view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
    }
    ::close(fd); // the mapping keeps the file
    data_ = static_cast<const uint8_t*>(view);
    size_ = size;
    open_ = true;
    return true;
}

void FileMapping::close()
{
    if (data_)
        ::munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

} // namespace win32
