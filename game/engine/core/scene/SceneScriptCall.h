#pragma once
// Calls a global script function with the scene's script wrapper as its one argument, expecting no
// result. A missing state or function, and a script error, raise ScriptCallError with the message.
#include "tovak/Exception.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class LuaSceneWrapper;

// Of the family of bad data: the script or the level that names its function.
class ScriptCallError : public Exception {
public:
    using Exception::Exception;
    const char* class_name() const noexcept override { return "class tovak::popcap_game::kr_engine::ScriptCallError"; }
};

void call_scene_script_function(const std::string& name, LuaSceneWrapper& wrapper);

} // namespace tovak::popcap_game::kr_engine
