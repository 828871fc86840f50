/*
 * Checks three kinds of object that scripts and C++ share, each from a different side. Named
 * properties are filled and read in Lua, a matching table is filled in Lua and inspected in C++,
 * and a control wrapper is made in C++ and handed to Lua as a global.
 */
#include "ScriptTestState.h"

#include "game/scripting/LuaControlWrapper.h"
#include "game/scripting/LuaMatching.h"

#include "tovak/popcap/gui/Control.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

using scripttest::eval;
using scripttest::run;

TEST(ScriptNamedProperties, TextsNumbersAndFlags)
{
    std::string error;
    // Setting n2 twice keeps the later text, '3x', whose leading digits read as the number 3. Text
    // without leading digits reads as 0, and boolean accepts 'true' but not 'True'.
    ASSERT_TRUE(run("p = NamedProperties('open') p:set_value('n', '2.5') p:set_value('b', 'True') "
                    "p:set_value('t', 'true') p:set_value('w', 'abc') p:set_value('n2', '1') p:set_value('n2', '3x') "
                    "copy = p",
                    &error))
        << error;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"p:name()", "open"},        {"NamedProperties():name()", ""}, {"p:number('n')", "2.5"},
        {"p:number('absent')", "0"}, {"p:number('w')", "0"},           {"p:number('n2')", "3"},
        {"p:boolean('b')", "false"}, {"p:boolean('t')", "true"},       {"p:boolean('absent')", "false"},
        {"p:string('w')", "abc"},    {"p:string('absent')", ""},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(eval(expression), expected) << expression;
}

TEST(ScriptMatching, ALaterValueReplacesTheEarlierInWideText)
{
    std::string error;
    ASSERT_TRUE(run("m = Matching() m:match('%name%', 'first') m:match('%name%', 'Ёлка') m:match('', '')", &error))
        << error;
    // The reference points into the object held by the Lua global m, so it is good while that
    // global keeps the object from being collected.
    const auto& m =
        *luabind::object_cast<const tovak::popcap_game::LuaMatching*>(luabind::globals(scripttest::state())["m"]);
    // Three match calls leave two entries, as the second call replaces the text of the first.
    ASSERT_EQ(m.table().size(), 2u);
    EXPECT_EQ(m.table().at(L"%name%"), L"\u0401\u043B\u043A\u0430");
    EXPECT_EQ(m.table().at(L""), L"");
}

TEST(ScriptControl, AnswersForALiveControlAndNeutrallyOnceItIsGone)
{
    auto control = std::make_shared<tovak::popcap::Control>("button");
    control->set_position({10, 20});
    control->set_dimensions({30, 40});
    lua_State* L = scripttest::state();
    luabind::globals(L)["control"] = tovak::popcap_game::LuaControlWrapper(control);
    std::string error;
    ASSERT_TRUE(run("control:set_position(Position(2.5, -3.5)) control:hide()", &error)) << error;
    // Halves round away from zero: 2.5 becomes 3 and -3.5 becomes -4.
    EXPECT_EQ(eval("control:position()"), "3; -4");
    EXPECT_EQ(eval("control:dimensions()"), "30; 40");
    EXPECT_EQ(eval("control:visible()"), "false");
    EXPECT_FALSE(control->is_visible());
    ASSERT_TRUE(run("control:show()", &error)) << error;
    EXPECT_TRUE(control->is_visible());
    EXPECT_EQ(eval("control:valid()"), "true");

    // The wrapper in Lua does not keep the control alive: dropping this last shared_ptr is enough
    // to turn valid() false.
    control.reset();
    // Calls on a control that is gone must do nothing and raise no Lua error, so a script may hold
    // on to a wrapper for longer than the control lives.
    ASSERT_TRUE(run("control:hide() control:enable() control:disable() control:set_position(Position(1, 1))", &error))
        << error;
    for (const char* expression : {"control:valid()", "control:visible()"})
        EXPECT_EQ(eval(expression), "false") << expression;
    for (const char* expression : {"control:position()", "control:absolute_position()", "control:dimensions()"})
        EXPECT_EQ(eval(expression), "0; 0") << expression;
    // The Lua state outlives the test, so the global is cleared for the tests that follow.
    luabind::globals(L)["control"] = luabind::nil;
}

// rfind at position 0 can match only at the start, which makes this a prefix test.
TEST(ScriptControl, ScriptsCannotMakeOne) { EXPECT_EQ(eval("Control()").rfind("error: ", 0), 0u); }
