// The script modules read from a folder on disk: which files are modules, in which order they
// run, and how a failed one is handled.
#include "tests/paklib/PakTestSupport.h"

#include "ScriptTestState.h"

#include "game/scripting/LuaScriptModules.h"
#include "game/scripting/ScriptHost.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>

using namespace tovak::popcap_game;

namespace {

// Each module notes its name when it runs.
std::string noting(const std::string& name) { return "noted = (noted or '') .. '" + name + ";'\n"; }

class LuaScriptModulesTest : public ::testing::Test {
protected:
    LuaScriptModulesTest()
    {
        scripttest::state();
        forget();
    }
    ~LuaScriptModulesTest() override { forget(); }
    // The state outlives the tests: what one loaded is forgotten.
    static void forget()
    {
        scripttest::run("noted = nil for k in pairs(package.loaded) do if k:sub(1, 4) == 'lua/' then "
                        "package.loaded[k] = nil end end");
    }
    void write(const std::string& path, const std::string& text) { testsupport::write_file(dir.file(path), text); }
    std::string ran() { return scripttest::eval("noted"); }

    testsupport::TempDir dir;
    paktest::WorkingFolder working{dir.path()};
    LuaScriptModules modules;
};

TEST_F(LuaScriptModulesTest, TheMainModuleRunsFirstThenEveryScriptBelowTheFolder)
{
    write("lua/main.lua", noting("main"));
    write("lua/Scenes/Hall.LUA", noting("hall"));
    write("lua/util.lua", noting("util"));
    write("lua/old/main.lua", noting("old"));
    write("lua/notes.lua.txt", noting("notes"));
    write("lua/.hidden.lua", noting("hidden"));
    write("lua/.secret/inner.lua", noting("secret"));
    write("lua/readme.txt", noting("readme"));
    ASSERT_TRUE(modules.load_all("lua", "main.lua"));

    const std::vector<std::string>& found = modules.modules();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), "lua/main.lua");
    std::vector<std::string> rest(found.begin() + 1, found.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"lua/notes.lua.txt", "lua/old/main.lua", "lua/scenes/hall.lua",
                                              "lua/util.lua"}));
    // They ran in the order found.
    std::string expected;
    for (const std::string& module : found) {
        const std::string file = module.substr(module.find_last_of('/') + 1);
        expected += module == "lua/old/main.lua" ? "old;" : file.substr(0, file.find('.')) + ";";
    }
    EXPECT_EQ(ran(), expected);

    // Again: the modules were forgotten, so each top level runs once more.
    ASSERT_TRUE(modules.reload_all());
    EXPECT_EQ(ran(), expected + expected);
    // The main module keeps the case it was given; a folder that cannot be searched adds nothing.
    modules.collect("nowhere", "Main.lua");
    EXPECT_EQ(modules.modules(), std::vector<std::string>{"nowhere/Main.lua"});
}

TEST_F(LuaScriptModulesTest, AModuleNameIsNoScriptText)
{
    write("lua/main.lua", noting("main"));
    write("lua/q'); error('x').lua", noting("quote"));
    write("lua/b]]; error('y') --.lua", noting("bracket"));
    std::vector<std::string> failed;
    modules.set_error_handler([&](const std::string& name) { return failed.push_back(name), true; });
    ASSERT_TRUE(modules.load_all("lua", "main.lua"));
    EXPECT_TRUE(failed.empty()) << failed.front();
    const std::string order = ran();
    EXPECT_EQ(order.rfind("main;", 0), 0u) << order;
    EXPECT_NE(order.find("quote;"), std::string::npos) << order;
    EXPECT_NE(order.find("bracket;"), std::string::npos) << order;
    // Forgetting them works through the same names.
    ASSERT_TRUE(modules.reload_all());
    EXPECT_EQ(ran().size(), 2 * order.size());
}

TEST_F(LuaScriptModulesTest, AFailedModuleWithoutHandlerIsLoggedAndPassedOver)
{
    write("lua/main.lua", noting("main"));
    write("lua/broken.lua", "this is not lua\n");
    const int top = lua_gettop(scripttest::state());
    EXPECT_TRUE(modules.load_all("lua", "main.lua"));
    EXPECT_EQ(lua_gettop(scripttest::state()), top);
    const std::string log = testsupport::log_of([&] { modules.load_all("lua", "main.lua"); });
    EXPECT_NE(log.find("script module \"lua/broken.lua\" failed, passed over: error loading module "
                       "'lua/broken.lua'"),
              std::string::npos)
        << log;
    EXPECT_EQ(ran(), "main;");
}

} // namespace
