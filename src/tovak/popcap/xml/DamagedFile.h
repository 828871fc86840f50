#pragma once
// What a reader does with a file that does not parse to its end, whose readable part a later save
// would write over the rest.
#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace tovak::popcap::xml {

// Writes "Error loading <file> error offset: <offset> error description: <description>" to the
// error log and, when the file lies on disk, keeps its bytes as "<file>.bad" (replacing an older
// copy), saying so in the log. False when the copy could not be written.
bool keep_damaged_file(const std::string& file, const std::string& bytes, size_t offset,
                       const std::string& description);

// After a failed parse: removes what the reader began but could not finish, which would otherwise
// stand in the document as if read: an attribute whose name or value is cut short (it would have
// a made-up value), and an empty element whose start tag is cut short (its name may be too).
void drop_unfinished(pugi::xml_document& doc, const pugi::xml_parse_result& result);

} // namespace tovak::popcap::xml
