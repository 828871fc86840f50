/*
 * Builds the list of the engine's action names once and hands the same vector to every caller. The
 * names come from the ActionId objects through name(), so their text is not repeated here, and
 * they keep the order of the table.
 */
#include "game/engine/base/data/EngineActions.h"

#include "game/engine/base/data/EngineConstants.h"

namespace tovak::popcap_game::kr_engine {

const std::vector<std::string>& engine_action_names()
{
    // The static is filled on the first call, and the language guarantees that concurrent first
    // callers wait for a single build. Waiting for that call also means that, when it comes after
    // main has started, the ids have been initialised; a call from another file's static
    // initialiser would have no such guarantee in general. The returned reference stays valid
    // until the program's statics are destroyed.
    static const std::vector<std::string> names = [] {
        // The standard list without the one name nothing raises or answers.
        const logic::ActionId* const list[] = {
            &ids::difficult_changed,
            &ids::new_game_started,
            &ids::restart_current_scene,
            &ids::cheat_start_next_scene,
            &ids::user_defined,
            &ids::create_input_mask,
            &ids::attach_scene,
            &ids::detach_scene,
            &ids::init_scene,
            &ids::exit_to_main_menu,
            &ids::game_button_open,
            &ids::skipable_block_completed,
            &ids::skipable_block_skipped,
            &ids::minigame_enter,
            &ids::minigame_leave,
            &ids::minigame_skip,
            &ids::minigame_complete,
            &ids::lb_down,
            &ids::click_material_object,
            &ids::click_takeable_object,
            &ids::click_inventory_item,
            &ids::use_inventory_item,
            &ids::take_object,
            &ids::take_object_by_name,
            &ids::take_object_by_type,
            &ids::take_object_by_contour,
            &ids::take_inventory_item,
            &ids::necessary_objects_by_name_taked,
            &ids::necessary_objects_by_type_taked,
            &ids::necessary_objects_by_contour_taked,
            &ids::scene_complete,
            &ids::scenario_complete,
            &ids::survey,
            &ids::take_item_from_inventory,
            &ids::start_resources_loading,
            &ids::resources_loaded,
            &ids::switch_bot_mode,
            &ids::draw_deep_level_map,
            &ids::draw_input_masks,
            &ids::draw_marks,
            &ids::make_psd_from_scene,
            &ids::import_scene_from_psd,
            &ids::glue_scene_objects,
            &ids::make_scene_objects_name_html,
            &ids::reread_layer_positions,
            &ids::show_control_layer,
            &ids::freeze_control_layer,
            &ids::set_sub_layer_min_priority,
            &ids::push_clip_rect,
            &ids::pop_clip_rect,
            &ids::container_fader_attached,
            &ids::container_fader_detached,
            &ids::container_opened,
            &ids::container_closed,
            &ids::activate_inventory,
            &ids::deactivate_inventory,
            &ids::want_hint,
            &ids::hint_button_pressed,
            &ids::want_game_menu,
            &ids::take_inventory_item_from_dialog,
            &ids::container_hint,
            &ids::item_by_name_change_title,
            &ids::custom_action,
            &ids::attach_control,
            &ids::make_app_window,
            &ids::set_cursor,
            &ids::add_renderable,
        };
        std::vector<std::string> out;
        // The size is taken from the table itself, so adding an entry needs no other change, and
        // one allocation holds all the names.
        out.reserve(std::size(list));
        // One name is added per entry, with no check for null or for duplicates: each entry must
        // point to a real id, and an id listed twice would appear twice.
        for (const logic::ActionId* id : list)
            out.push_back(id->name());
        // The strings are copies, so the finished list no longer depends on the ids or on the
        // local table.
        return out;
    }();
    return names;
}

} // namespace tovak::popcap_game::kr_engine
