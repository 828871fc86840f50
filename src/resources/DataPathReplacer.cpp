/*
 * Swaps a path's first folder for the replacement; the separator stays with the tail, so the
 * replacement brings none of its own.
 */
#include "resources/DataPathReplacer.h"

namespace tovak::popcap {

std::string DataPathReplacer::localize(const std::string& path) const
{
    size_t at = path.find('/');
    if (at == std::string::npos)
        at = path.find('\\');
    if (at == std::string::npos || at == 0)
        return path;
    return replacement_ + path.substr(at);
}

} // namespace tovak::popcap
