#pragma once
// The action runtime's script host over the process-wide Lua state: global functions are looked up
// and called in that state, the condition hooks get the game's "Game" object and a "Properties"
// object of the condition node, "enum_custom_actions" fills a "NamedProperties" record by
// reference. A failing script call raises tovak::Exception with the function's name and the
// script's message (the host's error handler has shown its box already). Without a state nothing
// exists and every call raises.
#include "game/engine/actions/ActionScripts.h"

#include <luabind/lua_state_fwd.hpp>
#include <luabind/object_fwd.hpp>

#include <functional>

namespace tovak::popcap_game::kr_engine {

class LuaActionScripts : public ActionScripts {
public:
    bool function_exists(const std::string& name) override;
    std::vector<std::string> enum_conditions() override;
    bool is_condition_active(const std::string& type, ActionGame* game, const std::string& path,
                             const std::string& manager_id) override;
    bool call_condition_function(const std::string& name, ActionGame* game) override;
    void enum_custom_actions(const std::string& type, const std::string& path, const std::string& manager_id,
                             NamedProperties& record) override;
};

// The game's script object handed to the condition hooks: by default a "Game" object over the game
// when the state knows that class (nil without a game or without the class). The game's scripts
// may install their own maker (an empty one restores the default).
using GameScriptObjectMaker = std::function<luabind::adl::object(lua_State*, ActionGame*)>;
GameScriptObjectMaker set_game_script_object_maker(GameScriptObjectMaker maker);
luabind::adl::object game_script_object(lua_State* L, ActionGame* game);

} // namespace tovak::popcap_game::kr_engine
