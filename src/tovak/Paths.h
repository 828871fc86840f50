#pragma once
// Path helpers, folder iteration and whole-tree operations.
#include "tovak/PathBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tovak {

PathBuffer module_path();       // the executable's full path; empty when unknown
PathBuffer executable_folder(); // its folder, no trailing separator
std::string executable_stem();  // its file name without folder and extension
PathBuffer current_folder();
PathBuffer temp_folder();
PathBuffer short_path(const std::string& path);
// folder, "/" unless the folder is empty or ends in a separator, name, extension
std::string join_path(std::string_view folder, std::string_view name, std::string_view extension = {});

struct PathParts {
    std::string_view folder; // up to the last separator, without it
    std::string_view stem;
    std::string_view extension; // from the last "." of the name, dot included
};
PathParts split_path(std::string_view path);
// The position just after the last character of the range that is in the set; the start when none is.
const char* find_last_of(const char* begin, const char* end, const char* set);
std::string normalize_path(const std::string& path);

struct DirectoryEntry {
    enum : uint32_t { attr_archive = 1, attr_hidden = 2, attr_read_only = 4, attr_folder = 8, attr_system = 16 };
    uint32_t attributes = 0;
    std::string folder; // the pattern's folder part
    std::string name;
    int64_t size = 0;
    std::string full_path() const { return join_path(folder, name); }
    bool is_folder() const { return (attributes & attr_folder) != 0; }
};

// Entries of a folder that match a pattern such as "data/*.*"; kinds: bit 1 folders, bit 2 files.
class DirectoryIterator {
public:
    enum : uint32_t { folders = 1, files = 2, all = 3 };
    DirectoryIterator(const std::string& pattern, uint32_t kinds = all);
    ~DirectoryIterator();
    bool valid() const { return valid_; } // false when the folder cannot be listed
    bool next(DirectoryEntry& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool valid_ = false;
};

bool remove_tree(const std::string& folder);
bool copy_tree(const std::string& source, const std::string& target, uint32_t overwrite);
bool copy_file(const std::string& source, const std::string& target, uint32_t overwrite);
bool is_out_of_date(const std::string& target, const std::string& source);
int64_t open_file_size(const std::string& path);

} // namespace tovak
