#pragma once
// A named guard: while one lives, its name is taken, and code that must not run inside such a
// block (a scene switch's start actions while the developer tools attach scenes) asks is_free.
// Guards of one name may nest; the name is free again once the last of them ends.
#include <string>

namespace tovak::popcap_game::kr_engine {

class ReentryGuard {
public:
    explicit ReentryGuard(std::string name);
    ~ReentryGuard();
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

    static bool is_free(const std::string& name);

private:
    std::string name_;
};

} // namespace tovak::popcap_game::kr_engine
