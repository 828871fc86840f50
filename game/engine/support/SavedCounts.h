#pragma once
// The entry counts of the scene's saved blocks: -2 announces the count in the next word, and a count
// the bytes left cannot hold (entries of at least min_bytes each) raises io::Failure naming where.
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstdint>
#include <string>

namespace tovak::popcap_game::kr_engine {

inline uint32_t read_saved_count(io::IStream& in, int64_t min_bytes, const char* where, const char* block)
{
    int32_t count = 0;
    in.read_i32_le(count);
    if (count == -2)
        in.read_i32_le(count);
    if (!in.good())
        return 0;
    const int64_t left = in.remaining();
    if (count < 0 || (left >= 0 && int64_t(count) * min_bytes > left))
        TOVAK_RAISE(where, io::Failure(std::string(block) + ": count " + std::to_string(count) + " for " +
                                       std::to_string(left) + " bytes left"));
    return uint32_t(count);
}

} // namespace tovak::popcap_game::kr_engine
