/*
 * Holds the one script host behind a mutex and answers from it whether a script function exists.
 * Installing a host also drops the remembered answer about the custom actions hook, so the next
 * question goes to the new host. Without a host, or when it throws a standard exception, a
 * function counts as absent.
 */
#include "game/engine/actions/ActionScripts.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/actions/actions_local.h"

#include <mutex>
#include <optional>

namespace tovak::popcap_game::kr_engine {

namespace {

struct Host {
    std::mutex lock;
    std::shared_ptr<ActionScripts> scripts;
    std::optional<bool> custom_actions_hook;
};

Host& host()
{
    static Host h;
    return h;
}

} // namespace

ActionScripts* action_scripts()
{
    std::lock_guard<std::mutex> hold(host().lock);
    return host().scripts.get();
}

void set_action_scripts(std::shared_ptr<ActionScripts> scripts)
{
    {
        std::lock_guard<std::mutex> hold(host().lock);
        host().scripts = std::move(scripts);
        host().custom_actions_hook.reset();
    }
    reset_condition_scripts();
}

bool lua_function_exists(const std::string& name)
{
    ActionScripts* scripts = action_scripts();
    if (!scripts)
        return false;
    try {
        return scripts->function_exists(name);
    } catch (const std::exception&) {
        return false;
    }
}

namespace detail {

bool custom_actions_hook_exists()
{
    {
        // The lock is given up before lua_function_exists, which takes the same non-recursive
        // mutex through action_scripts; holding it across that call would deadlock.
        std::lock_guard<std::mutex> hold(host().lock);
        if (host().custom_actions_hook)
            return *host().custom_actions_hook;
    }
    const bool exists = lua_function_exists("enum_custom_actions");
    std::lock_guard<std::mutex> hold(host().lock);
    if (!host().custom_actions_hook)
        host().custom_actions_hook = exists;
    return *host().custom_actions_hook;
}

} // namespace detail

} // namespace tovak::popcap_game::kr_engine
