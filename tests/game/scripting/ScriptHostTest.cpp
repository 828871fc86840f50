// The script host over scripts packed in an archive, read from an empty working folder.
#include "tests/paklib/PakTestSupport.h"

#include "ScriptTestState.h"

#include "game/scripting/ScriptHost.h"
#include "game/scripting/ScriptLoader.h"

#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"
#include "tovak/Exception.h"
#include "tovak/LuaDebugWnd.h"

#include "win32/MessageBox.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cerrno>

using namespace tovak;
using namespace tovak::popcap_game;

namespace {

class ScriptHostTest : public ::testing::Test {
protected:
    ScriptHostTest()
    {
        paktest::write_pak(archive_dir.file("lua.pak"),
                           {{"scripts\\m.lua", "loads = (loads or 0) + 1\nreturn { answer = 42 }\n"},
                            {"scripts\\e.lua", "function fails()\n    local x = 1\n    error('boom')\nend\n"
                                               "function fails_with_table() error({}) end\n"},
                            {"scripts\\hash.lua", "#!/usr/bin/lua\nreturn 1\n"},
                            {"scripts\\big.lua", big_script()},
                            {"scripts\\run.lua", "ran = (ran or 0) + 1\nreturn 'a', 'b'\n"},
                            {"lua\\main.lua", "main_runs = (main_runs or 0) + 1\n"},
                            {"lua\\bad.lua", "this is not lua\n"}}); // stored as the packer stores names
        EXPECT_TRUE(packages.mount_archive(archive_dir.file("lua.pak")));
        testsupport::write_file(loose_dir.file("scripts/loose.lua"), "return 'from disk'\n");
        previous_hook = win32::set_message_box_hook([this](const win32::MessageBoxRequest& request) {
            boxes.push_back(request);
            return answer;
        });
        scripttest::state();
    }
    ~ScriptHostTest() override { win32::set_message_box_hook(previous_hook); }

    // A script of many 512-byte blocks, so that reading stops only at the end of the file.
    static std::string big_script()
    {
        std::string text = "total = 0\n";
        for (int i = 0; i < 400; ++i)
            text += "total = total + " + std::to_string(i) + " -- padding padding padding\n";
        return text + "return total\n";
    }

    std::string eval(const std::string& expression) { return scripttest::eval(expression); }

    testsupport::TempDir archive_dir;
    testsupport::TempDir loose_dir; // the working folder
    paktest::WorkingFolder working{loose_dir.path()};
    paklib::PakInterface packages;
    win32::MessageBoxHook previous_hook;
    std::vector<win32::MessageBoxRequest> boxes;
    int answer = win32::IDOK;
};

} // namespace

TEST_F(ScriptHostTest, RequireReadsTheModuleOutOfThePackagesOnce)
{
    EXPECT_EQ(eval("require('scripts/m.lua').answer"), "42");
    EXPECT_EQ(eval("require('scripts/m.lua') == require('scripts/m.lua')"), "true");
    EXPECT_EQ(eval("loads"), "1");
    // Larger files are read in blocks up to their end.
    EXPECT_EQ(eval("require('scripts/big.lua')"), "79800");
}

