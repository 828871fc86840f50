#pragma once
// A character stream buffer over a tovak::File, with the file's name and last error. Characters are
// bytes: the buffer never converts. It reads or writes, never both at once; a real seek returns it to
// idle. Relative seeks need a binary file. The default buffer is the smallest multiple of the page
// size that holds 4096 bytes, allocated at the first transfer.
#include "tovak/File.h"
#include "tovak/io/StreamBufEx.h"

#include <memory>
#include <string>

namespace tovak::io {

class BasicFileBuf : public StreamBufEx {
public:
    BasicFileBuf() = default;
    BasicFileBuf(const BasicFileBuf&) = delete;
    BasicFileBuf& operator=(const BasicFileBuf&) = delete;
    ~BasicFileBuf() override; // flushes pending output; the file stays as it is

    static size_t default_buffer_size();

    bool is_open() const { return file_ && file_->is_open(); }
    // Flushes when writing, closes the file and clears every area and flag; null when either failed.
    BasicFileBuf* close();
    // Binds a file (not owned); a null name gives an empty name.
    void attach(AbstractFile* file, const char* name);
    AbstractFile* file() const { return file_; }

    const ErrorInfo* last_error() const override { return file_ ? &file_->error_info() : nullptr; }
    const std::string& name() const override { return name_; }
    int64_t remaining() override;

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    std::streamsize showmanyc() override;
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    std::streambuf* setbuf(char_type* buffer, std::streamsize size) override;
    int sync() override;

private:
    static constexpr size_t putback_size = 8;

    bool allocate();
    bool flush_output();
    void end_putback();
    bool end_transfer(); // flushes and returns to idle; false when the flush failed
    int64_t file_position();
    int64_t current_position();
    bool caches_position() const;

    AbstractFile* file_ = nullptr;
    bool owns_buffer_ = false;
    bool reading_ = false;
    bool writing_ = false;
    bool error_ = false;
    bool putback_active_ = false;
    char* buffer_ = nullptr;
    size_t size_ = 0;
    std::unique_ptr<char[]> owned_;
    char* saved_get_[3] = {};
    char* put_end_ = nullptr;   // the end of the written data when a seek moved back inside the put area
    char* seek_mark_ = nullptr; // the read position an in-buffer seek left, until something is read
    char putback_area_[putback_size] = {};
    std::string name_;
    int64_t file_pos_ = -1;  // the file's position, cached for binary files; -1 unknown
    int64_t file_size_ = -1; // cached while reading
};

} // namespace tovak::io
