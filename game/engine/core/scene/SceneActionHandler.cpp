// The engine scene's action handler: clicked and taken objects, the developer overlays and tools,
// and the custom commands the scene executes.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/scene/SceneCommands.h"
#include "game/engine/core/scene/SceneScriptCall.h"
#include "game/engine/core/tools/ObjectNamesReport.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialObjectInputMaskRenderable.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectMaintenance.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"
#include "game/engine/objects/SceneHelperObjects.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/SoundsSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/support/DeepLevelMapControl.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"
#include "game/logic/LuaGameWrapper.h"

#include "app/ConfigValue.h"
#include "app/WebStatistics.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"

#include <functional>
#include <unordered_map>

namespace tovak::popcap_game::kr_engine {

namespace {

// One slot serves all scenes. Each hook is tested before it is called, and an empty one falls back
// to the built-in way or skips the step, so hooks can be installed one at a time.
constinit tovak::HookSlot<KestrelRoadScene::Hooks> hooks;

BasicStrDup key(const char* name) { return BasicStrDup(std::string(name)); }

// Null while the scene has no owner or the owner has no session. dispatch() then drops the action
// silently, so the code below can send actions without checking first.
logic::ActionDispatcher* dispatcher_of(const KestrelRoadScene& scene)
{
    return scene.owner() && scene.owner()->session() ? &scene.owner()->actions_dispatcher() : nullptr;
}

void dispatch(const KestrelRoadScene& scene, const logic::BaseAction& action)
{
    if (logic::ActionDispatcher* d = dispatcher_of(scene))
        d->dispatch(action);
}

template <class T>
std::shared_ptr<T> find(const KestrelRoadScene& scene, const std::string& name)
{
    return find_scene_object<T>(static_cast<const logic::BaseScene&>(scene), name);
}

// True only for a clear Yes; when the message box is closed or fails, the answer counts as No. A
// hook takes the place of the box entirely, so no window opens.
bool ask(const std::string& text, const std::string& caption)
{
    if (hooks().ask)
        return hooks().ask(text, caption);
    return win32::message_box(nullptr, text, caption, win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES;
}

void warn(const std::string& text, const std::string& caption)
{
    if (hooks().warn)
        hooks().warn(text, caption);
    else
        win32::message_box(nullptr, text, caption, win32::MB_OK | win32::MB_ICONWARNING);
}

} // namespace

// --- parameters ------------------------------------------------------------------------------------

bool CommandParams::has(const char* name) const { return record_.values.count(key(name)) != 0; }

bool CommandParams::text(const char* name, std::string& out) const { return record_.get_text(key(name), out); }

// A missing key, an unreadable value and a stored false all read as false. Commands that must tell
// "missing" from "false" call has() first, as pause_animation and stop_script do.
bool CommandParams::flag(const char* name) const
{
    bool value = false;
    return record_.get_bool(key(name), value) && value;
}

bool CommandParams::number(const char* name, float& out) const { return record_.get_float(key(name), out); }

// Returns the fallback itself on failure, so it does not matter what a failed read leaves in
// value.
float CommandParams::number_or(const char* name, float fallback) const
{
    float value = fallback;
    return number(name, value) ? value : fallback;
}

// Needs both numbers of the pair. On failure out keeps its old value, so callers must test the
// result before they use the point.
bool CommandParams::point(const char* name, math::Point2<int>& out) const
{
    std::string value;
    int32_t x = 0, y = 0;
    if (!text(name, value) || !parse_pair(value, x, y))
        return false;
    out = math::Point2<int>(x, y);
    return true;
}

// A missing key leaves out as it was and returns false; once the key is present the old contents
// are replaced, not added to.
bool CommandParams::names(const char* name, std::vector<std::string>& out) const
{
    std::string value;
    if (!text(name, value))
        return false;
    out.clear();
    split_list(out, value);
    return true;
}

// Builds the list text that show_or_hide() puts back under "name" for names() to split again.
// Three names a, b and c give "a; b; c", one name stands alone, and no names give an empty text.
std::string join_strings(const std::vector<std::string>& names)
{
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : "; ") + names[i];
    return joined;
}

void KestrelRoadScene::set_hooks(Hooks installed) { hooks.set(std::move(installed)); }
KestrelRoadScene::Hooks KestrelRoadScene::installed_hooks() { return hooks(); }

// Both the action handler and the commands start their action lists here. Since a list may hold
// further custom commands, a command can lead back into SceneCommands::run() before the outer one
// has returned.
void SceneCommands::run_list(KestrelRoadScene& scene, const std::vector<std::shared_ptr<NamedProperties>>& list)
{
    if (!list.empty())
        run_action_list(ActionList(list), &scene);
}

void SceneCommands::statistics(const std::string& event)
{
    if (hooks().statistics)
        hooks().statistics(event);
    else
        popcap::WebStatistics::instance().send_event(event);
}

// --- the handler -------------------------------------------------------------------------------------

void KestrelRoadScene::handle_action(const logic::BaseAction& action)
{
    // The id is the only evidence of the action's real type: the static casts below check nothing.
    // Whoever sends one of these ids must send the matching class, or the fields read here are not
    // there. An id outside this chain is ignored.
    const logic::ActionId& id = action.id;
    if (id == ids::click_material_object) {
        auto object = static_cast<const logic::GameEvent&>(action).as<MaterialSceneObject>();
        if (!object)
            return;
        SceneCommands::run_list(*this, ActionList(object->state_actions()));
        // Clicks on objects without state actions are not counted. An object named "door" that has
        // some sends "click_object&name=door".
        if (!object->state_actions().empty())
            SceneCommands::statistics("click_object&name=" + object->name());
    } else if (id == ids::take_object) {
        if (auto object = static_cast<const logic::GameEvent&>(action).as<TakeableSceneObject>())
            SceneCommands::run_list(*this, ActionList(object->on_take_actions()));
    } else if (id == ids::user_defined) {
        SceneCommands::run_list(*this, ActionList(user_defined_actions_));
    } else if (id == ids::draw_deep_level_map) {
        // The action works as a toggle: a map already open is released and the game resumed, which
        // pairs with the pause sent at the end of the opening path.
        if (deep_level_map_) {
            deep_level_map_.reset();
            dispatch(*this, logic::BaseAction(ids::resume));
            return;
        }
        // The control is built and tested before anything else happens. An empty map returns here,
        // so the game is never paused with no map on screen to close it by.
        auto control = std::make_shared<DeepLevelMapControl>(*this);
        if (control->empty())
            return;
        // The attach action carries only a raw pointer, so the scene must own the control from
        // here on; without this the control would die at the end of the branch while still
        // attached.
        deep_level_map_ = control;
        dispatch(*this, AttachControlAction(control.get(), 2, 0));
        dispatch(*this, SetCursorEvent(ids::normal_cursor));
        dispatch(*this, logic::BaseAction(ids::pause));
    } else if (id == ids::draw_input_masks) {
        // Also a toggle. When switching on, refresh_input_masks() drops the connections again if
        // no object has a mask image, so the next action then tries to switch on once more instead
        // of off.
        if (input_mask_connections_) {
            input_mask_connections_.reset();
            return;
        }
        input_mask_connections_ = std::make_shared<EventConnections>(dispatcher_of(*this));
        refresh_input_masks();
    } else if (id == ids::create_input_mask) {
        dialogs_.clear();
        input_mask_connections_.reset();
    } else if (id == ids::make_psd_from_scene) {
        // The second flag goes to the exporter, while the first decides whether the result is
        // opened afterwards. An empty path from the exporter means there is nothing to open.
        const auto& flags = static_cast<const TwoFlagsAction&>(action);
        if (!hooks().export_scene)
            return; // the layered-image export is not part of this program
        const std::string path = hooks().export_scene(name(), flags.second, "psd_scenes");
        if (!flags.first || path.empty())
            return;
        if (hooks().open_file)
            hooks().open_file(path);
        else
            win32::shell_open(path);
    } else if (id == ids::glue_scene_objects) {
        // With the flag set the objects are only trimmed; otherwise they are trimmed and then
        // glued. The question differs accordingly, and any answer but Yes leaves the scene
        // untouched.
        const bool trim_only = static_cast<const FlagAction&>(action).flag;
        if (!ask(trim_only ? "Обрезать объекты сцены?" : "Склеить объекты сцены?", "Question"))
            return;
        bool changed = false;
        if (hooks().trim) {
            changed = hooks().trim(*this);
        } else {
            const ScreenMetrics screen = screen_metrics();
            changed = trim_objects(*this, screen.initial_width, screen.initial_height);
        }
        // The glue call stands to the left of the "or" on purpose of order: with changed first, a
        // successful trim would short-circuit the expression and gluing would be skipped.
        if (!trim_only && hooks().glue)
            changed = hooks().glue(*this) || changed;
        if (!changed) {
            warn("Нет эффекта", "Warning");
            return;
        }
        // The objects' images have changed, so the scene gets a fresh resources object at the
        // front of its list before the restart is requested. Unlike renew_resources(), this
        // inserts one even if the scene had none.
        if (resources_)
            remove_object(resources_.get());
        auto fresh = std::make_shared<SceneResourcesObject>();
        resources_ = fresh;
        insert_object(fresh, 0);
        dispatch(*this, FlagAction(ids::restart_current_scene, false));
    } else if (id == ids::make_scene_objects_name_html) {
        ObjectNamesReport().write();
    } else if (id == ids::reread_layer_positions) {
        // accepted; the layer positions are read when the scene's objects are built
    } else if (id == ids::custom_action) {
        // While delegates are stacked, the last one pushed takes the custom command and the scene
        // does not run it as well. The other actions above are not passed on; the scene handles
        // them itself.
        if (!delegate_stack_.empty()) {
            delegate_stack_.back()->handle_action(action);
            return;
        }
        handle_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    }
}

void KestrelRoadScene::handle_custom_action(const NamedProperties& command) { SceneCommands::run(*this, command); }

// --- zoom, pan and the input-mask overlay ----------------------------------------------------------

void KestrelRoadScene::store_zoom()
{
    // Only the first store counts until a restore: a second store_zoom keeps the view already
    // saved. Storing A, panning to B and storing again therefore still returns to A.
    auto touch = owner() ? find_game_object<BaseTouchModeGameObject>(*owner()) : nullptr;
    if (!touch || touch_view_saved_)
        return;
    const BaseTouchModeGameObject::View view = touch->view_box();
    touch_view_ = TouchView{view.left, view.top, view.right, view.bottom};
    touch_view_saved_ = true;
}

void KestrelRoadScene::restore_zoom()
{
    auto touch = owner() ? find_game_object<BaseTouchModeGameObject>(*owner()) : nullptr;
    if (!touch || !touch_view_saved_)
        return;
    touch->move_view_to(
        BaseTouchModeGameObject::View{touch_view_.left, touch_view_.top, touch_view_.right, touch_view_.bottom}, 0.5f);
    // Clearing the flag lets the next store_zoom save a new view and turns a repeated restore into
    // a no-op. Without touch mode's object the function returns earlier and the saved view stays
    // for a later restore.
    touch_view_saved_ = false;
}

void KestrelRoadScene::enable_pan_zoom(bool enable)
{
    // This is a count of outstanding disables, not a switch, so nested users do not undo each
    // other: two disables and one enable leave 1, and pan and zoom stay off until the second
    // enable. It is kept up even when touch mode is off, so the calls must come in pairs.
    pan_zoom_disabled_ += enable ? -1 : 1;
    if (!touch_mode() || !owner())
        return;
    if (auto touch = find_game_object<BaseTouchModeGameObject>(*owner()))
        touch->set_pan_zoom_enabled(pan_zoom_disabled_ <= 0);
}

void KestrelRoadScene::refresh_input_masks()
{
    if (!input_mask_connections_)
        return;
    // The overlay is rebuilt from nothing rather than updated. Without this, masks connected on an
    // earlier pass would stay next to the new ones after an object changes state.
    input_mask_connections_->disconnect_all();
    bool any = false;
    for (const auto& weak : material_objects_) {
        // The scene holds these objects weakly here, so one that has since been destroyed fails to
        // lock and is passed over. Objects whose mask has no image are skipped too, since there is
        // nothing to draw.
        auto object = weak.lock();
        if (!object)
            continue;
        auto mask = std::make_shared<MaterialObjectInputMaskRenderable>(object);
        if (!mask->mask().image())
            continue;
        input_mask_connections_->connect(mask, 0, 0, std::string());
        any = true;
    }
    // An overlay with no masks is switched off. The handler reads input_mask_connections_ as the
    // on/off state, so keeping an empty set would make the next toggle appear to do nothing.
    if (!any)
        input_mask_connections_.reset();
}

// --- the custom commands -------------------------------------------------------------------------------

namespace {

using Command = std::function<void(KestrelRoadScene&, const CommandParams&)>;

// The commands' parameter readers. A name command runs only with a non-empty "name"; a list
// command visits every name of its list (none when the key is missing); an object command finds
// the object named under its key (none when the key is missing).
template <class Run>
Command name_command(Run run)
{
    // The wrapped function is captured by copy, because the resulting command lives in the static
    // table long after this call has returned. The name is taken whole; it is not split as a list.
    return [run](KestrelRoadScene& scene, const CommandParams& p) {
        std::string name;
        if (p.non_empty("name", name))
            run(scene, p, name);
    };
}

template <class Each>
void each_name(const CommandParams& p, const char* list_key, Each each)
{
    // The names are collected into a local list before the first call, so what a step does to the
    // scene or to its objects cannot disturb the loop.
    std::vector<std::string> names;
    if (!p.names(list_key, names))
        return;
    for (const std::string& name : names)
        each(name);
}

template <class T, class Each>
void each_named(KestrelRoadScene& scene, const CommandParams& p, const char* list_key, Each each)
{
    // Each object is looked up just before its turn, not all in advance. A name that finds nothing
    // is skipped and the rest of the list still runs.
    each_name(p, list_key, [&](const std::string& name) {
        if (auto object = find<T>(scene, name))
            each(object);
    });
}

template <class T>
std::shared_ptr<T> named(KestrelRoadScene& scene, const CommandParams& p, const char* key)
{
    std::string name;
    return p.text(key, name) ? find<T>(scene, name) : nullptr;
}

// False when the command names another scene in "scene_name".
bool for_this_scene(const KestrelRoadScene& scene, const CommandParams& p)
{
    // A missing or empty "scene_name" means the command is meant for whichever scene receives it.
    std::string scene_name;
    return !p.text("scene_name", scene_name) || scene_name.empty() || scene_name == scene.name();
}

void lua_function(KestrelRoadScene& scene, const CommandParams&, const std::string& function)
{
    // Script errors end here as log lines, so one failing function does not unwind through the
    // action list that called it. The second handler catches what is not derived from
    // std::exception, for which there is no message to print.
    try {
        if (hooks().call_script)
            hooks().call_script(function, scene.script_wrapper());
        else
            call_scene_script_function(function, scene.script_wrapper());
    } catch (const std::exception& e) {
        if (auto s = logs::error().stream())
            s << "lua_function \"" << function << "\": " << e.what() << std::endl;
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "lua_function \"" << function << "\": the script call failed" << std::endl;
    }
}

void show_or_hide(KestrelRoadScene& scene, const CommandParams& p, bool show)
{
    std::vector<std::shared_ptr<ContainerSceneObject>> containers;
    // Showing an object must not reveal what lies in a closed container, so the containers are
    // gathered once for all names. Hiding needs no such test, and a command that carries
    // "container_name" is let through without it.
    const bool check_containers = show && !p.has("container_name");
    if (check_containers)
        for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
            if (auto c = std::dynamic_pointer_cast<ContainerSceneObject>(scene.BaseScene::object_at(unsigned(i))))
                containers.push_back(std::move(c));
    const float show_time = p.number_or("show_time", 0);
    const float hide_time = p.number_or("hide_time", 0);
    const bool remove = p.flag("remove_on_hide");
    each_named<RenderableSceneObject>(scene, p, "name", [&](const std::shared_ptr<RenderableSceneObject>& object) {
        if (check_containers && KestrelRoadScene::closed_container_holds(containers, object->name()))
            return;
        // A phantom owner is not shown or hidden itself; its phantoms are. The command is run
        // again with their names in place of the owner's, so an owner with two phantoms leads to
        // one further command whose "name" lists both. An owner without phantoms is left alone.
        if (auto owner = std::dynamic_pointer_cast<PhantomOwnerSceneObject>(object)) {
            const int count = owner->phantom_count();
            if (count == 0)
                return;
            std::vector<std::string> phantoms;
            for (int i = 0; i < count; ++i)
                phantoms.push_back(PhantomOwnerSceneObject::phantom_name(owner->name(), i));
            // A copy is needed because the record belongs to the caller and is read-only here. Its
            // other parameters, such as the times and "remove_on_hide", carry over, so the
            // phantoms are treated as the owner would have been.
            auto copy = std::make_shared<NamedProperties>(p.record());
            copy->set_text(key("name"), join_strings(phantoms));
            SceneCommands::run_list(scene, {copy});
            return;
        }
        if (show)
            scene.show_hide().show(object, show_time);
        else
            scene.show_hide().hide(object, hide_time, remove);
    });
}

template <class Block>
Command block_command(Block block)
{
    // For commands that need only the scene's block manager and a name; it inherits the non-empty
    // name rule of name_command().
    return name_command([block](KestrelRoadScene& scene, const CommandParams&, const std::string& name) {
        block(scene.skipable_blocks(), name);
    });
}

// Puts the script stored under the name back into the scene; false when none is stored.
bool attach_stored_script(KestrelRoadScene& scene, const std::string& name)
{
    auto& stored = scene.named_scripts();
    auto it = stored.find(name);
    if (it == stored.end())
        return false;
    // The pointer is copied out before the erase, which destroys the map's entry and would
    // otherwise leave nothing to add. Erasing first also means the script is no longer listed as
    // stored when the scene takes it in.
    logic::SceneObjectPtr object = it->second;
    stored.erase(it);
    scene.add_object(object);
    return true;
}

void start_script(KestrelRoadScene& scene, const CommandParams& p, const std::string& name)
{
    std::string class_name;
    // "class_name" must be present but may be empty, in which case the script's name doubles as
    // its class: name "rain" with an empty class loads class "rain".
    if (!p.text("class_name", class_name) || !for_this_scene(scene, p))
        return;
    // The order matters. A stored script is put back as it was and the parameters of this command
    // are not applied to it; a script already in the scene is not started twice. Only when both
    // fail is a new object made.
    if (attach_stored_script(scene, name) || scene.find_script_object(name))
        return;
    auto object = std::make_shared<LuaScriptSceneObject>(name, class_name.empty() ? name : class_name);
    std::string value;
    // A missing parameter is passed as empty text rather than left unset, so nothing carries over
    // from the previous read of value.
    object->set_param_1(p.text("param_1", value) ? value : std::string());
    object->set_param_2(p.text("param_2", value) ? value : std::string());
    object->set_param_3(p.text("param_3", value) ? value : std::string());
    scene.add_object(object);
}

void stop_script(KestrelRoadScene& scene, const CommandParams& p, const std::string& name)
{
    // The key must be present whatever its value, since the value chooses between two outcomes:
    // true drops the script for good, false stores it under its name so that start_script or
    // attach_script can bring it back.
    if (!p.has("remove"))
        return;
    auto object = scene.find_script_object(name);
    if (!object)
        return;
    // The local shared pointer keeps the script alive across the removal, which is what allows it
    // to be stored afterwards.
    scene.remove_object(object.get());
    if (!p.flag("remove"))
        scene.named_scripts()[name] = object;
}

void activate_minigame(KestrelRoadScene& scene, const CommandParams&, const std::string& name)
{
    // A script in the scene takes precedence. One found only among the named scripts is activated
    // where it is, without being put back into the scene.
    std::shared_ptr<LuaScriptSceneObject> object = scene.find_script_object(name);
    if (!object)
        object = std::dynamic_pointer_cast<LuaScriptSceneObject>(scene.find_named_script(name));
    if (object)
        object->activate_mini_game();
}

void execute(KestrelRoadScene& scene, const CommandParams& p, const std::string& name)
{
    if (!for_this_scene(scene, p))
        return;
    const std::string path = stored_actions_path(scene.name()) + "/" + name;
    // This object lives to the end of the function and so spans both reading and running the list.
    // Narrowing its scope, or making it a temporary, would end the run before the list's commands
    // are executed.
    const StoredListRun run(path);
    if (run.refused())
        return;
    popcap::PopCapPropertyHolder holder(path, scene.name());
    ActionList list;
    read_actions(holder.value("actions", std::string()), path, scene.name(), list);
    SceneCommands::run_list(scene, list);
}

void restore_object(KestrelRoadScene& scene, const CommandParams& p)
{
    each_name(p, "name", [&](const std::string& name) {
        // An object already in the scene is left as it is, so repeating the command makes no
        // duplicate. One name may build several objects, and all of them are added.
        if (find<RenderableSceneObject>(scene, name))
            return;
        SceneObjects built;
        create_scene_object_by_name(scene.name(), name, built);
        for (const auto& object : built)
            scene.add_object(object);
    });
}

void drop_object(KestrelRoadScene& scene, const CommandParams& p)
{
    std::string name;
    math::Point2<int> position;
    float time = 0, x_ra = 0, x_rb = 0, y_ra = 0, y_rb = 0;
    // All the parameters are required, and one that is missing or unreadable cancels the drop.
    // "click_enabled" is only tested for presence here because false is a valid value; it is read
    // in the call below.
    if (!p.text("name", name) || !p.point("position", position) || !p.has("click_enabled") || !p.number("time", time) ||
        !p.number("x_ra", x_ra) || !p.number("x_rb", x_rb) || !p.number("y_ra", y_ra) || !p.number("y_rb", y_rb))
        return;
    if (auto object = find<RenderableSceneObject>(scene, name))
        scene.drops().drop(object, position, time, x_ra, x_rb, y_ra, y_rb, p.flag("click_enabled"));
}

void rotate_object(KestrelRoadScene& scene, const CommandParams& p)
{
    std::string name;
    float angle = 0, time = 0;
    math::Point2<int> centre;
    if (!p.non_empty("name", name) || !p.number("angle", angle) || !p.number("time", time) || !p.has("relative") ||
        !p.point("rotation_center", centre))
        return;
    auto object = find<RenderableSceneObject>(scene, name);
    if (!object)
        return;
    // The command gives degrees while the object's angle is in radians, so the conversion must
    // come before the relative part is added. For example, 90 becomes about 1.571, and for an
    // object already at 0.5 a relative turn aims at about 2.071.
    float target = angle * 3.1415927f / 180.0f;
    if (p.flag("relative"))
        target += object->angle();
    scene.rotations().rotate(object, target, math::Point2<float>(float(centre.x()), float(centre.y())), time);
}

const std::unordered_map<std::string, Command>& commands()
{
    // Built on the first command and then shared by all scenes, so an entry must not keep anything
    // of one scene: the scene and parameters arrive with each call. Keys must be unique, as a
    // repeated one is dropped without an error.
    static const std::unordered_map<std::string, Command> table = {
        {"lua_function", name_command(lua_function)},
        {"store_zoom", [](KestrelRoadScene& s, const CommandParams&) { s.store_zoom(); }},
        {"restore_zoom", [](KestrelRoadScene& s, const CommandParams&) { s.restore_zoom(); }},
        {"show_object", [](KestrelRoadScene& s, const CommandParams& p) { show_or_hide(s, p, true); }},
        {"hide_object", [](KestrelRoadScene& s, const CommandParams& p) { show_or_hide(s, p, false); }},
        {"remove_object",
         [](KestrelRoadScene& s, const CommandParams& p) {
             each_named<RenderableSceneObject>(s, p, "name", [&s](const auto& o) { s.queue_removal(o); });
         }},
        {"restore_object", restore_object},
        {"set_animation_time",
         [](KestrelRoadScene& s, const CommandParams& p) {
             float time = 0;
             if (p.number("time", time))
                 each_named<RenderableSceneObject>(s, p, "name",
                                                   [time](const auto& o) { o->set_animation_time(time); });
         }},
        {"pause_animation",
         [](KestrelRoadScene& s, const CommandParams& p) {
             // Without this test a command lacking "pause" would read as false and set the
             // animations running.
             if (!p.has("pause"))
                 return;
             const bool pause = p.flag("pause");
             each_named<RenderableSceneObject>(s, p, "name",
                                               [pause](const auto& o) { o->set_animation_paused(pause); });
         }},
        {"set_hint", SceneCommands::set_hint},
        {"random_hint", SceneCommands::random_hint},
        {"enter_skipable_block", name_command([](KestrelRoadScene& s, const CommandParams& p, const std::string& name) {
             float time = 0;
             if (p.number("time", time))
                 s.skipable_blocks().enter(name, time);
         })},
        {"leave_skipable_block", block_command([](SkipableBlocksManager& b, const std::string& n) { b.leave(n); })},
        {"close_skipable_block", block_command([](SkipableBlocksManager& b, const std::string& n) { b.close(n); })},
        {"complete_block", block_command([](SkipableBlocksManager& b, const std::string& n) { b.complete(n); })},
        {"skip_block", name_command([](KestrelRoadScene& s, const CommandParams& p, const std::string& name) {
             // "forced" skips the block without asking can_skip().
             if (p.flag("forced") || s.skipable_blocks().can_skip(name))
                 s.skipable_blocks().skip(name);
             // The current mini-game's block has a name derived from the mini-game's own. A skip
             // command for that block also marks the mini-game completed, and this step does not
             // depend on the can_skip() answer above.
             if (s.mini_game() && name == mini_game_block_name(s.mini_game()->name()))
                 s.mini_game()->set_completed(true);
         })},
        {"add_particles",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string object, particles, image, psi;
             math::Point2<int> offset;
             // All five keys must be present, though the texts may be empty. Everything is read
             // before the object is looked up, so an incomplete command changes nothing.
             if (!p.text("obj_name", object) || !p.text("particles_name", particles) || !p.text("image_id", image) ||
                 !p.text("psi", psi) || !p.point("offset", offset))
                 return;
             if (auto o = find<RenderableSceneObject>(s, object))
                 o->add_particles(particles, ParticleSystemData{image, psi, offset});
         }},
        {"remove_particles",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string particles;
             if (!p.text("particles_name", particles))
                 return;
             if (auto o = named<RenderableSceneObject>(s, p, "obj_name"))
                 o->remove_particles(particles);
         }},
        {"hide_all_zoomed", [](KestrelRoadScene& s, const CommandParams&) { s.zoom_objects().hide_all(); }},
        {"set_takeable",
         [](KestrelRoadScene& s, const CommandParams& p) {
             each_named<TakeableSceneObject>(s, p, "name", [](const auto& o) { o->set_takeable(true); });
         }},
        {"reset_takeable",
         [](KestrelRoadScene& s, const CommandParams& p) {
             each_named<TakeableSceneObject>(s, p, "name", [](const auto& o) { o->set_takeable(false); });
         }},
        {"zoom_object",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string object;
             if (p.non_empty("object", object))
                 s.zoom_objects().zoom(scene_object_path(s.name(), s.sub_scene_name(), object));
         }},
        {"show_dialog", SceneCommands::show_dialog},
        {"show_inventory_item_dialog", SceneCommands::show_inventory_item_dialog},
        {"show_game_info_dialog", SceneCommands::show_game_info_dialog},
        {"current_dialog_next_page", SceneCommands::current_dialog_next_page},
        {"execute", name_command(execute)},
        {"start_script", name_command(start_script)},
        {"stop_script", name_command(stop_script)},
        {"attach_script", name_command([](KestrelRoadScene& s, const CommandParams&, const std::string& name) {
             attach_stored_script(s, name);
         })},
        {"activate_minigame", name_command(activate_minigame)},
        {"start_trigger",
         [](KestrelRoadScene& s, const CommandParams& p) {
             each_name(p, "name", [&s](const std::string& name) {
                 // Keeps trigger names unique in the scene: starting one that already exists
                 // leaves it alone. The test is made again for each name, so a name listed twice
                 // is still added once.
                 if (!s.find_trigger(name))
                     s.add_object(std::make_shared<TriggerSceneObject>(name));
             });
         }},
        {"stop_trigger", name_command([](KestrelRoadScene& s, const CommandParams&, const std::string& name) {
             if (auto trigger = s.find_trigger(name))
                 s.remove_object(trigger.get());
         })},
        {"set_object_state",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string object, state;
             if (!p.non_empty("object_name", object) || !p.text("state_name", state))
                 return;
             if (auto o = find<RenderableSceneObject>(s, object)) {
                 o->set_state(state);
                 // The masks are redrawn only after the state is set, because they are built from
                 // the objects as they stand at that moment. With the overlay off this returns at
                 // once.
                 s.refresh_input_masks();
             }
         }},
        {"play_sound", name_command([](KestrelRoadScene& s, const CommandParams& p, const std::string& name) {
             s.play_sound_command(name, p.flag("extra"), p.flag("single_instance"));
         })},
        {"set_sound_group_volume",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string name;
             float volume = 0, time = 0;
             if (!p.text("name", name) || !p.number("volume", volume) || !p.number("time", time))
                 return;
             if (auto sounds = find_first_scene_object<SoundsSceneObject>(s))
                 sounds->set_group_volume(name, volume, time);
         }},
        {"enable_sound_group",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string name;
             // "enable" must be given explicitly; a missing key would otherwise read as false and
             // switch the group off.
             if (!p.text("name", name) || !p.has("enable"))
                 return;
             if (auto sounds = find_first_scene_object<SoundsSceneObject>(s))
                 sounds->enable_group(name, p.flag("enable"));
         }},
        {"start_mini_game",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string type, name;
             if (p.non_empty("type", type) && p.non_empty("name", name))
                 s.start_mini_game(type, name);
         }},
        {"drop_object", drop_object},
        {"break_drop",
         [](KestrelRoadScene& s, const CommandParams& p) {
             // Takes a single object name, not a list, unlike commands such as remove_object.
             if (auto o = named<RenderableSceneObject>(s, p, "name"))
                 s.drops().break_drop(o.get());
         }},
        {"rotate_object", rotate_object},
        {"set_object_cursor",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string cursor;
             if (p.text("cursor", cursor))
                 each_named<MaterialSceneObject>(s, p, "name", [&cursor](const auto& o) { o->set_cursor(cursor); });
         }},
        {"actions_group",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string entries, base, manager;
             if (!p.non_empty("actions_group_actions", entries) || !p.text("actions_group_prop_base", base) ||
                 !p.text("property_manager_id", manager))
                 return;
             // The group's property base identifies this run, just as the stored path does in
             // execute(). It must likewise outlive run_list(), and a refused run ends before any
             // entry is read.
             const StoredListRun run(base);
             if (run.refused())
                 return;
             ActionList list;
             read_actions(entries, base, manager, list);
             SceneCommands::run_list(s, list);
         }},
        {"show_sub_scene",
         [](KestrelRoadScene& s, const CommandParams& p) {
             std::string name;
             // Asking for the sub-scene already shown does nothing, so a repeated command does not
             // start the switch again.
             if (p.text("name", name) && name != s.sub_scene_name())
                 s.sub_scenes().switch_to(name);
         }},
        {"enable_pan_zoom", [](KestrelRoadScene& s, const CommandParams&) { s.enable_pan_zoom(true); }},
        {"disable_pan_zoom", [](KestrelRoadScene& s, const CommandParams&) { s.enable_pan_zoom(false); }},
    };
    return table;
}

} // namespace

void SceneCommands::run(KestrelRoadScene& scene, const NamedProperties& command)
{
    const auto& table = commands();
    auto it = table.find(command.name.str());
    // A command name outside the table is ignored without a message, so a misspelt name in the
    // data simply has no effect.
    if (it != table.end())
        it->second(scene, CommandParams(command));
}

void KestrelRoadScene::renew_resources()
{
    if (!resources_)
        return;
    // The old object must be removed while resources_ still points to it; after the assignment
    // below there would be no pointer left to remove it by. A scene without resources returns
    // earlier and does not gain any.
    remove_object(resources_.get());
    auto fresh = std::make_shared<SceneResourcesObject>();
    resources_ = fresh;
    insert_object(fresh, 0);
}

} // namespace tovak::popcap_game::kr_engine
