/*
 * Keeps one mutex-guarded list of callbacks, built on first use, and runs them over a caller's
 * vector of names.
 */
#include "game/logic/ActionNameProviders.h"

#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

std::mutex& providers_mutex()
{
    static std::mutex m;
    return m;
}

std::vector<ActionNameProvider>& providers()
{
    static std::vector<ActionNameProvider> list;
    return list;
}

} // namespace

void add_action_name_provider(ActionNameProvider provider)
{
    std::lock_guard<std::mutex> lock(providers_mutex());
    providers().push_back(std::move(provider));
}

void provide_action_names(std::vector<std::string>& names)
{
    // Running a copy without the mutex lets a provider register another without deadlock; the
    // newcomer waits for the next call.
    std::vector<ActionNameProvider> copy;
    {
        std::lock_guard<std::mutex> lock(providers_mutex());
        copy = providers();
    }
    for (const ActionNameProvider& provider : copy)
        if (provider)
            provider(names);
}

} // namespace tovak::popcap_game::kr_engine
