/*
 * Moves bytes between a stream and an AbstractFile through one array that serves as either the get
 * area or the put area. The first underflow makes the buffer a reader and the first overflow makes
 * it a writer, and end_transfer brings it back to idle before a real seek. While reading, the file
 * stands at the end of the data read; while writing, it stands at the start of the put area, so
 * current_position corrects for the difference. A short write sets error_, which blocks new
 * transfers until close.
 */
#include "tovak/io/BasicFileBuf.h"

#include <new>

namespace tovak::io {

namespace {
using traits = std::char_traits<char>;
}

// With 4096-byte pages this gives 4096; with 16384-byte pages the division gives one page, so
// 16384.
size_t BasicFileBuf::default_buffer_size()
{
    const size_t page = AbstractFile::page_size();
    return (4096 + page - 1) / page * page;
}

BasicFileBuf::~BasicFileBuf()
{
    if (writing_)
        flush_output();
}

void BasicFileBuf::attach(AbstractFile* file, const char* name)
{
    file_ = file;
    name_ = name ? name : "";
    file_pos_ = -1;
    file_size_ = -1;
}

// The position can be kept by counting bytes only if each byte moved shifts the file by one. Text
// mode may translate line ends, and append mode writes at the end of the file wherever it stood,
// so there the file is asked each time.
bool BasicFileBuf::caches_position() const
{
    return file_ && (file_->mode() & file_binary) && !(file_->mode() & file_append);
}

int64_t BasicFileBuf::file_position()
{
    if (file_pos_ >= 0 && caches_position())
        return file_pos_;
    const int64_t pos = file_->seek(0, 1);
    file_pos_ = caches_position() ? pos : -1;
    return pos;
}

// The logical position: the file's, less what is read ahead, plus what waits to be written.
int64_t BasicFileBuf::current_position()
{
    int64_t pos = file_position();
    if (pos < 0)
        return -1;
    if (reading_) {
        // The unread bytes lie in two pieces here: the rest of the putback area and the buffer
        // data set aside for it. With the file at 20, ten unread bytes set aside and one put back,
        // the position is 20 - 1 - 10 = 9.
        if (putback_active_) {
            pos -= static_cast<int64_t>(file_->text_length(gptr(), egptr() - gptr()));
            pos -= static_cast<int64_t>(file_->text_length(saved_get_[1], saved_get_[2] - saved_get_[1]));
        } else if (gptr()) {
            pos -= static_cast<int64_t>(file_->text_length(gptr(), egptr() - gptr()));
        }
    } else if (writing_) {
        pos += pptr() - pbase();
    }
    return pos;
}

bool BasicFileBuf::allocate()
{
    if (buffer_)
        return true;
    const size_t size = default_buffer_size();
    owned_.reset(new (std::nothrow) char[size]);
    if (!owned_)
        return false;
    buffer_ = owned_.get();
    size_ = size;
    owns_buffer_ = true;
    return true;
}

std::streambuf* BasicFileBuf::setbuf(char_type* buffer, std::streamsize size)
{
    // The get or put area points into the current array, so it cannot be exchanged during a
    // transfer.
    if (reading_ || writing_)
        return nullptr;
    // One byte makes output unbuffered: the put area stops one byte short of the buffer, so it is
    // empty and each character passes through overflow straight to the file.
    if (!buffer && size == 0) {
        owned_.reset(new (std::nothrow) char[1]);
        buffer_ = owned_.get();
        size_ = buffer_ ? 1 : 0;
        owns_buffer_ = buffer_ != nullptr;
    } else if (buffer && size > 0) {
        owned_.reset();
        buffer_ = buffer;
        size_ = static_cast<size_t>(size);
        owns_buffer_ = false;
    }
    return this;
}

void BasicFileBuf::end_putback()
{
    if (!putback_active_)
        return;
    putback_active_ = false;
    setg(saved_get_[0], saved_get_[1], saved_get_[2]);
}

BasicFileBuf::int_type BasicFileBuf::underflow()
{
    if (gptr() && gptr() < egptr())
        return traits::to_int_type(*gptr());
    if (putback_active_) {
        // The characters put back are used up, but the data set aside may still hold unread ones,
        // which come before anything new from the file.
        end_putback();
        if (gptr() && gptr() < egptr())
            return traits::to_int_type(*gptr());
    }
    if (!reading_) {
        if (!is_open() || !(file_->mode() & file_read) || writing_ || error_ || !allocate())
            return traits::eof();
        reading_ = true;
    }
    // Taken before the read moves the file, because the count read is added to it.
    const int64_t before = caches_position() ? file_position() : -1;
    seek_mark_ = nullptr;
    const uint32_t n = file_->read(buffer_, static_cast<uint32_t>(size_));
    file_pos_ = before >= 0 ? before + n : -1;
    if (n == 0) {
        // reading_ stays set at the end of the file, so a write is refused until a seek.
        setg(buffer_, buffer_, buffer_);
        return traits::eof();
    }
    setg(buffer_, buffer_, buffer_ + n);
    return traits::to_int_type(*gptr());
}

BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type c)
{
    if (gptr() && gptr() > eback()) {
        gbump(-1);
        if (!traits::eq_int_type(c, traits::eof()))
            *gptr() = traits::to_char_type(c);
        return traits::not_eof(c);
    }
    if (traits::eq_int_type(c, traits::eof()) || !reading_)
        return traits::eof();
    // Nothing can be stored before the start of the get area, so the character goes to a separate
    // area that fills from its end downwards and holds putback_size characters. The real get area
    // is kept aside until underflow restores it.
    if (!putback_active_) {
        saved_get_[0] = eback();
        saved_get_[1] = gptr();
        saved_get_[2] = egptr();
        putback_active_ = true;
        char* end = putback_area_ + putback_size;
        setg(end, end, end);
    }
    if (eback() == putback_area_)
        return traits::eof();
    char* p = eback() - 1;
    *p = traits::to_char_type(c);
    setg(p, p, egptr());
    return c;
}

