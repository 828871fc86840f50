// Pak archives: the directory, the scrambling, and every entry opened and read whole.
#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Mounts the input as an archive, gathers entry names level by level from the root, then queries,
// opens and reads each gathered name. Gathering finishes before any entry is opened, and the names
// vector is all that passes between the two stages. An input that does not mount ends the run at
// once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("input.pak", data, size);
    paklib::PakInterface iface;
    if (!iface.mount_archive(path))
        return 0;
    // Two levels of folders, at most 64 names.
    std::vector<std::string> names;
    for (size_t level = 0, start = 0; level < 3; ++level) {
        const size_t end = names.size();
        // A copy, because the push_back below can reallocate names while this level's folders are
        // being walked.
        std::vector<std::string> folders = level == 0
                                               ? std::vector<std::string>{""}
                                               : std::vector<std::string>(names.begin() + start, names.begin() + end);
        // The next level lists just what this one adds: with 3 names from the root, level 1 takes
        // names 0 to 2 and level 2 starts at 3.
        start = end;
        for (const std::string& folder : folders) {
            paklib::FindData found;
            paklib::FindHandle h = paklib::pak_find_first_file(folder.empty() ? "*" : folder + "/*", found);
            if (h == paklib::INVALID_HANDLE_VALUE)
                continue;
            do
                names.push_back(folder.empty() ? found.file_name : folder + "/" + found.file_name);
            while (names.size() < 64 && paklib::pak_find_next_file(h, found));
            paklib::pak_find_close(h);
        }
    }
    for (const std::string& name : names) {
        paklib::pak_file_exists(name);
        paklib::pak_folder_exists(name);
        if (paklib::PakFile* f = paklib::pak_fopen(name, "rb")) {
            char chunk[4096];
            while (paklib::pak_fread(chunk, 1, sizeof chunk, f) == sizeof chunk) {
            }
            // From an entry of three bytes or more, pak_fgetc takes one and leaves two for
            // pak_fgetwc.
            paklib::pak_fseek(f, -3, 2);
            paklib::pak_fgetc(f);
            paklib::pak_fgetwc(f);
            paklib::pak_fclose(f);
        }
    }
    return 0;
}
