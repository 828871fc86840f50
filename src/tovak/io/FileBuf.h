#pragma once
// A file buffer that owns its file.
#include "tovak/File.h"
#include "tovak/io/BasicFileBuf.h"

#include <string>

namespace tovak::io {

class FileBuf : public BasicFileBuf {
public:
    FileBuf();
    // Over an already open operating-system handle (not owned), with the file mode bits it has.
    FileBuf(int handle, uint32_t mode);
    ~FileBuf() override; // flushes and closes

    // Opens the file with the mode bits; null on failure (last_error tells why).
    FileBuf* open(const std::string& path, uint32_t mode);

private:
    File own_;
};

} // namespace tovak::io
