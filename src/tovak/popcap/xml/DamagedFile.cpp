/*
 * Logs a parse error and, for a file on disk, writes the bytes the caller passed, not a fresh
 * read, to a side copy.
 */
#include "tovak/popcap/xml/DamagedFile.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

namespace tovak::popcap::xml {

bool keep_damaged_file(const std::string& file, const std::string& bytes, size_t offset, const std::string& description)
{
    if (auto s = logs::error().stream())
        s << "Error loading " << file << " error offset: " << offset << " error description: " << description
          << std::endl;
    if (!file_exists(file))
        return true; // inside a package: nothing writes over it
    const std::string copy = file + ".bad";
    File f;
    bool ok = f.open(copy, file_write | file_create | file_binary);
    if (ok) {
        // Empty content needs no write; a short write counts as failure.
        ok = bytes.empty() || f.write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
        // The calls stand left of ok so that flush and close run even after a failed write, while
        // the earlier failure still decides the result.
        ok = f.flush() && ok;
        ok = f.close() && ok;
    }
    if (auto s = logs::error().stream()) {
        if (ok)
            s << "The damaged file is kept as " << copy << std::endl;
        else
            s << "The damaged file could not be kept as " << copy << std::endl;
    }
    return ok;
}

} // namespace tovak::popcap::xml
