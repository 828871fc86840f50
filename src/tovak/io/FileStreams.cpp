/*
 * Opens and closes object streams over their own file buffer. Each open clears the stream state,
 * opens the file in binary mode and then reads or writes the header; a failure to open sets fail
 * with the file's error and skips the header.
 */
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"
#include "tovak/io/Registry.h"

namespace tovak::io {

IFStream::IFStream(const std::string& path, uint32_t mode, uint32_t exception_mask)
{
    init(&file_buffer_, nullptr);
    set_named_buffer(&file_buffer_);
    open(path, mode, exception_mask);
}

IFStream::~IFStream() = default;

void IFStream::open(const std::string& path, uint32_t mode, uint32_t mask)
{
    if (file_buffer_.is_open()) {
        file_buffer_.close();
        // Objects and registry tables belong to the file just closed; kept, they would mix with
        // the keys and ids of the next one.
        release_shared_objects();
        registry().reset();
        reset_input();
    }
    force_state(buffer() ? 0u : uint32_t(bad));
    // This check still uses the old exception mask. The new one is set before the file is opened,
    // so it governs a failure to open.
    if (state() & exception_mask())
        throw_failure_(nullptr);
    set_exception_mask(mask);
    if (!file_buffer_.open(path, mode | file_read | file_binary)) {
        ErrorInfo info(path.c_str(), file_buffer_.last_error());
        setstate(fail, &info);
        return;
    }
    read_header();
}

OFStream::OFStream()
{
    init(&file_buffer_, nullptr);
    set_named_buffer(&file_buffer_);
}

OFStream::OFStream(const std::string& path, uint32_t mode, uint32_t exception_mask) : OFStream()
{
    open(path, mode, exception_mask);
}

// The file buffer's destructor flushes and closes, but a failed write there sets no stream state;
// call close() first to learn of it.
OFStream::~OFStream() = default;

void OFStream::close()
{
    // Closing a buffer with no open file also returns null, so this tells a real failure from a
    // close with nothing open.
    const bool was_open = file_buffer_.is_open();
    const std::string path = file_buffer_.name();
    const bool closed = file_buffer_.close() != nullptr;
    release_shared_objects();
    registry().reset();
    reset_output();
    // The last buffered bytes are written here: a file that lost them must not look saved.
    if (was_open && !closed) {
        ErrorInfo info(path.c_str(), file_buffer_.last_error());
        setstate(fail, &info);
    }
}

void OFStream::open(const std::string& path, uint32_t mode, uint32_t mask)
{
    if (file_buffer_.is_open())
        close();
    force_state(buffer() ? 0u : uint32_t(bad));
    if (state() & exception_mask())
        throw_failure_(nullptr);
    set_exception_mask(mask);
    if (!file_buffer_.open(path, mode | file_write | file_binary)) {
        ErrorInfo info(path.c_str(), file_buffer_.last_error());
        setstate(fail, &info);
        return;
    }
    write_header();
}

} // namespace tovak::io
