/*
 * Reads one element count from a stream and refuses it before a caller sizes or loops over
 * anything with it.
 */
#include "animation/StoredCount.h"

#include "tovak/Exception.h"

#include <string>

namespace tovak::popcap::a3d {

int32_t read_stored_count(io::IStream& in, const char* what, int64_t element_bytes, bool escape, const char* damaged)
{
    int32_t count = 0;
    in.read_i32_le(count);
    if (!in.good())
        return 0;
    // The word after the escape gets the same checks, so a second -2 is refused as negative.
    if (escape && count == -2) {
        in.read_i32_le(count);
        if (!in.good())
            return 0;
    }
    if (count < 0)
        TOVAK_RAISE("read_count",
                    tovak::Exception(std::string(damaged) + ": " + what + " count " + std::to_string(count)));
    const int64_t left = in.remaining();
    // The product is taken in 64 bits so a large count cannot overflow. A negative left skips the
    // check.
    if (left >= 0 && static_cast<int64_t>(count) * element_bytes > left)
        TOVAK_RAISE("read_count",
                    tovak::Exception(std::string(damaged) + ": " + what + " count " + std::to_string(count) +
                                     " exceeds the " + std::to_string(left) + " bytes left"));
    return count;
}

} // namespace tovak::popcap::a3d
