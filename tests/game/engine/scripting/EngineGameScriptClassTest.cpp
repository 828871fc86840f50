// "Game" from Lua: counters, the controls of the game objects, the touch hints, difficulty answers
// without a player, the cursor's move, and the neutral answers without a game or a manager.
#include "ScriptTestState.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/scripting/EngineGameScript.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/Control.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

struct GameWorld {
    GameWorld()
    {
        L = scripttest::state();
        register_engine_script_classes(L);
        session.attach_game(game, false);
        auto hint = std::make_shared<HintGameObject>();
        hint->set_button(button);
        game->add_game_object(hint);
        game->add_game_object(std::make_shared<TouchModeGameObject>());
        luabind::globals(L)["game"] = &game->script_wrapper();
    }
    ~GameWorld()
    {
        luabind::globals(L)["game"] = luabind::nil;
        session.detach_game();
    }
    lua_State* L = nullptr;
    logic::BaseGameSession session;
    std::shared_ptr<KestrelRoadGame> game = std::make_shared<KestrelRoadGame>();
    std::shared_ptr<tovak::popcap::Control> button = std::make_shared<tovak::popcap::Control>();
};

} // namespace

TEST(EngineGameScript, TheGamesMembersAnswerFromItsObjects)
{
    GameWorld w;
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"game:counter_value('never_set')", "0"},
        {"game:control('hint'):valid()", "true"},
        {"game:control('hint_button'):valid()", "true"},
        {"game:control('Hint'):valid()", "false"},
        {"game:control('map_button'):valid()", "false"},
        {"game:set_touch_hints_visible(true)", "false"},
        {"game:set_touch_hints_visible(true)", "true"},
        {"game:touch_hints_visible()", "true"},
        {"game:difficult_rules_name()", "casual"},
        {"game:can_skip()", "true"},
        {"game:can_hint()", "true"},
        {"game:is_interface_mode_switched_on('tasks')", "false"},
        {"game:is_interface_mode_switched_on('unknown')", "false"},
        {"game:have_global_mark('none')", "false"},
        {"game:global_script('none')", "nil"},
        {"touch_drag_offset():y()", "-100"},
        {"xml_from_property_mananger_id('no_such_manager')", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scripttest::eval(c.expression), c.expected) << c.expression;
    // "hint" and "hint_button" are one control.
    ASSERT_TRUE(scripttest::run("game:control('hint'):set_position(Position(7, 8))"));
    EXPECT_EQ(scripttest::eval("game:control('hint_button'):position():x()"), "7");
    EXPECT_EQ(w.button->position().x(), 7);
    ASSERT_TRUE(scripttest::run("ignore_touch_begin_drag_radius()")); // no running game: nothing
}

TEST(EngineGameScript, TheCursorMovesToTheRoundedPointUnlessTouchLeadsIt)
{
    GameWorld w;
    std::vector<tovak::math::Point2<int>> moves;
    set_cursor_mover([&moves](const tovak::math::Point2<int>& p) { moves.push_back(p); });
    ASSERT_TRUE(scripttest::run("set_cursor_position(Position(10.4, 10.6)) set_cursor_position(Position(-0.7, 5))"));
    set_touch_mode(true);
    ASSERT_TRUE(scripttest::run("set_cursor_position(Position(1, 1))"));
    set_touch_mode(false);
    set_cursor_mover(nullptr);
    EXPECT_EQ(moves, (std::vector<tovak::math::Point2<int>>{{10, 11}, {0, 5}}));
}

TEST(EngineGameScript, AGlobalScriptOfALuaClassRunsWithItsGame)
{
    GameWorld w;
    install_game_script_maker();
    std::string error;
    ASSERT_TRUE(scripttest::run(R"(
class 'Ticker' (GlobalScript)
function Ticker:__init() GlobalScript.__init(self) self.ticks = 0 self.created = 0 end
function Ticker:on_create() self.created = self.created + 1 self.counter = self:game():counter_value('x') end
function Ticker:on_update(elapsed) self.ticks = self.ticks + 1 end
)",
                                &error))
        << error;
    ASSERT_TRUE(w.game->scripts().start_script("ticker", "Ticker"));
    EXPECT_FALSE(w.game->scripts().start_script("broken", "NoSuchClass"));
    w.game->scripts().update(0.5f);
    w.game->scripts().update(0.5f);
    EXPECT_EQ(scripttest::eval("game:global_script('ticker').ticks"), "2");
    EXPECT_EQ(scripttest::eval("game:global_script('ticker').created"), "1");
    EXPECT_EQ(scripttest::eval("game:global_script('ticker').counter"), "0");
    EXPECT_EQ(scripttest::eval("game:global_script('broken')"), "nil");
    w.game->scripts().detach_all();
    LuaGameScripts::set_script_maker(nullptr);
}
