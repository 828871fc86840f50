/*
 * Checks that the engine's action names and text constants mean the same thing wherever they are
 * used. Functions from a second source file hand over that file's constants or intern a name
 * there; the tests compare them with this file's by address, to show they are separate objects,
 * and by value, to show they carry one id. From there the tests go on to dispatching, to the ids
 * that records set for themselves, and to the full list of names.
 */
#include "game/engine/base/data/EngineConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace enginetest {
// These return references to the other file's own objects, because the tests compare addresses as
// well as values.
const tovak::popcap_game::logic::ActionId& other_file_custom_action();
const tovak::popcap_game::logic::ActionId& other_file_attach_scene();
const tovak::popcap_game::logic::ActionId& other_file_pause();
const std::string& other_file_normal_cursor();
// Interns at run time and returns the id by value; here only equality counts, not the address.
tovak::popcap_game::logic::ActionId other_file_intern(const std::string& name);
} // namespace enginetest

using namespace tovak::popcap_game;

// Each file holds its own constants; equal names intern to one id, so a handler connected with this
// file's constant hears an action built with the other file's.
TEST(EngineConstants, ConstantsOfTwoFilesMatch)
{
    const logic::ActionId& other = enginetest::other_file_custom_action();
    // Two different objects, so the equality that follows cannot come from comparing a constant
    // with itself.
    EXPECT_NE(&other, &ids::custom_action);
    EXPECT_EQ(other, ids::custom_action);
    EXPECT_EQ(other.name(), "custom_action");
    EXPECT_NE(&enginetest::other_file_normal_cursor(), &ids::normal_cursor);
    EXPECT_EQ(enginetest::other_file_normal_cursor(), "normal");

    logic::ActionDispatcher bus;
    int heard = 0;
    // Connected with this file's constant, while the action below is built from the other file's;
    // the count rises only if both lead to the same entry.
    bus.connect(ids::custom_action, [&](const logic::BaseAction&) { ++heard; });
    bus.dispatch(logic::BaseAction(other));
    // The count is still 1 at the end, so the second action did not reach this handler.
    EXPECT_EQ(heard, 1);
    // Interned like every name, answered by nobody.
    EXPECT_NE(ids::find_camera_mode_click_material_object, ids::click_material_object);
    bus.dispatch(logic::BaseAction(ids::find_camera_mode_click_material_object));
    EXPECT_EQ(heard, 1);
    // Dispatching does not create an entry for a name that has no handler.
    EXPECT_FALSE(bus.has_entry(ids::find_camera_mode_click_material_object));
}

// A script listening by name interns the text at run time: it gets the constants' id.
TEST(EngineConstants, RunTimeInterningMatchesTheConstants)
{
    const logic::ActionId& other = enginetest::other_file_attach_scene();
    EXPECT_NE(&other, &ids::attach_scene);
    EXPECT_EQ(other, ids::attach_scene);
    // Built from a std::string made on the spot, the way a name coming from a script would be.
    EXPECT_EQ(logic::ActionId(std::string("attach_scene")), ids::attach_scene);
    // The unequal pairs matter too: if interning gave one id to different names, the equalities
    // alone would still pass.
    EXPECT_NE(ids::attach_scene, ids::detach_scene);
    EXPECT_EQ(enginetest::other_file_pause(), logic::ActionId("pause"));
    EXPECT_NE(ids::pause, ids::resume);
    EXPECT_EQ(ids::attach_input_handler.name(), "attach_input_handler");
    EXPECT_NE(ids::attach_input_handler, ids::detach_input_handler);
}

// The records carry the id of their name, whichever file built them.
TEST(EngineConstants, RecordsCarryTheirIds)
{
    // The arguments are mostly null or zero because only the id is looked at: each constructor
    // sets it without being told.
    EXPECT_EQ(kr_engine::RenderableAction(nullptr, 2, 0).id, ids::add_renderable);
    EXPECT_EQ(AttachControlAction(nullptr, 2, 0).id, ids::attach_control);
    // Empty properties are enough; the id does not come from a name inside them.
    EXPECT_EQ(logic::CustomActionEvent(NamedProperties()).id, ids::custom_action);
    EXPECT_EQ(kr_engine::SubLayerMinPriorityAction(0, 0, 5).id, ids::set_sub_layer_min_priority);
    EXPECT_EQ(kr_engine::PushClipRectAction(0, 0, 1, 2, 3, 4, 0, 10, false).id, ids::push_clip_rect);
    EXPECT_EQ(kr_engine::PopClipRectAction(0, 0).id, ids::pop_clip_rect);
    EXPECT_EQ(kr_engine::AddZoomBlockAction("a", {}, {}, 0, 0, 0, 10).id, ids::add_zoom_block);
    EXPECT_EQ(kr_engine::RemoveZoomBlockAction("a", 0, 0).id, ids::remove_zoom_block);
    EXPECT_EQ(SetCursorEvent("hand").id, ids::set_cursor);
}

