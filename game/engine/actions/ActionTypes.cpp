// The reading of every action type the engine knows: each type's own parameters, in the order of
// its row, with the kind's text form, and the per-type changes of the shared options' defaults.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionsLog.h"
#include "game/engine/actions/actions_local.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/ValueSelecters.h"

#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// The kind decides which holder call reads the value and how read_key writes it: text is kept as
// read, while numbers, flags, integers and points are turned into a value and back to text, so the
// record holds one spelling for them.
enum class Kind { text, number, flag, integer, point };

// One parameter of an action type. The helpers below give three values and leave pooled to its
// initialiser, which uses name; name must therefore stay declared before pooled, since members are
// initialised in declaration order.
struct Key {
    const char* name;
    Kind kind;
    // read_key parses this text by kind: strtof for a number, atoi for an integer, an exact match
    // with "true" for a flag, and the pattern "%d; %d" for a point. Only the pointer is kept, so
    // the text must live as long as the catalogue; the rows use string literals.
    const char* default_text;              // the default in its text form ("0", "true", "512; 384", ...)
    // Built once with the row, so that reading an entry needs no new key object for each
    // parameter.
    BasicStrDup pooled{std::string(name)}; // the record's key
};

using Keys = std::vector<Key>;

Key text(const char* name, const char* default_text = "") { return {name, Kind::text, default_text}; }
Key number(const char* name, const char* default_text) { return {name, Kind::number, default_text}; }
Key flag(const char* name, bool default_value) { return {name, Kind::flag, default_value ? "true" : "false"}; }
Key integer(const char* name, const char* default_text) { return {name, Kind::integer, default_text}; }
Key point(const char* name, const char* default_text) { return {name, Kind::point, default_text}; }