bool BasicFileBuf::flush_output()
{
    if (!writing_ || !pbase())
        return true;
    // After a seek back inside the put area the data reaches beyond pptr(). With 10 bytes pending
    // from position 100 and a seek to 104, n is 10 and logical is 4: all 10 are written, then the
    // file is moved from 110 back to 104.
    char* end = put_end_ && put_end_ > pptr() ? put_end_ : pptr();
    const uint32_t n = static_cast<uint32_t>(end - pbase());
    const uint32_t logical = static_cast<uint32_t>(pptr() - pbase());
    put_end_ = nullptr;
    if (n == 0)
        return true;
    const int64_t before = caches_position() ? file_position() : -1;
    const uint32_t written = file_->write(pbase(), n);
    file_pos_ = before >= 0 ? before + written : -1;
    if (written < n) {
        error_ = true;
        setp(nullptr, nullptr);
        return false;
    }
    if (logical < n) {
        // The put position had been moved back: the file follows it.
        file_pos_ = before >= 0 ? file_->seek(before + logical, 0) : -1;
        if (before < 0 || file_pos_ < 0) {
            error_ = true;
            setp(nullptr, nullptr);
            return false;
        }
    }
    setp(buffer_, buffer_ + size_ - 1);
    return true;
}

BasicFileBuf::int_type BasicFileBuf::overflow(int_type c)
{
    // While gptr() still equals the mark, nothing was read since the seek, so writing may begin.
    // The file itself stands at the end of the data read and has to be moved back to the logical
    // position, which must be worked out before end_transfer clears the get area.
    if (!writing_ && reading_ && seek_mark_ && gptr() == seek_mark_) {
        // A seek inside the read data came last: it ends reading like any other seek.
        const int64_t here = current_position();
        if (!end_transfer() || here < 0 || file_->seek(here, 0) != here)
            return traits::eof();
        file_pos_ = caches_position() ? here : -1;
    }
    if (!writing_) {
        if (!is_open() || !(file_->mode() & file_write) || reading_ || error_ || !allocate())
            return traits::eof();
        writing_ = true;
        setp(buffer_, buffer_ + size_ - 1);
    }
    if (error_)
        return traits::eof();
    if (!traits::eq_int_type(c, traits::eof())) {
        // The put area leaves one character of the buffer free for this.
        *pptr() = traits::to_char_type(c);
        pbump(1);
    }
    if (!flush_output())
        return traits::eof();
    return traits::not_eof(c);
}

