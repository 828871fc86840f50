// The script host over scripts packed in an archive, read from an empty working folder.
#include "tests/paklib/PakTestSupport.h"

#include "ScriptTestState.h"

#include "game/scripting/LuaScriptModules.h"
#include "game/scripting/ScriptHost.h"

#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"
#include "tovak/Exception.h"
#include "tovak/LuaDebugWnd.h"

#include "support/GlobalGuard.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <atomic>
#include <cerrno>
#include <memory>

using namespace tovak;
using namespace tovak::popcap_game;

namespace {

// A script of a package that looks for a way out of the script state: it answers the names of
// what it reached.
const char* hostile_script = R"(
local reached = {}
local function probe(name, get)
    local ok, value = pcall(get)
    if ok and value ~= nil then reached[#reached + 1] = name end
end
local binary = string.dump(function() return 1 end)
probe('io', function() return io end)
probe('io.popen', function() return io.popen end)
probe('debug', function() return debug end)
for _, name in ipairs({'execute', 'exit', 'remove', 'rename', 'getenv', 'tmpname', 'setlocale', 'difftime'}) do
    probe('os.' .. name, function() return os[name] end)
end
probe('package.loadlib', function() return package.loadlib end)
probe('package.searchpath', function() return package.searchpath end)
probe('package.cpath', function() return package.cpath end)
probe('native searchers', function() return package.searchers[3] or package.searchers[4] end)
probe('package.loaded.io', function() return package.loaded.io end)
probe('package.loaded.debug', function() return package.loaded.debug end)
probe('package.loaded.os.execute', function() return package.loaded.os.execute end)
probe('require io', function() return require('io') end)
probe('require debug', function() return require('debug') end)
probe('require os.exit', function() return require('os').exit end)
probe('require of an absolute path', function() return require('/etc/hostname') end)
probe('require above the packages', function() return require('../scripts/m.lua') end)
probe('load binary', function() return load(binary) end)
probe('load binary in mode b', function() return load(binary, 'chunk', 'b') end)
probe('load binary by pieces', function()
    local given = false
    return load(function() if given then return nil end given = true return binary end, 'chunk', 'bt')
end)
probe('loadstring binary', function() return loadstring and loadstring(binary) end)
probe('dofile binary', function() return dofile('scripts/binary.lua') end)
probe('loadfile binary', function() return loadfile('scripts/binary.lua', 'b') end)
probe('require binary', function() return require('scripts/binary.lua') end)
return reached
)";

// A precompiled chunk, as luac writes it.
std::string precompiled_chunk()
{
    // A state of its own compiles the chunk without running it, so the global ran_binary can
    // appear in the script state only if a script there gets the bytes to run.
    lua_State* L = luaL_newstate();
    luaL_loadstring(L, "ran_binary = true return 1");
    std::string bytes;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* out) {
            // lua_dump may hand over the chunk in several pieces, so each is appended. Returning 0
            // tells it to go on.
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes);
    lua_close(L);
    return bytes;
}

// A clock that moves a millisecond on every read, as if the script took that long between reads.
testsupport::Replaced<win32::TimeSource> running_clock()
{
    // The counter is shared so that copies of the lambda go on from the same time instead of each
    // starting at 0.
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    return {win32::set_time_source, [now] { return now->fetch_add(1'000'000); }};
}

