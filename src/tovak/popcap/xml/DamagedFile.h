#pragma once
// What the readers do with a file that does not parse to its end: they refuse it whole, since its
// readable part saved again would write over the rest.
#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace tovak::popcap::xml {

// Whether a parse took the whole file: pugixml's status "no error" alone says so. A file cut
// anywhere, also where what is left holds no element at all (an empty file, a declaration), was
// not read whole.
inline bool read_whole(const pugi::xml_parse_result& result) { return result.status == pugi::status_ok; }

// Writes "Error loading <file> error offset: <offset> error description: <description>" to the
// error log and, when the file lies on disk, keeps its bytes as "<file>.bad" (replacing an older
// copy), saying so in the log. False when the copy could not be written.
bool keep_damaged_file(const std::string& file, const std::string& bytes, size_t offset,
                       const std::string& description);

} // namespace tovak::popcap::xml
