/*
 * Each guard saves the old state in its constructor and puts it back in its destructor. The
 * display guard builds on the environment guards and adds a file lock that other processes wait
 * for.
 */
#include "support/GlobalGuard.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

namespace {

void set_env(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

} // namespace

ManualClock::ManualClock(int64_t start_ns) : now_(start_ns)
{
    // The installed source reads now_ through this, so the destructor has to put the previous
    // source back before now_ goes away.
    previous_ = win32::set_time_source([this] { return now_.load(); });
}

ManualClock::~ManualClock() { win32::set_time_source(std::move(previous_)); }

EnvVar::EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name))
{
    // The value is copied because setenv may invalidate the pointer; a variable that was unset
    // stays nullopt and is removed again.
    if (const char* old = std::getenv(name_.c_str()))
        previous_ = old;
    set_env(name_, value);
}

EnvVar::~EnvVar() { set_env(name_, previous_); }

XDisplay::XDisplay()
{
    const char* display = std::getenv("VELMORA_XVFB_DISPLAY");
    if (!display || !*display)
        return;
    std::string name = "velmora-x-display-";
    // A display of ":99" gives the file name "velmora-x-display-_99.lock".
    for (const char* c = display; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    const std::string path = (std::filesystem::temp_directory_path() / (name + ".lock")).string();
    lock_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock_ >= 0)
        while (::flock(lock_, LOCK_EX) != 0 && errno == EINTR) {
        }
    display_.emplace("DISPLAY", display);
    video_driver_.emplace("SDL_VIDEODRIVER", "x11");
}

XDisplay::~XDisplay()
{
    video_driver_.reset();
    display_.reset();
    if (lock_ >= 0)
        ::close(lock_);
}

} // namespace testsupport
