/*
 * Drives the debug window through a module looked up in a replaceable library folder, once with an
 * empty folder and once with a module that records its calls. Each test calls release() after
 * switching folders, so that the state starts afresh, and restores the previous folder at the end.
 */
#include "support/TestSupport.h"

#include "tovak/LuaDebugWnd.h"

#include "win32/Library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tovak::lua_debug_wnd;

TEST(LuaDebugWnd, AbsentModuleMakesEverythingANoOp)
{
    testsupport::TempDir empty;
    const std::string previous = win32::set_library_folder(empty.path());
    release();
    instance().print("x");
    instance().toggle();
    EXPECT_FALSE(instance().is_shown());
    EXPECT_FALSE(instance().is_loaded());
    release();
    win32::set_library_folder(previous);
}

TEST(LuaDebugWnd, DrivesTheModuleWindow)
{
    const std::string previous = win32::set_library_folder(VELMORA_TEST_MODULES);
    release();
    void* module = dlopen((std::string(VELMORA_TEST_MODULES) + "/libLuaDebug.so").c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    // The list lives inside the module, so the handle opened here must stay open until the calls
    // have been compared.
    auto& calls = *reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"))();
    calls.clear();
    instance().print("before"); // not loaded yet: dropped
    instance().toggle();
    EXPECT_TRUE(instance().is_shown());
    instance().print("hello");
    instance().print_html("<b>x</b>");
    instance().clear();
    instance().toggle();
    release();
    EXPECT_EQ(calls, (std::vector<std::string>{"set_callback", "show", "print hello", "html <b>x</b>", "clear", "hide",
                                               "set_callback(null)"}));
    dlclose(module);
    win32::set_library_folder(previous);
}
