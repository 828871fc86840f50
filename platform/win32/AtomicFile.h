#pragma once
// Files that must survive a crash are written through a temporary file beside them, flushed to
// the disk and renamed into place, so an interrupted or failed write leaves the previous file.
#include <functional>
#include <string>
#include <string_view>

namespace win32 {

struct AtomicWriteOptions {
    std::string temp_suffix = ".tmp"; // the temporary file is path + temp_suffix
    // Moves the old file to path + previous_suffix before the new one goes in, puts it back when
    // that fails and removes it once the new file is in place.
    bool keep_previous = false;
    std::string previous_suffix = ".prev";
    bool sync = true; // the temporary file reaches the disk before the rename
    // False: the file is created new, and the write fails when a file of that name exists by the
    // time it goes in (the existing file is kept as it is).
    bool replace = true;
};

// `write` fills the file at the temporary path it is given and says whether that worked. False
// (temporary file removed, old file in place) when it fails or throws (the exception passes on),
// or when the file cannot be synced or renamed.
bool write_file_atomically(const std::string& path, const std::function<bool(const std::string& temp_path)>& write,
                           const AtomicWriteOptions& options = {});
bool write_file_atomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options = {});

} // namespace win32
