#include "DemoPackages.h"

#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;

TEST(PlayerOptions, VolumesAreClampedAndOptionsStored)
{
    set_cfg_music_volume(150);
    EXPECT_EQ(cfg_music_volume(), 100u);
    set_cfg_sfx_volume(30);
    EXPECT_EQ(cfg_sfx_volume(), 30u);
    set_cfg_voice_volume(101);
    EXPECT_EQ(cfg_voice_volume(), 100u);
    set_cfg_hard_zoom_style(false);
    EXPECT_FALSE(cfg_hard_zoom_style());
    set_cfg_hard_zoom_style(true);
    EXPECT_TRUE(cfg_hard_zoom_style());
}

TEST(DataPaths, FixedAndComputed)
{
    EXPECT_EQ(scenario_path(), "xml/scenario.xml");
    EXPECT_EQ(templates_path(), "xml/templates.xml");
    EXPECT_EQ(psi_folder(), "data/psi");
    EXPECT_EQ(sounds_folder(), "data/sounds");
    // No scenario file in the test's folder: every scene uses its own name.
    EXPECT_EQ(objects_folder("hall"), "data/objects/hall");
    EXPECT_EQ(sub_scene_objects_path("hall", ""), objects_folder("hall"));
    EXPECT_EQ(sub_scene_objects_path("hall", "box"), "data/objects/hall/sub_scenes/box");
    EXPECT_EQ(scene_sounds_folder("hall"), "data/objects/hall/sounds");
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "c:"})
        EXPECT_FALSE(is_safe_path_name(bad)) << bad;
    EXPECT_TRUE(is_safe_path_name("slot 1"));
}

// The scenario file holds parts; the table takes the scenes of all of them, the first part that
// lists a scene giving its folder.
TEST(DataPaths, TheTableReadsEveryPartOfTheDemoScenario)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    const ObjectsFolderTable expected = {{"attic", "data/objects/Manor\\Attic"},
                                         {"cellar", "data/objects/Manor\\Cellar"},
                                         {"clock_tower", "data/objects/Garden\\Clock_Tower"},
                                         {"fountain", "data/objects/fountain"},
                                         {"greenhouse", "data/objects/Garden\\Greenhouse"},
                                         {"hall", "data/objects/Manor\\Hall"},
                                         {"workshop", "data/objects/Workshop"}};
    EXPECT_EQ(read_objects_folder_table(), expected);
}
