#pragma once
// Files, folders and folder search over POSIX. Paths may use "\" or "/".
#include <cstdint>
#include <memory>
#include <string>

namespace win32 {

// Converts "\" to "/" so that Windows-style paths from data reach the file system.
std::string native_path(const std::string& path);

// --- open files -------------------------------------------------------------------------------
using FileHandle = int;
constexpr FileHandle INVALID_HANDLE = -1;

enum : uint32_t { ACCESS_READ = 1, ACCESS_WRITE = 2 };
enum class Creation { open_existing, open_always, create_always };

// Opens a file; INVALID_HANDLE on failure with last_error() set. Folders are refused.
FileHandle file_open(const std::string& path, uint32_t access, Creation creation);
bool file_close(FileHandle h);
int64_t file_read(FileHandle h, void* buf, uint32_t count);        // bytes read, -1 on failure
int64_t file_write(FileHandle h, const void* buf, uint32_t count); // bytes written, -1 on failure
int64_t file_seek(FileHandle h, int64_t offset, int origin);       // origin 0 begin, 1 current, 2 end; -1 on failure
int64_t file_size(FileHandle h);                                   // -1 on failure
bool file_truncate(FileHandle h);                                  // empties the file at its start
bool file_flush(FileHandle h);

// --- paths -------------------------------------------------------------------------------------
struct FileAttributes {
    bool folder = false;
    bool read_only = false;
    bool hidden = false; // the name starts with "."
    int64_t size = 0;
    int64_t write_time_ns = 0;
};

bool get_attributes(const std::string& path, FileAttributes& out);
bool set_read_only(const std::string& path, bool read_only);
bool create_folder(const std::string& path); // one level; false when it exists or cannot be made
bool remove_folder(const std::string& path); // an empty folder
bool delete_file(const std::string& path);
bool move_file(const std::string& from, const std::string& to);    // fails when the target exists
bool replace_file(const std::string& from, const std::string& to); // renames over an existing target
bool copy_file(const std::string& from, const std::string& to, bool fail_if_exists);
// A second name for an existing file (CreateHardLink): no bytes are copied, and a file renamed over
// one name later leaves the other as it was. Fails when the name exists or the file system has no
// hard links.
bool create_hard_link(const std::string& existing, const std::string& name);

// --- folder search -----------------------------------------------------------------------------
// Windows wildcard match ("*", "?"; "*.*" matches every name), case-insensitive.
bool wildcard_match(const std::string& pattern, const std::string& name);

struct FindData {
    std::string name;
    FileAttributes attributes;
};

// Lists the entries of a folder that match a pattern such as "folder/*.*". "." and ".." are
// listed, as Windows lists them.
class FolderSearch {
public:
    FolderSearch();
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    bool open(const std::string& pattern); // false when the folder cannot be listed
    bool next(FindData& out);              // false at the end
    void close();

    // Folders opened for listing so far by every search of the process (a measure of who lists
    // folders how often).
    static uint64_t folders_opened();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace win32