// Types read by a branch of their own below carry their keys here too when they are plain.
const std::map<std::string, Keys>& catalogue()
{
    // Filled on the first call and constant afterwards; the language makes that initialisation
    // happen once even when threads arrive together. A lookup here also decides whether a type is
    // known: read_action_type answers false for a type with neither a branch of its own nor a row.
    static const std::map<std::string, Keys> rows = [] {
        std::map<std::string, Keys> r;
        const Keys name_only{text("name")};
        for (const char* type : {"set_mark",
                                 "reset_mark",
                                 "set_global_mark",
                                 "reset_global_mark",
                                 "inc_counter",
                                 "dec_counter",
                                 "add_trophy",
                                 "lua_function",
                                 "execute",
                                 "attach_script",
                                 "start_trigger",
                                 "stop_trigger",
                                 "do_trigger",
                                 "leave_skipable_block",
                                 "close_skipable_block",
                                 "complete_block",
                                 "skip_block",
                                 "remove_object",
                                 "restore_object",
                                 "set_takeable",
                                 "reset_takeable",
                                 "break_drop",
                                 "use_material_scene_object",
                                 "open_container",
                                 "remove_from_inventory",
                                 "remove_inventory_slot",
                                 "take_from_inventory",
                                 "add_global_inventory_item",
                                 "use_item_in_hand",
                                 "items_by_type_task",
                                 "push_item_in_task",
                                 "set_task_context",
                                 "open_circles",
                                 "close_circles",
                                 "activate_task",
                                 "set_task_complete",
                                 "add_diary_record",
                                 "ensure_diary_record_visible",
                                 "show_sub_scene",
                                 "activate_minigame",
                                 "minigame_starter"})
            r[type] = name_only;
        // Types without parameters still need their empty row. For "exit_game" the key loop in
        // read_action_type runs zero times and the answer is true; without the row the type would
        // be reported as unknown.
        for (const char* type :
             {"fake", "scenario_complete", "exit_game", "survey", "reset_objects_min_deep_level", "ultra_violet_on",
              "ultra_violet_off", "clear_inventory", "clear_task_list", "fast_remove_hints", "current_dialog_next_page",
              "hide_all_zoomed", "store_zoom", "restore_zoom", "enable_pan_zoom", "disable_pan_zoom",
              "check_minigame_enter_skip", "break_global_map_walk"})
            r[type] = {};
        // State, script and flow actions.
        r["start_global_script"] = {text("name"), text("class_name")};
        r["start_script"] = {text("name"), text("class_name"), text("param_1"), text("param_2"), text("param_3")};
        r["stop_script"] = {text("name"), flag("remove", false)};
        // Scene object actions.
        r["show_object"] = {text("name"), number("show_time", "0"), flag("zoom_out", true)};
        r["hide_object"] = {text("name"), number("hide_time", "0"), flag("remove_on_hide", false)};
        r["set_animation_time"] = {text("name"), number("time", "0")};
        r["pause_animation"] = {text("name"), flag("pause", true), flag("zoom_out_on_resume", true)};
        r["set_object_state"] = {text("object_name"), text("state_name")};
        r["set_object_cursor"] = {text("name"), text("cursor", "normal")};
        r["add_particles"] = {text("obj_name"), text("particles_name"), text("image_id"), text("psi"),
                              point("offset", "0; 0")};
        r["remove_particles"] = {text("obj_name"), text("particles_name")};
        r["drop_object"] = {
            text("name"),        point("position", "512; 384"), flag("click_enabled", false), number("time", "1"),
            number("x_ra", "0"), number("x_rb", "0"),           number("y_ra", "0"),          number("y_rb", "0")};
        r["rotate_object"] = {text("name"), number("angle", "0"), number("time", "1"), flag("relative", true),
                              point("rotation_center", "0; 0")};
        r["enable_blink"] = {text("object_name"), flag("enable", true)};
        r["set_objects_min_deep_level"] = {integer("deep_level", "0")};
        r["enable_container"] = {text("name"), flag("enable", true)};
        r["close_container"] = {text("name")};
        r["enable_close_container"] = {flag("enable", true)};
        // Inventory, task and object-list actions.
        r["take_object"] = {text("name"), flag("instantly", false)};
        r["inventory_item_takeable"] = {text("name"), flag("takeable", false)};
        r["inventory_item_set_state"] = {text("name"), text("state")};
        r["show_inventory"] = {number("time", "3")};
        r["show_inventory_item_dialog"] = {text("inventory_item"), flag("common", true)};
        r["reset_item_in_hand"] = {flag("need_fly_back", true)};
        r["inventory_item_task"] = {text("item_names"), text("view_type", "name")};
        r["task_list_size"] = {integer("size", "4")};
        r["enable_items_by_contour"] = {text("group", "default_contour")};
        r["enable_group"] = {text("name", "default")};
        r["item_by_name_change_group"] = {text("items"), text("group_name", "new_group")};
        r["enable_circles"] = {text("name"), flag("enable", true)};
        r["switch_interface_mode"] = {text("mode")};
        // Hint, dialog, diary and information actions.
        r["random_hint"] = {text("text_key_base", "root/hints/random_hint")};
        r["hint_object"] = {text("name"), text("from_obj_or_pos"), flag("infinite", false)};
        r["charge_hint"] = {number("percent", "1")};
        r["show_hint_button"] = {flag("show", true)};
        r["show_dialog"] = {text("name"), flag("common", false), flag("changable_spots", false)};
        r["show_game_info_dialog"] = {text("text_key", "root/game_info/@default_info")};
        r["set_game_info"] = {text("text_key", "root/game_info/@default_info")};
        // Scene change, zoom, interface, sound and mini-game actions.
        r["change_scene"] = {text("name"),
                             text("preload_required_item"),
                             text("effect", "default"),
                             text("effect_hard", "default"),
                             flag("start_new", false),
                             flag("can_return", true)};
        r["remove_from_visited"] = {text("name"), flag("next_time_auto_load", false)};
        r["show_zoom_scene"] = {text("name"), text("effect", "fade")};
        r["hide_zoom_scene"] = {text("name"), text("effect", "fade")};
        r["zoom_object"] = {text("object")};
        r["zoom_out"] = {number("time", "0.5")};
        r["temp_zoom_out"] = {number("time", "0.5")};
        r["cancel_temp_zoom_out"] = {number("time", "0.5")};
        r["show_interface"] = {flag("instantly", true)};
        r["hide_interface"] = {flag("instantly", true)};
        r["set_cursor"] = {text("cursor_name")};
        r["set_permanent_cursor"] = {text("cursor_name")};
        r["enable_input"] = {flag("enable", true), flag("need_save", true)};
        r["enable_miss_click_penalty"] = {flag("enable", true)};
        r["play_sound"] = {text("name"), flag("single_instance", false), flag("extra", false)};
        r["enable_sound_group"] = {text("name"), flag("enable", true)};
        r["set_sound_group_volume"] = {text("name"), number("volume", "1"), number("time", "0")};
        r["enter_music_mode"] = {text("mode")};
        r["start_mini_game"] = {text("type"), text("name")};
        r["set_global_map_chapter"] = {text("chapter")};
        return r;
    }();
    return rows;
}

