#pragma once
// Writes .pak archives, plain or scrambled, from a folder tree or from entries in memory, and
// lists an archive's entries. An archive is written to "<target>.tmp" and renamed over the target
// only when complete, so a failed run never damages an existing archive.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pakwriter {

struct PakSource {
    std::string name;                // stored name: "\" between folders, at most 255 bytes
    std::string path;                // the file to read, when `data` is empty
    std::optional<std::string> data; // the entry's bytes, when given in memory
    uint64_t file_time = 0;          // FILETIME
};

struct PakListing {
    std::string name;
    int32_t size = 0;
    uint64_t file_time = 0;
};

// False with a message in `error` (a name too long, a file that cannot be read or changed size,
// an archive over 2 GiB, a target that cannot be written).
bool write_archive(const std::string& target, const std::vector<PakSource>& entries, bool scrambled,
                   std::string& error);

// Every file below the folder, in name order, named by its relative path.
bool collect_folder(const std::string& folder, std::vector<PakSource>& out, std::string& error);

bool pack_folder(const std::string& folder, const std::string& target, bool scrambled, std::string& error);

bool list_archive(const std::string& path, bool& scrambled, std::vector<PakListing>& out, std::string& error);

} // namespace pakwriter
