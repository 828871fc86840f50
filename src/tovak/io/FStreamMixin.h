#pragma once
// The part of a file object stream that owns its file buffer.
#include "tovak/io/FileBuf.h"

namespace tovak::io {

class FStreamMixin {
public:
    FileBuf& file_buffer() { return file_buffer_; }
    const FileBuf& file_buffer() const { return file_buffer_; }
    bool is_open() const { return file_buffer_.is_open(); }

protected:
    FileBuf file_buffer_;
};

} // namespace tovak::io
