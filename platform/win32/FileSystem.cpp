/*
 * Wraps the POSIX file calls for paths written with "\" or "/". The public calls that take a path
 * convert it with native_path first, and failures come back as false, -1 or INVALID_HANDLE.
 * FolderSearch::open splits its argument into a folder and a pattern; next then reads the entries,
 * drops those that wildcard_match rejects and fills in attributes the same way as get_attributes.
 */
#include "win32/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace win32 {

std::string native_path(const std::string& path)
{
    std::string p = path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

FileHandle file_open(const std::string& path, uint32_t access, Creation creation)
{
    int flags = O_CLOEXEC;
    if ((access & ACCESS_READ) && (access & ACCESS_WRITE))
        flags |= O_RDWR;
    else if (access & ACCESS_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (creation) {
    case Creation::open_existing: break;
    case Creation::open_always: flags |= O_CREAT; break;
    case Creation::create_always: flags |= O_CREAT | O_TRUNC; break;
    }
    const std::string p = native_path(path);
    int fd = ::open(p.c_str(), flags, 0644);
    if (fd < 0)
        return INVALID_HANDLE;
    struct stat st;
    // Opening a folder just to read succeeds, so the type is checked afterwards. errno is set
    // after the close, which could change it.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return INVALID_HANDLE;
    }
    return fd;
}

bool file_close(FileHandle h) { return h >= 0 && ::close(h) == 0; }

int64_t file_read(FileHandle h, void* buf, uint32_t count)
{
    // A signal that arrives before any byte is read gives EINTR, and the read is tried again. The
    // result may be less than count.
    for (;;) {
        ssize_t n = ::read(h, buf, count);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

int64_t file_write(FileHandle h, const void* buf, uint32_t count)
{
    for (;;) {
        ssize_t n = ::write(h, buf, count);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

int64_t file_seek(FileHandle h, int64_t offset, int origin)
{
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) {
        errno = EINVAL;
        return -1;
    }
    off_t r = ::lseek(h, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t file_size(FileHandle h)
{
    struct stat st;
    if (fstat(h, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

// ftruncate leaves the file offset where it was; without the seek, the next write could leave a
// gap of zeros before it.
bool file_truncate(FileHandle h) { return ::ftruncate(h, 0) == 0 && ::lseek(h, 0, SEEK_SET) == 0; }

// EINVAL and EROFS come from handles that cannot be synchronised, such as a pipe, and count as
// success.
bool file_flush(FileHandle h) { return ::fdatasync(h) == 0 || errno == EINVAL || errno == EROFS; }

namespace {
void fill(const struct stat& st, const std::string& name, FileAttributes& out)
{
    out.folder = S_ISDIR(st.st_mode);
    // Read-only means that no write bit is set for owner, group or others: 0444 is read-only, 0464
    // is not.
    out.read_only = (st.st_mode & 0222) == 0;
    out.hidden = !name.empty() && name[0] == '.' && name != "." && name != "..";
    out.size = static_cast<int64_t>(st.st_size);
    out.write_time_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::string base_name(const std::string& p)
{
    size_t s = p.find_last_of('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}
} // namespace

bool get_attributes(const std::string& path, FileAttributes& out)
{
    const std::string p = native_path(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return false;
    fill(st, base_name(p), out);
    return true;
}

bool set_read_only(const std::string& path, bool read_only)
{
    const std::string p = native_path(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return false;
    mode_t m = st.st_mode & 07777;
    // Setting clears all three write bits, but unsetting gives back the owner's alone: 0664
    // becomes 0444, then 0644.
    m = read_only ? (m & ~0222) : (m | 0200);
    return ::chmod(p.c_str(), m) == 0;
}

bool create_folder(const std::string& path) { return ::mkdir(native_path(path).c_str(), 0755) == 0; }

bool remove_folder(const std::string& path) { return ::rmdir(native_path(path).c_str()) == 0; }

bool delete_file(const std::string& path)
{
    const std::string p = native_path(path);
    struct stat st;
    // lstat does not follow links, so a link to a folder is deleted like a file, while a real
    // folder is refused.
    if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return ::unlink(p.c_str()) == 0;
}

bool move_file(const std::string& from, const std::string& to)
{
    const std::string f = native_path(from), t = native_path(to);
    struct stat st;
    // rename would replace an existing file silently, hence this test. lstat also finds a link
    // whose own target is gone.
    if (::lstat(t.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(f.c_str(), t.c_str()) == 0;
}

bool replace_file(const std::string& from, const std::string& to)
{
    return ::rename(native_path(from).c_str(), native_path(to).c_str()) == 0;
}

bool create_hard_link(const std::string& existing, const std::string& name)
{
    return ::link(native_path(existing).c_str(), native_path(name).c_str()) == 0;
}

bool copy_file(const std::string& from, const std::string& to, bool fail_if_exists)
{
    int in = ::open(native_path(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC);
    int out = ::open(native_path(to).c_str(), flags, 0644);
    if (out < 0) {
        int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take less than asked: if 40000 of 65536 bytes go out, the next turn sends the
        // remaining 25536 from buf + 40000.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    int e = errno;
    ::close(in);
    // Some file systems report a failed write as late as the close, so its result counts too.
    if (::close(out) != 0)
        ok = false;
    errno = e;
    return ok;
}

namespace {
bool match_from(const char* p, const char* n)
{
    // Iterative match with back-tracking on the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' ||
                   std::tolower(static_cast<unsigned char>(*p)) == std::tolower(static_cast<unsigned char>(*n))) {
            ++p;
            ++n;
        } else if (star) {
            // Each "*" first stands for nothing; on a mismatch the last one takes one more
            // character of the name, and matching resumes after it. Going back to the last "*" is
            // enough, because letting an earlier one take more could gain nothing.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // With "*.*" and "readme", the "*" has taken the whole name here and ".*" is left over, which
    // the next test accepts.
    while (*p == '*')
        ++p;
    // A trailing ".*" or "." matches names without an extension, as on Windows.
    if (p[0] == '.' && (p[1] == '\0' || (p[1] == '*' && p[2] == '\0')))
        return true;
    return *p == '\0';
}
} // namespace

bool wildcard_match(const std::string& pattern, const std::string& name)
{
    return match_from(pattern.c_str(), name.c_str());
}

struct FolderSearch::Impl {
    DIR* dir = nullptr;
    std::string folder;
    std::string pattern;
};

namespace {
std::atomic<uint64_t> opened_folders{0};
} // namespace

FolderSearch::FolderSearch() : impl_(std::make_unique<Impl>()) {}

uint64_t FolderSearch::folders_opened() { return opened_folders.load(); }

FolderSearch::~FolderSearch() { close(); }

bool FolderSearch::open(const std::string& pattern)
{
    close();
    const std::string p = native_path(pattern);
    size_t slash = p.find_last_of('/');
    impl_->folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    impl_->pattern = slash == std::string::npos ? p : p.substr(slash + 1);
    if (impl_->pattern.empty())
        impl_->pattern = "*";
    // Counted before opendir, so a folder that cannot be opened counts too.
    ++opened_folders;
    impl_->dir = ::opendir(impl_->folder.c_str());
    return impl_->dir != nullptr;
}

bool FolderSearch::next(FindData& out)
{
    if (!impl_->dir)
        return false;
    while (struct dirent* e = ::readdir(impl_->dir)) {
        std::string name = e->d_name;
        if (!wildcard_match(impl_->pattern, name))
            continue;
        struct stat st;
        std::string full = impl_->folder + "/" + name;
        // stat follows links, so an entry is described by what it points to, and a link that leads
        // nowhere is left out.
        if (::stat(full.c_str(), &st) != 0)
            continue;
        out.name = name;
        fill(st, name, out.attributes);
        return true;
    }
    return false;
}

void FolderSearch::close()
{
    if (impl_ && impl_->dir) {
        ::closedir(impl_->dir);
        impl_->dir = nullptr;
    }
}

} // namespace win32
