/*
 * Writes a crash dump and a text report beside it, normally from an unhandled-exception filter
 * installed during static initialisation. The dump's path is chosen ahead of time, whenever the
 * tag or folder is set, and is kept with the note in one mutex-guarded settings object, so the
 * filter only has to read it. When no path is stored, the dump gets a name built from the
 * executable's stem.
 */
#include "tovak/CrashDump.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/Paths.h"
#include "tovak/ReportError.h"

#include "win32/Crash.h"

#include <cstdio>
#include <mutex>

namespace tovak {

namespace {

// The folder and tag are inputs; suffix and path are derived from them by choose_path, which has
// to run again after either changes.
struct DumpSettings {
    std::mutex mutex;
    std::string folder;
    std::string tag;
    std::string suffix;
    std::string path;
    std::string note;
};

// Built on first use, so static initialisers and an early crash can reach it before main.
DumpSettings& settings()
{
    static DumpSettings s;
    return s;
}

std::string dump_stem()
{
    std::string stem = executable_stem();
    return stem.empty() ? "minidump" : stem;
}

// The caller holds the mutex. Takes the first free number from 0000 to 0999: with stem "game", tag
// "-a" and 0000 in use, the file is "game-a-dump-0001.dmp" and the suffix "-a-dump-0001". When all
// are in use, the path stays empty and the suffix is the bare tag.
void choose_path(DumpSettings& s)
{
    s.suffix = s.tag;
    s.path.clear();
    const std::string folder = s.folder.empty() ? executable_folder().str() : s.folder;
    const std::string stem = dump_stem();
    for (int n = 0; n < 1000; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", n);
        const std::string candidate = folder + "/" + stem + s.tag + "-dump-" + number + ".dmp";
        if (!file_exists(candidate)) {
            s.suffix = s.tag + "-dump-" + number;
            s.path = candidate;
            return;
        }
    }
}

std::string report_path_of(const std::string& dump)
{
    // "game.dmp" gives "game.txt"; a name with another ending keeps it, so "game.bin" gives
    // "game.bin.txt".
    const std::string ext = ".dmp";
    if (dump.size() >= ext.size() && dump.compare(dump.size() - ext.size(), ext.size(), ext) == 0)
        return dump.substr(0, dump.size() - ext.size()) + ".txt";
    return dump + ".txt";
}

} // namespace

void init_minidump(const std::string& dump_tag)
{
    DumpSettings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tag = dump_tag;
    choose_path(s);
}

void set_dump_folder(const std::string& folder)
{
    DumpSettings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folder = folder;
    choose_path(s);
}

void set_crash_note(const std::string& note)
{
    DumpSettings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.note = note;
}

std::string minidump_path()
{
    DumpSettings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.path;
}

std::string minidump_report_path()
{
    std::string p = minidump_path();
    return p.empty() ? std::string() : report_path_of(p);
}

bool write_minidump_file(const std::string& path, const win32::ExceptionRecord* record)
{
    create_parent_folders(path);
    File f;
    if (!open_at_first_writable_place(f, path, file_write))
        return false;
    // The dump comes first and alone decides the result; a report that cannot be opened does not
    // turn it into a failure.
    bool ok = win32::write_crash_dump(f.handle(), record);
    f.close();

    // The error report: what the dump shows first, then the recent log entries.
    // Written under a temporary name and renamed when complete, so a report is never half there.
    File report;
    if (open_at_first_writable_place(report, report_path_of(path) + ".tmp", file_write | file_create)) {
        std::string text;
        {
            DumpSettings& s = settings();
            std::lock_guard<std::mutex> lock(s.mutex);
            if (!s.note.empty())
                text += s.note + "\r\n";
        }
        if (record) {
            char line[256];
            win32::format_exception_line(*record, line, sizeof line);
            text += line;
            text += "\r\nDump: " + path + "\r\n\r\n";
        }
        report.write(text.data(), static_cast<uint32_t>(text.size()));
        if (record)
            win32::write_backtrace(report.handle(), *record);
        std::string log = "\n" + recent_log_entries();
        report.write(log.data(), static_cast<uint32_t>(log.size()));
        // Taken from the open file rather than from the requested path, so the rename applies to
        // the place where the report was really opened.
        const std::string temp = report.name();
        report.close();
        // Cuts the four characters of ".tmp", so "game.txt.tmp" becomes "game.txt".
        if (temp.size() > 4)
            replace_file(temp, temp.substr(0, temp.size() - 4));
    }
    return ok;
}

bool write_minidump(const win32::ExceptionRecord* record)
{
    // This call has released the mutex when it returns; the mutex is not recursive, so the lock
    // below must not overlap it.
    std::string path = minidump_path();
    if (path.empty()) {
        DumpSettings& s = settings();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Has no folder part, so the name is relative. Before any tag or folder is set, the suffix
        // is empty too.
        path = dump_stem() + s.suffix + ".dmp";
    }
    return write_minidump_file(path, record);
}

void dump_exception_filter(const win32::ExceptionRecord& record) { write_minidump(&record); }

void install_dump_exception_filter()
{
    // A static local is initialised once even under concurrent calls, so repeated calls do not set
    // the filter again.
    static const bool installed = [] {
        win32::set_unhandled_exception_filter(&dump_exception_filter);
        return true;
    }();
    (void)installed;
}

namespace {
// Installed at load time, before the program's entry runs.
const bool g_filter_installed = (install_dump_exception_filter(), true);
} // namespace

} // namespace tovak