// The engine's names in declaration order, then the game layer's five; the interned-only name of the
// standard list is not among them.
TEST(EngineConstants, EngineActionNames)
{
    const std::vector<std::string>& names = kr_engine::engine_action_names();
    // Positions 0 to 61 are the engine's own names and 62 to 66 the game layer's.
    ASSERT_EQ(names.size(), 62u + 5u);
    // Each call returns the same list, not a fresh copy, so the reference above stays good.
    EXPECT_EQ(&names, &kr_engine::engine_action_names());
    EXPECT_EQ(names.front(), "difficult_changed");
    // Fixed positions at the start, in the middle and at the end of the engine's part: a name put
    // in or taken out before one of them shifts it and fails the check.
    EXPECT_EQ(names[21], "use_inventory_item");
    EXPECT_EQ(names[22], "take_object");
    EXPECT_EQ(names[61], "item_by_name_change_title");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 62, names.end()),
              (std::vector<std::string>{"custom_action", "attach_control", "make_app_window", "set_cursor",
                                        "add_renderable"}));
    EXPECT_EQ(std::count(names.begin(), names.end(), "find_camera_mode_click_material_object"), 0);
    // Works on a copy, since the shared list is constant and its order is meaningful. Sorting
    // brings equal names side by side, the only place adjacent_find looks, so reaching the end
    // means there are no duplicates.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// The engine's whole vocabulary: each constant equals its name interned at run time in another
