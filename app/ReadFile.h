#pragma once
// The whole of a file read through the core library, appended to a string or a byte vector.
#include "tovak/File.h"

#include <string>

namespace tovak::popcap {

// False when the file cannot be opened; out is left as it was then.
template <class Bytes>
bool read_whole_file(const std::string& path, Bytes& out)
{
    File file;
    if (!file.open(path, file_read))
        return false;
    char buffer[65536];
    for (;;) {
        const uint32_t n = file.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    file.close();
    return true;
}

} // namespace tovak::popcap