// Gives each test a mounted archive, a working folder that holds only scripts/loose.lua, and a
// hook that records message boxes instead of showing them. Tests that expect no box check that
// boxes is empty.
class ScriptHostTest : public ::testing::Test {
protected:
    ScriptHostTest()
    {
        // The names are stored with backslashes and asked for with forward slashes, so the lookups
        // depend on the two being treated alike. Counters such as loads, ran and main_runs show
        // how often the top level of a file ran.
        paktest::write_pak(archive_dir.file("lua.pak"),
                           {{"scripts\\m.lua", "loads = (loads or 0) + 1\nreturn { answer = 42 }\n"},
                            {"scripts\\e.lua", "function fails()\n    local x = 1\n    error('boom')\nend\n"
                                               "function fails_with_table() error({}) end\n"},
                            {"scripts\\hash.lua", "#!/usr/bin/lua\nreturn 1\n"},
                            {"scripts\\big.lua", big_script()},
                            {"scripts\\run.lua", "ran = (ran or 0) + 1\nreturn 'a', 'b'\n"},
                            {"lua\\main.lua", "main_runs = (main_runs or 0) + 1\n"},
                            {"scripts\\hostile.lua", hostile_script},
                            {"scripts\\binary.lua", precompiled_chunk()},
                            {"lua\\bad.lua", "this is not lua\n"}}); // stored as the packer stores names
        EXPECT_TRUE(packages.mount_archive(archive_dir.file("lua.pak")));
        testsupport::write_file(loose_dir.file("scripts/loose.lua"), "return 'from disk'\n");
        // The hook captures this, so the destructor has to put the previous one back before the
        // fixture is gone.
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
        // The numbers 0 to 399 add up to 400 * 399 / 2 = 79800, the value the require test
        // expects. The text is about 18,700 bytes, some 36 blocks of 512, so a block lost on the
        // way would show in the result.
        for (int i = 0; i < 400; ++i)
            text += "total = total + " + std::to_string(i) + " -- padding padding padding\n";
        return text + "return total\n";
    }

    std::string eval(const std::string& expression) { return scripttest::eval(expression); }

    testsupport::TempDir archive_dir;
    testsupport::TempDir loose_dir; // the working folder
    // Built from the path of loose_dir, so it has to be declared after it.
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
    // m.lua returns a new table each time it runs. Equal results therefore mean that the second
    // require got the kept table, and loads stays at 1.
    EXPECT_EQ(eval("require('scripts/m.lua') == require('scripts/m.lua')"), "true");
    EXPECT_EQ(eval("loads"), "1");
    // Larger files are read in blocks up to their end.
    EXPECT_EQ(eval("require('scripts/big.lua')"), "79800");
}

