#pragma once
// Internals of paklib shared by its sources; nothing outside this folder includes it.
#include "paklib/PakInterface.h"

#include "tovak/File.h"
#include "win32/FileSystem.h"

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace paklib {

// A file on disk with the C run-time's stream behaviour: one pushed-back character, an end flag set
// by a read that came up short, and text mode (carriage returns before line feeds dropped) unless
// the mode has "b".
class DiskFile {
public:
    // Modes "r", "w", "a", "r+", "w+", each with "b" or "t"; null when the file cannot be opened.
    static std::unique_ptr<DiskFile> open(const std::string& name, const std::string& mode);

    size_t read(void* buffer, size_t element_size, size_t count);
    size_t write(const void* data, size_t element_size, size_t count);
    int get_char();
    uint16_t get_wide_char();
    char* get_line(char* buffer, int size);
    int unget_char(int ch);
    int seek(int32_t offset, int origin);
    int32_t tell();
    int at_end() const { return eof_ ? 1 : 0; }
    int error() const { return error_ ? 1 : 0; }

private:
    size_t read_bytes(uint8_t* to, size_t n);

    tovak::File file_;
    int pushback_ = -1;
    bool eof_ = false;
    bool error_ = false;
};

struct PakFile {
    // A copy, so that a later mount replacing the entry leaves an open file as it was.
    std::optional<PakEntry> entry; // empty for a file on disk
    int32_t position = 0;
    std::unique_ptr<DiskFile> disk; // null for a file inside an archive
};

struct PakSearch {
    std::unique_ptr<win32::FolderSearch> os; // set once the disk part of the search has started
    std::string os_pattern;                  // the pattern as given
    std::string last;                        // the entry reported last; empty before the first
    std::string pattern;                     // normalised
    size_t prefix_length = 0;                // position of the first "*"
    std::set<std::string> folders;           // subfolders reported so far
};

// Operations on a file, whether inside an archive or on disk.
size_t file_read(PakFile& f, void* buffer, size_t element_size, size_t count);
int file_get_char(PakFile& f);
uint16_t file_get_wide_char(PakFile& f);
char* file_get_line(PakFile& f, char* buffer, int size);
int file_unget_char(PakFile& f, int ch);
int file_seek(PakFile& f, int32_t offset, int origin);
int32_t file_tell(PakFile& f);
int file_at_end(PakFile& f);

// The disk path a name refers to: the name itself when it exists, else the path whose components
// match the name's case-insensitively (found by listing each folder). With `leaf_may_be_missing`,
// a last component that matches nothing is kept as given (for files about to be created).
std::optional<std::string> resolve_disk_name(const std::string& name, bool leaf_may_be_missing = false);
std::unique_ptr<PakFile> open_disk_file(const std::string& name, const std::string& mode);
bool disk_file_exists(const std::string& name);
bool disk_folder_exists(const std::string& name);

// The disk part of a search: false when nothing (more) matches.
bool os_find_first(PakSearch& search, FindData& data);
bool os_find_next(PakSearch& search, FindData& data);

// The process-wide interface slot: set by the first interface constructed, cleared by its destructor.
std::atomic<PakInterfaceBase*>& pak_interface_slot();

// The loose-file list: true when it is filled and lacks the normalised name.
bool loose_file_list_excludes(const std::string& normalized);

} // namespace paklib
