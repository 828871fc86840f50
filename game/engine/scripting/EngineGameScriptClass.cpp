// "Game": the game logic's script side of a game, with the members that ask its game objects, and
// the free functions about the screen, the cursor and the property files.
#include "game/engine/scripting/EngineGameScript.h"
#include "game/engine/scripting/EngineScriptClasses_local.h"

#include "game/engine/core/data/EngineServices.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameObjects.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/LuaControlWrapper.h"
#include "game/scripting/ScriptValueTypes.h"

#include "app/App.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <luabind/std_shared_ptr_converter.hpp>

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

using W = LuaGameWrapper;

CursorMover& cursor_mover()
{
    static CursorMover mover;
    return mover;
}

KestrelRoadGame* engine_game(const W& w) { return dynamic_cast<KestrelRoadGame*>(w.game()); }

int counter_value(const W& w, const std::string& name)
{
    const KestrelRoadGame* game = engine_game(w);
    return game ? game->counter(name) : 0;
}

bool have_global_mark(const W& w, const std::string& name)
{
    const KestrelRoadGame* game = engine_game(w);
    return game && game->has_global_mark(name);
}

bool can_skip(const W&)
{
    const auto rules = current_difficult_rules();
    return !rules || rules->can_skip();
}

bool can_hint(const W&)
{
    const auto rules = current_difficult_rules();
    return !rules || rules->can_hint();
}

std::string difficult_rules_name(const W&)
{
    const auto rules = current_difficult_rules();
    return rules ? rules->name() : "casual";
}

void press_hint_button(const W& w)
{
    if (w.game() && w.game()->session())
        w.game()->session()->actions_dispatcher().dispatch(logic::BaseAction(ids::hint_button_pressed));
}

LuaControlWrapper control(const W& w, const std::string& name)
{
    if (!w.game())
        return {};
    std::shared_ptr<popcap::Control> found;
    if (name == "hint" || name == "hint_button") {
        if (auto hint = find_game_object<HintGameObject>(*w.game()))
            found = hint->button();
    } else if (name == "touch_button") {
        if (auto touch = find_game_object<TouchModeGameObject>(*w.game()))
            found = touch->button();
    }
    return LuaControlWrapper(found);
}

bool is_interface_mode_switched_on(const W& w, const std::string& name)
{
    // The least game objects carry no interface-off flag yet: an element that exists is on.
    if (!w.game())
        return false;
    if (name == "inventory")
        return find_game_object<InventoryGameObject>(*w.game()) != nullptr;
    if (name == "tasks")
        return find_game_object<TasksGameObject>(*w.game()) != nullptr;
    if (name == "inventory_item_task")
        return find_game_object<InventoryItemTaskGameObject>(*w.game()) != nullptr;
    return false;
}

bool diary_opened(const W& w) { return w.is_diary_open(); }

bool touch_hints_visible(const W& w)
{
    auto touch = w.game() ? find_game_object<TouchModeGameObject>(*w.game()) : nullptr;
    return touch && touch->hints_visible();
}

bool set_touch_hints_visible(const W& w, bool visible)
{
    auto touch = w.game() ? find_game_object<TouchModeGameObject>(*w.game()) : nullptr;
    if (!touch)
        return false;
    const bool old = touch->hints_visible();
    touch->set_hints_visible(visible);
    return old;
}

LuaGameScriptWrapper* global_script(W& w, const std::string& name)
{
    KestrelRoadGame* game = engine_game(w);
    if (!game)
        return nullptr;
    auto& entries = game->scripts().entries();
    const auto it = entries.find(name);
    if (it == entries.end() || !it->second.created || !it->second.attached)
        return nullptr;
    return dynamic_cast<LuaGameScriptWrapper*>(it->second.script.get());
}

logic::BaseGame* session_game()
{
    auto* app = dynamic_cast<EngineApplication*>(popcap::App::instance());
    logic::BaseGameSession* session = app ? app->game_session() : nullptr;
    return session ? session->game().get() : nullptr;
}

void ignore_touch_begin_drag_radius()
{
    // Without a running game there is nobody to tell.
    logic::BaseGame* game = session_game();
    if (game && game->session())
        game->session()->actions_dispatcher().dispatch(
            logic::BaseAction(logic::ActionId("ignore_touch_begin_drag_radius")));
}

ScriptPosition touch_drag_offset() { return ScriptPosition(0, -100); }

std::string property_id_by_file(const std::string& file)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    return selecter ? selecter->id_of_file(file) : std::string();
}

std::string xml_from_property_mananger_id(const std::string& id)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(id) : nullptr;
    return manager ? manager->file_name() : std::string(); // an unknown id has no file
}

} // namespace

void set_cursor_mover(CursorMover mover) { cursor_mover() = std::move(mover); }

void set_cursor_position(const math::Point2<float>& point)
{
    if (touch_mode())
        return;
    const math::Point2<int> p(static_cast<int>(point.x() + 0.5f), static_cast<int>(point.y() + 0.5f));
    if (cursor_mover())
        cursor_mover()(p);
}

luabind::scope game_script_class()
{
    using namespace luabind;
    return class_<W>("Game")
               .def("counter_value", &counter_value)
               .def("global_script", &global_script)
               .def("have_global_mark", &have_global_mark)
               .def("can_skip", &can_skip)
               .def("can_hint", &can_hint)
               .def("difficult_rules_name", &difficult_rules_name)
               .def("press_hint_button", &press_hint_button)
               .def("is_interface_mode_switched_on", &is_interface_mode_switched_on)
               .def("control", &control)
               .def("diary_opened", &diary_opened)
               .def(
                   "global_map_opened", +[](const W&) { return false; })
               .def("touch_hints_visible", &touch_hints_visible)
               .def("set_touch_hints_visible", &set_touch_hints_visible)
               .def(
                   "have_hint_in_position", +[](const W&, const ScriptPosition&, int) { return false; })
               .def("is_touch_mode", &W::is_touch_mode),
           def("touch_drag_offset", &touch_drag_offset),
           def("ignore_touch_begin_drag_radius", &ignore_touch_begin_drag_radius),
           def("set_cursor_position", &set_cursor_position), def("property_id_by_file", &property_id_by_file),
           def("xml_from_property_mananger_id", &xml_from_property_mananger_id);
}

} // namespace tovak::popcap_game::kr_engine
