#pragma once
// A set of texts in an object stream: a 32-bit count, then each text as a stream string in order.
#include <set>
#include <string>

namespace tovak::io {

class IStream;
class OStream;

void write_string_set(OStream& out, const std::set<std::string>& texts);
// The set is cleared first; a count beyond the bytes left fails the stream before anything is read.
void read_string_set(IStream& in, std::set<std::string>& texts);

} // namespace tovak::io
