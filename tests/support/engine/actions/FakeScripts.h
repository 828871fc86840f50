/*
 * Answers script queries from containers that a test fills beforehand, without running any script.
 * Where a method consults raising, it does so before it answers, so a listed name throws
 * std::runtime_error whatever the other containers hold.
 */
#pragma once
// A script host for the action runtime's tests: the functions it has, what they answer, whether
// they raise, and how often each was asked for.
#include "game/engine/actions/ActionScripts.h"

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace actiontest {

struct FakeScripts : tovak::popcap_game::kr_engine::ActionScripts {
    bool function_exists(const std::string& name) override
    {
        // Counted before the lookup, so a name missing from functions is counted too.
        ++asked[name];
        return functions.count(name) != 0;
    }
    std::vector<std::string> enum_conditions() override { return condition_names; }
    bool is_condition_active(const std::string& type, tovak::popcap_game::kr_engine::ActionGame*, const std::string&,
                             const std::string&) override
    {
        if (raising.count("is_condition_active"))
            throw std::runtime_error("script error in is_condition_active(" + type + ")");
        return active_conditions.count(type) != 0;
    }
    bool call_condition_function(const std::string& name, tovak::popcap_game::kr_engine::ActionGame*) override
    {
        if (raising.count(name))
            throw std::runtime_error("script error in " + name);
        // Being in functions is also the answer: a listed function holds, an unlisted one gives
        // false.
        return functions.count(name) != 0;
    }
    void enum_custom_actions(const std::string& type, const std::string&, const std::string&,
                             tovak::popcap_game::NamedProperties& record) override
    {
        if (raising.count("enum_custom_actions"))
            throw std::runtime_error("script error in enum_custom_actions(" + type + ")");
        // Without a fill the record stays as the caller passed it.
        if (fill)
            fill(type, record);
    }

    std::set<std::string> functions;
    // Method names for is_condition_active and enum_custom_actions, but the script function's own
    // name for call_condition_function.
    std::set<std::string> raising;
    std::vector<std::string> condition_names;
    std::set<std::string> active_conditions;
    std::function<void(const std::string&, tovak::popcap_game::NamedProperties&)> fill;
    std::map<std::string, int> asked;
};

} // namespace actiontest
