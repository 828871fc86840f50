/*
 * Lets an object stream read its data through the pak API. The buffer owns the file handle and
 * turns gets and seeks into pak calls; the stream attaches the buffer, opens the file and reads
 * the header, all during construction.
 */
#include "paklib/PakIFStream.h"

#include "paklib/PakApi.h"

#include <algorithm>
#include <limits>

namespace tovak::popcap {

PakIFStreamBuf::~PakIFStreamBuf() { close(); }

bool PakIFStreamBuf::open(const std::string& name)
{
    close();
    name_ = name;
    file_ = paklib::pak_fopen(name, "rb");
    return file_ != nullptr;
}

void PakIFStreamBuf::close()
{
    if (file_)
        paklib::pak_fclose(file_);
    file_ = nullptr;
}

// Measured by seeking to the end and back, so the position is unchanged on success; -1 means no
// file or a failed call.
int64_t PakIFStreamBuf::remaining()
{
    if (!file_)
        return -1;
    const int32_t here = paklib::pak_ftell(file_);
    if (here < 0 || paklib::pak_fseek(file_, 0, 2) != 0)
        return -1;
    const int32_t end = paklib::pak_ftell(file_);
    if (paklib::pak_fseek(file_, here, 0) != 0 || end < here)
        return -1;
    return end - here;
}

std::streamsize PakIFStreamBuf::xsgetn(char* s, std::streamsize n)
{
    if (!file_ || n <= 0)
        return 0;
    // All or nothing: asking for 8 bytes with 3 left returns 0, although an archive entry's
    // position still moves to its end.
    return paklib::pak_fread(s, size_t(n), 1, file_) == 1 ? n : 0;
}

PakIFStreamBuf::pos_type PakIFStreamBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    if (!file_)
        return pos_type(off_type(-1));
    const int origin = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? 1 : 2;
    // Pak offsets are signed 32-bit, so a larger one is refused rather than cut off by the cast.
    const off_type limit = std::numeric_limits<int32_t>::max();
    if (off > limit || off < -limit)
        return pos_type(off_type(-1));
    if (paklib::pak_fseek(file_, int32_t(off), origin) != 0)
        return pos_type(off_type(-1));
    const int32_t p = paklib::pak_ftell(file_);
    return pos_type(off_type(p));
}

PakIFStreamBuf::pos_type PakIFStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

PakIFStream::PakIFStream(const std::string& name, uint32_t exception_mask)
{
    // The base is constructed before buffer_, so the buffer is attached here. The mask has to be
    // set before the open, since it decides whether a failure raises.
    init(&buffer_, nullptr);
    set_named_buffer(&buffer_);
    set_exception_mask(exception_mask);
    if (!buffer_.open(name)) {
        ErrorInfo info(name.c_str(), nullptr);
        setstate(fail, &info);
        return;
    }
    read_header();
}

PakIFStream::~PakIFStream() { close(); }

void PakIFStream::close() { buffer_.close(); }

} // namespace tovak::popcap