// The types whose marked-for-hint conditions default to "false".
bool hint_default_false(const std::string& type)
{
    // The caller turns membership round: "change_scene" is listed, so its hint default becomes
    // false, while "show_object" is not and gets true. A new type left out here is thus marked for
    // hints by default.
    static const std::set<std::string> types{"set_hint",
                                             "random_hint",
                                             "set_game_info",
                                             "take_from_inventory",
                                             "zoom_object",
                                             "show_game_info_dialog",
                                             "current_dialog_next_page",
                                             "fast_remove_hints",
                                             "play_sound",
                                             "enable_sound_group",
                                             "set_objects_min_deep_level",
                                             "reset_objects_min_deep_level",
                                             "enter_music_mode",
                                             "set_sound_group_volume",
                                             "change_scene",
                                             "zoom_out",
                                             "temp_zoom_out",
                                             "cancel_temp_zoom_out",
                                             "enable_pan_zoom",
                                             "disable_pan_zoom",
                                             "remove_from_visited",
                                             "activate_scene_task"};
    return types.count(type) != 0;
}

void store(NamedProperties& record, const char* name, const std::string& value)
{
    record.set_text(BasicStrDup(std::string(name)), value);
}

// Reads one parameter and stores it in the record under the same name. The row's default text is
// parsed at each read and handed to the holder's call for that kind.
void read_key(const Key& key, popcap::PopCapPropertyHolder& holder, NamedProperties& record)
{
    const BasicStrDup& name = key.pooled;
    switch (key.kind) {
    case Kind::text: record.set_text(name, holder.value(key.name, key.default_text)); break;
    case Kind::number:
        record.set_text(name, format_number(holder.float_value(key.name, std::strtof(key.default_text, nullptr))));
        break;
    case Kind::flag:
        record.set_text(
            name, NamedProperties::format_bool(holder.bool_value(key.name, std::string(key.default_text) == "true")));
        break;
    case Kind::integer:
        // For "size" with the default "4", atoi gives 4; if the holder answers with that default,
        // the record gets "4".
        record.set_text(name, std::to_string(holder.int_value(key.name, std::atoi(key.default_text))));
        break;
    case Kind::point: {
        // Both start at zero, so a part that sscanf cannot read stays 0. "512; 384" gives x = 512
        // and y = 384, and if the holder answers with that default the record again holds "512;
        // 384".
        int x = 0, y = 0;
        std::sscanf(key.default_text, "%d; %d", &x, &y);
        const math::Point2<int> p = holder.position_value(key.name, math::Point2<int>(x, y));
        record.set_text(name, std::to_string(p.x()) + "; " + std::to_string(p.y()));
        break;
    }
    }
}

