// The scripts' part of the program's start-up: the script state is made before the application
// object, the first script runs after the framework's initialisation, and the state is closed
// after the game session has ended.
#include "game/logic/StartupHooks.h"

#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaScriptModules.h"
#include "game/scripting/ScriptHost.h"

#include "app/ConfigValue.h"
#include "app/Startup.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"

#include "win32/MessageBox.h"

#include <lua.hpp>

namespace tovak::popcap_game::kr_engine {

namespace {

std::string error_value_text()
{
    lua_State* L = lua_state();
    const char* text = L ? lua_tostring(L, -1) : nullptr;
    return text ? text : "";
}

class ScriptStartup : public popcap::ScriptLayer {
public:
    ScriptStartup() { popcap::set_script_layer(this); }
    ~ScriptStartup() override { popcap::set_script_layer(nullptr); }

    void make_script_state() override { kr_engine::make_script_state(); }
    bool run_first_script() override { return kr_engine::run_first_script(); }
    void close_script_state() override { popcap_game::close_script_state(); }
};

ScriptStartup script_startup;

constinit tovak::HookSlot<std::function<void()>> game_script_registration;

} // namespace

void make_script_state()
{
    create_script_state();
    register_script_base_classes(lua_state());
    if (game_script_registration())
        game_script_registration()();
}

std::function<void()> set_game_script_registration(std::function<void()> registration)
{
    return game_script_registration.set(std::move(registration));
}

bool script_error_prompt(const std::string& module)
{
    if (auto s = logs::error().stream())
        s << "script module \"" << module << "\" failed: " << error_value_text() << std::endl;
    // Only a developer's Yes terminates: a box nobody can answer lets the start-up go on.
    return win32::ask_person(nullptr, error_value_text() + "\n\nTerminate?", "Error",
                             win32::MB_YESNO | win32::MB_ICONERROR) != win32::IDYES;
}

bool run_first_script()
{
    LuaScriptModules& modules = LuaScriptModules::instance();
    // Outside design mode the modules log their failures and go on.
    modules.set_error_handler(popcap::config::design_mode.value() ? &script_error_prompt
                                                                  : LuaScriptModules::ErrorHandler());
    return modules.load_all("lua", "main.lua");
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the game logic takes this file.
extern "C" const int velmora_game_logic_script_startup = 1;
