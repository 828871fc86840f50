// "Game": the game logic's script side of a game, with the members that ask its game objects.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/scripting/EngineGameScript.h"
#include "game/engine/scripting/EngineScriptClasses_local.h"

#include "game/engine/base/data/EngineServices.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaObjectWrapper.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/engine/scripting/ScriptActionCalls.h"
#include "game/gui/base/GuiApp.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/LuaControlWrapper.h"
#include "game/scripting/ScriptValueTypes.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "properties/PropertyManager.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"

#include <luabind/std_shared_ptr_converter.hpp>

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

using W = LuaGameWrapper;

// Null both when the wrapper has no game and when the game is of another class, so the functions
// built on it need one test for the two cases.
KestrelRoadGame* engine_game(const W& w) { return dynamic_cast<KestrelRoadGame*>(w.game()); }

// A script cannot tell a missing game from a counter that stands at 0.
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

// The rules are global, and the unused wrapper parameter is there so that Lua can call this as a
// method of the game. With no rules chosen, skipping is allowed, and can_hint follows the same
// pattern.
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
    // The fallback name agrees with can_skip and can_hint, which refuse nothing when no rules are
    // set.
    return rules ? rules->name() : "casual";
}

// The pointer does not own the wrapper, which is reached through the scene. For a scene of another
// class the null pointer arrives in Lua as nil.
LuaSceneWrapper* current_scene(const W& w)
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(w.current_scene().get());
    return scene ? &scene->script_wrapper() : nullptr;
}

// The usage event names the trophy; the room itself opens with none singled out.
void open_trophy_room(const W&, const std::string& trophy)
{
    auto* app = dynamic_cast<gui::App*>(popcap::App::instance());
    // Without the gui application nothing is opened and no usage event is posted either.
    if (!app)
        return;
    // For a trophy called "gold" the event becomes
    // "game_screen&to=trophy_room&open_trophies=gold"; an empty name leaves the last part out.
    std::string event = "game_screen&to=trophy_room";
    if (!trophy.empty())
        event += "&open_trophies=" + trophy;
    post_statistics_event(event);
    app->open_trophy_room({});
}

// A slot can hold several objects, so both levels are searched. With two keys in slot 0 and a lamp
// in slot 1, "lamp" is the third comparison and ends the search with true.
bool item_in_inventory(const W& w, const std::string& name)
{
    const auto inventory = w.game() ? find_game_object<BaseInventoryGameObject>(*w.game()) : nullptr;
    if (!inventory)
        return false;
    const BasicStrDup id(name);
    for (unsigned slot = 0; slot < inventory->slots_count(); ++slot)
        for (unsigned i = 0; i < inventory->slot_size(slot); ++i)
            if (inventory->slot_object(slot, i)->item_name() == id)
                return true;
    return false;
}

// Only announces the press on the session's bus; the effect depends on who listens there. Without
// a session the call does nothing.
void press_hint_button(const W& w)
{
    if (w.game() && w.game()->session())
        w.game()->session()->actions_dispatcher().dispatch(logic::BaseAction(ids::hint_button_pressed));
}

// Turns a fixed set of names into the control of the matching game object. An unknown name or an
// absent object leaves the pointer null, and the script still receives a wrapper, built around
// that null.
LuaControlWrapper control(const W& w, const std::string& name)
{
    if (!w.game())
        return {};
    std::shared_ptr<popcap::Control> found;
    if (name == "hint" || name == "hint_button") {
        if (auto hint = find_game_object<BaseHintGameObject>(*w.game()))
            found = hint->control();
    } else if (name == "touch_button") {
        if (auto touch = find_game_object<BaseTouchModeGameObject>(*w.game()))
            found = touch->button();
    } else if (name == "inventory") {
        // The inventory hands out its panel as a weak pointer, so a panel already destroyed gives
        // null here.
        if (auto inventory = find_game_object<BaseInventoryGameObject>(*w.game()))
            found = inventory->inventory_panel().lock();
    } else if (name == "map_button") {
        if (auto map = find_game_object<BaseGlobalMapGameObject>(*w.game()))
            found = map->button_control();
    } else if (name == "diary_button") {
        if (auto diary = find_game_object<BaseDiaryGameObject>(*w.game()))
            found = diary->button_control();
    }
    return LuaControlWrapper(found);
}

// An element that is missing from the game counts as switched off, and the element's own flag is
// inverted because it tells when the interface is off.
template <class T>
bool element_on(const logic::BaseGame& game)
{
    const auto element = find_game_object<T>(game);
    return element && !element->interface_off();
}

// The first task list of its kind in the current scene's object list (not only its material
// objects), answering by its interface-off flag.
template <class T, class Off>
bool task_list_on(const W& w, Off interface_off)
{
    // The current scene must be the engine's own scene class; otherwise the list is reported as
    // off.
    const KestrelRoadGame* game = engine_game(w);
    const auto* scene = game ? dynamic_cast<const KestrelRoadScene*>(game->current_scene().get()) : nullptr;
    if (!scene)
        return false;
    // Going through the base class reference makes the calls below look up the base scene's object
    // list rather than members of the same name in the derived class.
    const logic::BaseScene& objects = *scene;
    for (unsigned i = 0; i < objects.objects_count(); ++i)
        if (const auto* list = dynamic_cast<const T*>(objects.object_at(i).get()))
            return !interface_off(*list);
    return false;
}

