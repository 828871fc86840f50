/*
 * Builds an ExceptionRecord from a fatal signal and passes it to the filter held in g_filter.
 * handler() takes the code from code_of(), adds registers, thread and backtrace, calls the filter,
 * then lets the signal end the process. The filter can hand the record on to the functions that
 * format it or write it to a descriptor. The signal handlers go in with the first call of
 * set_unhandled_exception_filter(); current_place_record() fills the same record without a signal.
 */
#include "win32/Crash.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win32 {

namespace {

std::atomic<ExceptionFilter> g_filter{nullptr};
std::atomic<bool> g_installed{false};
// Set by the first fatal signal and never cleared, so the filter runs at most once in a process.
std::atomic<bool> g_in_filter{false};

const int g_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct CodeName {
    uint32_t code;
    const char* name;
};

// Searched from the top; the first row with the code names it.
const CodeName g_names[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// Picks the code from the signal and, for SIGILL and SIGFPE, from si_code: SIGFPE with FPE_INTDIV
// gives 0xC0000094, which g_names calls "Integer Divide by Zero". A signal not listed gives 0.
uint32_t code_of(int sig, int si_code)
{
    switch (sig) {
    case SIGSEGV: return 0xC0000005;
    case SIGBUS: return 0xC0000006;
    case SIGILL: return si_code == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (si_code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        default: return 0xC0000090;
        }
    // g_names has no row for this code, so format_exception_line() prints an abort in the
    // unknown-code form.
    case SIGABRT: return 0x40000015; // fatal application exit
    default: return 0;
    }
}

// Uses plain write(), which is allowed in a signal handler, where stdio's buffers and locks are
// not. The (void)! discards a result the compiler may otherwise warn about.
void put(int fd, const char* s) { (void)!::write(fd, s, std::strlen(s)); }

void handler(int sig, siginfo_t* info, void* context)
{
    // A second fatal signal, from another thread or from the filter itself, finds the flag set and
    // goes straight to the default action, so a filter that faults is not entered again.
    if (!g_in_filter.exchange(true)) {
        ExceptionRecord r;
        r.signal = sig;
        r.code = code_of(sig, info ? info->si_code : 0);
        r.data_address = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
#if defined(__x86_64__)
        if (context) {
            const greg_t* g = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
            r.address = static_cast<uint64_t>(g[REG_RIP]);
            r.has_registers = true;
            r.rax = static_cast<uint64_t>(g[REG_RAX]);
            r.rbx = static_cast<uint64_t>(g[REG_RBX]);
            r.rcx = static_cast<uint64_t>(g[REG_RCX]);
            r.rdx = static_cast<uint64_t>(g[REG_RDX]);
            r.rsi = static_cast<uint64_t>(g[REG_RSI]);
            r.rdi = static_cast<uint64_t>(g[REG_RDI]);
            r.rip = static_cast<uint64_t>(g[REG_RIP]);
            r.rsp = static_cast<uint64_t>(g[REG_RSP]);
            r.rbp = static_cast<uint64_t>(g[REG_RBP]);
            r.flags = static_cast<uint64_t>(g[REG_EFL]);
        }
#else
        (void)context;
#endif
        // Without registers the instruction address is unknown, so the accessed address takes its
        // place in the report.
        if (!r.address)
            r.address = r.data_address;
        r.thread_id = current_thread_id();
        // 64 is the size of r.frames; a deeper stack is cut there, keeping the innermost frames.
        r.frame_count = ::backtrace(r.frames, 64);
        if (ExceptionFilter f = g_filter.load())
            f(r);
    }
    // Continue the search: the default action ends the process with the signal.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and is delivered
    // when the handler returns. By then the default action is back, and the process ends with the
    // original signal as its status.
    raise(sig);
}

void install()
{
    // The exchange lets exactly one caller through, even when several threads set their first
    // filter at once.
    if (g_installed.exchange(true))
        return;
    // A handler needs a stack of its own when the fault is an exhausted one, as there is no room
    // left to push its frame. It is static because the kernel goes on using the memory after
    // install() returns.
    static char alt_stack[64 * 1024];
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);
    // Load the unwinder now: the first backtrace() may allocate, which must not happen in a handler.
    void* warm[1];
    ::backtrace(warm, 1);
    for (int sig : g_signals) {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_sigaction = handler;
        // SA_SIGINFO selects the three-argument handler that receives the fault address and the
        // context; SA_ONSTACK moves it to alt_stack.
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace

ExceptionFilter set_unhandled_exception_filter(ExceptionFilter filter)
{
    install();
    // A null filter is allowed: handler() tests for it and then just lets the signal end the
    // process. The handlers stay installed.
    return g_filter.exchange(filter);
}

const char* exception_code_name(uint32_t code)
{
    for (const CodeName& c : g_names)
        if (c.code == code)
            return c.name;
    return nullptr;
}

// Returns what snprintf does: the length of the whole line, even when buf was too small and the
// text was cut. Code 0xC0000005 at 0x401000 in thread 0x1A2B gives "Exception: Access Violation
// (code 0xc0000005) at address 00401000 in thread 1A2B". Addresses over eight digits are printed
// whole.
int format_exception_line(const ExceptionRecord& r, char* buf, int size)
{
    const char* name = exception_code_name(r.code);
    if (name)
        return std::snprintf(buf, static_cast<size_t>(size),
                             "Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", name, r.code,
                             static_cast<unsigned long long>(r.address), r.thread_id);
    return std::snprintf(buf, static_cast<size_t>(size),
                         "Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n", r.code,
                         static_cast<unsigned long long>(r.address), r.thread_id);
}

void write_backtrace(int fd, const ExceptionRecord& r)
{
    // backtrace_symbols_fd() writes straight to the descriptor without malloc, unlike the
    // backtrace_symbols() used by backtrace_lines(), so it still works when the heap is damaged.
    if (r.frame_count > 0)
        ::backtrace_symbols_fd(const_cast<void* const*>(r.frames), r.frame_count, fd);
}

bool write_crash_dump(int fd, const ExceptionRecord* r)
{
    // The text is built in a fixed stack buffer and written piece by piece, so what was already
    // written stays in the dump if a later step faults.
    char line[512];
    put(fd, "VELMORA CRASH DUMP 1\n");
    if (r) {
        format_exception_line(*r, line, sizeof line);
        put(fd, line);
        std::snprintf(line, sizeof line, "Signal: %d\nFault address: %016llX\nInstruction: %016llX\nThread: %u\n",
                      r->signal, static_cast<unsigned long long>(r->data_address),
                      static_cast<unsigned long long>(r->address), r->thread_id);
        put(fd, line);
        put(fd, "Backtrace:\n");
        write_backtrace(fd, *r);
    } else {
        put(fd, "No exception: dump requested by the program\n");
    }
    put(fd, "Memory map:\n");
    // When the map cannot be opened, the dump ends with its heading. The map lets raw backtrace
    // addresses be matched to modules afterwards.
    int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(maps, buf, sizeof buf)) > 0)
            (void)!::write(fd, buf, static_cast<size_t>(n));
        ::close(maps);
    }
    return true;
}

