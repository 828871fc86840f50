#pragma once
// Private to the XML layers: how they reach the files they read.
#include <string>

namespace tovak::popcap::xml {

// Reads the whole file into `bytes` from the mounted packages or, failing them, the disk; false when
// it does not exist or cannot be read.
bool read_package_file(const std::string& path, std::string& bytes);

} // namespace tovak::popcap::xml
