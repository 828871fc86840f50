#pragma once
// One numbered dump file per run, written when the process crashes. Here a dump holds the exception
// line, the signal, the faulting addresses, the backtrace and the memory map; an error report with
// the recent log entries is written beside it (".txt" in place of ".dmp").
#include <string>

namespace win32 {
struct ExceptionRecord;
}

namespace tovak {

void init_minidump(const std::string& dump_tag);
void set_dump_folder(const std::string& folder);
std::string minidump_path();        // empty when all 1000 names were taken
std::string minidump_report_path(); // the report beside the dump

// A line the next report starts with, before the exception line (a failed verification says which).
void set_crash_note(const std::string& note);

bool write_minidump(const win32::ExceptionRecord* record);
bool write_minidump_file(const std::string& path, const win32::ExceptionRecord* record);
void dump_exception_filter(const win32::ExceptionRecord& record);
// Installs dump_exception_filter as the process's unhandled-exception filter (once).
void install_dump_exception_filter();

} // namespace tovak
