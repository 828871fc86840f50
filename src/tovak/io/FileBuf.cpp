/*
 * Ties a buffer to a file it owns, attaching it again after each successful open.
 */
#include "tovak/io/FileBuf.h"

namespace tovak::io {

FileBuf::FileBuf() { attach(&own_, nullptr); }

FileBuf::FileBuf(int handle, uint32_t mode)
{
    own_.attach(handle, mode);
    attach(&own_, nullptr);
}

// Closing must happen here: own_ is destroyed before the base destructor runs, and close() leaves
// that destructor nothing to flush.
FileBuf::~FileBuf()
{
    if (is_open())
        close();
}

FileBuf* FileBuf::open(const std::string& path, uint32_t mode)
{
    if (!own_.open(path, mode))
        return nullptr;
    attach(&own_, nullptr); // fresh position caches
    return this;
}

} // namespace tovak::io
