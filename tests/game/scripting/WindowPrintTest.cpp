#include "support/TestSupport.h"

#include "ScriptTestState.h"

#include "game/scripting/ScriptHost.h"

#include "tovak/LuaDebugWnd.h"

#include "win32/Library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tovak;

TEST(ScriptFunctions, ScriptsPrintIntoTheDebuggerWindowAndItSeesTheirState)
{
    scripttest::state(); // the window functions are base script functions
    const std::string previous = win32::set_library_folder(VELMORA_TEST_MODULES);
    lua_debug_wnd::release();
    void* module = dlopen((std::string(VELMORA_TEST_MODULES) + "/libLuaDebug.so").c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    auto& calls = *reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"))();

    // Before the window was ever asked for, the script functions exist and do nothing.
    ASSERT_TRUE(popcap_game::run_script_text("wnd_print('early') wnd_clear()"));
    lua_debug_wnd::instance().set_lua_state(popcap_game::lua_state()); // a new callback object
    calls.clear();
    lua_debug_wnd::instance().show();
    std::string error;
    ASSERT_TRUE(popcap_game::run_script_text(
        "wnd_print('n=' .. 3) wnd_print_html('<i>x</i>') wnd_clear() wnd_print('')", &error))
        << error;
    EXPECT_EQ(calls,
              (std::vector<std::string>{"set_callback", "show", "print n=3", "html <i>x</i>", "clear", "print "}));
    EXPECT_FALSE(popcap_game::run_script_text("wnd_print()")); // the text is required
    EXPECT_EQ(lua_debug_wnd::instance().lua_state(), popcap_game::lua_state());
    lua_debug_wnd::release();
    dlclose(module);
    win32::set_library_folder(previous);
    // The next window made knows no state: the next test's state is made anew and tells it.
    popcap_game::close_script_state();
}
