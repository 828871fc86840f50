#pragma once
// Reading the saved forms of the game objects beside the inventory: a count (-2 announces the real
// one in the next word) checked against the bytes left, and a stream that ended too soon, each
// raising io::Failure with the block's name.
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstdint>
#include <string>

namespace tovak::popcap_game::kr_engine::saved_forms {

inline void check(io::IStream& in, const char* block, const char* what)
{
    if (!in.good())
        TOVAK_RAISE(block, io::Failure(std::string(what) + ": the stream ends"));
}

inline uint32_t read_count(io::IStream& in, int64_t min_bytes, const char* block, const char* what)
{
    int32_t count = 0;
    in.read_i32_le(count);
    if (in.good() && count == -2)
        in.read_i32_le(count);
    check(in, block, what);
    const int64_t left = in.remaining();
    if (count < 0 || (left >= 0 && int64_t(count) * min_bytes > left))
        TOVAK_RAISE(block, io::Failure(std::string(what) + ": count " + std::to_string(count) + " for " +
                                       std::to_string(left) + " bytes left"));
    return uint32_t(count);
}

inline std::string read_text(io::IStream& in, const char* block, const char* what)
{
    std::string text;
    in.read_string(text);
    check(in, block, what);
    return text;
}

} // namespace tovak::popcap_game::kr_engine::saved_forms
