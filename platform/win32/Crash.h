#pragma once
// The unhandled-exception filter over POSIX signals. A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) becomes an exception record with the Windows code it stands for; the installed filter
// runs on an alternate stack, then the signal's default action ends the process.
#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

struct ExceptionRecord {
    uint32_t code = 0;         // e.g. 0xC0000005 for an access violation
    uint64_t address = 0;      // the faulting instruction
    uint64_t data_address = 0; // the address that was accessed, where the signal tells it
    uint32_t thread_id = 0;
    int signal = 0;
    int frame_count = 0;
    void* frames[64] = {}; // the backtrace at the fault
    // The general registers at the fault (x86-64), when the signal gave them.
    bool has_registers = false;
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rip = 0, rsp = 0, rbp = 0, flags = 0;
};

using ExceptionFilter = void (*)(const ExceptionRecord&);

// Installs the filter (and the signal handlers on first use); returns the previous filter.
ExceptionFilter set_unhandled_exception_filter(ExceptionFilter filter);

// The name of an exception code as crash reports print it; null for a code outside the table.
const char* exception_code_name(uint32_t code);

// Writes "Exception: <name> (code 0x..) at address .. in thread ..\r\n" or the unknown-code form.
int format_exception_line(const ExceptionRecord& r, char* buf, int size);

// The dump stand-in: the exception line, the signal, the backtrace and the process's memory map,
// as text, to an open descriptor. Safe to call from the filter.
bool write_crash_dump(int fd, const ExceptionRecord* r);
// One line per backtrace frame ("address symbol+offset"), to an open descriptor.
void write_backtrace(int fd, const ExceptionRecord& r);

uint32_t current_thread_id();

// A record of the current place (thread, backtrace) for a failure that raised no signal.
ExceptionRecord current_place_record(uint32_t code);
// The loaded module (executable or shared library) that holds an address: its path and load base.
bool address_module(uint64_t address, std::string& path, uint64_t& base);
// The backtrace as text lines, symbolised where the symbol table tells ("module(symbol+0x..) [addr]").
std::vector<std::string> backtrace_lines(const ExceptionRecord& r);

} // namespace win32
