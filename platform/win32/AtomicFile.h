#pragma once
// Files that must survive a crash are written through a temporary file beside them, flushed to
// the disk and renamed into place, so an interrupted or failed write leaves the previous file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace win32 {

struct AtomicWriteOptions {
    // The temporary file is path + temp_suffix + ".<process id>.<number>" (of a file name too long
    // for that, as much of it as fits a file name's 255 bytes): one of its own for each write, so
    // that two copies of the program (or two threads) writing one file never share it.
    // Such files left by a run that was killed are removed by the next write of the file, while
    // those of a writer that still runs are kept.
    std::string temp_suffix = ".tmp";
    // Moves the old file to its previous copy, previous_copy_path(path, previous_suffix), before the
    // new one goes in, puts it back when that fails and removes it once the new file is in place.
    bool keep_previous = false;
    std::string previous_suffix = ".prev";
    bool sync = true; // the temporary file reaches the disk before the rename
    // False: the file is created new, and the write fails when a file of that name exists by the
    // time it goes in (the existing file is kept as it is).
    bool replace = true;
    // The temporary file is filled on the calling thread; its sync and its rename are left to the
    // background writer (one thread, in the order asked), so the caller never waits for the disk.
    // A later background write of the same file first waits for this one to be in place. Only
    // with replace and sync, without keep_previous (otherwise the write is made at once).
    bool in_background = false;
};

// `write` fills the file at the temporary path it is given and says whether that worked. False
// (temporary file removed, old file in place) when it fails or throws (the exception passes on),
// or when the file cannot be synced or renamed.
bool write_file_atomically(const std::string& path, const std::function<bool(const std::string& temp_path)>& write,
                           const AtomicWriteOptions& options = {});
bool write_file_atomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options = {});

// The previous copy of path that a write keeping it leaves while it runs: path + suffix (of a file
// name too long for that, as much of the name as leaves room for the suffix, cut before a whole
// UTF-8 letter). Readers looking for the previous copy find it by this name.
std::string previous_copy_path(const std::string& path,
                               const std::string& suffix = AtomicWriteOptions().previous_suffix);

// Waits until every background write asked so far is in place or has failed (then its temporary
// file is gone and the previous file stays). Readers of a file written in the background call it
// first; the program's end runs it too. False when a background write failed since the previous
// call: each failure is told to the first caller that waits after it (and every one is reported and
// counted as it happens).
bool finish_background_writes();

// Waits until the background writes of this one file asked so far are in place or have failed, so
// that a reader of the file finds the newest; other files' writes go on meanwhile.
void finish_background_writes_of(const std::string& path);

// Background writes that failed so far: their temporary file could not be synced or renamed.
uint64_t failed_background_writes();

// Told of each background write that fails, on the background writer's thread: the file's path as
// the caller gave it and what went wrong. The default writes a line to the standard error. Returns
// the reporter it replaces.
using WriteFailureReporter = std::function<void(const std::string& path, const std::string& reason)>;
WriteFailureReporter set_write_failure_reporter(WriteFailureReporter reporter);

// Synced writes made so far on the program's main thread (the thread that ran the static
// initialisation), counted when the temporary file goes to the disk.
uint64_t synced_writes_on_main_thread();

// For tests: called on the thread that syncs, with the temporary path, once the temporary file is
// written and before it is synced and renamed. Returns the hook it replaces.
using AtomicWriteHook = std::function<void(const std::string& temp_path)>;
AtomicWriteHook set_atomic_write_hook(AtomicWriteHook hook);

// For tests: called on the caller's thread with the temporary path of each write before the file
// is filled there, so that a test can put something in its way. Returns the hook it replaces.
AtomicWriteHook set_temporary_file_hook(AtomicWriteHook hook);

} // namespace win32