// In design mode the default name of an entry below a scene object: "<scene>_<object>".
std::string scene_task_default(const popcap::PopCapPropertyHolder& holder)
{
    // If the path parses as scene "hall" and object "door", the default is "hall_door". Outside
    // design mode the path is not even parsed and the result is empty, as it is for a path that
    // names no scene object.
    std::string scene, object;
    if (detail::design_mode() && parse_scene_object_path(holder.path().str(), scene, object))
        return scene + "_" + object;
    return {};
}

// In design mode the default text path of a hint below a scene object: "root/hints/<scene>/@<object>",
// or the first of its "_2", "_3", ... forms at which no text exists.
std::string hint_default(const popcap::PopCapPropertyHolder& holder)
{
    std::string scene, object;
    if (!detail::design_mode() || !parse_scene_object_path(holder.path().str(), scene, object))
        return "root/hints/@default_hint";
    // Without a selecter or a manager for the language texts, lang stays null and exists answers
    // false, so the first form is taken unchecked.
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* lang = selecter ? selecter->manager(popcap::lang_property_manager_id) : nullptr;
    const std::string node = "root/hints/" + scene;
    auto exists = [&](const std::string& attribute) {
        if (!lang)
            return false;
        // A property that is there but has empty text counts as free, so a text path that has not
        // been filled in yet does not push the search on to the next number.
        const properties::PropertyManager::NodePtr n = lang->find(node);
        return n && n->find_property(attribute) && !n->find_property(attribute)->value().str().empty();
    };
    // Counts from 2 because the bare object name is the first form. If "door" and "door_2" have
    // text and "door_3" has none, the loop tries them in that order and stops at "door_3"; for
    // scene "hall" the result is "root/hints/hall/@door_3".
    std::string attribute = object;
    for (int i = 2; exists(attribute); ++i)
        attribute = object + "_" + std::to_string(i);
    return node + "/@" + attribute;
}

