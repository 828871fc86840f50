#pragma once
// Where the library's own files go: a bare name is tried in the executable's folder, then in a folder
// of the name's stem below the application data, then in the temporary folder, then in ".\".
// A file about to be rewritten keeps its previous copy as stem + ".prev" + extension; a file that
// cannot be opened for writing falls back to stem + "_" + counter + extension.
#include "tovak/File.h"
#include "tovak/PathBuffer.h"
#include "win32/AtomicFile.h"
#include "win32/FileLock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tovak {

bool open_at_first_writable_place(File& file, const std::string& name, uint32_t mode);
bool open_in_folder(File& file, const std::string& folder, const std::string& stem, const std::string& extension,
                    uint32_t mode);
bool open_unique_file(File& file, const std::string& folder, const std::string& stem_, const std::string& extension,
                      uint32_t mode);
std::string backup_name(const std::string& path);  // stem + ".prev" + extension
std::string unique_counter_text(uint32_t counter); // base 36, last 6 digits, not padded

bool create_parent_folders(const std::string& path);
// Makes the folder (its parent must be there): false when it exists already or cannot be made. Of
// two copies of the program claiming one folder this way, exactly one wins.
bool claim_new_folder(const std::string& folder);
// An advisory lock on a file that copies of the program take in turn (win32::FileLock).
using FileLock = win32::FileLock;
bool delete_folder_tree(const std::string& folder);
PathBuffer app_data_folder();
PathBuffer special_folder_path(int folder);
bool file_exists(const char* path);
bool file_exists(const std::string& path);
uint64_t file_size(const std::string& path);
bool delete_file(const std::string& path);
bool rename_file(const std::string& source, const std::string& target);
// Renames over an existing target (how saved data replaces its previous copy in one step).
bool replace_file(const std::string& source, const std::string& target);
// Saved data is written through this: `write` fills a temporary file beside path, which is flushed
// to the disk and renamed into place, so an interrupted or failed write leaves the previous file
// (the facade's win32::write_file_atomically, whose options say the names and the order).
using AtomicWriteOptions = win32::AtomicWriteOptions;
bool write_file_atomically(const std::string& path, const std::function<bool(const std::string& temp_path)>& write,
                           const AtomicWriteOptions& options = {});
bool write_file_atomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options = {});

// A write of saved data that failed (at once, or later on the background writer, for the writes
// made in the background through write_file_atomically above), told where it is seen: the error
// log when it is open, the standard error when it is not, and the notice when one is set (the
// application tells the player). Counted; callable on any thread.
void report_failed_write(const std::string& text);
uint64_t failed_writes();
// Called with the text of each failed write, on the thread that found it. Returns the one it
// replaces.
using FailedWriteNotice = std::function<void(const std::string& text)>;
FailedWriteNotice set_failed_write_notice(FailedWriteNotice notice);

// The read-side counterpart: a file of saved data that is there and cannot be read. Its reader goes
// on without what it holds and leaves it as it is (never writes its defaults over it); it is told
// as a failed write is (the log or the standard error, then the read notice), and counted apart.
void report_failed_read(const std::string& text);
uint64_t failed_reads();
FailedWriteNotice set_failed_read_notice(FailedWriteNotice notice);

} // namespace tovak
