/*
 * Checks that an updater made by notify_updater calls its Lua function with the bound extra values
 * first and the new value last. Updaters come from Lua as well as from C++, and what their
 * functions did is read back from globals in the shared script state. Those globals have to be set
 * up with run before an updater is applied or eval looks at them.
 */
#include "ScriptTestState.h"

#include "game/scripting/LuaValueUpdater.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

using scripttest::eval;
using scripttest::run;

TEST(LuaValueUpdater, CallsTheFunctionAfterItsExtraValues)
{
    std::string error;
    // f joins whatever it is given with commas, so each record shows the number and the order of
    // the arguments: u3 holds 'o' and 7, is updated with '5' and leaves "o,7,5".
    ASSERT_TRUE(run("calls = {} "
                    "function f(...) calls[#calls + 1] = table.concat({...}, ',') end "
                    "u1 = notify_updater(f) u2 = notify_updater(f, 'o') u3 = notify_updater(f, 'o', 7) "
                    "u1:update_value('5') u2:update_value('5') u3:update_value('5')",
                    &error))
        << error;
    EXPECT_EQ(eval("table.concat(calls, ' | ')"), "5 | o,5 | o,7,5");
    EXPECT_EQ(eval("type(calls)"), "table");
}

TEST(LuaValueUpdater, AnObjectAndANumberReachTheFunctionAsTheyWere)
{
    std::string error;
    ASSERT_TRUE(run("obj = {name = 'me'} "
                    "function g(o, n, text) seen = o.name .. ' ' .. (n + 1) .. ' ' .. type(text) .. ' ' .. text end",
                    &error))
        << error;
    lua_State* L = scripttest::state();
    const auto updater =
        tovak::popcap_game::notify_updater(luabind::globals(L)["g"], luabind::globals(L)["obj"], luabind::object(L, 7));
    // o.name works only on the table itself, and the value comes last as a string although it
    // looks like a number.
    updater->apply("5");
    EXPECT_EQ(eval("seen"), "me 8 string 5");
}

TEST(LuaValueUpdater, AFailingFunctionShowsOneBoxAndTheOthersStillRun)
{
    testsupport::MessageBoxRecorder boxes;
    std::string error;
    ASSERT_TRUE(run("after = 0 "
                    "bad = notify_updater(function(t) error('broken ' .. t) end) "
                    "not_callable = notify_updater(nil) "
                    "good = notify_updater(function(t) after = after + 1 end)",
                    &error))
        << error;
    lua_State* L = scripttest::state();
    std::vector<tovak::properties::PropertyValueUpdaterPtr> updaters;
    for (const char* name : {"bad", "not_callable", "good"})
        updaters.push_back(luabind::object_cast<tovak::properties::PropertyValueUpdaterPtr>(luabind::globals(L)[name]));
    for (const auto& updater : updaters)
        updater->apply("x");
    EXPECT_EQ(eval("after"), "1");
    // Two of the three updaters fail, one by raising an error and one by holding nil. Each adds
    // one box in call order, and the third still moves after from 0 to 1.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Lua Error");
    EXPECT_EQ(boxes.boxes()[0].flags, win32::MB_ICONERROR);
    EXPECT_NE(boxes.boxes()[0].text.find("broken x"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_EQ(boxes.boxes()[1].caption, "Lua Error");
}

TEST(LuaValueUpdater, UpdatersCannotBeMadeByScripts) { EXPECT_FALSE(run("PropertyValueUpdaterBase()")); }
