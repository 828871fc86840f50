/*
 * Wraps a system file handle with opening modes, logged failures and text translation on reading.
 * A file is opened by name or attached to an existing handle, and reads, writes and seeks return
 * early while it is closed. Failed system calls leave the last error in error_, which the log
 * lines then describe. In text mode a read can return fewer bytes than it took from the disk.
 */
#include "tovak/File.h"

#include "tovak/LogChannel.h"

#include "win32/Errors.h"
#include "win32/FileSystem.h"
#include "win32/Process.h"

#include <cstring>

namespace tovak {

uint32_t AbstractFile::page_size()
{
    static const uint32_t size = [] {
        uint32_t p = win32::page_size();
        return p ? p : 4096u;
    }();
    return size;
}

AbstractFile::AbstractFile() { (void)page_size(); }

uint64_t AbstractFile::text_length(const char* chars, size_t count) const
{
    uint64_t n = count;
    if (mode_ & file_binary)
        return n;
    // In text mode a line feed counts twice: "a\nb" gives 4.
    for (size_t i = 0; i < count; ++i)
        if (chars[i] == '\n')
            ++n;
    return n;
}

File::~File() { close(); }

void File::fail() { error_.set_code(win32::last_error()); }

bool File::open(const std::string& name, uint32_t mode)
{
    if (is_open())
        return false;
    // These two flags do not choose the access, so they are taken off first. A combination outside
    // the cases below is refused without a log entry or an error code.
    const uint32_t base = mode & ~(file_at_end | file_binary);
    uint32_t access = 0;
    win32::Creation creation = win32::Creation::open_existing;
    bool empty = false;
    switch (base) {
    case 1: access = win32::ACCESS_READ; break;
    case 2:
    case 10:
        access = win32::ACCESS_WRITE;
        creation = win32::Creation::open_always;
        break;
    case 18:
        access = win32::ACCESS_WRITE;
        creation = win32::Creation::open_always;
        empty = true;
        break;
    case 3:
        access = win32::ACCESS_READ | win32::ACCESS_WRITE;
        creation = win32::Creation::open_always;
        break;
    case 19:
        access = win32::ACCESS_READ | win32::ACCESS_WRITE;
        creation = win32::Creation::open_always;
        empty = true;
        break;
    default: return false;
    }

    int h = win32::file_open(name, access, creation);
    bool ok = h != win32::INVALID_HANDLE;
    // Emptying and seeking are part of opening: when either fails, the whole call fails and the
    // handle is closed.
    if (ok && empty)
        ok = win32::file_truncate(h);
    if (ok && (mode & file_at_end))
        ok = win32::file_seek(h, 0, 2) >= 0;
    if (!ok) {
        // Must come before file_close, which could replace the last error.
        fail();
        if (h != win32::INVALID_HANDLE)
            win32::file_close(h);
        const LogChannel& ch = (mode & file_read) ? logs::io_warning() : logs::io_error();
        if (auto s = ch.stream((mode & file_read) ? 1 : ch.level()))
            s << "'" << name << "' open failed: " << error_.text() << std::endl;
        return false;
    }
    // The handle and mode are set only here, so a failed opening leaves the object closed.
    handle_ = h;
    owns_handle_ = true;
    mode_ = mode;
    name_ = name;
    if (auto s = logs::io_info().stream(5))
        s << "'" << name << "' file opened." << std::endl;
    return true;
}

bool File::attach(int handle, uint32_t mode)
{
    if (is_open() || handle < 0)
        return false;
    handle_ = handle;
    // close() then only forgets the handle and leaves closing to its owner.
    owns_handle_ = false;
    mode_ = mode;
    return true;
}

bool File::close()
{
    if (!is_open())
        return false;
    if (owns_handle_ && !win32::file_close(handle_)) {
        fail();
        return false;
    }
    handle_ = -1;
    owns_handle_ = false;
    mode_ = 0;
    return true;
}

int64_t File::size()
{
    if (!is_open())
        return 0;
    int64_t n = win32::file_size(handle_);
    return n < 0 ? 0 : n;
}

bool File::flush()
{
    if (!is_open())
        return false;
    if (!win32::file_flush(handle_)) {
        fail();
        if (auto s = logs::io_error().stream())
            s << "flush failed: " << error_.text() << std::endl;
        return false;
    }
    return true;
}

uint32_t File::read(void* buf, uint32_t count)
{
    if (!is_open() || count == 0)
        return 0;
    for (;;) {
        int64_t got = win32::file_read(handle_, buf, count);
        if (got < 0) {
            fail();
            if (auto s = logs::io_error().stream())
                s << "reading failed: " << error_.text() << std::endl;
            got = 0;
        }
        uint32_t n = static_cast<uint32_t>(got);
        if ((mode_ & file_binary) || n == 0)
            return n;

        // The text is compacted in place, which works because out never passes i: "a\r\nb" becomes
        // "a\nb" and 3 is returned.
        char* p = static_cast<char*>(buf);
        uint32_t out = 0;
        bool ended = false;
        for (uint32_t i = 0; i < n; ++i) {
            char c = p[i];
            // The offset i - n steps back onto the Ctrl-Z itself: found at index 4 of 10 bytes, it
            // moves by -6. The next read meets it first and returns 0.
            if (c == 26) {
                // Ctrl-Z ends the data: later reads return nothing.
                win32::file_seek(handle_, static_cast<int64_t>(i) - static_cast<int64_t>(n), 1);
                ended = true;
                break;
            }
            if (c == '\r') {
                if (i + 1 < n) {
                    if (p[i + 1] == '\n')
                        continue; // the line feed is kept on the next pass
                } else {
                    // The carriage return is the block's last byte, so one byte is read ahead and
                    // the file set back. If it is a line feed, the return is dropped and the next
                    // read starts with the line feed.
                    char next = 0;
                    int64_t r = win32::file_read(handle_, &next, 1);
                    if (r > 0)
                        win32::file_seek(handle_, -r, 1);
                    if (r > 0 && next == '\n')
                        continue;
                }
            }
            p[out++] = c;
        }
        // A read that only dropped a carriage return is no end of file: read on.
        if (out > 0 || ended)
            return out;
    }
}

uint32_t File::write(const void* data, uint32_t count)
{
    if (!is_open())
        return 0;
    const char* p = static_cast<const char*>(data);
    uint32_t done = 0;
    while (done < count) {
        // The end is sought again for each piece, so appended data goes after whatever the file
        // holds by then.
        if (mode_ & file_append)
            win32::file_seek(handle_, 0, 2);
        int64_t n = win32::file_write(handle_, p + done, count - done);
        // A result of 0 counts as a failure too, or the loop could repeat for ever.
        if (n <= 0) {
            fail();
            if (auto s = logs::io_error().stream())
                s << "writing failed: " << error_.text() << std::endl;
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    return done;
}

int64_t File::seek(int64_t offset, int origin)
{
    if (!is_open())
        return -1;
    if (origin == 0 && offset < 0)
        return -1;
    // A size of 100 allows -100 from the end and refuses -101. Refused arguments return -1 without
    // touching error_.
    if (origin == 2 && offset < 0 && -offset > size())
        return -1;
    if (origin < 0 || origin > 2)
        return -1;
    int64_t r = win32::file_seek(handle_, offset, origin);
    if (r < 0)
        fail();
    return r;
}

} // namespace tovak
