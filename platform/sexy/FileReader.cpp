/*
 * Passes each read to the installed function or, when that is empty, to the disk.
 */
#include "sexy/FileReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>

namespace Sexy {

namespace {

std::mutex gReaderMutex;

FileReader& installed()
{
    static FileReader reader;
    return reader;
}

} // namespace

FileReader SetFileReader(FileReader reader)
{
    std::lock_guard<std::mutex> lock(gReaderMutex);
    FileReader previous = std::move(installed());
    installed() = std::move(reader);
    return previous;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FileReader reader;
    {
        // The reader is copied under the lock and called after its release, so it may itself call
        // ReadFile or SetFileReader without a deadlock.
        std::lock_guard<std::mutex> lock(gReaderMutex);
        reader = installed();
    }
    return reader ? reader(path, bytes) : ReadDiskFile(path, bytes);
}

bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f)
        return false;
    struct stat st {};
    // A directory can be opened for reading on some systems, so anything but a regular file is
    // refused.
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
    if (ok) {
        try {
            bytes.resize(static_cast<size_t>(st.st_size));
            // An empty file is a success; a short read is a failure and leaves bytes empty.
            ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::fclose(f);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace Sexy
