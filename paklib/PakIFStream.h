#pragma once
// An input object stream over a file read through the pak API (an archive entry or a disk file).
// Construction opens the file and reads the stream header; with exception mask 13 a missing file
// or a damaged header raises tovak::io::Failure.
#include "paklib/PakIFStreamBuf.h"

#include "tovak/io/IStream.h"

#include <string>

namespace tovak::popcap {

class PakIFStream : public tovak::io::IStream {
public:
    explicit PakIFStream(const std::string& name, uint32_t exception_mask = tovak::io::Stream::usual_mask);
    ~PakIFStream() override; // closes an open file

    bool is_open() const { return buffer_.is_open(); }
    void close();

private:
    PakIFStreamBuf buffer_;
};

} // namespace tovak::popcap
