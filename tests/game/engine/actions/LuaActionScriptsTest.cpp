// Script conditions, "lua_function" conditions and the reader's script hook in a real script state.
#include "game/engine/actions/LuaActionScripts.h"
#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/Conditions.h"

#include "support/TestSupport.h"
#include "support/engine/actions/LeastEngine.h"

#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/ScriptHost.h"

#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

using namespace tovak::popcap_game::kr_engine;

namespace {

const char* const level = R"(<root><scenes><hall>
    <c><c1 want="yes"/><c1_2 want="no"/><c2/><c3/>
       <lua_function_1 name="says_yes"/><lua_function_2 name="says_nil"/><lua_function_3 name="raises"/>
       <lua_function_4 name="sees_game"/><lua_function_5 name="undefined_function"/></c>
    <list actions="lantern_on; set_mark"><lantern_on x="7"/><set_mark name="m"/></list>
  </hall></scenes></root>)";

// The scripts' "Game" class, bound here only when the state does not know it yet.
void bind_game_class(lua_State* L)
{
    const auto* classes = luabind::detail::class_registry::get_registry(L);
    if (classes->find_class(luabind::type_id(typeid(LuaGameWrapper))))
        return;
    luabind::module(L)[luabind::class_<LuaGameWrapper>("Game").def("is_touch_mode", &LuaGameWrapper::is_touch_mode)];
}

void run(const std::string& chunk)
{
    std::string error;
    ASSERT_TRUE(tovak::popcap_game::run_script_text(chunk, &error)) << error;
}

struct LuaScripts : ::testing::Test {
    actiontest::ActionWorld world;
    lua_State* L = nullptr;
    std::vector<std::string> boxes;
    win32::MessageBoxHook previous;

    void SetUp() override
    {
        tovak::popcap_game::create_script_state();
        L = tovak::popcap_game::lua_state();
        tovak::popcap_game::register_script_base_classes(L);
        run("enum_conditions = nil; is_condition_active = nil; enum_custom_actions = nil");
        world.load("hall", level);
        previous = win32::set_message_box_hook([this](const win32::MessageBoxRequest& r) {
            boxes.push_back(r.caption + ": " + r.text);
            return win32::IDOK;
        });
        set_action_scripts(std::make_shared<LuaActionScripts>());
    }
    void TearDown() override
    {
        set_action_scripts(nullptr);
        win32::set_message_box_hook(previous);
        clear_custom_action_readers();
    }
    bool holds(const std::string& conditions)
    {
        return evaluate_conditions(world.hall.get(), conditions, "root/scenes/hall/c", "hall");
    }
};

std::string value(const ActionPtr& record, const char* key)
{
    std::string text;
    return record->get_text(tovak::BasicStrDup(std::string(key)), text) ? text : "<absent>";
}

} // namespace

TEST_F(LuaScripts, ScriptConditionTypesAreAskedOfTheScripts)
{
    run(R"(function enum_conditions() return { "c1", 5, other = "c2", {} } end
           asked = 0
           function is_condition_active(type, game, props)
             asked = asked + 1
             if type == "c2" then error("broken condition") end
             return props:string("want", "") == "yes"
           end)");
    EXPECT_EQ(lua_condition_names(), (std::set<std::string>{"c1", "c2"}));
    const int top = lua_gettop(L);
    EXPECT_TRUE(holds("c1")); // the node's own key reaches the script
    EXPECT_FALSE(holds("c1_2"));
    EXPECT_TRUE(holds("c2")); // a raising hook holds
    EXPECT_TRUE(holds("c3")); // no script condition type
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(boxes.size(), 1u); // the host's "Lua Error" box, once for the one failure
    if (!boxes.empty()) {
        EXPECT_NE(boxes[0].find("Lua Error: "), std::string::npos);
    }

    // The set is built once: a later "enum_conditions" is not asked.
    run(R"(function enum_conditions() return { "c3" } end)");
    EXPECT_FALSE(is_lua_condition("c3"));
}

// A failing script condition holds, and the log says which failed (the script's message is in its
// box): the failure raised as the named error of bad script data, reported where it is raised.
TEST_F(LuaScripts, AFailingScriptConditionIsLogged)
{
    run(R"(function enum_conditions() return { "c2" } end
           function is_condition_active(type, game, props) error("broken condition") end)");
    const std::string log = testsupport::log_of([&] {
        if (!holds("c2"))
            std::abort();
    });
    EXPECT_NE(log.find("the scripts' condition \"c2\" failed, so it holds: script function \"is_condition_active\": "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("class tovak::Exception\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
}

TEST_F(LuaScripts, LuaFunctionConditionsCallTheGlobalWithTheGame)
{
    bind_game_class(L);
    run(R"(function says_yes(game) return 1 end
           function says_nil(game) return nil end
           function raises(game) error("no luck") end
           function sees_game(game) return game ~= nil and game:is_touch_mode() == false end)");
    const int top = lua_gettop(L);
    EXPECT_TRUE(holds("lua_function_1")); // any value but nil and false is true
    EXPECT_FALSE(holds("lua_function_2"));
    EXPECT_FALSE(holds("lua_function_3")); // a script error fails the condition, logged
    EXPECT_TRUE(holds("lua_function_4"));
    EXPECT_FALSE(holds("lua_function_5")); // no such function
    EXPECT_EQ(lua_gettop(L), top);

    // Without a game the hooks get nil.
    set_game_script_object_maker([](lua_State*, ActionGame*) { return luabind::object(); });
    EXPECT_FALSE(holds("lua_function_4"));
    set_game_script_object_maker(nullptr);
    EXPECT_TRUE(holds("lua_function_4"));
}

TEST_F(LuaScripts, CustomActionsHookFillsTheRecordByReference)
{
    add_custom_action_reader([](const std::string& type, tovak::popcap::PopCapPropertyHolder&, ActionPtr& record) {
        if (type != "lantern_on")
            return false;
        record->set_text(tovak::BasicStrDup(std::string("from_reader")), "1");
        return true;
    });
    run(R"(function enum_custom_actions(type, props, record)
             if type == "lantern_on" then record:set_value("x", props:string("x", "?")) end
           end)");
    ActionList list = world.read("root/scenes/hall/list", "hall");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name.str(), "lantern_on");
    EXPECT_EQ(value(list[0], "x"), "7");
    EXPECT_EQ(value(list[0], "from_reader"), "<absent>"); // the hook's record replaces the reader's
    EXPECT_EQ(value(list[0], "active"), "true");
    EXPECT_EQ(value(list[1], "name"), "m");

    // A raising hook keeps what the reader stored; reading goes on. The hook's presence was looked
    // up once for this host, so a new host sees the new definition.
    run(R"(function enum_custom_actions(type, props, record) error("bad hook") end)");
    set_action_scripts(std::make_shared<LuaActionScripts>());
    const int top = lua_gettop(L);
    list = world.read("root/scenes/hall/list", "hall");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(value(list[0], "from_reader"), "1");
    EXPECT_EQ(value(list[0], "x"), "<absent>");
    EXPECT_EQ(value(list[1], "name"), "m");
    EXPECT_EQ(lua_gettop(L), top);
}