// Answers for the interface parts named below. False covers a part that is off, a part that is
// absent and a name not known here, so scripts cannot tell these apart.
bool is_interface_mode_switched_on(const W& w, const std::string& name)
{
    if (!w.game())
        return false;
    if (name == "inventory") {
        // Handled apart from the element_on template because the inventory's flag has a different
        // method name.
        const auto inventory = find_game_object<BaseInventoryGameObject>(*w.game());
        return inventory && !inventory->is_interface_off();
    }
    if (name == "tasks")
        return element_on<BaseTasksGameObject>(*w.game());
    if (name == "inventory_item_task")
        return element_on<BaseInventoryItemTaskGameObject>(*w.game());
    // The two kinds of task list name their flag differently, so each passes its own small
    // function to the shared search.
    if (name == "item_by_name")
        return task_list_on<NecessaryObjectsByNameSceneObject>(
            w, [](const NecessaryObjectsByNameSceneObject& list) { return list.panel_off(); });
    if (name == "item_by_contour")
        return task_list_on<NecessaryObjectsByContourSceneObject>(
            w, [](const NecessaryObjectsByContourSceneObject& list) { return list.panel_off_screen(); });
    return false;
}

bool diary_opened(const W& w) { return w.is_diary_open(); }

bool diary_playing_add_record_effect(const W& w)
{
    // The game is tested before it is dereferenced, since a wrapper may have none; the map, hint
    // and touch queries below do the same.
    auto diary = w.game() ? find_game_object<BaseDiaryGameObject>(*w.game()) : nullptr;
    return diary && diary->is_playing_add_record_effect();
}

bool global_map_opened(const W& w)
{
    auto map = w.game() ? find_game_object<BaseGlobalMapGameObject>(*w.game()) : nullptr;
    return map && map->is_map_open();
}

// A shown hint strictly nearer than the radius to the rounded point.
bool have_hint_in_position(const W& w, const ScriptPosition& point, int radius)
{
    auto hint = w.game() ? find_game_object<BaseHintGameObject>(*w.game()) : nullptr;
    // Rounding goes to the nearest integer with halves away from zero, so 10.5 becomes 11 and
    // -10.5 becomes -11, where a bare cast would give 10 and -10.
    return hint &&
           hint->has_hint_near(math::Point2<int>(int(std::round(point.x())), int(std::round(point.y()))), radius);
}

LuaSceneWrapper* current_zoom_scene(const W& w)
{
    const KestrelRoadGame* game = engine_game(w);
    // No zoom scene shown, or one of another class, gives a null pointer and so nil in the script.
    auto* scene = game ? dynamic_cast<KestrelRoadScene*>(game->first_shown_zoom_scene().get()) : nullptr;
    return scene ? &scene->script_wrapper() : nullptr;
}

bool touch_hints_visible(const W& w)
{
    auto touch = w.game() ? find_game_object<BaseTouchModeGameObject>(*w.game()) : nullptr;
    return touch && touch->hints_visible();
}

// Returns the earlier state so that a script can change the setting for a while and put it back.
// Without a touch mode object nothing is set and the answer is false.
bool set_touch_hints_visible(const W& w, bool visible)
{
    auto touch = w.game() ? find_game_object<BaseTouchModeGameObject>(*w.game()) : nullptr;
    if (!touch)
        return false;
    // Must be read before the setter overwrites it.
    const bool old = touch->hints_visible();
    touch->set_hints_visible(visible);
    return old;
}

LuaGameScriptWrapper* global_script(W& w, const std::string& name)
{
    KestrelRoadGame* game = engine_game(w);
    if (!game)
        return nullptr;
    // A running script of another wrapper type is treated like one that was not found, and both
    // give null.
    return dynamic_cast<LuaGameScriptWrapper*>(game->scripts().find_running(name));
}

} // namespace

// Free functions taking the wrapper as their first parameter become methods, so Lua writes
// game:counter_value("name") just as it does for the wrapper's own members.
luabind::scope game_script_class()
{
    using namespace luabind;
    // "open_trophy_room" is registered twice, and luabind picks the overload by the arguments
    // given. The plus sign turns the lambda into a plain function pointer, whose signature luabind
    // can deduce. The finished class is then passed to def_game_action_calls, whose result is the
    // scope returned.
    return def_game_action_calls(class_<W>("Game")
                                     .def("current_scene", &current_scene)
                                     .def("hint_energy", &W::hint_energy)
                                     .def("game_info", &W::game_info)
                                     .def("charge_hint", &W::charge_hint)
                                     .def("hint_charge_time", &W::hint_charge_time)
                                     .def("hint_hidden_mode", &W::hint_hidden_mode)
                                     .def("is_diary_open", &W::is_diary_open)
                                     .def(
                                         "open_trophy_room", +[](const W& w) { open_trophy_room(w, ""); })
                                     .def("open_trophy_room", &open_trophy_room)
                                     .def("item_in_inventory", &item_in_inventory)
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
                                     .def("diary_playing_add_record_effect", &diary_playing_add_record_effect)
                                     .def("global_map_opened", &global_map_opened)
                                     .def("touch_hints_visible", &touch_hints_visible)
                                     .def("set_touch_hints_visible", &set_touch_hints_visible)
                                     .def("have_hint_in_position", &have_hint_in_position)
                                     .def("current_zoom_scene", &current_zoom_scene)
                                     .def("is_touch_mode", &W::is_touch_mode));
}

} // namespace tovak::popcap_game::kr_engine