uint32_t current_thread_id() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// Leaves signal at 0 and has_registers false, the record's defaults, which tells such a record
// from one made by handler().
ExceptionRecord current_place_record(uint32_t code)
{
    ExceptionRecord r;
    r.code = code;
    r.thread_id = current_thread_id();
    r.frame_count = ::backtrace(r.frames, 64);
    // The innermost frame serves as the address; it is 0 when no backtrace could be taken.
    r.address = r.frame_count > 0 ? reinterpret_cast<uint64_t>(r.frames[0]) : 0;
    return r;
}

bool address_module(uint64_t address, std::string& path, uint64_t& base)
{
    Dl_info info{};
    // dladdr() returns 0 on failure, the reverse of most POSIX calls. On false, path and base keep
    // the caller's values.
    if (!address || ::dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_fbase)
        return false;
    path = info.dli_fname ? info.dli_fname : "";
    base = reinterpret_cast<uint64_t>(info.dli_fbase);
    return true;
}

std::vector<std::string> backtrace_lines(const ExceptionRecord& r)
{
    std::vector<std::string> lines;
    if (r.frame_count <= 0)
        return lines;
    // The result is one malloc'd block holding both the pointers and the strings, so the lines are
    // copied out before the single free() below. Null means it could not be allocated, and the
    // list stays empty.
    char** symbols = ::backtrace_symbols(const_cast<void* const*>(r.frames), r.frame_count);
    if (!symbols)
        return lines;
    for (int i = 0; i < r.frame_count; ++i)
        lines.emplace_back(symbols[i]);
    std::free(symbols);
    return lines;
}

} // namespace win32
