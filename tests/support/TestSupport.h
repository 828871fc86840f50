#pragma once
// Helpers shared by the test suites.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win32/MessageBox.h"

namespace testsupport {

// A fresh folder below the temporary folder, removed with everything in it at the end of the scope.
// Nothing may write into it afterwards: watch_temp_dirs() fails the test that lets that happen.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    int process_; // a forked child that ends through exit() leaves the folder to its maker
};

// Fails, from the tests' main on, each test that leaves a TempDir behind: when a test has ended
// and the background writer is done, no folder removed since the previous test's end is there
// again (something wrote into it after its end). When the program ends, after its static objects
// are gone, no folder of the run is left; a folder that is left makes the program's exit code 1.
// A recreated folder is reported with what it holds, then removed.
void watch_temp_dirs();

std::string read_file(const std::string& path);                       // empty when missing
void write_file(const std::string& path, const std::string& content); // creates parent folders
bool exists(const std::string& path);
std::vector<std::string> list_folder(const std::string& path); // sorted names, no "." and ".."
// True when a temporary file of an atomic write of `path` (path + ".tmp.<process>.<number>") lies
// beside it.
bool has_temporary_file(const std::string& path);

// While it lives, each atomic write finds a folder where its temporary file would go, so that the
// write fails as on a disk that refuses the file; the folders go at the end of the scope.
class BlockedTemporaryFiles {
public:
    BlockedTemporaryFiles();
    ~BlockedTemporaryFiles();
    BlockedTemporaryFiles(const BlockedTemporaryFiles&) = delete;
    BlockedTemporaryFiles& operator=(const BlockedTemporaryFiles&) = delete;

private:
    std::vector<std::string> folders_;
    std::function<void(const std::string&)> previous_;
};

// Asks condition again and again (yielding between) until it holds; false when it still does not
// after 30 seconds. For waiting on another thread, whose pace a loaded machine sets.
bool eventually(const std::function<bool()>& condition);

// Runs fn in a forked child process and returns its exit code (128 + signal when it was killed).
// Use it for code that changes process-wide state once (logging set-up, crash handlers).
int run_in_child(const std::function<int()>& fn);

// The same started without waiting, from the calling thread (a child forked from another thread
// may inherit a lock that a thread of this process held, the allocator's among them, and never
// get it): its process id, for child_exit_code. child_has_ended answers without waiting.
int start_in_child(const std::function<int()>& fn);
int child_exit_code(int pid);
bool child_has_ended(int pid, int& code);

// Runs a program with arguments and extra environment entries ("NAME=value") and returns its exit
// code (128 + signal when it was killed, -1 when it could not start).
int run_program(const std::string& path, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {});

// Runs fn in a child whose default log goes to a file of its own (no filter set-up: everything that
// passes the filters as they are) and returns the log text; "<child failed>" marks a child that
// threw or ended badly.
std::string log_of(const std::function<void()>& fn);

// For a child process (run_in_child, log_of): gives up root and the right to raise a nice value,
// so that what needs a privilege is refused as for an ordinary user. False when that fails.
bool drop_privileges();

// Records message boxes instead of showing them, answering with a fixed answer (0: the default button).
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = 0);
    ~MessageBoxRecorder();
    const std::vector<win32::MessageBoxRequest>& boxes() const { return boxes_; }

private:
    std::vector<win32::MessageBoxRequest> boxes_;
    win32::MessageBoxHook previous_;
};

// A seeded generator for reproducible random inputs.
uint32_t random_u32(uint32_t& state);

} // namespace testsupport

// The bytes of a stored format, for the files and streams a test writes by hand: little-endian
// numbers, and a string as its u32 length followed by its bytes. A test file takes them in with
// `using namespace testsupport::le;`.
namespace testsupport::le {

std::string u32(uint32_t v);
std::string u64(uint64_t v);
std::string str(const std::string& s);

} // namespace testsupport::le
