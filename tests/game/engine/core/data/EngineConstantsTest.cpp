#include "game/engine/core/data/EngineConstants.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace enginetest {
const tovak::popcap_game::logic::ActionId& other_file_custom_action();
const tovak::popcap_game::logic::ActionId& other_file_attach_scene();
const tovak::popcap_game::logic::ActionId& other_file_pause();
const std::string& other_file_normal_cursor();
} // namespace enginetest

using namespace tovak::popcap_game;

// Each file holds its own constants; equal names intern to one id, so a handler connected with this
// file's constant hears an action built with the other file's.
TEST(EngineConstants, ConstantsOfTwoFilesMatch)
{
    const logic::ActionId& other = enginetest::other_file_custom_action();
    EXPECT_NE(&other, &ids::custom_action);
    EXPECT_EQ(other, ids::custom_action);
    EXPECT_EQ(other.name(), "custom_action");
    EXPECT_NE(&enginetest::other_file_normal_cursor(), &ids::normal_cursor);
    EXPECT_EQ(enginetest::other_file_normal_cursor(), "normal");

    logic::ActionDispatcher bus;
    int heard = 0;
    bus.connect(ids::custom_action, [&](const logic::BaseAction&) { ++heard; });
    bus.dispatch(logic::BaseAction(other));
    EXPECT_EQ(heard, 1);
    // Interned like every name, answered by nobody.
    EXPECT_NE(ids::find_camera_mode_click_material_object, ids::click_material_object);
    bus.dispatch(logic::BaseAction(ids::find_camera_mode_click_material_object));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(bus.has_entry(ids::find_camera_mode_click_material_object));
}

// A script listening by name interns the text at run time: it gets the constants' id.
TEST(EngineConstants, RunTimeInterningMatchesTheConstants)
{
    const logic::ActionId& other = enginetest::other_file_attach_scene();
    EXPECT_NE(&other, &ids::attach_scene);
    EXPECT_EQ(other, ids::attach_scene);
    EXPECT_EQ(logic::ActionId(std::string("attach_scene")), ids::attach_scene);
    EXPECT_NE(ids::attach_scene, ids::detach_scene);
    EXPECT_EQ(enginetest::other_file_pause(), logic::ActionId("pause"));
    EXPECT_NE(ids::pause, ids::resume);
    EXPECT_EQ(ids::attach_input_handler.name(), "attach_input_handler");
    EXPECT_NE(ids::attach_input_handler, ids::detach_input_handler);
}

// The records carry the id of their name, whichever file built them.
TEST(EngineConstants, RecordsCarryTheirIds)
{
    EXPECT_EQ(kr_engine::RenderableAction(nullptr, 2, 0).id, ids::add_renderable);
    EXPECT_EQ(AttachControlAction(nullptr, 2, 0).id, ids::attach_control);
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
    ASSERT_EQ(names.size(), 62u + 5u);
    EXPECT_EQ(&names, &kr_engine::engine_action_names());
    EXPECT_EQ(names.front(), "difficult_changed");
    EXPECT_EQ(names[21], "use_inventory_item");
    EXPECT_EQ(names[22], "take_object");
    EXPECT_EQ(names[61], "item_by_name_change_title");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 62, names.end()),
              (std::vector<std::string>{"custom_action", "attach_control", "make_app_window", "set_cursor",
                                        "add_renderable"}));
    EXPECT_EQ(std::count(names.begin(), names.end(), "find_camera_mode_click_material_object"), 0);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(EngineConstants, NamedTexts)
{
    EXPECT_EQ(ids::common_property_manager_id, "common_property_manager_id");
    EXPECT_EQ(ids::lang_property_manager_id, "lang_property_manager_id");
    EXPECT_EQ(ids::templates_property_manager_id, "templates_property_manager_id");
    EXPECT_EQ(ids::normal_state, "normal");
    EXPECT_EQ(ids::small_blink, "small");
    EXPECT_EQ(ids::progress_object_prefix, "progress_object");
    EXPECT_EQ(ids::in_hint, "in_hint");
    EXPECT_EQ(ids::exit_hint_prefix, "game/exit_hint_");
    EXPECT_EQ(ids::dialog_skip_page_cursor_node, "root/gui/dialog/skip_page_cursor");
}
