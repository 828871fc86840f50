#include "support/GlobalGuard.h"

#include <cstdlib>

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
    previous_ = win32::set_time_source([this] { return now_.load(); });
}

ManualClock::~ManualClock() { win32::set_time_source(std::move(previous_)); }

EnvVar::EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name))
{
    if (const char* old = std::getenv(name_.c_str()))
        previous_ = old;
    set_env(name_, value);
}

EnvVar::~EnvVar() { set_env(name_, previous_); }

} // namespace testsupport
