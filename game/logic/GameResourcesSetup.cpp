/*
 * Builds the game's resource set with its named groups, and lists the action names through the
 * ActionsPropertyValueSelecter instance. The names are merged from the built-in table, the
 * registered providers and the script function custom_actions_list, in that order. item() fills
 * the list on demand, and fill() rebuilds it when the script state serial or the number of
 * providers has changed. Separately, prepare() passes the actions text of a scene node to the
 * installed reader. The last two functions offer and parse the action set_scene_objects_offset.
 */
#include "game/logic/GameResourcesSetup.h"

#include "game/logic/Paths.h"
#include "game/logic/Publisher.h"
#include "game/scripting/ScriptHost.h"

#include "resources/FontsPropertyValueSelecter.h"
#include "resources/GameResources.h"
#include "resources/NamedProperties.h"
#include "resources/SplitList.h"
#include "tovak/HookSlot.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>

namespace tovak::popcap_game::kr_engine {

namespace {

// A function-local static, so the list is constructed at the first call and a provider can be
// registered from another source's static initializer, whatever the initialization order. Entries
// are added at the end and not removed, which lets fill() use the size to notice a new provider.
std::vector<ActionsListProvider>& providers()
{
    static std::vector<ActionsListProvider> list;
    return list;
}

// Empty from constant initialization, before dynamic initializers run. Until a reader is set,
// prepare() drops the text it has read.
constinit tovak::HookSlot<ActionsPropertyValueSelecter::ActionsReader> actions_reader;

} // namespace

const std::vector<std::string>& game_screen_groups()
{
    static const std::vector<std::string> names = {"inventory", "interface", "game_animations",
                                                   "clock",     "buttons",   "scene_exits_shine"};
    return names;
}

std::shared_ptr<GameResources> create_game_resources()
{
    auto resources =
        std::make_shared<GameResources>(game_data_folder(), language_data_folder(), "fonts", "gui", "sounds");
    // Only the inventory's pictures are kept out of the groups that record what loads while they
    // are current; the other folders are the menus' as well.
    for (const std::string& name : game_screen_groups())
        resources->set_group(name, name == "inventory");
    resources->set_group("diary", false);
    resources->set_group("loading_np", false); // the loading effect as a game starts
    // Passes true, as "inventory" does in the loop; the other groups set in this function pass
    // false.
    resources->set_group("global_map", true);
    // The publisher checks are independent: an edition of "ce" with the guide disabled gets
    // "trophy_room" but not "strategy_guide". They are made once, when the resources are created.
    if (publisher_guide_enabled())
        resources->set_group("strategy_guide", false);
    if (publisher_edition() == "ce")
        resources->set_group("trophy_room", false);
    if (publisher_bonus_content_enabled())
        resources->set_group("bonus_content", false);
    return resources;
}

// The groups are set before the descriptions are loaded, and the fonts selecter comes last, over
// resources that already have their descriptions.
std::shared_ptr<GameResources> start_game_resources(bool design_mode)
{
    std::shared_ptr<GameResources> resources = create_game_resources();
    resources->load_descriptions();
    if (design_mode)
        FontsPropertyValueSelecter::create(resources);
    return resources;
}

// The order matters: fill() takes this table first, so a name's place here is its index in item(),
// with "set_mark" at 0 and "reset_mark" at 1. A name inserted in the middle shifts those after it,
// and the provider and script names too.
const std::vector<std::string>& builtin_action_names()
{
    static const std::vector<std::string> names = {"set_mark",
                                                   "reset_mark",
                                                   "set_global_mark",
                                                   "reset_global_mark",
                                                   "inc_counter",
                                                   "dec_counter",
                                                   "add_trophy",
                                                   "lua_function",
                                                   "show_object",
                                                   "hide_object",
                                                   "remove_object",
                                                   "restore_object",
                                                   "set_animation_time",
                                                   "pause_animation",
                                                   "set_hint",
                                                   "random_hint",
                                                   "set_game_info",
                                                   "set_takeable",
                                                   "reset_takeable",
                                                   "remove_from_inventory",
                                                   "remove_inventory_slot",
                                                   "take_from_inventory",
                                                   "add_global_inventory_item",
                                                   "show_dialog",
                                                   "show_inventory_item_dialog",
                                                   "show_game_info_dialog",
                                                   "add_diary_record",
                                                   "ensure_diary_record_visible",
                                                   "current_dialog_next_page",
                                                   "take_object",
                                                   "hint_object",
                                                   "charge_hint",
                                                   "items_by_type_task",
                                                   "task_list_size",
                                                   "push_item_in_task",
                                                   "inventory_item_task",
                                                   "inventory_item_takeable",
                                                   "inventory_item_set_state",
                                                   "show_interface",
                                                   "hide_interface",
                                                   "set_permanent_cursor",
                                                   "set_cursor",
                                                   "show_hint_button",
                                                   "add_particles",
                                                   "remove_particles",
                                                   "fast_remove_hints",
                                                   "ultra_violet_on",
                                                   "ultra_violet_off",
                                                   "lantern_on",
                                                   "lantern_off",
                                                   "drop_object",
                                                   "break_drop",
                                                   "rotate_object",
                                                   "show_inventory",
                                                   "enable_container",
                                                   "open_container",
                                                   "close_container",
                                                   "enable_close_container",
                                                   "enable_input",
                                                   "clear_task_list",
                                                   "enable_blink",
                                                   "enter_skipable_block",
                                                   "leave_skipable_block",
                                                   "close_skipable_block",
                                                   "complete_block",
                                                   "skip_block",
                                                   "enable_group",
                                                   "item_by_name_change_group",
                                                   "enable_items_by_contour",
                                                   "execute",
                                                   "start_global_script",
                                                   "start_script",
                                                   "stop_script",
                                                   "attach_script",
                                                   "start_trigger",
                                                   "stop_trigger",
                                                   "do_trigger",
                                                   "activate_minigame",
                                                   "check_minigame_enter_skip",
                                                   "minigame_starter",
                                                   "set_object_state",
                                                   "enable_circles",
                                                   "open_circles",
                                                   "close_circles",
                                                   "play_sound",
                                                   "set_sound_group_volume",
                                                   "enable_sound_group",
                                                   "set_objects_min_deep_level",
                                                   "reset_objects_min_deep_level",
                                                   "enter_music_mode",
                                                   "set_object_cursor",
                                                   "change_scene",
                                                   "show_zoom_scene",
                                                   "hide_zoom_scene",
                                                   "zoom_out",
                                                   "enable_pan_zoom",
                                                   "disable_pan_zoom",
                                                   "reset_item_in_hand",
                                                   "enable_miss_click_penalty",
                                                   "remove_from_visited",
                                                   "scenario_complete",
                                                   "exit_game",
                                                   "switch_interface_mode",
                                                   "break_global_map_walk",
                                                   "set_global_map_chapter",
                                                   "activate_task",
                                                   "set_task_complete",
                                                   "activate_scene_task",
                                                   "actions_group",
                                                   "fake",
                                                   "survey",
                                                   "use_material_scene_object",
                                                   "clear_inventory"};
    return names;
}

// The instance is made at the first call, and the static keeps a reference to it, so it outlives
// the callers' pointers.
std::shared_ptr<ActionsPropertyValueSelecter> ActionsPropertyValueSelecter::instance()
{
    static const std::shared_ptr<ActionsPropertyValueSelecter> selecter(new ActionsPropertyValueSelecter);
    return selecter;
}

ActionsPropertyValueSelecter::ActionsReader ActionsPropertyValueSelecter::set_actions_reader(ActionsReader reader)
{
    return actions_reader.set(std::move(reader));
}

// Works out the scene from the node's path, opens the node in that scene's property manager and
// hands its actions text to the reader. Other property names, paths outside the scenes and scenes
// without a manager are ignored silently.
void ActionsPropertyValueSelecter::prepare(const char* path, const char* name, void*)
{
    static const std::string scenes = "root/scenes/";
    if (!path || !name || std::string_view(name) != "actions")
        return;
    const std::string node = path;
    const size_t at = node.find(scenes);
    if (at == std::string::npos)
        return;
    const size_t begin = at + scenes.size();
    // The scene is the part up to the next slash: "root/scenes/hall/door" gives begin 12 and the
    // name "hall". For "root/scenes/hall" there is no further slash, find returns npos, and the
    // oversized count makes substr take the rest, again "hall". A path ending at "root/scenes/"
    // gives an empty name, which is turned away below.
    const std::string scene = node.substr(begin, node.find('/', begin) - begin);
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (!selecter || scene.empty() || !selecter->manager(scene))
        return;
    popcap::PopCapPropertyHolder holder(node, scene);
    const std::string actions = holder.value("actions", "");
    if (actions_reader())
        actions_reader()(actions, holder, scene);
}

// The pointer refers to a string in names_, so it holds only until a later call makes fill()
// rebuild the list; copy the text to keep it.
const char* ActionsPropertyValueSelecter::item(int32_t index) const
{
    fill();
    if (index < 0 || static_cast<size_t>(index) >= names_.size())
        throw std::out_of_range("invalid selecter item index");
    return names_[static_cast<size_t>(index)].c_str();
}

size_t ActionsPropertyValueSelecter::fill() const
{
    // The list is reused while the script serial and the provider count are those of the last
    // fill. A provider that would now answer differently is not asked again until one of the two
    // changes.
    if (!names_.empty() && filled_for_ == script_state_serial() && filled_providers_ == providers().size())
        return names_.size();
    std::vector<std::string> names = builtin_action_names();
    // Each provider gets the names gathered so far and can add to them. It must not register
    // another provider from here, because growing the vector would invalidate this loop.
    for (const ActionsListProvider& provider : providers())
        if (provider)
            provider(names);
    try {
        // The script function is optional: without it the list ends with the providers' names. Its
        // result goes into a separate vector and is appended after the split has succeeded, so a
        // throw in the call or the split leaves names as it was.
        if (script_function_exists("custom_actions_list")) {
            std::vector<std::string> extra;
            split_list(extra, LuaFunctionCall("custom_actions_list").call());
            names.insert(names.end(), extra.begin(), extra.end());
        }
    } catch (...) { // the built-in names and the providers' stay
        if (auto s = logs::error().stream())
            s << "custom_actions_list failed: " << current_exception_text() << std::endl;
    }
    // A provider registered by every start of the program in one process offers its names once.
    names_.clear();
    // The first occurrence keeps its place, so a provider that repeats "fake" adds nothing and the
    // built-in entry keeps its index. insert copies the string into seen, which is why name can
    // still be moved from afterwards.
    std::set<std::string> seen;
    for (std::string& name : names)
        if (seen.insert(name).second)
            names_.push_back(std::move(name));
    // Both marks are taken after the providers and the script have run, so a serial moved by
    // custom_actions_list itself does not force another fill on the next call.
    filled_for_ = script_state_serial();
    filled_providers_ = providers().size();
    return names_.size();
}

void register_actions_list_provider(ActionsListProvider provider) { providers().push_back(std::move(provider)); }

// Fits the call fill() makes on a provider, and adds the one name that read_scene_objects_offset()
// accepts.
void scene_objects_offset_names(std::vector<std::string>& names) { names.push_back("set_scene_objects_offset"); }

// False means the type is a different action, and action is left untouched so that another reader
// can try it. True means action is set, with the offset written in one uniform form.
bool read_scene_objects_offset(const std::string& type, const std::string& offset_text,
                               std::shared_ptr<NamedProperties>& action)
{
    if (type != "set_scene_objects_offset")
        return false;
    int a = 0, b = 0;
    if (!offset_text.empty()) {
        const char* text = offset_text.c_str();
        char* end = nullptr;
        // strtol leaves end at the first character after the number. For "10; 20" that is the
        // semicolon; the loop skips it and the space, and b becomes 20. A lone "10" leaves b at 0.
        // Where no number can be read, end stays at the start, so ";5" yields 0 and 5.
        a = int(std::strtol(text, &end, 10));
        while (end && (*end == ';' || *end == ' '))
            ++end;
        if (end && *end)
            b = int(std::strtol(end, nullptr, 10));
    }
    // An action the caller already has is reused; otherwise a new one is made from the type.
    if (!action)
        action = std::make_shared<NamedProperties>(BasicStrDup(type));
    action->set_text(BasicStrDup(std::string("offset")), std::to_string(a) + "; " + std::to_string(b));
    return true;
}

} // namespace tovak::popcap_game::kr_engine
