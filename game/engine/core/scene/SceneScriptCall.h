#pragma once
// Calls a global script function with the scene's script wrapper as its one argument, expecting no
// result. A missing state or function, and a script error, raise ScriptCallError with the message.
#include <stdexcept>
#include <string>

namespace tovak::popcap_game::kr_engine {

class LuaSceneWrapper;

struct ScriptCallError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void call_scene_script_function(const std::string& name, LuaSceneWrapper& wrapper);

} // namespace tovak::popcap_game::kr_engine
