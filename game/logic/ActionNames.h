#pragma once
// The standard list of action names that the game layer's and the engine's files share. Every
// constant here has internal linkage, so each file that includes the header holds its own copies,
// built while the program starts; equal names intern to equal ids, so a constant of one file
// matches an action fired with another's. Saved data holds the names, never the ids.
#include "game/logic/Actions.h"

namespace tovak::popcap_game::ids {

// The standard action list, in the order its constants are built.
const logic::ActionId difficult_changed("difficult_changed");
const logic::ActionId new_game_started("new_game_started");
const logic::ActionId restart_current_scene("restart_current_scene");
const logic::ActionId cheat_start_next_scene("cheat_start_next_scene");
const logic::ActionId user_defined("user_defined");
const logic::ActionId create_input_mask("create_input_mask");
const logic::ActionId attach_scene("attach_scene");
const logic::ActionId detach_scene("detach_scene");
const logic::ActionId init_scene("init_scene");
const logic::ActionId exit_to_main_menu("exit_to_main_menu");
const logic::ActionId game_button_open("game_button_open");
const logic::ActionId skipable_block_completed("skipable_block_completed");
const logic::ActionId skipable_block_skipped("skipable_block_skipped");
const logic::ActionId minigame_enter("minigame_enter");
const logic::ActionId minigame_leave("minigame_leave");
const logic::ActionId minigame_skip("minigame_skip");
const logic::ActionId minigame_complete("minigame_complete");
const logic::ActionId lb_down("lb_down");
const logic::ActionId click_material_object("click_material_object");
const logic::ActionId click_takeable_object("click_takeable_object");
const logic::ActionId click_inventory_item("click_inventory_item");
const logic::ActionId use_inventory_item("use_inventory_item");
const logic::ActionId find_camera_mode_click_material_object("find_camera_mode_click_material_object");
const logic::ActionId take_object("take_object");
const logic::ActionId take_object_by_name("take_object_by_name");
const logic::ActionId take_object_by_type("take_object_by_type");
const logic::ActionId take_object_by_contour("take_object_by_contour");
const logic::ActionId take_inventory_item("take_inventory_item");
const logic::ActionId necessary_objects_by_name_taked("necessary_objects_by_name_taked");
const logic::ActionId necessary_objects_by_type_taked("necessary_objects_by_type_taked");
const logic::ActionId necessary_objects_by_contour_taked("necessary_objects_by_contour_taked");
const logic::ActionId scene_complete("scene_complete");
const logic::ActionId scenario_complete("scenario_complete");
const logic::ActionId survey("survey");
const logic::ActionId take_item_from_inventory("take_item_from_inventory");
const logic::ActionId start_resources_loading("start_resources_loading");
const logic::ActionId resources_loaded("resources_loaded");
const logic::ActionId switch_bot_mode("switch_bot_mode");
const logic::ActionId draw_deep_level_map("draw_deep_level_map");
const logic::ActionId draw_input_masks("draw_input_masks");
const logic::ActionId draw_marks("draw_marks");
const logic::ActionId make_psd_from_scene("make_psd_from_scene");
const logic::ActionId import_scene_from_psd("import_scene_from_psd");
const logic::ActionId glue_scene_objects("glue_scene_objects");
const logic::ActionId make_scene_objects_name_html("make_scene_objects_name_html");
const logic::ActionId reread_layer_positions("reread_layer_positions");
const logic::ActionId show_control_layer("show_control_layer");
const logic::ActionId freeze_control_layer("freeze_control_layer");
const logic::ActionId set_sub_layer_min_priority("set_sub_layer_min_priority");
const logic::ActionId push_clip_rect("push_clip_rect");
const logic::ActionId pop_clip_rect("pop_clip_rect");
const logic::ActionId container_fader_attached("container_fader_attached");
const logic::ActionId container_fader_detached("container_fader_detached");
const logic::ActionId container_opened("container_opened");
const logic::ActionId container_closed("container_closed");
const logic::ActionId activate_inventory("activate_inventory");
const logic::ActionId deactivate_inventory("deactivate_inventory");
const logic::ActionId want_hint("want_hint");
const logic::ActionId hint_button_pressed("hint_button_pressed");
const logic::ActionId want_game_menu("want_game_menu");
const logic::ActionId take_inventory_item_from_dialog("take_inventory_item_from_dialog");
const logic::ActionId container_hint("container_hint");
const logic::ActionId item_by_name_change_title("item_by_name_change_title");

// Two names beside the list that the game layer's and the engine's files both use.
const logic::ActionId custom_action("custom_action");
const logic::ActionId add_renderable("add_renderable");

// The developer keys' save and load, whose ids the session's own functions hold.
const logic::ActionId save_game = logic::actions::save_game();
const logic::ActionId load_game = logic::actions::load_game();

} // namespace tovak::popcap_game::ids
