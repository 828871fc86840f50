#pragma once
// The stream form of a name id: ids depend on the order of interning, so streams store the name.
#include <cstdint>

namespace tovak::io {
class OStream;
class IStream;
} // namespace tovak::io

// A 32-bit zero, then the id's name as a stream string.
void write_name_id(tovak::io::OStream& out, uint32_t id);
// Reads and ignores the 32-bit word, reads the name and interns it: the id it has in this run.
void read_name_id(tovak::io::IStream& in, uint32_t& id);
