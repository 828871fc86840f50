/*
 * Turns script calls into action records and runs them through the scene's own executor. The
 * functions in action_calls only choose an action name and its texts; on_scene, on_game and
 * on_object find the scene and pass both to run_script_action, which builds the record, and
 * run_record executes it. A call without a scene ends quietly along this path. Action names and
 * parameter keys are plain strings matched at run time, so a misspelt one still compiles.
 * enum_actions and test_condition stand apart and execute no action.
 */
#include "game/engine/scripting/ScriptActionCalls.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/logic/ObjectTree.h"
#include "game/scripting/TextUtilities.h"

#include "properties/popcap/PopCapPropertyHolder.h"

#include <cstdio>
#include <memory>
#include <sstream>

namespace tovak::popcap_game::kr_engine {

std::string action_float(float v)
{
    // The largest float needs 39 digits, and with sign, point, two decimals and the end mark 44
    // characters, so 64 is enough. Smaller steps are lost: 0.456 is sent as "0.46".
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", double(v));
    return text;
}

std::string action_bool(bool v) { return v ? "true" : "false"; }

std::string action_int(int v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

namespace {

void run_record(logic::BaseScene* scene, logic::BaseSceneObject* object, const std::shared_ptr<NamedProperties>& record)
{
    // The cast gives null both for a null scene and for a scene of another kind; either way the
    // action is dropped without a message.
    auto* target = dynamic_cast<ObjectScene*>(scene);
    if (!target)
        return;
    const ActionList list{record};
    target->execute_action_options(list, object);
}

logic::BaseScene* scene_of(const LuaSceneWrapper& s) { return s.scene(); }

void on_scene(LuaSceneWrapper& s, const char* action, const ActionParams& params = {})
{
    run_script_action(scene_of(s), nullptr, action, params);
}

void on_game(LuaGameWrapper& g, const char* action, const std::string& name)
{
    // The shared pointer is held until the action has run, so the scene outlives the call even if
    // the game moves to another scene meanwhile. With no current scene, get() is null and
    // run_script_action returns.
    const std::shared_ptr<logic::BaseScene> scene = g.current_scene();
    run_script_action(scene.get(), nullptr, action, {{"name", name}});
}

void on_object(RenderableSceneObject& o, const char* action, const ActionParams& params)
{
    // The scene comes from the object's owner, and the object itself goes along to the executor;
    // scene and game calls pass null in its place.
    run_script_action(o.owner(), &o, action, params);
}

} // namespace

void run_script_action(logic::BaseScene* scene, logic::BaseSceneObject* object, const char* action,
                       const ActionParams& params)
{
    if (!scene)
        return;
    auto record = std::make_shared<NamedProperties>(BasicStrDup(action));
    for (const auto& [name, value] : params)
        record->set_text(BasicStrDup(name), value);
    run_record(scene, object, record);
}

namespace action_calls {

void execute_action(S& s, const std::string& name) { on_scene(s, "execute", {{"name", name}}); }
void set_hint(S& s, const std::string& name) { on_scene(s, "set_hint", {{"name", name}}); }
void set_mark(S& s, const std::string& name) { on_scene(s, "set_mark", {{"name", name}}); }
void reset_mark(S& s, const std::string& name) { on_scene(s, "reset_mark", {{"name", name}}); }
void set_global_mark(S& s, const std::string& name) { on_scene(s, "set_global_mark", {{"name", name}}); }
void reset_global_mark(S& s, const std::string& name) { on_scene(s, "reset_global_mark", {{"name", name}}); }
void show_interface(S& s) { on_scene(s, "show_interface", {{"instantly", "true"}}); }
// The begin_ forms send the same action as the plain ones and differ only in "instantly".
void begin_show_interface(S& s) { on_scene(s, "show_interface", {{"instantly", "false"}}); }
void hide_interface(S& s) { on_scene(s, "hide_interface", {{"instantly", "true"}}); }
void begin_hide_interface(S& s) { on_scene(s, "hide_interface", {{"instantly", "false"}}); }
void set_permanent_cursor(S& s, const std::string& cursor)
{
    on_scene(s, "set_permanent_cursor", {{"cursor_name", cursor}});
}
void show_dialog(S& s, const std::string& name, bool common)
{
    on_scene(s, "show_dialog", {{"name", name}, {"common", action_bool(common)}});
}
void show_dialog(S& s, const std::string& name) { show_dialog(s, name, false); }
void open_container(S& s, const std::string& name) { on_scene(s, "open_container", {{"name", name}}); }
void close_container(S& s, const std::string& name) { on_scene(s, "close_container", {{"name", name}}); }
void enable_input(S& s, bool enable) { on_scene(s, "enable_input", {{"enable", action_bool(enable)}}); }
// The shorter overload leaves "need_save" out of the record altogether, which is not the same as
// sending "false".
void enable_input(S& s, bool enable, bool need_save)
{
    on_scene(s, "enable_input", {{"enable", action_bool(enable)}, {"need_save", action_bool(need_save)}});
}

void skip_block(S& s)
{
    // Blocks are known only to a KestrelRoadScene; another scene, or none, gives an empty name and
    // no action is sent.
    auto* scene = dynamic_cast<KestrelRoadScene*>(scene_of(s));
    const std::string block = scene ? scene->skipable_blocks().current_block_name() : std::string();
    if (!block.empty())
        on_scene(s, "skip_block", {{"name", block}});
}

void restore_object(S& s, const std::string& name) { on_scene(s, "restore_object", {{"name", name}}); }
void enter_music_mode(S& s, const std::string& mode) { on_scene(s, "enter_music_mode", {{"mode", mode}}); }
void current_dialog_next_page(S& s) { on_scene(s, "current_dialog_next_page"); }
void set_objects_min_deep_level(S& s, int level)
{
    on_scene(s, "set_objects_min_deep_level", {{"deep_level", action_int(level)}});
}
void reset_objects_min_deep_level(S& s) { on_scene(s, "reset_objects_min_deep_level"); }
void enable_close_container(S& s, bool enable)
{
    on_scene(s, "enable_close_container", {{"enable", action_bool(enable)}});
}

void dispatch_custom_action(S& s, const LuaNamedProperties& given)
{
    // Works on a copy, so the script's own record keeps its name. A record called "set_mark_2"
    // runs as "set_mark", which lets a script number several records of one action.
    std::string name = given.name();
    strip_number_suffix(name);
    auto record = std::make_shared<NamedProperties>(BasicStrDup(name));
    for (const auto& [key, value] : given.properties().values)
        record->set_text(key, value.str());
    run_record(scene_of(s), nullptr, record);
}

void remove_from_inventory(G& g, const std::string& name) { on_game(g, "remove_from_inventory", name); }
void add_diary_record(G& g, const std::string& name) { on_game(g, "add_diary_record", name); }
// Prefixed game_ because the scene's set_global_mark has the same name in this namespace; both
// send the same action, and scripts see the plain name on either class.
void game_set_global_mark(G& g, const std::string& name) { on_game(g, "set_global_mark", name); }
void game_reset_global_mark(G& g, const std::string& name) { on_game(g, "reset_global_mark", name); }
void inc_counter(G& g, const std::string& name) { on_game(g, "inc_counter", name); }
void dec_counter(G& g, const std::string& name) { on_game(g, "dec_counter", name); }

void show(O& o) { show(o, 0); }
void show(O& o, float time) { on_object(o, "show_object", {{"name", o.name()}, {"show_time", action_float(time)}}); }
// The shorter forms end in the three-argument hide, so the owner test there covers them all.
void hide(O& o) { hide(o, 0, false); }
void hide(O& o, float time) { hide(o, time, false); }
void hide(O& o, float time, bool remove)
{
    // run_script_action would stop at a null scene as well; returning here avoids building the
    // texts for nothing.
    if (!o.owner())
        return;
    on_object(o, "hide_object",
              {{"name", o.name()}, {"hide_time", action_float(time)}, {"remove_on_hide", action_bool(remove)}});
}

void drop(O& o, const ScriptPosition& at, float time, float x_ra, float x_rb, float y_ra, float y_rb)
{
    // The position is sent in whole units as "x; y": (10.2, 20.7) becomes "10; 21". Times and the
    // other numbers keep two decimals.
    const math::Point2<int> p = math::round_point(at);
    on_object(o, "drop_object",
              {{"name", o.name()},
               {"position", std::to_string(p.x()) + "; " + std::to_string(p.y())},
               {"click_enabled", "false"},
               {"time", action_float(time)},
               {"x_ra", action_float(x_ra)},
               {"x_rb", action_float(x_rb)},
               {"y_ra", action_float(y_ra)},
               {"y_rb", action_float(y_rb)}});
}

void break_drop(O& o) { on_object(o, "break_drop", {{"name", o.name()}}); }
void set_cursor(O& o, const std::string& cursor)
{
    on_object(o, "set_object_cursor", {{"name", o.name()}, {"cursor", cursor}});
}
// The keys differ between actions: this one and enable_blink use "object_name" where show, hide
// and set_cursor use "name". Copying a call for a new action means checking its keys.
void set_state(O& o, const std::string& state)
{
    on_object(o, "set_object_state", {{"object_name", o.name()}, {"state_name", state}});
}
void enable_blink(O& o) { on_object(o, "enable_blink", {{"object_name", o.name()}, {"enable", "true"}}); }
void disable_blink(O& o) { on_object(o, "enable_blink", {{"object_name", o.name()}, {"enable", "false"}}); }
void pause_animation(O& o, bool pause)
{
    on_object(o, "pause_animation", {{"name", o.name()}, {"pause", action_bool(pause)}});
}

} // namespace action_calls

luabind::object enum_actions(lua_State* L, const std::string& prop_base, const std::string& actions,
                             const std::string& manager_id)
{
    ActionList records;
    // read_actions takes the action list first and the property base second, the reverse of this
    // function; both are strings, so a swap would compile.
    read_actions(actions, prop_base, manager_id, records);
    luabind::object table = luabind::newtable(L);
    int key = 1;
    for (const ActionPtr& record : records)
        if (record)
            table[key++] = LuaNamedProperties(*record);
    return table;
}

bool test_condition(const std::string& prop_base, const std::string& manager_id)
{
    if (prop_base.empty() || manager_id.empty())
        return true;
    popcap::PopCapPropertyHolder holder(prop_base, manager_id);
    NamedProperties record;
    // A holder without "conditions" gives an empty text, which is still handed to the test. The
    // property base and manager id travel in the record beside it.
    record.set_text(BasicStrDup("conditions"), holder.value("conditions", ""));
    record.set_text(BasicStrDup("conditions_prop_base"), prop_base);
    record.set_text(BasicStrDup("property_manager_id"), manager_id);
    logic::BaseGameSession* session = logic::current_game_session();
    // The conditional yields a temporary shared pointer; binding it to a const reference extends
    // its life to the end of the function, so the game stays alive during the test.
    const std::shared_ptr<logic::BaseGame>& game = session ? session->game() : nullptr;
    const std::shared_ptr<logic::BaseScene> scene = game ? LuaGameWrapper(game.get()).current_scene() : nullptr;
    // Without a session, game or current scene the test still runs, with a null scene.
    return test_object_conditions(record, scene.get());
}

} // namespace tovak::popcap_game::kr_engine