TEST_F(ScriptHostTest, RequireFailuresNameTheModuleAndTheCause)
{
    EXPECT_EQ(eval("select(2, pcall(require, 'missing.lua'))"),
              "error loading module 'missing.lua' from file 'missing.lua':\n\tcannot open missing.lua: No such file or "
              "directory");
    // The first line is not skipped when it starts with "#".
    const std::string hash = eval("select(2, pcall(require, 'scripts/hash.lua'))");
    EXPECT_EQ(
        hash.rfind("error loading module 'scripts/hash.lua' from file 'scripts/hash.lua':\n\tscripts/hash.lua:1:", 0),
        0u)
        << hash;
    // The module name is the path: no search path and no extension are added.
    EXPECT_EQ(eval("pcall(require, 'scripts/m')"), "false");
    EXPECT_EQ(eval("package.searchers[2] ~= nil and package.searchers[3] ~= nil"), "true");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptHostTest, MissingArchiveFilesLeaveNoSuchFile)
{
    errno = 0;
    EXPECT_EQ(paklib::pak_fopen("scripts/none.lua", "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    lua_State* L = lua_state();
    const int top = lua_gettop(L);
    EXPECT_EQ(load_script_file(L, "scripts/none.lua"), LUA_ERRFILE);
    EXPECT_STREQ(lua_tostring(L, -1), "cannot open scripts/none.lua: No such file or directory");
    lua_pop(L, 1);
    // The system's reason is the one the open left.
    EXPECT_EQ(load_script_file(L, "scripts"), LUA_ERRFILE);
    EXPECT_STREQ(lua_tostring(L, -1), "cannot open scripts: Is a directory");
    lua_pop(L, 1);
    EXPECT_EQ(load_script_file(L, "scripts/m.lua"), LUA_OK);
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptHostTest, ErrorsOfBoundCallsShowOneLuaErrorBox)
{
    ASSERT_EQ(eval("pcall(require, 'scripts/e.lua')"), "true");
    lua_State* L = lua_state();
    EXPECT_THROW(luabind::call_function<void>(L, "fails"), luabind::error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Lua Error");
    EXPECT_EQ(boxes[0].text, "scripts/e.lua:3: boom");
    EXPECT_EQ(boxes[0].flags & win32::MB_ICONERROR, win32::MB_ICONERROR);
    EXPECT_THROW(luabind::call_function<void>(L, "fails_with_table"), luabind::error);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "");
    // The state stays usable.
    EXPECT_EQ(eval("1 + 1"), "2");
}

TEST_F(ScriptHostTest, TheBindingLibraryIsPrepared)
{
    EXPECT_EQ(eval("type(class_info) .. ' ' .. type(class_names)"), "function function");
    std::string error;
    ASSERT_TRUE(scripttest::run("class 'Base'\n function Base:__init(v) self.v = v end\n"
                                "class 'Derived' (Base)\n function Derived:__init() super(7) end\n"
                                "derived_v = Derived().v",
                                &error))
        << error;
    EXPECT_EQ(eval("derived_v"), "7");
}

TEST_F(ScriptHostTest, DofileAndLoadfileReadThePackagesOnly)
{
    EXPECT_EQ(eval("select('#', dofile('scripts/run.lua')) .. select(2, dofile('scripts/run.lua'))"), "2b");
    EXPECT_EQ(eval("ran"), "2");
    EXPECT_EQ(eval("loadfile('scripts/run.lua')()"), "a");
    // An environment of the caller's.
    EXPECT_EQ(eval("(function() local env = {} loadfile('scripts/m.lua', 't', env)() return env.loads end)()"), "1");
    // A loose file beside the packages is found as the package file system finds it, by its
    // relative name; its absolute path is refused below.
    EXPECT_EQ(eval("loadfile('scripts/loose.lua')()"), "from disk");
    EXPECT_EQ(eval("select(2, loadfile('scripts/none.lua'))"),
              "cannot open scripts/none.lua: No such file or directory");
    const std::string loose = loose_dir.file("scripts/loose.lua");
    for (const std::string& path : {loose, std::string("../scripts/m.lua"), std::string("scripts/../scripts/m.lua"),
                                    std::string("scripts\\..\\scripts\\m.lua"), std::string("c:/scripts/m.lua"),
                                    std::string("\\\\host\\m.lua")}) {
        lua_State* L = lua_state();
        lua_pushstring(L, path.c_str());
        lua_setglobal(L, "refused_path");
        EXPECT_EQ(eval("select(2, loadfile(refused_path))"),
                  "cannot open " + path + ": not a path inside the packages");
        const std::string error = eval("select(2, pcall(dofile, refused_path))");
        EXPECT_NE(error.find("cannot open " + path + ": not a path inside the packages"), std::string::npos) << error;
    }
    // Without a name Lua would read standard input.
    EXPECT_EQ(eval("pcall(loadfile)"), "false");
    EXPECT_EQ(eval("pcall(dofile)"), "false");
    // Failures inside the file are raised by dofile.
    EXPECT_EQ(eval("pcall(dofile, 'scripts/hash.lua')"), "false");
}

TEST_F(ScriptHostTest, ClosingForgetsTheState)
{
    lua_State* L = lua_state();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(lua_debug_wnd::instance().lua_state(), L);
    close_script_state();
    EXPECT_EQ(lua_state(), nullptr);
    EXPECT_EQ(lua_debug_wnd::instance().lua_state(), nullptr);
    EXPECT_FALSE(run_script_text("x = 1"));
    EXPECT_FALSE(kr_engine::script_function_exists("print"));
    EXPECT_THROW(LuaFunctionCall("print").call(), tovak::Exception);
    EXPECT_FALSE(ScriptLoader::instance().run("lua", "main.lua"));
    // A new state is a fresh one.
    create_script_state();
    EXPECT_NE(lua_state(), nullptr);
    EXPECT_TRUE(run_script_text("assert(loads == nil)"));
}

TEST_F(ScriptHostTest, TheLoaderRequiresItsFileAgainOnEveryRun)
{
    ScriptLoader loader;
    EXPECT_TRUE(loader.run("lua", "main.lua"));
    EXPECT_TRUE(loader.run("lua", "main.lua"));
    EXPECT_EQ(eval("main_runs"), "2");
    EXPECT_EQ(loader.paths(), std::vector<std::string>{"lua/main.lua"});
    EXPECT_TRUE(loader.run("", "scripts/m.lua"));
    EXPECT_EQ(loader.paths(), std::vector<std::string>{"scripts/m.lua"});

    // A failed file: passed over without a callback, else the callback decides, seeing the error.
    EXPECT_TRUE(loader.run("lua", "bad.lua"));
    std::vector<std::string> seen;
    bool go_on = false;
    loader.set_error_callback([&] {
        seen.push_back(lua_tostring(lua_state(), -1));
        return go_on;
    });
    const int top = lua_gettop(lua_state());
    EXPECT_FALSE(loader.run("lua", "bad.lua"));
    go_on = true;
    EXPECT_TRUE(loader.run("lua", "missing.lua"));
    EXPECT_EQ(lua_gettop(lua_state()), top);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("error loading module 'lua/bad.lua' from file 'lua/bad.lua':\n\tlua/bad.lua:1:", 0), 0u)
        << seen[0];
    EXPECT_NE(seen[1].find("cannot open lua/missing.lua"), std::string::npos) << seen[1];
    EXPECT_TRUE(boxes.empty()); // the loader's calls are no bound calls
}
