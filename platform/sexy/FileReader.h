#pragma once
// Where the framework reads its files (images, font descriptions) from. The default reads the
// disk and accepts "\" as a folder separator; the layer above installs its archive file system
// here, so that everything the framework loads also comes out of the packages.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Sexy {

// Reads the whole file into bytes; false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)>;

// Installs the reader (an empty one restores the default) and returns the previous one.
FileReader SetFileReader(FileReader reader);
// Reads through the installed reader.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);
// The default: the file on disk, "\" read as "/".
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace Sexy
