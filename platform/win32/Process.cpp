/*
 * Answers questions about the process and the machine from Linux's /proc files, sysconf and uname,
 * and starts other programs with posix_spawn. No state is kept between calls, so each answer is
 * read afresh. page_size turns page counts into bytes for the memory figure, and
 * is_debugger_present gates both the trap and the debug output.
 */
#include "win32/Process.h"

#include <cxxabi.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace win32 {

uint32_t page_size()
{
    long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

uint64_t process_private_bytes()
{
    // statm counts in pages, not bytes: 500 resident and 200 shared pages of 4096 bytes give 300 *
    // 4096 = 1,228,800.
    std::ifstream f("/proc/self/statm");
    uint64_t size = 0, resident = 0, shared = 0;
    if (!(f >> size >> resident >> shared))
        return 0;
    return resident > shared ? (resident - shared) * page_size() : 0;
}

bool os_version(OsVersion& version)
{
    struct utsname name;
    if (::uname(&name) != 0)
        return false;
    version = OsVersion();
    version.name = name.sysname;
    version.release = name.release;
    // "6.1.0-18-amd64": the numbers before the first character that is neither a digit nor a dot.
    int* parts[3] = {&version.major, &version.minor, &version.build};
    int at = 0;
    for (const char* c = name.release; *c && at < 3; ++c) {
        if (*c == '.') {
            ++at;
            continue;
        }
        if (*c < '0' || *c > '9')
            break;
        // The limit prevents overflow: a part takes digits until it reaches 100000, so at most
        // 999999 is stored and further digits are dropped.
        if (*parts[at] < 100000)
            *parts[at] = *parts[at] * 10 + (*c - '0');
    }
    return true;
}

bool machine_memory(uint64_t& total, uint64_t& available)
{
    std::ifstream f("/proc/meminfo");
    std::string name;
    uint64_t kib = 0, mem_total = 0, mem_available = 0, swap_free = 0;
    bool have_total = false, have_available = false;
    std::string unit;
    // getline takes the rest of the line (the unit), so that the next name is read from a new
    // line.
    while (f >> name >> kib) {
        std::getline(f, unit);
        if (name == "MemTotal:") {
            mem_total = kib;
            have_total = true;
        } else if (name == "MemAvailable:") {
            mem_available = kib;
            have_available = true;
        } else if (name == "SwapFree:") {
            swap_free = kib;
        }
    }
    // A missing SwapFree counts as zero; the outputs are written only when the other two were
    // found.
    if (!have_total || !have_available)
        return false;
    total = mem_total * 1024;
    available = (mem_available + swap_free) * 1024;
    return true;
}

bool is_debugger_present()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            std::istringstream s(line.substr(10));
            int pid = 0;
            s >> pid;
            return pid != 0;
        }
    }
    return false;
}

void debug_break()
{
    // Without a debugger, SIGTRAP's default action would end the process.
    if (is_debugger_present())
        raise(SIGTRAP);
}

void output_debug_string(const std::string& text)
{
    if (is_debugger_present())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void write_standard_error(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool pin_current_thread_to_processor(int index)
{
    // As a thread's mask on Windows must lie inside its process's, a processor the thread may not
    // run on now (one taken away by taskset or the control group) is refused, not moved to.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The remainder stays below CPU_SETSIZE, so the mask is not read past its end; a negative
    // index is refused before the remainder is used.
    const int processor = index % CPU_SETSIZE;
    if (index < 0 || pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(processor, &allowed))
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

bool shell_open(const std::string& path)
{
    if (path.empty())
        return false;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    // Blocks until xdg-open itself exits; a nonzero exit status counts as failure too.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run_program(const std::string& path, const std::vector<std::string>& arguments, int& exit_code)
{
    struct stat info;
    // A directory can pass the access test as well, hence the regular-file test. stat follows
    // links, so a link to a program is accepted.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return false;
    // argv borrows the strings' buffers, so path and arguments must stay unchanged until
    // posix_spawn returns. The first entry is the program's own path, and the null ends the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A signal handler can interrupt the wait (EINTR); it is then resumed, so that the child is
    // still reaped and its status read.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

Guid new_guid()
{
    std::random_device rd;
    Guid g;
    for (size_t i = 0; i < g.size(); i += 4) {
        uint32_t v = rd();
        for (size_t k = 0; k < 4; ++k)
            g[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    g[7] = static_cast<uint8_t>((g[7] & 0x0F) | 0x40); // the version nibble of the third group
    // The top two bits become 10, the variant mark: 0xFF turns into 0xBF, so the fourth group
    // begins with 8, 9, A or B.
    g[8] = static_cast<uint8_t>((g[8] & 0x3F) | 0x80);
    return g;
}

std::string guid_text(const Guid& g)
{
    // Windows stores the first three groups little-endian; the text shows them as numbers.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3], g[2],
                  g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    return buf;
}

std::string demangle(const char* type_name)
{
    if (!type_name)
        return std::string();
    int status = 0;
    // The result comes from malloc, so it is copied into name before the free; free accepts the
    // null of a failure.
    char* readable = abi::__cxa_demangle(type_name, nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : type_name;
    std::free(readable);
    return name;
}

} // namespace win32
