/*
 * Opens files at the first candidate folder that accepts them and wraps the win32 facade for the
 * folder, delete, rename and atomic-write work around that. The open functions pass one File down
 * from place to plain name to numbered names, and the first successful open ends the search.
 * Failed writes and failed reads go through one shared report routine, each kind with its own
 * counter and notice, while a single mutex guards both notices. Background writes install the
 * reporter that feeds this routine before they are handed to the facade.
 */
#include "tovak/FilePlacement.h"

#include "tovak/LogChannel.h"
#include "tovak/Paths.h"

#include "win32/FileSystem.h"
#include "win32/Folders.h"
#include "win32/Process.h"

#include <atomic>
#include <mutex>

namespace tovak {

namespace {

bool ends_with_sep(const std::string& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

// An empty folder leaves rest as it is, so it resolves against the current directory. "a" and "b"
// give "a\b", while "a/" and "b" give "a/b".
std::string in_folder(const std::string& folder, const std::string& rest)
{
    if (folder.empty())
        return rest;
    return ends_with_sep(folder) ? folder + rest : folder + "\\" + rest;
}

} // namespace

// Digits come out lowest first, so each goes in at the front: 35 gives "z", 36 gives "10". The do
// loop makes 0 give "0" rather than an empty text, and the size limit cuts 36^6 = 2176782336 down
// to "000000".
std::string unique_counter_text(uint32_t counter)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    do {
        s.insert(s.begin(), digits[counter % 36]);
        counter /= 36;
    } while (counter && s.size() < 6);
    return s;
}

std::string backup_name(const std::string& path)
{
    size_t sep = path.find_last_of("\\/");
    size_t name_at = sep == std::string::npos ? 0 : sep + 1;
    size_t dot = path.find_last_of('.');
    // A dot before name_at belongs to a folder: "a.b/c" has its dot at 1 and its name at 4, so it
    // becomes "a.b/c.prev". "dir/save.dat" becomes "dir/save.prev.dat".
    if (dot == std::string::npos || dot < name_at)
        return path + ".prev";
    return path.substr(0, dot) + ".prev" + path.substr(dot);
}

bool open_in_folder(File& file, const std::string& folder, const std::string& stem, const std::string& extension,
                    uint32_t mode)
{
    const std::string path = in_folder(folder, stem + extension);
    win32::FileAttributes existing;
    // Runs before the open, because a writing open may empty the file. A folder of the same name
    // is left where it is.
    if ((mode & (file_write | file_create)) && win32::get_attributes(path, existing) && !existing.folder) {
        const std::string prev = in_folder(folder, stem + ".prev" + extension);
        // One previous copy is kept, so the older one makes room for the move.
        delete_file(prev);
        win32::move_file(path, prev);
    }
    if (file.open(path, mode))
        return true;
    // A caller that wants to read needs this very file; a numbered name would be a different one.
    if (mode & file_read)
        return false;
    return open_unique_file(file, folder, stem + "_", extension, mode);
}

// Makes up to 101 attempts with counters 1 to 101, so stem_ "log_" with ".txt" runs from
// "log_1.txt" to "log_2t.txt" (101 = 2 * 36 + 29, and digit 29 is "t"). Every failed attempt but
// the last is followed by a line on the info channel.
bool open_unique_file(File& file, const std::string& folder, const std::string& stem_, const std::string& extension,
                      uint32_t mode)
{
    uint32_t counter = 1;
    for (int attempt = 0; attempt <= 100; ++attempt) {
        if (attempt > 0)
            if (auto s = logs::info().stream())
                s << "can't create unique file, trying again" << std::endl;
        const std::string path = in_folder(folder, stem_ + unique_counter_text(counter) + extension);
        ++counter;
        if (file.open(path, mode))
            return true;
    }
    return false;
}

// Refuses a File that is already open. With file_read set, the folder in the name, or else the
// executable's folder when it is known, settles the result. A writing open that fails in the
// name's own folder goes on with the stem and extension only, so "logs/a.txt" is next tried as
// "a.txt" beside the executable.
bool open_at_first_writable_place(File& file, const std::string& name, uint32_t mode)
{
    if (file.is_open())
        return false;
    PathParts parts = split_path(name);
    const std::string folder(parts.folder), stem(parts.stem), ext(parts.extension);
    const bool reading = (mode & file_read) != 0;

    if (!folder.empty()) {
        if (open_in_folder(file, folder, stem, ext, mode))
            return true;
        if (reading)
            return false;
    }

    PathBuffer exe = module_path();
    if (!exe.empty()) {
        const char* cut = find_last_of(exe.begin(), exe.end(), "\\/");
        // The range stops before the separator; in_folder puts one back.
        std::string exe_folder(exe.begin(), cut);
        if (open_in_folder(file, exe_folder, stem, ext, mode))
            return true;
        if (reading)
            return false;
    }

    PathBuffer data = app_data_folder();
    if (!data.empty()) {
        std::string dir = data.str();
        if (!ends_with_sep(dir))
            dir += "/";
        // Each stem gets a folder of its own: "save.dat" ends up as "save/save.dat" below the data
        // folder.
        dir += stem;
        // The data folder itself is made too when a fresh account has none yet, rather than the
        // file going to the shared temporary folder.
        if (!file_exists(dir))
            create_parent_folders(dir + "/");
        // The result of creating the folder was not kept, so its existence is checked here;
        // without it the temporary folder is next.
        if (file_exists(dir) && open_in_folder(file, dir, stem, ext, mode))
            return true;
    }

    PathBuffer temp = temp_folder();
    if (!temp.empty() && open_in_folder(file, temp.str(), stem, ext, mode))
        return true;

    return open_in_folder(file, ".\\", stem, ext, mode);
}

// Creates what split_path calls the folder of path, level by level: "a/b/c.txt" makes "a" and then
// "a/b". To have the last component made as well, end the path with a separator, as
// open_at_first_writable_place does.
bool create_parent_folders(const std::string& path)
{
    const std::string folder = win32::native_path(std::string(split_path(path).folder));
    if (folder.empty())
        return true;
    size_t i = 0;
    std::string built;
    // Needed for the first component, when built is still empty: "/x" must become "/x" and a
    // relative "x" must stay "x".
    const bool absolute = folder[0] == '/';
    if (folder.size() >= 2 && folder[0] == '/' && folder[1] == '/') {
        // "//server/...": the server name is no folder to create
        size_t end = folder.find('/', 2);
        built = folder.substr(0, end);
        i = end == std::string::npos ? folder.size() : end;
    } else if (folder.size() >= 2 && folder[1] == ':') {
        // The drive is kept as a prefix and never created. For "C:/x" the scan resumes at the
        // slash, skips the empty component there and builds "C:/x".
        built = folder.substr(0, 2);
        i = 2;
    }
    while (i < folder.size()) {
        size_t end = folder.find('/', i);
        if (end == std::string::npos)
            end = folder.size();
        const std::string comp = folder.substr(i, end - i);
        i = end + 1;
        if (comp.empty() || comp == ".")
            continue;
        // A ".." stays in the path and the file system resolves it, as it will resolve the path of
        // the file written there: the folder before it is made first, and "/.." is the root.
        built = (built.empty() && !absolute) ? comp : built + "/" + comp;
        if (comp == "..")
            continue;
        // The second existence check covers another thread or process making the folder between
        // the first check and the create.
        if (!file_exists(built) && !win32::create_folder(built) && !file_exists(built))
            return false;
    }
    return true;
}

// No existence check comes first: the single create call both tests and claims, which leaves no
// gap for a second claimant.
bool claim_new_folder(const std::string& folder) { return win32::create_folder(folder); }

// Works depth first and keeps going after a file that cannot be deleted, so as much as possible is
// removed. Returns false when the search cannot be opened, a file directly inside stays, or the
// folder itself cannot be removed.
bool delete_folder_tree(const std::string& folder)
{
    std::string dir = folder;
    if (ends_with_sep(dir))
        dir.pop_back();
    win32::FolderSearch search;
    if (!search.open(dir + "/*.*"))
        return false;
    bool all_files = true;
    win32::FindData d;
    while (search.next(d)) {
        if (d.name == "." || d.name == "..")
            continue;
        const std::string path = dir + "/" + d.name;
        if (d.attributes.folder) {
            // The result is not needed: a subfolder left behind keeps this folder from being
            // empty, so removing it below fails.
            delete_folder_tree(path);
        } else {
            // Windows refuses to delete a file that carries the read-only attribute.
            if (d.attributes.read_only)
                win32::set_read_only(path, false);
            if (!win32::delete_file(path))
                all_files = false;
        }
    }
    // An open search can hold on to the folder, so it ends before the removal.
    search.close();
    return all_files && win32::remove_folder(dir);
}

PathBuffer app_data_folder() { return short_path(win32::app_data_folder()); }

PathBuffer special_folder_path(int folder)
{
    // Only the per-user application-data folder exists here.
    constexpr int CSIDL_APPDATA = 0x1A;
    return folder == CSIDL_APPDATA ? app_data_folder() : PathBuffer();
}

// True for folders as well as files, which the placement code relies on; a null path is false.
bool file_exists(const char* path)
{
    win32::FileAttributes a;
    return path && win32::get_attributes(path, a);
}

bool file_exists(const std::string& path) { return file_exists(path.c_str()); }

// 0 stands for an empty file and also for one whose attributes cannot be had.
uint64_t file_size(const std::string& path)
{
    win32::FileAttributes a;
    return win32::get_attributes(path, a) ? static_cast<uint64_t>(a.size) : 0;
}

bool delete_file(const std::string& path) { return win32::delete_file(path); }

bool rename_file(const std::string& source, const std::string& target)
{
    create_parent_folders(target);
    return win32::move_file(source, target);
}

bool replace_file(const std::string& source, const std::string& target) { return win32::replace_file(source, target); }

namespace {

std::atomic<uint64_t> failed_write_count{0};
std::mutex notice_lock;
FailedWriteNotice failed_write_notice;

// A write left to the background writer that fails there is reported, with the file and why.
void log_background_write_failures()
{
    // The static's initializer runs once, even when several threads make their first background
    // write together.
    static const bool installed = [] {
        win32::set_write_failure_reporter([](const std::string& path, const std::string& reason) {
            report_failed_write("background write of \"" + path + "\" failed: " + reason);
        });
        return true;
    }();
    (void)installed;
}

std::atomic<uint64_t> failed_read_count{0};
FailedWriteNotice failed_read_notice;

// Counts first, then writes to the error log or, when that channel gives no stream, to the
// standard error, and calls the notice last.
void report_failed_use(const std::string& text, std::atomic<uint64_t>& count, const FailedWriteNotice& slot)
{
    ++count;
    if (auto s = logs::io_error().stream())
        s << text << std::endl;
    else
        win32::write_standard_error(text + "\n");
    // The notice is copied under the lock and called after it is released, so a notice may itself
    // replace the notices without deadlocking on this non-recursive mutex.
    FailedWriteNotice notice;
    {
        std::lock_guard<std::mutex> guard(notice_lock);
        notice = slot;
    }
    if (notice)
        notice(text);
}

// Hands the old notice back to the caller. A report that copied it before the swap may still call
// it after this returns.
FailedWriteNotice swap_notice(FailedWriteNotice notice, FailedWriteNotice& slot)
{
    std::lock_guard<std::mutex> guard(notice_lock);
    std::swap(notice, slot);
    return notice;
}

} // namespace

void report_failed_write(const std::string& text) { report_failed_use(text, failed_write_count, failed_write_notice); }

uint64_t failed_writes() { return failed_write_count.load(); }

FailedWriteNotice set_failed_write_notice(FailedWriteNotice notice)
{
    return swap_notice(std::move(notice), failed_write_notice);
}

void report_failed_read(const std::string& text) { report_failed_use(text, failed_read_count, failed_read_notice); }

uint64_t failed_reads() { return failed_read_count.load(); }

FailedWriteNotice set_failed_read_notice(FailedWriteNotice notice)
{
    return swap_notice(std::move(notice), failed_read_notice);
}

bool write_file_atomically(const std::string& path, const std::function<bool(const std::string&)>& write,
                           const AtomicWriteOptions& options)
{
    if (options.in_background)
        log_background_write_failures();
    return win32::write_file_atomically(path, write, options);
}

bool write_file_atomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options)
{
    if (options.in_background)
        log_background_write_failures();
    return win32::write_file_atomically(path, bytes, options);
}

} // namespace tovak