// The fixed choices the property editor offers for a key of a type's entries.
void register_fixed_choices(const std::string& type, const popcap::PopCapPropertyHolder& holder)
{
    // The registry is fetched on the main thread only; on another thread it stays null and the
    // function returns, so entries read there register no choices. A holder without a node is
    // passed over as well.
    properties::SelecterRegistry* registry = on_main_thread() ? properties::selecter_registry() : nullptr;
    if (!registry || !holder.properties())
        return;
    // Each inner pair is a property name and its choices in one text, parted by "; ". The defaults
    // used when reading these keys, such as "skip_current" and "name", are among the choices and
    // should remain so.
    static const std::map<std::string, std::vector<std::pair<const char*, const char*>>> choices{
        {"set_hint", {{"other_dialog_policy", "skip_current_if_same; skip_current; push_back; ignore"}}},
        {"change_scene",
         {{"effect", "default; fade; zoom; fish_eye; none"}, {"effect_hard", "default; fade; zoom; fish_eye; none"}}},
        {"inventory_item_task", {{"view_type", "name; image"}}},
    };
    const std::string path = holder.path().str();
    if (const auto it = choices.find(type); it != choices.end())
        for (const auto& [key, list] : it->second)
            properties::register_value_selecter(*registry, path, key, properties::make_strings_selecter(list));
    if (type == "switch_interface_mode")
        properties::register_value_selecter(*registry, path, "mode", make_interface_modes_selecter());
    // The keys that name something of the game's data.
    enum class Domain {
        // Each value needs a case in the switch below. That switch has no default branch, so a
        // value added only here would leave selecter null, and null would be registered for the
        // key.
        scene_object,
        material,
        container,
        circles,
        item,
        inventory,
        global_inventory,
        cursor,
        script,
        starter,
        mini_game,
        chapter,
        task_context,
        scene
    };
    // Maps a type to its keys and the domain of each. The loops assign whole rows, so naming a
    // type a second time would replace its earlier row, not extend it; a type with two keys lists
    // both in one row, as "start_script" does.
    static const std::map<std::string, std::vector<std::pair<const char*, Domain>>> domains = [] {
        std::map<std::string, std::vector<std::pair<const char*, Domain>>> d;
        for (const char* t : {"show_object", "hide_object", "remove_object", "restore_object", "set_animation_time",
                              "pause_animation", "drop_object", "break_drop", "rotate_object", "hint_object"})
            d[t] = {{"name", Domain::scene_object}};
        d["set_object_state"] = {{"object_name", Domain::scene_object}};
        d["enable_blink"] = {{"object_name", Domain::scene_object}};
        // The assignment runs from right to left, so both types get the same row.
        d["add_particles"] = d["remove_particles"] = {{"obj_name", Domain::scene_object}};
        for (const char* t :
             {"set_takeable", "reset_takeable", "set_object_cursor", "take_object", "inventory_item_takeable"})
            d[t] = {{"name", Domain::material}};
        for (const char* t : {"enable_container", "open_container", "close_container"})
            d[t] = {{"name", Domain::container}};
        for (const char* t : {"remove_from_inventory", "take_from_inventory", "inventory_item_set_state"})
            d[t] = {{"name", Domain::inventory}};
        d["add_global_inventory_item"] = {{"name", Domain::global_inventory}};
        d["show_inventory_item_dialog"] = {{"inventory_item", Domain::global_inventory}};
        d["push_item_in_task"] = {{"name", Domain::item}};
        d["set_task_context"] = {{"name", Domain::task_context}};
        d["open_circles"] = d["close_circles"] = {{"name", Domain::circles}};
        for (const char* t : {"change_scene", "remove_from_visited", "show_zoom_scene", "hide_zoom_scene"})
            d[t] = {{"name", Domain::scene}};
        d["set_cursor"] = d["set_permanent_cursor"] = {{"cursor_name", Domain::cursor}};
        d["activate_minigame"] = {{"name", Domain::script}};
        d["start_script"] = {{"name", Domain::script}, {"class_name", Domain::script}};
        d["minigame_starter"] = {{"name", Domain::starter}};
        d["start_mini_game"] = {{"type", Domain::mini_game}};
        d["set_global_map_chapter"] = {{"chapter", Domain::chapter}};
        return d;
    }();
    // Types without a row end here, after the fixed choices above have been registered;
    // "inventory_item_task" is one.
    const auto it = domains.find(type);
    if (it == domains.end())
        return;
    for (const auto& [key, domain] : it->second) {
        properties::SelecterPtr selecter;
        switch (domain) {
        case Domain::scene_object:
            selecter = StaticSceneObjectsPropertyValueSelecter::create("", false, true, false, "");
            break;
        case Domain::material:
            selecter = StaticSceneObjectsPropertyValueSelecter::create("", false, true, false, "material");
            break;
        case Domain::container:
            selecter = StaticSceneObjectsPropertyValueSelecter::create("", false, true, false, "container");
            break;
        case Domain::circles:
            selecter = std::make_shared<CirclesSceneObjectsPropertyValueSelecter>(false, false, false);
            break;
        case Domain::item:
            selecter = std::make_shared<ItemByNameAndContourSceneObjectsPropertyValueSelecter>(false, false, false);
            break;
        case Domain::inventory: selecter = std::make_shared<ItemsInInventoryPropertyValueSelecter>(); break;
        case Domain::global_inventory: selecter = GlobalInventoryItemsPropertyValueSelecter::create(false); break;
        case Domain::cursor: selecter = std::make_shared<CursorsPropertyValueSelecter>(); break;
        case Domain::script: selecter = std::make_shared<LuaScriptsPropertyValueSelecter>(); break;
        case Domain::starter: selecter = std::make_shared<MiniGameStarterPropertyValueSelecter>(); break;
        case Domain::mini_game: selecter = MiniGamePropertyValueSelecter::instance(); break;
        case Domain::chapter: selecter = GlobalMapChaptersPVS::instance(); break;
        case Domain::task_context: selecter = TaskContextsPropertyValueSelecter::create(); break;
        case Domain::scene: selecter = ScenesPropertyValueSelecter::instance(); break;
        }
        properties::register_value_selecter(*registry, path, key, selecter);
    }
}

} // namespace

