/*
 * Feeds an object input stream from the disk or from a demo's stored bytes, behind one stream
 * buffer. Opening takes the mode from the current store, and that mode steers reads, peeks and
 * seeks until the next opening. File data passes through a 64 KB window, while position_ alone
 * says where the next read starts, so the C file's own offset is set again before a disk read.
 * While recording, complete reads are also appended to the store's entry, which playback serves in
 * place of the file.
 */
#include "tovak/DemoIFStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tovak::popcap {

namespace {
std::atomic<DemoFileStore*> g_store{nullptr};
constexpr size_t window_bytes = 64 * 1024;
} // namespace

std::vector<uint8_t>& DemoFileStore::next_recorded_file()
{
    // operator[] starts a new counter at 0, so the first two openings take "any_file0" and
    // "any_file1". Map insertions leave references valid, so an open stream can keep its entry
    // while others are added.
    int32_t& counter = counters["any_file"];
    return files["any_file" + std::to_string(counter++)];
}

void set_demo_file_store(DemoFileStore* store) { g_store.store(store); }
DemoFileStore* demo_file_store() { return g_store.load(); }

DemoIFStreamBuf::~DemoIFStreamBuf() { close(); }

bool DemoIFStreamBuf::open(const std::string& path)
{
    close();
    DemoFileStore* store = demo_file_store();
    mode_ = store ? store->mode : DemoMode::plain;
    if (mode_ != DemoMode::playback)
        file_ = std::fopen(path.c_str(), "rb");
    if (file_) {
        std::setvbuf(file_, nullptr, _IONBF, 0); // the window is the buffer
        if (std::fseek(file_, 0, SEEK_END) == 0)
            file_size_ = std::ftell(file_);
    }
    if (mode_ == DemoMode::plain)
        return is_open();
    // A recording keeps a file that could not be opened as an empty entry, so the counts stay aligned.
    recorded_ = &store->next_recorded_file();
    // Reads append to the entry, so bytes left under this key must go first.
    if (mode_ == DemoMode::recording)
        recorded_->clear();
    position_ = 0;
    return is_open();
}

bool DemoIFStreamBuf::is_open() const { return mode_ == DemoMode::playback ? recorded_ != nullptr : file_ != nullptr; }

void DemoIFStreamBuf::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    recorded_ = nullptr;
    position_ = 0;
    file_size_ = -1;
    window_.clear();
    window_start_ = 0;
}

bool DemoIFStreamBuf::fill_window(size_t count) // count <= window_bytes
{
    const uint64_t window_end = window_start_ + window_.size();
    // The position is checked against the window first, or the unsigned subtraction would wrap.
    // With a window over 0 to 65536 and the position at 65530, 6 bytes can be taken; asking for 10
    // reads a new window starting at 65530.
    if (position_ >= window_start_ && position_ <= window_end && count <= window_end - position_)
        return true;
    window_.clear();
    window_start_ = position_;
    if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0)
        return false;
    window_.resize(window_bytes);
    window_.resize(std::fread(window_.data(), 1, window_.size(), file_));
    return count <= window_.size();
}

