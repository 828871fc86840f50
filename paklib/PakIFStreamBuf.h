#pragma once
// A read-only stream buffer over a file opened through the pak API. It keeps no buffer of its
// own: a bulk get is one read of one element of n bytes (so it yields n or 0 bytes), and seeks go
// straight to the file.
#include "paklib/PakInterfaceBase.h"

#include "tovak/io/StreamBufEx.h"

#include <string>

namespace tovak::popcap {

class PakIFStreamBuf : public tovak::io::StreamBufEx {
public:
    PakIFStreamBuf() = default;
    ~PakIFStreamBuf() override; // closes an open file
    PakIFStreamBuf(const PakIFStreamBuf&) = delete;
    PakIFStreamBuf& operator=(const PakIFStreamBuf&) = delete;

    bool open(const std::string& name); // "rb" through pak_fopen
    void close();
    bool is_open() const { return file_ != nullptr; }

    const tovak::ErrorInfo* last_error() const override { return nullptr; }
    const std::string& name() const override { return name_; }
    int64_t remaining() override;

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    paklib::PakFile* file_ = nullptr;
    std::string name_;
};

} // namespace tovak::popcap
