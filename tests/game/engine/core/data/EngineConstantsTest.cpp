#include "game/engine/core/data/EngineConstants.h"

#include <gtest/gtest.h>

namespace enginetest {
const tovak::popcap_game::logic::ActionId& other_file_custom_action();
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
