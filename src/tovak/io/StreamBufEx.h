#pragma once
// A stream buffer that can tell its name and the last error of what lies below it.
#include "tovak/ErrorInfo.h"

#include <cstdint>
#include <streambuf>
#include <string>

namespace tovak::io {

class StreamBufEx : public std::streambuf {
public:
    virtual const ErrorInfo* last_error() const = 0; // null when nothing failed
    virtual const std::string& name() const = 0;
    // At most how many bytes a reader can still get; -1 when the buffer cannot tell.
    virtual int64_t remaining() { return -1; }
};

} // namespace tovak::io
