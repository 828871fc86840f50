#pragma once
// Reads the header and directory of a .pak archive held in memory, checking every record and every
// entry's data against the archive's size, so that entries never reach outside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace paklib {

struct PakDirectoryEntry {
    std::string name;  // as stored (unscrambled), "\" between folders
    int32_t start = 0; // offset of the data from the beginning of the archive
    int32_t size = 0;
    uint64_t file_time = 0; // FILETIME
};

struct PakDirectory {
    bool scrambled = false;
    size_t directory_end = 0;               // offset of the first entry's data
    std::vector<PakDirectoryEntry> entries; // in directory order
};

// False with a reason in `error` for a wrong magic, an unknown version, a record cut short, a
// negative size or data that runs past the end. A directory that ends with the file is accepted.
bool read_pak_directory(const uint8_t* data, size_t size, PakDirectory& out, std::string& error);

} // namespace paklib
