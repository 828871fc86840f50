#pragma once
// An output object stream over a file. Opening writes the header; callers add the mode bits 18
// (write, create) and use exception mask 13.
#include "tovak/io/FStreamMixin.h"
#include "tovak/io/OStream.h"

#include <string>

namespace tovak::io {

class OFStream : public OStream, public FStreamMixin {
public:
    OFStream(); // opened later
    // The mode bits are added to write and binary.
    OFStream(const std::string& path, uint32_t mode, uint32_t exception_mask);
    ~OFStream() override;

    void open(const std::string& path, uint32_t mode, uint32_t exception_mask);
    // Flushes and closes the file and forgets the stream's tables; a failed final flush or close
    // sets the failed state (raising when the mask says so).
    void close();
};

} // namespace tovak::io