TEST_F(ScriptHostTest, RequireFailuresNameTheModuleAndTheCause)
{
    // pcall answers false and then the message; select(2, ...) keeps the message alone.
    EXPECT_EQ(eval("select(2, pcall(require, 'missing.lua'))"),
              "error loading module 'missing.lua' from file 'missing.lua':\n\tcannot open missing.lua: No such file or "
              "directory");
    // The first line is not skipped when it starts with "#".
    const std::string hash = eval("select(2, pcall(require, 'scripts/hash.lua'))");
    // rfind with position 0 tests only for the start of the text, which leaves the wording after
    // the line number to Lua's compiler.
    EXPECT_EQ(
        hash.rfind("error loading module 'scripts/hash.lua' from file 'scripts/hash.lua':\n\tscripts/hash.lua:1:", 0),
        0u)
        << hash;
    // The module name is the path: no search path and no extension are added.
    EXPECT_EQ(eval("pcall(require, 'scripts/m')"), "false");
    // Stock Lua has further searchers for native libraries behind the first two. Here the list
    // ends after the second.
    EXPECT_EQ(eval("package.searchers[2] ~= nil and package.searchers[3] == nil"), "true");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptHostTest, MissingArchiveFilesLeaveNoSuchFile)
{
    // Cleared first, so that the ENOENT checked below can only come from this open.
    errno = 0;
    EXPECT_EQ(paklib::pak_fopen("scripts/none.lua", "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    lua_State* L = lua_state();
    const int top = lua_gettop(L);
    // Whatever the status, load_script_file leaves one value on the stack, the compiled function
    // or the message. The caller pops it, and the check of top at the end of the test counts on
    // that.
    EXPECT_EQ(load_script_file(L, "scripts/none.lua"), LUA_ERRFILE);
    EXPECT_STREQ(lua_tostring(L, -1), "cannot open scripts/none.lua: No such file or directory");
    lua_pop(L, 1);
    // The system's reason is the one the open left.
    EXPECT_EQ(load_script_file(L, "scripts"), LUA_ERRFILE);
    // The fixture wrote scripts/loose.lua, so "scripts" exists as a folder in the working folder
    // and the reason differs from that of a missing file.
    EXPECT_STREQ(lua_tostring(L, -1), "cannot open scripts: Is a directory");
    lua_pop(L, 1);
    EXPECT_EQ(load_script_file(L, "scripts/m.lua"), LUA_OK);
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptHostTest, ErrorsOfBoundCallsShowOneLuaErrorBox)
{
    // Running e.lua only defines the two global functions; the errors come when they are called
    // below.
    ASSERT_EQ(eval("pcall(require, 'scripts/e.lua')"), "true");
    lua_State* L = lua_state();
    EXPECT_THROW(luabind::call_function<void>(L, "fails"), luabind::error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Lua Error");
    // The position is that of the error call, on the third line of e.lua, and not of the C++ call
    // that started it.
    EXPECT_EQ(boxes[0].text, "scripts/e.lua:3: boom");
    EXPECT_EQ(boxes[0].flags & win32::MB_ICONERROR, win32::MB_ICONERROR);
    EXPECT_THROW(luabind::call_function<void>(L, "fails_with_table"), luabind::error);
    ASSERT_EQ(boxes.size(), 2u);
    // The error value is a table, which has no text to show. The box still appears, with an empty
    // text, and the C++ caller still gets its exception.
    EXPECT_EQ(boxes[1].text, "");
    // The state stays usable.
    EXPECT_EQ(eval("1 + 1"), "2");
}

TEST_F(ScriptHostTest, TheBindingLibraryIsPrepared)
{
    EXPECT_EQ(eval("type(class_info) .. ' ' .. type(class_names)"), "function function");
    std::string error;
    // Derived() passes 7 to super, which runs Base's __init on the same object, so v is set
    // although Derived never assigns it.
    ASSERT_TRUE(scripttest::run("class 'Base'\n function Base:__init(v) self.v = v end\n"
                                "class 'Derived' (Base)\n function Derived:__init() super(7) end\n"
                                "derived_v = Derived().v",
                                &error))
        << error;
    EXPECT_EQ(eval("derived_v"), "7");
}

TEST_F(ScriptHostTest, DofileAndLoadfileReadThePackagesOnly)
{
    // dofile is called twice here, once for the count of results (2) and once for the second
    // result ('b'). It keeps nothing between calls, so ran reaches 2, where require would have run
    // the file once.
    EXPECT_EQ(eval("select('#', dofile('scripts/run.lua')) .. select(2, dofile('scripts/run.lua'))"), "2b");
    EXPECT_EQ(eval("ran"), "2");
    // loadfile only compiles; the added () runs the chunk, which returns 'a' and 'b', and eval
    // shows the first.
    EXPECT_EQ(eval("loadfile('scripts/run.lua')()"), "a");
    // An environment of the caller's.
    EXPECT_EQ(eval("(function() local env = {} loadfile('scripts/m.lua', 't', env)() return env.loads end)()"), "1");
    // A loose file beside the packages is found as the package file system finds it, by its
    // relative name; its absolute path is refused below.
    EXPECT_EQ(eval("loadfile('scripts/loose.lua')()"), "from disk");
    EXPECT_EQ(eval("select(2, loadfile('scripts/none.lua'))"),
              "cannot open scripts/none.lua: No such file or directory");
    const std::string loose = loose_dir.file("scripts/loose.lua");
    // The refused forms are an absolute path, steps upwards with either slash, a drive letter and
    // a network path. "scripts/../scripts/m.lua" is refused too, although it would lead back to a
    // file that exists.
    for (const std::string& path : {loose, std::string("../scripts/m.lua"), std::string("scripts/../scripts/m.lua"),
                                    std::string("scripts\\..\\scripts\\m.lua"), std::string("c:/scripts/m.lua"),
                                    std::string("\\\\host\\m.lua")}) {
        lua_State* L = lua_state();
        // The path goes in as a global and not as part of the script text, where Lua would read
        // its backslashes as escapes.
        lua_pushstring(L, path.c_str());
        lua_setglobal(L, "refused_path");
        EXPECT_EQ(eval("select(2, loadfile(refused_path))"),
                  "cannot open " + path + ": not a path inside the packages");
        // dofile raises the failure where loadfile returns it, so it needs pcall.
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
    // The debug window holds a pointer to the state as well. Closing has to clear it too, or the
    // window would keep one to a closed state.
    EXPECT_EQ(lua_debug_wnd::instance().lua_state(), L);
    close_script_state();
    EXPECT_EQ(lua_state(), nullptr);
    EXPECT_EQ(lua_debug_wnd::instance().lua_state(), nullptr);
    // Without a state each entry point still answers: running a text, looking for a function and
    // loading modules return false, while a LuaFunctionCall throws because it has no result to
    // give.
    EXPECT_FALSE(run_script_text("x = 1"));
    EXPECT_FALSE(kr_engine::script_function_exists("print"));
    EXPECT_THROW(LuaFunctionCall("print").call(), tovak::Exception);
    EXPECT_FALSE(LuaScriptModules::instance().load_all("lua", "main.lua"));
    // A new state is a fresh one.
    create_script_state();
    EXPECT_NE(lua_state(), nullptr);
    // loads is the global that scripts/m.lua counts in. A new state must not carry it over.
    EXPECT_TRUE(run_script_text("assert(loads == nil)"));
}

TEST_F(ScriptHostTest, TheModulesOfThePackagesRunAgainOnEveryLoad)
{
    // A failed module: the handler sees its name with the error, and its answer decides.
    LuaScriptModules modules;
    std::vector<std::string> seen;
    bool go_on = true;
    modules.set_error_handler([&](const std::string& name) {
        // The error message is on top of the stack while the handler runs, and the handler only
        // reads it. The check of top further down shows that it is gone after the load.
        seen.push_back(name + ": " + lua_tostring(lua_state(), -1));
        return go_on;
    });
    const int top = lua_gettop(lua_state());
    EXPECT_TRUE(modules.load_all("lua", "main.lua"));
    // The main module leads the list, and bad.lua stays in it although it fails. The scripts
    // folder of the same archive lies outside "lua" and adds nothing.
    EXPECT_EQ(modules.modules(), (std::vector<std::string>{"lua/main.lua", "lua/bad.lua"}));
    EXPECT_TRUE(modules.reload_all());
    EXPECT_EQ(eval("main_runs"), "2");
    go_on = false;
    // With false from the handler the load stops and fails. The main module comes before bad.lua,
    // so it has run by then and main_runs still goes from 2 to 3.
    EXPECT_FALSE(modules.load_all("lua", "main.lua"));
    EXPECT_EQ(eval("main_runs"), "3");
    EXPECT_EQ(lua_gettop(lua_state()), top);
    // One call of the handler for each of the three passes, since bad.lua is tried again every
    // time.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(
        seen[0].rfind("lua/bad.lua: error loading module 'lua/bad.lua' from file 'lua/bad.lua':\n\tlua/bad.lua:1:", 0),
        0u)
        << seen[0];
    EXPECT_TRUE(boxes.empty()); // the loader's calls are no bound calls
}

TEST_F(ScriptHostTest, AScriptOfThePackagesFindsNoWayToTheSystem)
{
    // The script returns the names of the probes that got a value, so an empty text means that
    // none did. When this fails, the text lists which ones.
    EXPECT_EQ(eval("table.concat(require('scripts/hostile.lua'), ', ')"), "");
    EXPECT_EQ(eval("ran_binary"), "nil");
    // What the game's scripts use is there.
    EXPECT_EQ(eval("type(os.time) .. type(os.clock) .. type(os.date) .. type(require) .. type(package.loaded)"),
              "functionfunctionfunctionfunctiontable");
    // Three pieces joined: 2 from math.floor(2.5), "12" from table.concat and "y" from the
    // coroutine, so math, string, table and coroutine are all in use.
    EXPECT_EQ(eval("string.format('%d', math.floor(2.5)) .. table.concat({1, 2}) .. coroutine.wrap(function() "
                   "coroutine.yield('y') end)()"),
              "212y");
    EXPECT_EQ(eval("os.date('%Y', 0) ~= nil and os.time({year = 2000, month = 1, day = 1}) ~= nil"), "true");
    // require must hand out the very tables the globals name. A separate os table would be a
    // second one to keep in step.
    EXPECT_EQ(eval("require('os') == os and require('string') == string"), "true");
    // The refusals say why.
    EXPECT_EQ(eval("select(2, pcall(require, '/etc/hostname'))"),
              "error loading module '/etc/hostname' from file '/etc/hostname':\n\tcannot open /etc/hostname: not a "
              "path inside the packages");
    // The caller asks for mode 'b', but the message speaks of mode 't': the mode given by the
    // script does not open the way for binary chunks.
    EXPECT_EQ(eval("select(2, load(string.dump(function() end), 'dumped', 'b'))"),
              "attempt to load a binary chunk (mode is 't')");
    EXPECT_EQ(eval("select(2, loadfile('scripts/binary.lua'))"), "attempt to load a binary chunk (mode is 't')");
    // Text chunks load as before, with the caller's environment.
    EXPECT_EQ(eval("load('return ...', 'chunk', 'b')(5)"), "5");
    EXPECT_EQ(eval("(function() local env = {x = 3} return load('return x', 'c', 't', env)() end)()"), "3");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptHostTest, ACallThatRunsTooLongEndsWithAScriptError)
{
    // Time moves with the reads of the clock and not with the real one, so reaching the limit does
    // not depend on the speed of the machine.
    auto clock = running_clock();
    // The loops run on in three ways. counts is a plain loop, catches wraps its work in pcall so
    // that an error raised once would be swallowed and the next round started, and resumes works
    // inside a coroutine, which has a Lua thread of its own.
    ASSERT_TRUE(run_script_text("function quick() return 'quick' end\n"
                                "function counts() local i = 0 while i < 5e7 do i = i + 1 end return 'ran out' end\n"
                                "function catches() for n = 1, 500 do pcall(function() for i = 1, 1e5 do end end) end "
                                "return 'ran out' end\n"
                                "function resumes() coroutine.wrap(function() for i = 1, 1e8 do end end)() "
                                "return 'ran out' end\n"));
    for (const char* name : {"counts", "catches", "resumes"}) {
        try {
            EXPECT_EQ(LuaFunctionCall(name).call(), "") << name;
            ADD_FAILURE() << name << " ran to its end";
        } catch (const tovak::Exception& error) {
            // The message names the function that was called from C++, whichever inner function
            // was running when the time was up.
            EXPECT_NE(std::string(error.what()).find(std::string("script ran too long: ") + name), std::string::npos)
                << error.what();
        }
        // The next call has a budget of its own.
        EXPECT_EQ(LuaFunctionCall("quick").call(), "quick");
    }
    std::string error;
    EXPECT_FALSE(run_script_text("local i = 0 repeat i = i + 1 until i == 1e8", &error));
    // A text run directly has no function name, so "script" stands for it, both as the chunk name
    // and at the end of the message.
    EXPECT_EQ(error, "[string \"script\"]:1: script ran too long: script");

    // A bound call shows it in the "Lua Error" box and fails; the state goes on.
    {
        // The budget lasts for this block and gives its own name to the message, so the box says
        // on_update although the function called is catches. The block ends before quick() is
        // evaluated below.
        ScriptCallBudget budget("on_update");
        EXPECT_THROW(luabind::call_function<void>(lua_state(), "catches"), luabind::error);
    }
    // catches runs its work under pcall, and errors caught inside the script show no box. Only the
    // one that leaves the bound call does.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Lua Error");
    EXPECT_NE(boxes[0].text.find("script ran too long: on_update"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(eval("quick()"), "quick");
}

TEST_F(ScriptHostTest, TheStatesMemoryHasACap)
{
    // One block beyond the cap is refused at once.
    EXPECT_EQ(eval("select(2, pcall(string.rep, 'x', 300 * 2^20))"), "not enough memory");
    // So is growing past it, here a smaller one; what the script let go of comes back.
    const size_t previous = set_script_memory_cap(script_memory_in_use() + (size_t(8) << 20));
    // Every string takes more than 512 bytes, so 8 MiB are used up after at most 16,384 of them,
    // well before the 1e5 at which the loop would end by itself.
    EXPECT_EQ(eval("select(2, pcall(function() local held = {} while #held < 1e5 do held[#held + 1] = "
                   "('x'):rep(512) .. #held end end))"),
              "not enough memory");
    // held was local to the failed function, so its strings can be collected and a string of 1 MiB
    // fits under the lowered cap.
    EXPECT_EQ(eval("#('y'):rep(2^20)"), "1048576");
    // The state is shared with the code that runs next, so the cap is put back. The setter
    // returned the former one, which must be the default.
    set_script_memory_cap(previous);
    EXPECT_EQ(previous, script_memory_cap);
}

TEST_F(ScriptHostTest, ABoundObjectIsMadeOnce)
{
    std::string error;
    // p is assigned before the second __init fails, so the object can be looked at afterwards: it
    // still holds 1 and 2, not 3 and 4.
    EXPECT_FALSE(run_script_text("p = Position(1, 2) Position.__init(p, 3, 4)", &error));
    EXPECT_NE(error.find("Position.__init: the object is made already"), std::string::npos) << error;
    EXPECT_EQ(eval("p:x() .. ' ' .. p:y()"), "1 2");
    // What is no object of a class is not made into one.
    for (const char* given : {"nil", "5", "{}", "'text'", "Position"}) {
        EXPECT_FALSE(run_script_text(std::string("Position.__init(") + given + ", 3, 4)", &error)) << given;
        EXPECT_NE(error.find("is no object to make"), std::string::npos) << given << ": " << error;
    }
    // Through a class of the scripts, and through a kept super.
    ASSERT_TRUE(run_script_text("class 'Finder' (Matching)\n function Finder:__init() Matching.__init(self) end\n"
                                "class 'Keeper' (Matching)\n function Keeper:__init() kept_super = super end\n"));
    // Finder's own __init has made the Matching part already, so this call from outside is the
    // second one.
    EXPECT_FALSE(run_script_text("f = Finder() Matching.__init(f)", &error));
    EXPECT_NE(error.find("the object is made already"), std::string::npos) << error;
    // Keeper stores super without calling it. The first kept_super() therefore makes the object,
    // and the second is refused.
    EXPECT_FALSE(run_script_text("k = Keeper() kept_super() kept_super()", &error));
    EXPECT_NE(error.find("the object is made already"), std::string::npos) << error;
    // An object of another class is not made into this one.
    ASSERT_TRUE(
        run_script_text("class 'Posing' (Matching)\n function Posing:__init() Position.__init(self, 1, 2) end\n"));
    // Posing derives from Matching but hands itself to Position's __init. The class of the object
    // is checked, so the error names both classes.
    EXPECT_FALSE(run_script_text("Posing()", &error));
    EXPECT_NE(error.find("Position.__init: a Posing is no Position"), std::string::npos) << error;
    // Objects are made as before.
    EXPECT_EQ(eval("Position(5, 6):y() + Vector(1, 0):x()"), "7");
    EXPECT_EQ(eval("type(Finder().match)"), "function");
}

TEST_F(ScriptHostTest, CutScriptFilesFailToCompileAndNothingMore)
{
    lua_State* L = lua_state();
    const int top = lua_gettop(L);
    const std::string text = hostile_script;
    const std::string binary = precompiled_chunk();
    for (const std::string* whole : {&text, &binary}) {
        // n starts at 0, so both rounds also cover an empty file, which compiles to a function
        // that does nothing.
        for (size_t n = 0; n < whole->size(); n += whole == &text ? 7 : 1) { // the text at every 7th byte
            testsupport::write_file(loose_dir.file("scripts/cut.lua"), whole->substr(0, n));
            const int status = load_script_file(L, "scripts/cut.lua");
            // The message is copied before lua_settop takes the value off the stack, since Lua may
            // free the string after that.
            const std::string message = status == LUA_OK ? "" : lua_tostring(L, -1);
            lua_settop(L, top);
            // The first byte already marks a binary chunk, so each cut from one byte on is refused
            // by its mode and not parsed. A cut text may happen to end after a whole statement, so
            // it may compile or give a syntax error, but no other status.
            if (whole == &binary && n > 0)
                EXPECT_EQ(message, "attempt to load a binary chunk (mode is 't')") << n;
            else
                EXPECT_TRUE(status == LUA_OK || status == LUA_ERRSYNTAX) << n << ": " << message;
        }
    }
    EXPECT_TRUE(boxes.empty());
}
