#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/EngineStartup.h"

#include "support/engine/actions/LeastEngine.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap_game::NamedProperties;

namespace {

std::string value(const NamedProperties& record, const char* key)
{
    std::string text;
    return record.get_text(tovak::BasicStrDup(std::string(key)), text) ? text : "<absent>";
}

} // namespace

// The sample game's hall: its first-visit list carries the templates' defaults, runs its hint once,
// and with the chest still closed shows no key; the hall is a scene to search, no stretch of play to
// skip, so it enters no skipable block.
TEST(DemoActions, TheHallsFirstVisitListRunsAsItsDataSay)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    actiontest::ActionWorld world;
    install_action_runtime_hooks();
    register_templates_property_manager();
    level_files("hall");
    ASSERT_TRUE(world.selecter->manager(tovak::popcap::templates_property_manager_id));

    const ActionList list = world.read("root/scenes/hall/stored_actions/on_start", "hall");
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(value(*list[2], "other_dialog_policy"), "push_back"); // the type's template
    EXPECT_EQ(value(*list[2], "execute_once"), "true");
    EXPECT_EQ(value(*list[3], "show_time"), "0.50");
    EXPECT_EQ(value(*list[3], "action_delay"), "0.00");

    world.hall->marks.emplace(); // the hall's marks: the chest is not open
    EXPECT_TRUE(run_action_list(list, world.hall.get()));
    EXPECT_EQ(world.fired_names(), (std::vector<std::string>{"set_global_mark", "inc_counter", "set_hint",
                                                             "start_script", "add_diary_record", "set_game_info",
                                                             "inventory_item_task", "activate_task", "activate_task"}));
    EXPECT_EQ(value(world.fired[3], "class_name"), "HallScript");
    EXPECT_EQ(value(world.fired[4], "name"), "hall_arrival");
    EXPECT_EQ(value(world.fired[5], "text_key"), "root/game_info/@hall");
    EXPECT_EQ(value(world.fired[7], "name"), "open_chest");
    EXPECT_EQ(value(world.fired[8], "name"), "find_key"); // the later task: the title's scroll opens with it
    EXPECT_EQ(world.game->counter("hall_visits"), 1);

    world.fired.clear();
    world.hall->marks = std::set<std::string>{"chest_opened"};
    run_action_list(world.read("root/scenes/hall/stored_actions/on_start", "hall"), world.hall.get());
    EXPECT_EQ(world.fired_names(),
              (std::vector<std::string>{"set_global_mark", "inc_counter", "start_script", "add_diary_record",
                                        "set_game_info", "inventory_item_task", "activate_task", "activate_task"}))
        << "the hint ran once; two visits fail the counter";
    clear_custom_action_readers();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}
