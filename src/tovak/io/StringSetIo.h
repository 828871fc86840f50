#pragma once
// A set of texts in an object stream: a 32-bit count, then each text as a stream string in order;
// a map of texts to texts: a 32-bit count, then each key and its value as stream strings in key
// order.
#include <map>
#include <set>
#include <string>

namespace tovak::io {

class IStream;
class OStream;

void write_string_set(OStream& out, const std::set<std::string>& texts);
// The set is cleared first; a count beyond the bytes left fails the stream before anything is read.
void read_string_set(IStream& in, std::set<std::string>& texts);

void write_string_map(OStream& out, const std::map<std::string, std::string>& texts);
// The map is cleared first and the pairs are inserted one by one until the stream fails; a count
// below 0 or beyond the bytes left fails the stream before anything is read.
void read_string_map(IStream& in, std::map<std::string, std::string>& texts);

} // namespace tovak::io
