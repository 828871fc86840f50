#pragma once
// What a reader does with a file that does not parse to its end, whose readable part a later save
// would write over the rest.
#include <cstddef>
#include <string>

namespace tovak::popcap::xml {

// Writes "Error loading <file> error offset: <offset> error description: <description>" to the
// error log and, when the file lies on disk, keeps its bytes as "<file>.bad" (replacing an older
// copy), saying so in the log. False when the copy could not be written.
bool keep_damaged_file(const std::string& file, const std::string& bytes, size_t offset,
                       const std::string& description);

} // namespace tovak::popcap::xml
