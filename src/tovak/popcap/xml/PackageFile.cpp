/*
 * Reads a whole file through the package layer into a string, block by block.
 */
#include "tovak/popcap/xml/xml_local.h"

#include "paklib/PakApi.h"

namespace tovak::popcap::xml {

bool read_package_file(const std::string& path, std::string& bytes)
{
    bytes.clear();
    paklib::PakFile* file = paklib::pak_fopen(path, "rb");
    if (!file)
        return false;
    char block[4096];
    for (;;) {
        const size_t got = paklib::pak_fread(block, 1, sizeof block, file);
        if (got == 0)
            break;
        bytes.append(block, got);
    }
    // A count of zero means either the end or an error, so the error flag is asked for while the
    // file is still open.
    const bool ok = !paklib::pak_ferror(file);
    paklib::pak_fclose(file);
    return ok;
}

} // namespace tovak::popcap::xml
