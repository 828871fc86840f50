#pragma once
// The least script host the game logic needs until the scripting layer takes over: the process-wide
// Lua state, whether it defines a global function, and the call of one without arguments.
#include <string>

struct lua_State;

namespace tovak::popcap_game {

lua_State* lua_state(); // made on first use, with the standard libraries

// Runs a chunk of script text in the state; false (and the error in error) when it fails.
bool run_script_text(const std::string& text, std::string* error = nullptr);

// A call of a global function by name, without arguments, answering its text result.
class LuaFunctionCall {
public:
    explicit LuaFunctionCall(std::string name) : name_(std::move(name)) {}
    std::string call() const; // raises tovak::Exception with the script's error

private:
    std::string name_;
};

namespace kr_engine {
bool script_function_exists(const std::string& name);
}

} // namespace tovak::popcap_game
