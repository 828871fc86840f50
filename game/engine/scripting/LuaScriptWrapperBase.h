#pragma once
// The base of the engine's script objects: a script instance whose callbacks the system calls. A
// callback that fails stops every later callback of the same object.
//
// Only the debug-draw callback lives here so far; the game's script objects add theirs on this base.
#include <luabind/luabind.hpp>

#include <string>

namespace tovak::popcap_game::kr_engine {

class LuaGraphicsWrapper;

class LuaScriptWrapperBase {
public:
    explicit LuaScriptWrapperBase(luabind::object script) : script_(std::move(script)) {}
    virtual ~LuaScriptWrapperBase() = default;

    // The script's "on_debug_draw" with the graphics, unless a callback of this object failed.
    virtual void on_debug_draw(LuaGraphicsWrapper& graphics);

    bool failed() const { return failed_; }
    const luabind::object& script() const { return script_; }

protected:
    // Calls the script's method of that name (when it has one) with the script itself first; a
    // failure shows the script error and marks the object failed. False when nothing ran or it failed.
    template <class... Args>
    bool call(const char* name, Args&&... args);

private:
    luabind::object script_;
    bool failed_ = false;
};

template <class... Args>
inline bool LuaScriptWrapperBase::call(const char* name, Args&&... args)
{
    if (failed_ || !script_.is_valid())
        return false;
    luabind::object method = script_[name];
    if (luabind::type(method) != LUA_TFUNCTION)
        return false;
    lua_State* L = script_.interpreter();
    const int top = lua_gettop(L);
    try {
        luabind::call_function<void>(method, script_, std::forward<Args>(args)...);
        return true;
    } catch (...) {
        // The binding library's error handler has shown the error; its value is left on the stack.
        lua_settop(L, top);
    }
    failed_ = true;
    return false;
}

} // namespace tovak::popcap_game::kr_engine