// error_ outlives this call. Both areas are dropped, so a caller that needs the logical position
// has to take it beforehand.
bool BasicFileBuf::end_transfer()
{
    bool ok = true;
    if (writing_)
        ok = flush_output();
    writing_ = false;
    reading_ = false;
    putback_active_ = false;
    setp(nullptr, nullptr);
    setg(nullptr, nullptr, nullptr);
    seek_mark_ = nullptr;
    put_end_ = nullptr;
    file_size_ = -1;
    return ok;
}

BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    if (!is_open())
        return pos_type(off_type(-1));
    const bool binary = (file_->mode() & file_binary) != 0;
    if (dir == std::ios_base::cur) {
        if (off == 0)
            return pos_type(current_position()); // a query leaves the buffer as it is
        if (!binary)
            return pos_type(off_type(-1));
    }
    int64_t target = -1;
    if (dir == std::ios_base::beg)
        target = off;
    else if (dir == std::ios_base::cur) {
        // The file's own position differs from the logical one while data is buffered, so a
        // relative seek is turned into an absolute target.
        const int64_t here = current_position();
        if (here < 0)
            return pos_type(off_type(-1));
        target = here + off;
    }

    // A target inside the pending output moves only the put position; the data stays buffered.
    if (writing_ && !error_ && binary && target >= 0 && caches_position() && pbase()) {
        // The file still stands where the pending bytes will go, so begin matches pbase(). The
        // target may equal the end of the data. put_end_ remembers that end for flush_output, and
        // setp puts pptr() back at the base, from which pbump then counts.
        const int64_t begin = file_position();
        char* end = put_end_ && put_end_ > pptr() ? put_end_ : pptr();
        if (begin >= 0 && target >= begin && target <= begin + (end - pbase())) {
            put_end_ = end;
            char* base = pbase();
            setp(base, epptr());
            pbump(static_cast<int>(target - begin));
            return pos_type(target);
        }
    }

    // A target inside the data already read moves only the read position.
    if (reading_ && !putback_active_ && binary && target >= 0 && gptr() && caches_position()) {
        // The cached position belongs to egptr(). If the buffer holds bytes 4096 to 8192, a target
        // of 5000 sets gptr() 904 bytes after eback() without touching the file.
        const int64_t end = file_position();
        const int64_t begin = end - (egptr() - eback());
        if (target >= begin && target <= end) {
            setg(eback(), eback() + (target - begin), egptr());
            seek_mark_ = gptr();
            return pos_type(target);
        }
    }

    // Pending output must reach the file at its old position before the real seek moves it.
    if (!end_transfer())
        return pos_type(off_type(-1));
    int64_t r;
    if (dir == std::ios_base::end)
        r = file_->seek(off, 2);
    else
        r = target < 0 ? -1 : file_->seek(target, 0);
    file_pos_ = caches_position() ? r : -1;
    return pos_type(off_type(r));
}

BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

std::streamsize BasicFileBuf::showmanyc()
{
    if (!is_open() || !(file_->mode() & file_read))
        return -1;
    if (putback_active_)
        return egptr() - gptr();
    const int64_t pos = file_position();
    const int64_t size = file_->size();
    return pos >= 0 && size > pos ? size - pos : 0;
}

int64_t BasicFileBuf::remaining()
{
    if (!is_open() || !(file_->mode() & file_read) || writing_)
        return -1;
    // The size is asked once per stretch of reading and again on each call when idle; end_transfer
    // and close drop the kept value.
    if (file_size_ < 0 || !reading_)
        file_size_ = file_->size();
    const int64_t pos = current_position();
    if (pos < 0)
        return -1;
    return file_size_ > pos ? file_size_ - pos : 0;
}

int BasicFileBuf::sync()
{
    if (writing_ && !flush_output())
        return -1;
    return 0;
}

BasicFileBuf* BasicFileBuf::close()
{
    // A failed flush does not stop the cleanup or the closing of the file, and ok never returns to
    // true, so the failure is still reported.
    bool ok = true;
    if (writing_)
        ok = flush_output();
    writing_ = reading_ = error_ = putback_active_ = false;
    setp(nullptr, nullptr);
    setg(nullptr, nullptr, nullptr);
    put_end_ = nullptr;
    file_pos_ = -1;
    file_size_ = -1;
    if (!file_ || !file_->is_open() || !file_->close())
        ok = false;
    return ok ? this : nullptr;
}

} // namespace tovak::io
