#pragma once
// What the action runtime asks of the script host: whether a global function exists, the script
// condition types and their test, "lua_function" conditions and the reader hook of unknown action
// types. The program installs the host's implementation; without one no script is asked. Every
// call may throw the script layer's error.
#include "game/engine/base/data/EngineServices.h"

#include "resources/NamedProperties.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class ActionScripts {
public:
    virtual ~ActionScripts() = default;
    virtual bool function_exists(const std::string& name) = 0;
    virtual std::vector<std::string> enum_conditions() = 0;
    // "is_condition_active"(type, the game's script object, the condition node's properties).
    virtual bool is_condition_active(const std::string& type, ActionGame* game, const std::string& path,
                                     const std::string& manager_id) = 0;
    // The global function with the game's script object; its result as a bool.
    virtual bool call_condition_function(const std::string& name, ActionGame* game) = 0;
    // "enum_custom_actions"(type, the entry node's properties, record filled by reference).
    virtual void enum_custom_actions(const std::string& type, const std::string& path, const std::string& manager_id,
                                     NamedProperties& record) = 0;
};

ActionScripts* action_scripts();
void set_action_scripts(std::shared_ptr<ActionScripts> scripts);
bool lua_function_exists(const std::string& name); // false without a host

} // namespace tovak::popcap_game::kr_engine
