/*
 * Counts the living guards per name in one process-wide map behind a mutex: the constructor adds
 * one, the destructor takes one off, and is_free looks for the entry.
 */
#include "game/logic/ReentryGuard.h"

#include <map>
#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

std::mutex& names_mutex()
{
    static std::mutex m;
    return m;
}

// The active names, each with the number of its living guards.
std::map<std::string, int>& active_names()
{
    static std::map<std::string, int> names;
    return names;
}

} // namespace

ReentryGuard::ReentryGuard(std::string name) : name_(std::move(name))
{
    std::lock_guard<std::mutex> lock(names_mutex());
    ++active_names()[name_];
}

ReentryGuard::~ReentryGuard()
{
    std::lock_guard<std::mutex> lock(names_mutex());
    auto found = active_names().find(name_);
    // Two nested guards of one name count 2, then 1, then 0; the entry must go at 0, because
    // is_free tests its presence and not its count.
    if (found != active_names().end() && --found->second <= 0)
        active_names().erase(found);
}

bool ReentryGuard::is_free(const std::string& name)
{
    std::lock_guard<std::mutex> lock(names_mutex());
    return active_names().count(name) == 0;
}

} // namespace tovak::popcap_game::kr_engine