// file, gives its name back, and no two names share an id.
TEST(EngineConstants, EveryEngineActionNameInternsToItsOwnId)
{
    // Pairs a constant with the text it must carry. The pointer leads to the constant itself, so
    // no copy of the id is tested in its place.
    struct Row {
        const logic::ActionId* id;
        const char* name;
    };
    const Row table[] = {
        {&ids::attach_scene, "attach_scene"},
        {&ids::detach_scene, "detach_scene"},
        {&ids::init_scene, "init_scene"},
        {&ids::scene_complete, "scene_complete"},
        {&ids::scenario_complete, "scenario_complete"},
        {&ids::survey, "survey"},
        {&ids::new_game_started, "new_game_started"},
        {&ids::restart_current_scene, "restart_current_scene"},
        {&ids::exit_to_main_menu, "exit_to_main_menu"},
        {&ids::difficult_changed, "difficult_changed"},
        {&ids::lb_down, "lb_down"},
        {&ids::click_material_object, "click_material_object"},
        {&ids::click_takeable_object, "click_takeable_object"},
        {&ids::click_inventory_item, "click_inventory_item"},
        {&ids::use_inventory_item, "use_inventory_item"},
        {&ids::take_item_from_inventory, "take_item_from_inventory"},
        {&ids::find_camera_mode_click_material_object, "find_camera_mode_click_material_object"},
        {&ids::take_object, "take_object"},
        {&ids::take_object_by_name, "take_object_by_name"},
        {&ids::take_object_by_type, "take_object_by_type"},
        {&ids::take_object_by_contour, "take_object_by_contour"},
        {&ids::necessary_objects_by_name_taked, "necessary_objects_by_name_taked"},
        {&ids::necessary_objects_by_type_taked, "necessary_objects_by_type_taked"},
        {&ids::necessary_objects_by_contour_taked, "necessary_objects_by_contour_taked"},
        {&ids::item_by_name_change_title, "item_by_name_change_title"},
        {&ids::want_hint, "want_hint"},
        {&ids::container_hint, "container_hint"},
        {&ids::hint_button_pressed, "hint_button_pressed"},
        {&ids::skipable_block_completed, "skipable_block_completed"},
        {&ids::skipable_block_skipped, "skipable_block_skipped"},
        {&ids::minigame_enter, "minigame_enter"},
        {&ids::minigame_leave, "minigame_leave"},
        {&ids::minigame_skip, "minigame_skip"},
        {&ids::minigame_complete, "minigame_complete"},
        {&ids::start_resources_loading, "start_resources_loading"},
        {&ids::resources_loaded, "resources_loaded"},
        {&ids::container_fader_attached, "container_fader_attached"},
        {&ids::container_opened, "container_opened"},
        {&ids::container_fader_detached, "container_fader_detached"},
        {&ids::container_closed, "container_closed"},
        {&ids::push_clip_rect, "push_clip_rect"},
        {&ids::pop_clip_rect, "pop_clip_rect"},
        {&ids::activate_inventory, "activate_inventory"},
        {&ids::deactivate_inventory, "deactivate_inventory"},
        {&ids::take_inventory_item, "take_inventory_item"},
        {&ids::take_inventory_item_from_dialog, "take_inventory_item_from_dialog"},
        {&ids::attach_control, "attach_control"},
        {&ids::add_renderable, "add_renderable"},
        {&ids::show_control_layer, "show_control_layer"},
        {&ids::freeze_control_layer, "freeze_control_layer"},
        {&ids::set_sub_layer_min_priority, "set_sub_layer_min_priority"},
        {&ids::make_app_window, "make_app_window"},
        {&ids::want_game_menu, "want_game_menu"},
        {&ids::game_button_open, "game_button_open"},
        {&ids::custom_action, "custom_action"},
        {&ids::switch_bot_mode, "switch_bot_mode"},
        {&ids::save_game, "save_game"},
        {&ids::load_game, "load_game"},
        {&ids::cheat_start_next_scene, "cheat_start_next_scene"},
        {&ids::user_defined, "user_defined"},
        {&ids::draw_deep_level_map, "draw_deep_level_map"},
        {&ids::draw_input_masks, "draw_input_masks"},
        {&ids::draw_marks, "draw_marks"},
        {&ids::make_psd_from_scene, "make_psd_from_scene"},
        {&ids::import_scene_from_psd, "import_scene_from_psd"},
        {&ids::make_scene_objects_name_html, "make_scene_objects_name_html"},
        {&ids::reread_layer_positions, "reread_layer_positions"},
        {&ids::create_input_mask, "create_input_mask"},
        {&ids::glue_scene_objects, "glue_scene_objects"},
    };
    // Guards the table's size, so a row lost in an edit is noticed before the loop quietly checks
    // less.
    ASSERT_EQ(std::size(table), 69u);
    std::set<uint32_t> distinct;
    for (const Row& row : table) {
        // The text is interned in the other file, so this compares two ids made independently of
        // each other.
        EXPECT_EQ(*row.id, enginetest::other_file_intern(row.name)) << row.name;
        EXPECT_EQ(row.id->name(), row.name);
        // Collects the numeric ids. A set drops repeats, so 69 rows giving 69 entries means no two
        // names share one; a single clash would leave 68.
        distinct.insert(row.id->value());
    }
    EXPECT_EQ(distinct.size(), 69u);
    // The game logic layer has its own accessors for these two names, and they must give the ids
    // that the engine's constants hold.
    EXPECT_EQ(ids::save_game, logic::actions::save_game());
    EXPECT_EQ(ids::load_game, logic::actions::load_game());

    // Nothing answers "exit_to_main_menu": firing it reaches no handler and leaves the bus as it was.
    logic::ActionDispatcher bus;
    int heard = 0;
    // A handler for a different action, there to show that the dispatch below does not stray to
    // it.
    bus.connect(ids::custom_action, [&](const logic::BaseAction&) { ++heard; });
    bus.dispatch(logic::BaseAction(ids::exit_to_main_menu));
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(bus.has_entry(ids::exit_to_main_menu));
}

TEST(EngineConstants, NamedTexts)
{
    EXPECT_EQ(ids::common_property_manager_id, "common_property_manager_id");
    EXPECT_EQ(ids::lang_property_manager_id, "lang_property_manager_id");
    EXPECT_EQ(ids::templates_property_manager_id, "templates_property_manager_id");
    // Same text as the normal cursor further down, but a separate constant with its own use;
    // changing one does not change the other.
    EXPECT_EQ(ids::normal_state, "normal");
    EXPECT_EQ(ids::small_blink, "small");
    EXPECT_EQ(ids::progress_object_prefix, "progress_object");
    EXPECT_EQ(ids::in_hint, "in_hint");
    EXPECT_EQ(ids::exit_hint_prefix, "game/exit_hint_");
    EXPECT_EQ(ids::dialog_skip_page_cursor_node, "root/gui/dialog/skip_page_cursor");
    EXPECT_EQ(ids::normal_cursor, "normal");
    EXPECT_EQ(ids::trophy_room_screen_node, "root/gui/trophy_room_screen");
    // One text naming both buttons, separated by a semicolon and a space. Its two parts are the
    // same words as the single button names that follow, so the three have to be changed together.
    EXPECT_EQ(ids::yes_no_buttons, "yes; no");
    EXPECT_EQ(ids::yes_button, "yes");
    EXPECT_EQ(ids::no_button, "no");
}
