#pragma once
// The one process-wide Lua state all scripts run in: made at start-up with the binding library and
// the standard libraries a game script needs, its errors shown in a "Lua Error" box, its script
// files (require, dofile, loadfile) read as text out of the package file system; closed at
// shutdown. The scripts come with the game's content, so the state keeps them to themselves: no
// files, processes or native libraries, a budget of time for every call, a cap on its memory.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct lua_State;

namespace tovak::popcap_game {

// Makes and prepares the state (once; a second call while it exists does nothing).
void create_script_state();
// Tells the debugger window the state is gone, closes it; lua_state() is null afterwards.
void close_script_state();
// The state; null before create_script_state and after close_script_state.
lua_State* lua_state();
// Counts the states made so far: what was read from one state (the names its scripts offer) is
// read again once another has taken its place.
uint64_t script_state_serial();

// The binding library's error handler under its protected calls: a "Lua Error" box with the error
// value's text (empty unless a string or a number); it answers nothing, so the call fails with nil.
int script_error_handler(lua_State* L);
// The searcher of require: the module name is the path of the script inside the packages.
int script_module_loader(lua_State* L);
// Loads one script file through the package file system, leaving the compiled chunk on the stack:
// 0, or LUA_ERRFILE (6) with "cannot open|read <path>: <reason>" on the stack, or the compiler's
// status and message.
int load_script_file(lua_State* L, const char* path);

// A call from the program into the scripts may run this long (win32::now_ns); past it the call
// ends with the script error "script ran too long: <function>".
constexpr int64_t script_call_budget_ns = 5'000'000'000;
// What the state may hold in all; a larger allocation is refused as the script's memory error.
constexpr size_t script_memory_cap = size_t(256) << 20;
// Replaces the cap (tests, fuzzing); answers the previous one.
size_t set_script_memory_cap(size_t bytes);
// What the state holds now, in bytes.
size_t script_memory_in_use();

// Marks a call from the program into the scripts, for as long as it lives: the outermost mark
// starts the clock of the budget, and the innermost one names the function in the error.
class ScriptCallBudget {
public:
    explicit ScriptCallBudget(std::string function);
    // A name that outlives the mark (a literal, the caller's own text) is not copied.
    explicit ScriptCallBudget(const char* function);
    ~ScriptCallBudget();
    ScriptCallBudget(const ScriptCallBudget&) = delete;
    ScriptCallBudget& operator=(const ScriptCallBudget&) = delete;

private:
    void begin();

    std::string owned_;
    const char* function_;
    const char* outer_function_;
};

// Makes the constructors (__init) of the classes bound so far refuse an object that is already
// made, with a script error; a second call does not guard a class twice.
void guard_script_constructors(lua_State* L);

// Holds the state for a run of calls that may come from another thread than the main one (the
// property editor's selecters, the action readers of level loaders); recursive.
std::unique_lock<std::recursive_mutex> lock_script_calls();

// Runs a chunk of script text in the state; false (and the error in error) when it fails or when
// there is no state.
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
// Whether the state defines a global function of that name (false without a state).
bool script_function_exists(const std::string& name);
} // namespace kr_engine

} // namespace tovak::popcap_game
