#include "win32/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "win32/Errors.h"
#include "win32/FileSystem.h"
#include "win32/Process.h"

namespace win32 {

namespace {

bool exists(const std::string& native)
{
    struct stat st;
    return ::lstat(native.c_str(), &st) == 0;
}

bool sync_file(const std::string& native)
{
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Directory entries of the rename reach the disk too; a folder that refuses fsync is no failure.
void sync_folder(const std::string& native)
{
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts temp in place only when target does not exist: a rename that refuses to replace, or, where
// the file system has no such rename, a hard link (which refuses an existing name too).
bool put_in_place_new(const std::string& temp, const std::string& target)
{
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(temp.c_str(), target.c_str()) != 0)
        return false;
    ::unlink(temp.c_str());
    return true;
}

bool put_in_place(const std::string& temp, const std::string& target, const AtomicWriteOptions& options)
{
    if (!options.replace)
        return put_in_place_new(temp, target);
    if (!options.keep_previous)
        return ::rename(temp.c_str(), target.c_str()) == 0;
    const std::string previous = previous_copy_path(target, options.previous_suffix);
    if (exists(previous) && ::unlink(previous.c_str()) != 0)
        return false;
    const bool had_old = exists(target);
    if (had_old && ::rename(target.c_str(), previous.c_str()) != 0)
        return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        if (had_old)
            ::rename(previous.c_str(), target.c_str());
        return false;
    }
    if (had_old)
        ::unlink(previous.c_str());
    return true;
}

// The temporary file of a write is named path + temp_suffix + ".<process id>.<number>" (a name too
// long for that is cut, below), the number
// counting the process's writes, so that writers in two copies of the program or on two threads
// never share one.
std::atomic<uint64_t> temporary_files_made{0};

// A file name takes 255 bytes: the temporary file and the previous copy of a name that long start
// with as much of the name as leaves room for what follows it (cut before a whole UTF-8 letter), so
// that a file may have every byte of a name.
constexpr size_t file_name_bytes = 255;
constexpr size_t numbers_room = 1 + 10 + 1 + 20; // ".<process id>.<number>"

std::string name_leaving_room(const std::string& base, size_t room)
{
    if (base.size() + room <= file_name_bytes || room >= file_name_bytes)
        return base;
    size_t cut = file_name_bytes - room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
        --cut;
    return base.substr(0, cut);
}

std::string temporary_base(const std::string& base, const std::string& suffix)
{
    return name_leaving_room(base, suffix.size() + numbers_room);
}

// The folder part of a path (up to its last separator) and the file name after it.
std::pair<std::string, std::string> split_name(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    return {path.substr(0, name_at), path.substr(name_at)};
}

std::string temporary_path_for(const std::string& path, const std::string& suffix)
{
    const auto [folder, name] = split_name(path);
    return folder + temporary_base(name, suffix) + suffix + "." + std::to_string(::getpid()) + "." +
           std::to_string(++temporary_files_made);
}

// The process id in a temporary file's name when the name is one of ours for the file `base`
// (base + suffix + ".<digits>.<digits>"); 0 otherwise.
pid_t writer_of(const std::string& name, const std::string& base, const std::string& suffix)
{
    const std::string prefix = base + suffix + ".";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const size_t dot = name.find('.', prefix.size());
    const auto digits = [&](size_t from, size_t to) {
        if (from >= to || to - from > 18)
            return false;
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9')
                return false;
        return true;
    };
    if (dot == std::string::npos || !digits(prefix.size(), dot) || !digits(dot + 1, name.size()))
        return 0;
    const long long pid = std::stoll(name.substr(prefix.size(), dot - prefix.size()));
    return pid > 0 && pid <= 0x7FFFFFFF ? pid_t(pid) : 0;
}

// A killed run leaves its temporary file beside the target. The first write of a target in this
// process removes the ones whose writer has ended; a writer that lives (in another copy of the
// program, or this one) keeps its file, and so does a process that took a dead writer's id.
std::mutex cleaned_lock;
std::set<std::string> cleaned_targets;

void remove_leftover_temporaries(const std::string& target, const std::string& suffix)
{
    {
        std::lock_guard<std::mutex> guard(cleaned_lock);
        if (!cleaned_targets.insert(target + '\n' + suffix).second)
            return;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent* entry = ::readdir(d)) {
        const pid_t pid = writer_of(entry->d_name, temporary_base(base, suffix), suffix);
        if (pid == 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const std::string leftover = folder + "/" + entry->d_name;
        struct stat st;
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(leftover.c_str());
    }
    ::closedir(d);
}

const std::thread::id main_thread = std::this_thread::get_id();
std::atomic<uint64_t> main_thread_synced_writes{0};

std::mutex hook_lock;
AtomicWriteHook write_hook, temporary_hook;

void before_fill(const std::string& temp_path)
{
    AtomicWriteHook hook;
    {
        std::lock_guard<std::mutex> guard(hook_lock);
        hook = temporary_hook;
    }
    if (hook)
        hook(temp_path);
}

void before_sync(const std::string& temp)
{
    AtomicWriteHook hook;
    {
        std::lock_guard<std::mutex> guard(hook_lock);
        hook = write_hook;
    }
    if (hook)
        hook(temp);
}

std::mutex reporter_lock;
WriteFailureReporter failure_reporter;
std::atomic<uint64_t> background_failures{0};

void report_failure(const std::string& path, const std::string& reason)
{
    ++background_failures;
    WriteFailureReporter reporter;
    {
        std::lock_guard<std::mutex> guard(reporter_lock);
        reporter = failure_reporter;
    }
    if (reporter)
        reporter(path, reason);
    else
        write_standard_error("can't write \"" + path + "\" in the background: " + reason + "\n");
}

bool sync_and_count(const std::string& temp)
{
    if (std::this_thread::get_id() == main_thread)
        ++main_thread_synced_writes;
    return sync_file(temp);
}

// One thread syncs and renames the temporary files handed to it, oldest first; it ends when the
// queue is empty and a new one starts with the next write.
class BackgroundWriter {
public:
    struct Job {
        std::string temp, target;
        std::string path; // as the caller gave it, for the report of a failure
    };

    // Waits while a write of target is queued or being placed.
    void wait_for(const std::string& target)
    {
        std::unique_lock<std::mutex> guard(lock_);
        idle_.wait(guard, [&] { return !has(target); });
    }

    void add(Job job)
    {
        std::lock_guard<std::mutex> guard(lock_);
        jobs_.push_back(std::move(job));
        if (!running_) {
            running_ = true;
            std::thread([this] { run(); }).detach();
        }
    }

    // True when no write failed since the previous call.
    bool finish()
    {
        std::unique_lock<std::mutex> guard(lock_);
        idle_.wait(guard, [&] { return jobs_.empty() && busy_.empty(); });
        const bool all_placed = untold_failures_ == 0;
        untold_failures_ = 0;
        return all_placed;
    }

private:
    bool has(const std::string& target) const
    {
        if (!busy_.empty() && busy_ == target) // empty: nothing is being placed
            return true;
        for (const Job& job : jobs_)
            if (job.target == target)
                return true;
        return false;
    }

    void run()
    {
        std::unique_lock<std::mutex> guard(lock_);
        while (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = job.target;
            guard.unlock();
            before_sync(job.temp);
            const char* step = nullptr;
            if (!sync_file(job.temp))
                step = "can't sync the temporary file";
            else if (::rename(job.temp.c_str(), job.target.c_str()) != 0)
                step = "can't rename the temporary file into place";
            if (step) {
                const int e = errno;
                ::unlink(job.temp.c_str());
                report_failure(job.path, std::string(step) + " \"" + job.temp + "\": " + system_error_text(e) +
                                             "; the previous file is kept");
            } else {
                sync_folder(job.target);
            }
            guard.lock();
            if (step)
                ++untold_failures_;
            busy_.clear();
            idle_.notify_all();
        }
        running_ = false;
        idle_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::string busy_;
    bool running_ = false;
    uint64_t untold_failures_ = 0; // failed since the last finish
};

// Never destroyed, so that writes asked during the static destruction still work; a forked child
// starts with a writer of its own (the parent's thread and its jobs are not in the child).
std::atomic<BackgroundWriter*> writer{nullptr};

BackgroundWriter& background_writer()
{
    static const bool made = [] {
        writer.store(new BackgroundWriter);
        ::pthread_atfork(nullptr, nullptr, [] { writer.store(new BackgroundWriter); });
        std::atexit([] { writer.load()->finish(); });
        return true;
    }();
    (void)made;
    return *writer.load();
}

} // namespace

std::string previous_copy_path(const std::string& path, const std::string& suffix)
{
    const auto [folder, name] = split_name(path);
    return folder + name_leaving_room(name, suffix.size()) + suffix;
}

bool finish_background_writes()
{
    BackgroundWriter* w = writer.load();
    return !w || w->finish();
}

void finish_background_writes_of(const std::string& path)
{
    if (BackgroundWriter* w = writer.load())
        w->wait_for(native_path(path));
}

uint64_t failed_background_writes() { return background_failures.load(); }

WriteFailureReporter set_write_failure_reporter(WriteFailureReporter reporter)
{
    std::lock_guard<std::mutex> guard(reporter_lock);
    std::swap(reporter, failure_reporter);
    return reporter;
}

uint64_t synced_writes_on_main_thread() { return main_thread_synced_writes.load(); }

AtomicWriteHook set_atomic_write_hook(AtomicWriteHook hook)
{
    std::lock_guard<std::mutex> guard(hook_lock);
    std::swap(hook, write_hook);
    return hook;
}

AtomicWriteHook set_temporary_file_hook(AtomicWriteHook hook)
{
    std::lock_guard<std::mutex> guard(hook_lock);
    std::swap(hook, temporary_hook);
    return hook;
}

bool write_file_atomically(const std::string& path, const std::function<bool(const std::string&)>& write,
                           const AtomicWriteOptions& options)
{
    const std::string temp_path = temporary_path_for(path, options.temp_suffix);
    const std::string temp = native_path(temp_path), target = native_path(path);
    const bool in_background = options.in_background && options.replace && options.sync && !options.keep_previous;
    if (BackgroundWriter* w = in_background ? &background_writer() : writer.load())
        w->wait_for(target); // the writes of one file go in in the order they were asked
    remove_leftover_temporaries(target, options.temp_suffix);
    ::unlink(temp.c_str()); // left by a run whose process id this one now has
    before_fill(temp_path);
    bool ok = false;
    try {
        ok = write(temp_path);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (in_background && ok && exists(temp)) {
        background_writer().add({temp, target, path});
        return true;
    }
    if (ok && exists(temp))
        before_sync(temp);
    ok = ok && exists(temp) && (!options.sync || sync_and_count(temp)) && put_in_place(temp, target, options);
    if (!ok) {
        const int e = errno;
        ::unlink(temp.c_str());
        errno = e;
        return false;
    }
    if (options.sync)
        sync_folder(target);
    return true;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options)
{
    return write_file_atomically(
        path,
        [&](const std::string& temp_path) {
            std::FILE* f = std::fopen(native_path(temp_path).c_str(), "wb");
            if (!f)
                return false;
            bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            ok = std::fflush(f) == 0 && ok;
            return std::fclose(f) == 0 && ok;
        },
        options);
}

} // namespace win32