namespace detail {

// Fills the record with the parameters of one entry and sets the defaults for its shared options.
// Types that need more than a plain key list have a branch and return from it; the rest go through
// the catalogue. An unknown type gives false with no key stored, but by then its defaults are set.
// The record must not be null, since it is dereferenced at once.
bool read_action_type(const std::string& type, popcap::PopCapPropertyHolder& holder, ActionPtr& record,
                      EntryDefaults& defaults)
{
    NamedProperties& r = *record;
    register_fixed_choices(type, holder);
    defaults.hint = !hint_default_false(type);
    defaults.execute_once = type == "activate_scene_task";

    if (type == "actions_group") {
        // The group's entries live in a child node: for an entry at "a/b" the list text is the
        // "actions" property of "a/b/actions". The record keeps that text and the node's path
        // rather than parsed actions; together with the manager id these are what read_actions
        // takes as input.
        const std::string path = holder.path().str() + "/actions";
        popcap::PopCapPropertyHolder group(path, holder.manager_id());
        const std::string entries = group.value("actions", std::string());
        store(r, "actions_group_actions", entries);
        store(r, "actions_group_prop_base", path);
        if (design_mode()) {
            // The list is thrown away; in design mode the nested entries are read only for the
            // effects of the reading.
            ActionList nested;
            read_actions(entries, path, holder.manager_id(), nested);
        }
        return true;
    }
    if (type == "enter_skipable_block") {
        if (design_mode()) {
            // The returned time is dropped; the call matters for what it does to the common node,
            // and it comes before the import below, which names that same node.
            popcap::PopCapPropertyHolder common("root/common/skipable_block", popcap::common_property_manager_id);
            common.float_value("time", 120.0f);
        }
        popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
        // The import stands before the two reads so that they can see what it brought into the
        // entry's node. It is passed over without a selecter or without a node; "time" then falls
        // back to 120 unless the entry gives its own.
        if (selecter && holder.properties())
            selecter->import(holder.path().str(), holder.manager_id(), "root/common/skipable_block",
                             popcap::common_property_manager_id);
        store(r, "name", holder.value("name", std::string()));
        store(r, "time", format_number(holder.float_value("time", 120.0f)));
        return true;
    }
    if (type == "set_hint") {
        // hint_default runs at each read, even when the entry has a name, because arguments are
        // evaluated before the call; in design mode that includes the search for a free text path.
        store(r, "name", holder.value("name", hint_default(holder)));
        store(r, "id", holder.value("id", std::string()));
        store(r, "other_dialog_policy", holder.value("other_dialog_policy", "skip_current"));
        store(r, "activate_scene_task", NamedProperties::format_bool(holder.bool_value("activate_scene_task", false)));
        return true;
    }
    if (type == "activate_scene_task") {
        store(r, "name", holder.value("name", scene_task_default(holder)));
        return true;
    }

    const auto& rows = catalogue();
    const auto row = rows.find(type);
    if (row == rows.end())
        return false;
    for (const Key& key : row->second)
        read_key(key, holder, r);
    // A constant for this type: the entry is not asked for "immediate", so writing it there does
    // not change what is stored here.
    if (type == "close_container")
        store(r, "immediate", "false");
    if (type == "enable_blink" && design_mode()) {
        // The name comes from the record that the loop has just filled, so this has to follow it.
        // The copying is handed to the main thread: it runs at once when this is that thread,
        // otherwise with the next run of the queued tasks.
        std::string object;
        r.get_text(BasicStrDup(std::string("object_name")), object);
        copy_blink_settings_to_object(holder.path().str(), holder.manager_id(), object);
    }
    return true;
}

} // namespace detail

} // namespace tovak::popcap_game::kr_engine
