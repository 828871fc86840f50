#pragma once
// Archives for the pak tests, written with the packer's own writer.
#include "pak/PakWriter.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace paktest {

using Entries = std::vector<std::pair<std::string, std::string>>; // stored name, bytes

inline void write_pak(const std::string& path, const Entries& entries, bool scrambled = false)
{
    std::vector<pakwriter::PakSource> sources;
    uint64_t time = 133000000000000000ull;
    for (const auto& [name, bytes] : entries) {
        pakwriter::PakSource s;
        s.name = name;
        s.data = bytes;
        s.file_time = time++;
        sources.push_back(std::move(s));
    }
    std::string error;
    if (!pakwriter::write_archive(path, sources, scrambled, error))
        throw std::runtime_error(error);
}

inline std::string pak_bytes(const Entries& entries, bool scrambled = false)
{
    testsupport::TempDir dir;
    write_pak(dir.file("x.pak"), entries, scrambled);
    return testsupport::read_file(dir.file("x.pak"));
}

// Runs the scope with the working folder set to a folder, restoring it afterwards.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(saved_, ec);
    }

private:
    std::filesystem::path saved_;
};

} // namespace paktest
