// The scripts' part of the start-up over the sample game's packages.
#include "DemoPackages.h"

#include "game/logic/GameResourcesSetup.h"
#include "game/logic/StartupHooks.h"

#include "game/scripting/LuaScriptModules.h"
#include "game/scripting/ScriptHost.h"

#include "app/Configuration.h"
#include "support/TestSupport.h"
#include "win32/MessageBox.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

// tostring of a global's value.
std::string scripttest_eval(const char* global)
{
    lua_State* L = lua_state();
    lua_getglobal(L, global);
    // luaL_tolstring pushes the converted string above the global, hence the two pops below. The
    // text is copied first because Lua may collect a string that has left the stack. A global that
    // was never set gives "nil".
    const std::string text = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return text;
}

} // namespace

TEST(ScriptStartup, TheFirstScriptOffersTheDemoActions)
{
    logictest::DemoPackages packages;
    ASSERT_TRUE(packages.mounted());
    // The game's classes follow the base classes, which they use.
    bool base_registered = false;
    // The callback runs inside make_script_state(), and its script passes only if Position already
    // exists by then. It captures a local by reference, so it is unset again once the state is
    // made.
    set_game_script_registration([&] { base_registered = run_script_text("assert(Position(1, 2):y() == 2)"); });
    make_script_state();
    set_game_script_registration(nullptr);
    EXPECT_TRUE(base_registered);
    ASSERT_TRUE(run_first_script());
    ASSERT_FALSE(LuaScriptModules::instance().modules().empty());
    EXPECT_EQ(LuaScriptModules::instance().modules().front(), "lua/main.lua");
    ActionsPropertyValueSelecter::instance()->fill();
    const auto& names = ActionsPropertyValueSelecter::instance()->names();
    // Guards the end() - 2 below. Only the last two names are compared, so other actions may come
    // before them.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"demo_open_chest", "demo_glow"}));
    close_script_state();
}

TEST(ScriptStartup, OnlyADevelopersYesTerminates)
{
    make_script_state();
    std::vector<win32::MessageBoxRequest> boxes;
    // The hook captures this by reference, so assigning it later changes the reply to the next
    // box.
    int answer = win32::IDYES;
    const auto previous = win32::set_message_box_hook([&](const win32::MessageBoxRequest& request) {
        boxes.push_back(request);
        return answer;
    });
    LuaScriptModules loader;
    loader.set_error_handler(&script_error_prompt);
    EXPECT_FALSE(loader.load_all("lua", "missing.lua"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "error loading module 'lua/missing.lua' from file 'lua/missing.lua':\n\tcannot open "
                             "lua/missing.lua: No such file or directory\n\nTerminate?");
    EXPECT_EQ(boxes[0].flags, win32::MB_YESNO | win32::MB_ICONERROR);
    EXPECT_TRUE(boxes[0].needs_person);
    // Anything but IDYES, even no answer at all, lets load_all() carry on and report success
    // despite the missing module.
    for (int other : {win32::IDNO, win32::NO_ANSWER}) {
        answer = other;
        EXPECT_TRUE(loader.load_all("lua", "missing.lua")) << other;
    }
    // One box for the Yes and one for each of the two other answers.
    EXPECT_EQ(boxes.size(), 3u);
    // The hook refers to locals of this test, so it must not stay installed after they are gone.
    win32::set_message_box_hook(previous);
    close_script_state();
}

TEST(ScriptStartup, InDesignModeAFailedModuleAsksWhetherToTerminate)
{
    testsupport::TempDir dir;
    const std::filesystem::path saved = std::filesystem::current_path();
    // The module paths are relative, as in "lua/main.lua", so the working directory decides which
    // scripts are found.
    std::filesystem::current_path(dir.path());
    for (const char* name : {"main", "a", "b", "c", "d"})
        testsupport::write_file(dir.file(std::string("lua/") + name + ".lua"),
                                std::string("ran = (ran or '') .. '") + name + ";'\n");
    LuaScriptModules& modules = LuaScriptModules::instance();
    modules.collect("lua", "main.lua");
    // The fixed indices below rely on this size: 0 is main, 1 the module to break, 2 to 4 the rest
    // in whatever order the search found them.
    ASSERT_EQ(modules.modules().size(), 5u);
    // The second module of the search breaks; the others note their names.
    const std::string broken = modules.modules()[1];
    testsupport::write_file(dir.file(broken), "this is not lua\n");
    std::string others;
    // Character 4 is the letter after "lua/", so "lua/c.lua" adds "c;". If the search gave main,
    // c, a, d, b, then c is broken and others is "a;d;b;".
    for (size_t i = 2; i < 5; ++i)
        others += modules.modules()[i].substr(4, 1) + ";";

    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    std::vector<win32::MessageBoxRequest> boxes;
    int answer = win32::IDNO;
    const auto previous = win32::set_message_box_hook([&](const win32::MessageBoxRequest& request) {
        boxes.push_back(request);
        return answer;
    });
    make_script_state();
    EXPECT_TRUE(run_first_script());
    // After a No, the broken module is skipped and the three behind it still run.
    EXPECT_EQ(scripttest_eval("ran"), "main;" + others);
    answer = win32::IDYES;
    EXPECT_FALSE(run_first_script());
    // Both runs share one Lua state, so ran keeps growing. The Yes stops the second run at the
    // broken module, after main has added its name again.
    EXPECT_EQ(scripttest_eval("ran"), "main;" + others + "main;");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Error");
    // rfind with position 0 tests for a prefix; the rest of the text holds Lua's own syntax
    // message.
    EXPECT_EQ(boxes[1].text.rfind("error loading module '" + broken + "'", 0), 0u) << boxes[1].text;
    EXPECT_NE(boxes[1].text.find("\n\nTerminate?"), std::string::npos);
    win32::set_message_box_hook(previous);
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();

    // Outside design mode nobody is asked.
    EXPECT_TRUE(run_first_script());
    EXPECT_EQ(boxes.size(), 2u);
    close_script_state();
    // The working directory belongs to the whole process and has to leave the temporary folder
    // before dir is destroyed.
    std::filesystem::current_path(saved);
}
