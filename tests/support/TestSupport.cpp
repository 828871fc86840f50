#include "support/TestSupport.h"

#include "tovak/LogChannel.h"
#include "win32/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// The folders the TempDirs of this process made, for watch_temp_dirs().
struct MadeFolder {
    std::string path;
    std::string test; // the one under way when it was made; empty outside the tests
    bool removed = false;
};

struct FolderRecord {
    std::mutex mutex;
    std::vector<MadeFolder> folders;
    std::vector<size_t> removed_unchecked; // indices into folders
    std::string current_test;
    pid_t watching = 0; // the process whose main asked for the watch
};

// Never destroyed: a TempDir of a static object goes after the static objects of this file.
FolderRecord& folder_record()
{
    static FolderRecord* record = new FolderRecord;
    return *record;
}

// Removes the folder with everything in it, read-only entries too.
void remove_tree(const std::string& folder)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

// What a folder holds, as paths below it, for a report; the first few only.
std::string contents_of(const std::string& folder)
{
    std::string text;
    int shown = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec))
            continue;
        if (++shown > 8) {
            text += " ...";
            break;
        }
        text += " " + fs::relative(it->path(), folder, ec).string();
    }
    return text.empty() ? " (nothing)" : text;
}

std::string made_by(const MadeFolder& folder)
{
    return folder.test.empty() ? "made outside the tests" : "made by " + folder.test;
}

// Removes the folder again and says what it held, or nothing when it is not there.
std::string take_back(const MadeFolder& folder)
{
    std::error_code ec;
    if (!fs::exists(folder.path, ec))
        return {};
    std::string report = folder.path + " (" + made_by(folder) + ") " +
                         (folder.removed ? "was written into after its end:" : "was never removed:") +
                         contents_of(folder.path);
    remove_tree(folder.path);
    return report;
}

class FolderWatch : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        FolderRecord& record = folder_record();
        std::lock_guard lock(record.mutex);
        record.current_test = std::string(test.test_suite_name()) + "." + test.name();
    }

    // Runs before the result is printed, while failures still count for the test.
    void OnTestEnd(const testing::TestInfo&) override
    {
        FolderRecord& record = folder_record();
        std::vector<MadeFolder> removed;
        {
            std::lock_guard lock(record.mutex);
            record.current_test.clear();
            for (size_t i : record.removed_unchecked)
                removed.push_back(record.folders[i]);
            record.removed_unchecked.clear();
        }
        if (removed.empty())
            return;
        win32::finish_background_writes();
        for (const MadeFolder& folder : removed)
            if (const std::string report = take_back(folder); !report.empty())
                ADD_FAILURE() << report;
    }
};

// After the static objects' destructors (an ELF destructor of the program runs after them), so
// that what those write is found too.
__attribute__((destructor)) void check_folders_at_exit()
{
    FolderRecord& record = folder_record();
    if (record.watching != getpid())
        return;
    bool left = false;
    for (const MadeFolder& folder : record.folders)
        if (const std::string report = take_back(folder); !report.empty()) {
            std::fprintf(stderr, "left behind: %s\n", report.c_str());
            left = true;
        }
    if (left) {
        std::fflush(nullptr);
        _exit(1);
    }
}

} // namespace

void watch_temp_dirs()
{
    folder_record().watching = getpid();
    testing::UnitTest::GetInstance()->listeners().Append(new FolderWatch);
}

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        std::abort();
    path_ = buf.data();
    process_ = getpid();
    FolderRecord& record = folder_record();
    std::lock_guard lock(record.mutex);
    record.folders.push_back({path_, record.current_test});
}

TempDir::~TempDir()
{
    if (getpid() != process_)
        return;
    // Files of the test still on the background writer go in before their folder goes, so that
    // none of them fails in a later test.
    win32::finish_background_writes();
    remove_tree(path_);
    FolderRecord& record = folder_record();
    std::lock_guard lock(record.mutex);
    for (size_t i = record.folders.size(); i-- > 0;)
        if (record.folders[i].path == path_ && !record.folders[i].removed) {
            record.folders[i].removed = true;
            record.removed_unchecked.push_back(i);
            break;
        }
}

// The readers below find what a background write of the file has put in place, as the program's
// readers of such files do.
std::string read_file(const std::string& path)
{
    win32::finish_background_writes_of(path);
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Written after what the background writer still has to put in place at the path.
void write_file(const std::string& path, const std::string& content)
{
    win32::finish_background_writes_of(path);
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

bool exists(const std::string& path)
{
    win32::finish_background_writes_of(path);
    std::error_code ec;
    return fs::exists(path, ec);
}

std::vector<std::string> list_folder(const std::string& path)
{
    win32::finish_background_writes();
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(path, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool has_temporary_file(const std::string& path)
{
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".tmp";
    for (const std::string& name : list_folder(p.parent_path().string()))
        if (name.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

BlockedTemporaryFiles::BlockedTemporaryFiles()
{
    previous_ = win32::set_temporary_file_hook([this](const std::string& temp) {
        std::error_code ec;
        if (fs::create_directory(temp, ec))
            folders_.push_back(temp);
    });
}

BlockedTemporaryFiles::~BlockedTemporaryFiles()
{
    win32::set_temporary_file_hook(previous_);
    std::error_code ec;
    for (const std::string& folder : folders_)
        fs::remove(folder, ec);
}

namespace {

// Waits for the child; its exit code, 128 + the signal that ended it, or -1.
int code_of_status(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int exit_code_of(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return code_of_status(status);
}

} // namespace

int start_in_child(const std::function<int()>& fn)
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = fn();
        } catch (...) {
            code = 99;
        }
        fflush(nullptr);
        _exit(code);
    }
    return pid;
}

int child_exit_code(int pid) { return pid < 0 ? -1 : exit_code_of(pid); }

bool child_has_ended(int pid, int& code)
{
    if (pid < 0) {
        code = -1;
        return true;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return false;
    code = code_of_status(status);
    return true;
}

int run_in_child(const std::function<int()>& fn) { return child_exit_code(start_in_child(fn)); }

int run_program(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    return exit_code_of(pid);
}

std::string log_of(const std::function<void()>& fn)
{
    TempDir dir;
    const std::string path = dir.file("test.log");
    const int rc = run_in_child([&] {
        tovak::default_log_stream().buffer()->set_file(path, tovak::file_write | tovak::file_create);
        try {
            fn();
        } catch (...) {
            return 2;
        }
        tovak::default_log_stream().flush();
        return 0;
    });
    std::string text = read_file(path);
    if (rc != 0)
        text += "\n<child failed>";
    return text;
}

bool drop_privileges()
{
    const rlimit no_raise{0, 0};
    if (::setrlimit(RLIMIT_NICE, &no_raise) != 0)
        return false;
    return ::getuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

MessageBoxRecorder::MessageBoxRecorder(int answer)
{
    previous_ = win32::set_message_box_hook([this, answer](const win32::MessageBoxRequest& r) {
        boxes_.push_back(r);
        return answer ? answer : win32::default_answer(r.flags);
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { win32::set_message_box_hook(previous_); }

uint32_t random_u32(uint32_t& state)
{
    // xorshift32; state must not be 0
    if (state == 0)
        state = 0x9E3779B9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

} // namespace testsupport

namespace testsupport::le {

std::string u32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

std::string u64(uint64_t v) { return u32(static_cast<uint32_t>(v)) + u32(static_cast<uint32_t>(v >> 32)); }

std::string str(const std::string& s) { return u32(static_cast<uint32_t>(s.size())) + s; }

} // namespace testsupport::le
