#pragma once
// The element counts of the animation's stored forms, read once for the animation reader and the
// frame and sound files beside it.
#include "tovak/io/IStream.h"

#include <cstdint>

namespace tovak::popcap::a3d {

// A count of elements of at least element_bytes each; with escape, -2 announces the count in the
// next word. A negative count, or one whose elements cannot fit in the bytes left, raises
// "<damaged>: <what> count …"; a count that cannot be read gives 0.
int32_t read_stored_count(io::IStream& in, const char* what, int64_t element_bytes, bool escape, const char* damaged);

} // namespace tovak::popcap::a3d
