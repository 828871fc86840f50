#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/EngineStartup.h"
#include "game/logic/SkipableBlocks.h"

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
// and with the chest still closed takes the else list into a skipable block, whose completion
// runs its own list.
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
    EXPECT_EQ(world.fired_names(),
              (std::vector<std::string>{"set_global_mark", "inc_counter", "set_hint", "enter_skipable_block",
                                        "start_script", "add_diary_record", "set_game_info", "inventory_item_task",
                                        "activate_task", "activate_task"}));
    EXPECT_EQ(value(world.fired[3], "time"), "30.00"); // the hall search's own time
    EXPECT_EQ(value(world.fired[4], "class_name"), "HallScript");
    EXPECT_EQ(value(world.fired[5], "name"), "hall_arrival");
    EXPECT_EQ(value(world.fired[6], "text_key"), "root/game_info/@hall");
    EXPECT_EQ(value(world.fired[8], "name"), "open_chest");
    EXPECT_EQ(value(world.fired[9], "name"), "find_key"); // the later task: the title's scroll opens with it
    EXPECT_EQ(world.game->counter("hall_visits"), 1);

    world.fired.clear();
    world.hall->marks = std::set<std::string>{"chest_opened"};
    run_action_list(world.read("root/scenes/hall/stored_actions/on_start", "hall"), world.hall.get());
    EXPECT_EQ(world.fired_names(),
              (std::vector<std::string>{"set_global_mark", "inc_counter", "start_script", "add_diary_record",
                                        "set_game_info", "inventory_item_task", "activate_task", "activate_task"}))
        << "the hint ran once; two visits fail the counter, and the else list's block was entered";

    world.fired.clear();
    SkipableBlocksManager blocks;
    blocks.bind_scene(world.hall.get());
    blocks.enter("hall_search", 45);
    blocks.complete("hall_search");
    EXPECT_TRUE(world.game->has_global_mark("hall_searched"));
    clear_custom_action_readers();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}
