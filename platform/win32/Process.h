#pragma once
// Process-level services: memory pages and usage, the debugger, thread placement, GUIDs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

uint32_t page_size();             // the system page size; 0 when unknown
uint64_t process_private_bytes(); // resident private memory; 0 when it cannot be measured
// The machine's physical memory and what is still available (free RAM and swap); false when unknown.
bool machine_memory(uint64_t& total, uint64_t& available);
// The operating system: its name ("Linux"), its release text and the release's first three numbers.
struct OsVersion {
    std::string name;
    std::string release;
    int major = 0, minor = 0, build = 0;
};
bool os_version(OsVersion& version); // false when the system does not tell
bool is_debugger_present();
void debug_break();                                 // a trap the attached debugger stops at
void output_debug_string(const std::string& text);  // to stderr while a debugger is attached
void write_standard_error(const std::string& text); // to stderr always (the log's last resort)

// Restricts the calling thread to one processor; false when it cannot be restricted, or when the
// thread may not run on that processor now. Unlike Windows, threads the pinned thread starts later
// inherit its one processor.
bool pin_current_thread_to_processor(int index);

// Opens a file or page with the desktop's handler (xdg-open, given the path as one argument; no
// shell is involved). False when the handler cannot be started.
bool shell_open(const std::string& path);

// Runs a program file and waits until it ends: the path names the file itself (no search along
// PATH, no shell), and each argument reaches the program as one argument, whatever it holds. False
// when the path is no executable regular file or the program cannot be started; otherwise true with
// its exit code (-1 when it was ended by a signal).
bool run_program(const std::string& path, const std::vector<std::string>& arguments, int& exit_code);

// The readable form of a compiler's type name (typeid(...).name()); the name itself when it cannot
// be read.
std::string demangle(const char* type_name);

using Guid = std::array<uint8_t, 16>;
Guid new_guid();                      // a random (version 4) GUID
std::string guid_text(const Guid& g); // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case

} // namespace win32
