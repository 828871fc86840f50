/*
 * Holds the two log channels of the resource sources and the checks made on stream data before it
 * is used: a version against the highest supported one, a count against the bytes left.
 */
#include "resources/resources_local.h"

#include "tovak/Exception.h"

namespace tovak::resources::detail {

const LogChannel& grm_log()
{
    static const LogChannel channel("grm", 4, 0);
    return channel;
}

const LogChannel& resources_log()
{
    static const LogChannel channel("resources", 4, 0);
    return channel;
}

uint32_t read_version(io::IStream& in, const char* block_name, uint32_t highest)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    if (!in.good())
        return 0;
    // A stored version 0 passes, so only the stream's state tells it from a failed read.
    if (version > highest)
        throw io::IOVersionException("Attempt to load a newer version (" + std::to_string(version) + ") of io-block " +
                                     block_name +
                                     ". The maximum supported loadable version: " + std::to_string(highest));
    return version;
}

bool count_fits(io::IStream& in, uint32_t count, uint32_t min_bytes)
{
    const int64_t left = in.remaining();
    // The 64-bit product cannot wrap: 0x40000000 entries of 4 bytes would come to 0 in 32 bits. A
    // negative remainder skips the check.
    if (left < 0 || uint64_t(count) * min_bytes <= static_cast<uint64_t>(left))
        return true;
    in.setstate(io::Stream::end | io::Stream::fail);
    return false;
}

} // namespace tovak::resources::detail