std::streamsize DemoIFStreamBuf::xsgetn(char* out, std::streamsize n)
{
    if (n <= 0)
        return 0;
    const size_t count = static_cast<size_t>(n);
    if (mode_ == DemoMode::playback) {
        if (!recorded_)
            return 0;
        // Playback hands out what is left: 5 bytes asked for with 2 remaining gives 2, where the
        // file path below gives all or nothing.
        const uint64_t left = position_ < recorded_->size() ? recorded_->size() - position_ : 0;
        const size_t got = static_cast<size_t>(std::min<uint64_t>(count, left));
        if (got)
            std::memcpy(out, recorded_->data() + position_, got);
        position_ += got;
        return static_cast<std::streamsize>(got);
    }
    if (!file_)
        return 0;
    // As one item: a short read delivers nothing and leaves the file at its end.
    if (count > window_bytes) {
        // Larger than a window: straight into the caller's memory.
        window_.clear();
        // With an item size of count, fread answers 1 only when all the bytes arrived. The
        // position is then taken from the file, so it follows a short read too.
        const bool whole =
            std::fseek(file_, static_cast<long>(position_), SEEK_SET) == 0 && std::fread(out, count, 1, file_) == 1;
        const long at = std::ftell(file_);
        if (at >= 0)
            position_ = static_cast<uint64_t>(at);
        if (!whole)
            return 0;
    } else if (fill_window(count)) {
        std::memcpy(out, window_.data() + (position_ - window_start_), count);
        position_ += count;
    } else {
        position_ = window_start_ + window_.size();
        return 0;
    }
    if (mode_ == DemoMode::recording && recorded_)
        recorded_->insert(recorded_->end(), out, out + count);
    return n;
}

DemoIFStreamBuf::int_type DemoIFStreamBuf::underflow()
{
    // No buffer of its own: a peek reads one byte and steps back.
    if (mode_ == DemoMode::playback) {
        if (!recorded_ || position_ >= recorded_->size())
            return traits_type::eof();
        // Going through char and to_int_type keeps a byte of 0xFF distinct from end of file.
        return traits_type::to_int_type(static_cast<char>((*recorded_)[position_]));
    }
    if (!file_ || mode_ == DemoMode::recording || !fill_window(1))
        return traits_type::eof();
    return traits_type::to_int_type(static_cast<char>(window_[position_ - window_start_]));
}

DemoIFStreamBuf::int_type DemoIFStreamBuf::uflow()
{
    // Taking the byte through xsgetn advances the position and records it like a larger read.
    char c = 0;
    return xsgetn(&c, 1) == 1 ? traits_type::to_int_type(c) : traits_type::eof();
}

std::streamsize DemoIFStreamBuf::showmanyc()
{
    if (mode_ == DemoMode::playback)
        return recorded_ && position_ < recorded_->size() ? static_cast<std::streamsize>(recorded_->size() - position_)
                                                          : -1;
    return 0;
}

DemoIFStreamBuf::pos_type DemoIFStreamBuf::seekoff(off_type offset, std::ios_base::seekdir origin,
                                                   std::ios_base::openmode)
{
    // The file's size, or the recorded bytes' in playback.
    const int64_t size = file_                                      ? file_size_
                         : mode_ == DemoMode::playback && recorded_ ? static_cast<int64_t>(recorded_->size())
                                                                    : -1;
    // A file of unknown size can still seek from the start or the current position. A target past
    // the end is accepted, and only a negative one is refused: from position 100, -40 gives 60 and
    // -101 fails.
    if (size >= 0 || (file_ && origin != std::ios_base::end)) {
        const int64_t base = origin == std::ios_base::beg   ? 0
                             : origin == std::ios_base::cur ? static_cast<int64_t>(position_)
                                                            : size;
        const int64_t target = base + static_cast<int64_t>(offset);
        if (target < 0)
            return pos_type(off_type(-1));
        position_ = static_cast<uint64_t>(target);
        return pos_type(static_cast<off_type>(position_));
    }
    return pos_type(off_type(-1));
}

DemoIFStreamBuf::pos_type DemoIFStreamBuf::seekpos(pos_type pos, std::ios_base::openmode mode)
{
    return seekoff(off_type(pos), std::ios_base::beg, mode);
}

DemoIFStream::DemoIFStream(const std::string& path)
{
    // Members are constructed after the base class, so the buffer can only be handed over here in
    // the body.
    init(&buffer_, nullptr);
    open(path);
}

DemoIFStream::~DemoIFStream() { buffer_.close(); }

void DemoIFStream::open(const std::string& path)
{
    set_exception_mask(0);
    if (buffer_.open(path))
        read_header();
}

} // namespace tovak::popcap
