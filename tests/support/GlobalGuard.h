#pragma once
// Guards that put process-wide state back at the end of a test's scope, also when a failed
// assertion leaves the test early: the time source, the message-box hook (MessageBoxRecorder),
// environment variables and switches with a setter.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "win32/Clock.h"

namespace testsupport {

// Sets a value through a setter that returns the previous one, and sets that back at the end of the
// scope: Replaced<win32::TimeSource> clock(win32::set_time_source, [] { return 5; }).
template <class Value>
class Replaced {
public:
    template <class Setter>
    Replaced(Setter set, Value value) : set_(std::move(set)), previous_(set_(std::move(value)))
    {}
    ~Replaced() { set_(std::move(previous_)); }
    Replaced(const Replaced&) = delete;
    Replaced& operator=(const Replaced&) = delete;

private:
    std::function<Value(Value)> set_;
    Value previous_;
};

// Runs a function at the end of the scope: for switches whose setter does not say the previous
// value (OnScopeExit reset([] { set_simd_kernels_enabled(true); })).
class OnScopeExit {
public:
    explicit OnScopeExit(std::function<void()> fn) : fn_(std::move(fn)) {}
    ~OnScopeExit()
    {
        if (fn_)
            fn_();
    }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    std::function<void()> fn_;
};

// The clocks' time source for the scope: time stands still until the test moves it.
class ManualClock {
public:
    explicit ManualClock(int64_t start_ns = 1'000'000'000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    int64_t now() const { return now_.load(); }
    void set(int64_t ns) { now_.store(ns); }
    void advance(int64_t ns) { now_.fetch_add(ns); }

private:
    std::atomic<int64_t> now_;
    win32::TimeSource previous_;
};

// An environment variable set (or, with no value, removed) for the scope, then put back as it was.
class EnvVar {
public:
    EnvVar(std::string name, std::optional<std::string> value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// The tests' virtual X display (VELMORA_XVFB_DISPLAY, started by the test command) for the scope:
// DISPLAY and SDL's video driver set to it, and the display held against the other test processes
// that open windows on it, since windows that overlap there hide each other's pictures. Without a
// display it holds nothing and available() is false (the test skips).
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    bool available() const { return display_.has_value(); }

private:
    std::optional<EnvVar> display_, video_driver_;
    int lock_ = -1;
};

} // namespace testsupport
