#pragma once
// The script calls that change the course of a level: each builds the action record that level data
// would hold (an action name and named texts) and hands it, alone in a list, to the action executor
// of its scene, so scripts and level data share one implementation of every step. Also the two free
// functions that reach the action reader and the condition test without running an action.
#include "game/scripting/LuaNamedProperties.h"
#include "game/scripting/ScriptValueTypes.h"

#include <luabind/luabind.hpp>

#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap_game::logic {
class BaseScene;
class BaseSceneObject;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class LuaGameWrapper;
class LuaSceneWrapper;
class RenderableSceneObject;

using ActionParams = std::vector<std::pair<const char*, std::string>>;

// The parameter texts: floats "%0.2f", booleans "true"/"false", integers in decimal.
std::string action_float(float v);
std::string action_bool(bool v);
std::string action_int(int v);

// Builds the record (parameters set in order, a repeated name replaced) and runs it in the scene
// through its executor; nothing without a scene.
void run_script_action(logic::BaseScene* scene, logic::BaseSceneObject* object, const char* action,
                       const ActionParams& params);

namespace action_calls {

using S = LuaSceneWrapper;
void execute_action(S& s, const std::string& name);
void set_hint(S& s, const std::string& name);
void set_mark(S& s, const std::string& name);
void reset_mark(S& s, const std::string& name);
void set_global_mark(S& s, const std::string& name);
void reset_global_mark(S& s, const std::string& name);
void show_interface(S& s);
void begin_show_interface(S& s);
void hide_interface(S& s);
void begin_hide_interface(S& s);
void set_permanent_cursor(S& s, const std::string& cursor);
void show_dialog(S& s, const std::string& name, bool common);
void show_dialog(S& s, const std::string& name);
void open_container(S& s, const std::string& name);
void close_container(S& s, const std::string& name);
void enable_input(S& s, bool enable);
void enable_input(S& s, bool enable, bool need_save);
void skip_block(S& s); // nothing without an open skipable block
void restore_object(S& s, const std::string& name);
void enter_music_mode(S& s, const std::string& mode);
void current_dialog_next_page(S& s);
void set_objects_min_deep_level(S& s, int level);
void reset_objects_min_deep_level(S& s);
void enable_close_container(S& s, bool enable);
// The record's name less a trailing "_" and number, with a copy of every parameter.
void dispatch_custom_action(S& s, const LuaNamedProperties& record);

using G = LuaGameWrapper; // on the game's current scene
void remove_from_inventory(G& g, const std::string& name);
void add_diary_record(G& g, const std::string& name);
void game_set_global_mark(G& g, const std::string& name);
void game_reset_global_mark(G& g, const std::string& name);
void inc_counter(G& g, const std::string& name);
void dec_counter(G& g, const std::string& name);

using O = RenderableSceneObject; // on the object's scene
void show(O& o);
void show(O& o, float time);
void hide(O& o); // the hides do nothing for an object in no scene
void hide(O& o, float time);
void hide(O& o, float time, bool remove);
void drop(O& o, const ScriptPosition& at, float time, float x_ra, float x_rb, float y_ra, float y_rb);
void break_drop(O& o);
void set_cursor(O& o, const std::string& cursor);
void set_state(O& o, const std::string& state);
void enable_blink(O& o);
void disable_blink(O& o);
void pause_animation(O& o, bool pause);

} // namespace action_calls

// The records the action reader makes of the list, as a table of NamedProperties from key 1.
luabind::object enum_actions(lua_State* L, const std::string& prop_base, const std::string& actions,
                             const std::string& manager_id);
// True when either text is empty; else the holder's "conditions" tested against the current scene.
bool test_condition(const std::string& prop_base, const std::string& manager_id);

// The calls bound onto the classes that carry them ("Scene", "Game", "Object").
template <class C>
C& def_scene_action_calls(C& c)
{
    namespace a = action_calls;
    using N = const std::string&;
    return c.def("execute_action", &a::execute_action)
        .def("set_hint", &a::set_hint)
        .def("set_mark", &a::set_mark)
        .def("reset_mark", &a::reset_mark)
        .def("set_global_mark", &a::set_global_mark)
        .def("reset_global_mark", &a::reset_global_mark)
        .def("show_interface", &a::show_interface)
        .def("begin_show_interface", &a::begin_show_interface)
        .def("hide_interface", &a::hide_interface)
        .def("begin_hide_interface", &a::begin_hide_interface)
        .def("set_permanent_cursor", &a::set_permanent_cursor)
        .def("show_dialog", static_cast<void (*)(a::S&, N, bool)>(&a::show_dialog))
        .def("show_dialog", static_cast<void (*)(a::S&, N)>(&a::show_dialog))
        .def("open_container", &a::open_container)
        .def("close_container", &a::close_container)
        .def("enable_input", static_cast<void (*)(a::S&, bool)>(&a::enable_input))
        .def("enable_input", static_cast<void (*)(a::S&, bool, bool)>(&a::enable_input))
        .def("skip_block", &a::skip_block)
        .def("restore_object", &a::restore_object)
        .def("enter_music_mode", &a::enter_music_mode)
        .def("current_dialog_next_page", &a::current_dialog_next_page)
        .def("set_objects_min_deep_level", &a::set_objects_min_deep_level)
        .def("reset_objects_min_deep_level", &a::reset_objects_min_deep_level)
        .def("enable_close_container", &a::enable_close_container)
        .def("dispatch_custom_action", &a::dispatch_custom_action);
}

template <class C>
C& def_game_action_calls(C& c)
{
    namespace a = action_calls;
    return c.def("remove_from_inventory", &a::remove_from_inventory)
        .def("add_diary_record", &a::add_diary_record)
        .def("set_global_mark", &a::game_set_global_mark)
        .def("reset_global_mark", &a::game_reset_global_mark)
        .def("inc_counter", &a::inc_counter)
        .def("dec_counter", &a::dec_counter);
}

template <class C>
C& def_object_action_calls(C& c)
{
    namespace a = action_calls;
    return c.def("show", static_cast<void (*)(a::O&)>(&a::show))
        .def("show", static_cast<void (*)(a::O&, float)>(&a::show))
        .def("hide", static_cast<void (*)(a::O&)>(&a::hide))
        .def("hide", static_cast<void (*)(a::O&, float)>(&a::hide))
        .def("hide", static_cast<void (*)(a::O&, float, bool)>(&a::hide))
        .def("drop", &a::drop)
        .def("break_drop", &a::break_drop)
        .def("set_cursor", &a::set_cursor)
        .def("set_state", &a::set_state)
        .def("enable_blink", &a::enable_blink)
        .def("disable_blink", &a::disable_blink)
        .def("pause_animation", &a::pause_animation);
}

} // namespace tovak::popcap_game::kr_engine
