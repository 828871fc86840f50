#include "DemoPackages.h"

#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "app/ConfigurationSources.h"

#include "support/DataHome.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;

namespace {

// The player's options as the program reads them: the player's file switched to through the
// application shell, with the product folder below the test's own folder.
struct PlayerFile : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::DataHome data_home{dir.file("home")};
    tovak::popcap::ConfigurationState state;
    std::string path = dir.file("players/ann_user.cfg.xml");

    PlayerFile()
    {
        state.company = "Brandelore";
        state.product = "Velmora";
        state.shared_configuration = false;
    }
    void load() { tovak::popcap::load_player_configuration(state, path); }
    std::string file() const { return testsupport::read_file(path); }
};

} // namespace

TEST_F(PlayerFile, AFreshPlayerReadsTheDefaultsOfTheTable)
{
    load();
    EXPECT_TRUE(cfg_full_screen());
    EXPECT_FALSE(cfg_keep_aspect_ratio());
    EXPECT_TRUE(cfg_custom_cursor());
    EXPECT_TRUE(cfg_hard_zoom_style());
    EXPECT_TRUE(cfg_extra_sounds_enabled());
    EXPECT_TRUE(cfg_trophy_panel_enabled());
    EXPECT_EQ(cfg_voice_volume(), 75u);
    EXPECT_EQ(cfg_sfx_volume(), 75u);
    EXPECT_EQ(cfg_music_volume(), 50u);
    const std::string saved = file();
    for (const char* key : {"full_screen=\"true\"", "keep_aspect_ratio=\"false\"", "voice_volume=\"75\"",
                            "sfx_volume=\"75\"", "music_volume=\"50\"", "trophy_panel_enabled=\"true\""})
        EXPECT_NE(saved.find(key), std::string::npos) << key << "\n" << saved;
}

TEST_F(PlayerFile, TheKeysOfThePlayersFileAreReadAndTheSettersWriteThem)
{
    testsupport::write_file(path, "<root><options full_screen=\"0\" wide_screen=\"false\" keep_aspect_ratio=\"1\" "
                                  "custom_cursor=\"false\" hard_zoom_style=\"0\" extra_sounds_enabled=\"false\" "
                                  "trophy_panel_enabled=\"0\" voice_volume=\"10\" sfx_volume=\"20\" "
                                  "music_volume=\"30\"/></root>");
    load();
    EXPECT_FALSE(cfg_full_screen());
    EXPECT_FALSE(cfg_wide_screen());
    EXPECT_TRUE(cfg_keep_aspect_ratio());
    EXPECT_FALSE(cfg_custom_cursor() || cfg_hard_zoom_style() || cfg_extra_sounds_enabled() ||
                 cfg_trophy_panel_enabled());
    EXPECT_EQ(cfg_voice_volume(), 10u);
    EXPECT_EQ(cfg_sfx_volume(), 20u);
    EXPECT_EQ(cfg_music_volume(), 30u);

    set_cfg_music_volume(150);
    set_cfg_voice_volume(101);
    set_cfg_sfx_volume(100);
    set_cfg_hard_zoom_style(true);
    ASSERT_TRUE(tovak::popcap::user_configuration().save(path));
    const std::string saved = file();
    for (const char* key :
         {"music_volume=\"100\"", "voice_volume=\"100\"", "sfx_volume=\"100\"", "hard_zoom_style=\"1\""})
        EXPECT_NE(saved.find(key), std::string::npos) << key << "\n" << saved;
    tovak::popcap::user_configuration().load(path);
    EXPECT_EQ(cfg_music_volume(), 100u);
    EXPECT_TRUE(cfg_hard_zoom_style());
}

TEST_F(PlayerFile, AnOlderPlayersFileGainsTheMissingKeysWithTheirDefaults)
{
    testsupport::write_file(path, "<root><options full_screen=\"0\" sfx_volume=\"20\"/></root>");
    load();
    EXPECT_FALSE(cfg_full_screen());
    EXPECT_EQ(cfg_sfx_volume(), 20u);
    EXPECT_EQ(cfg_music_volume(), 50u); // not the getter's 0: the music is not silenced
    EXPECT_TRUE(cfg_trophy_panel_enabled());
    EXPECT_TRUE(cfg_custom_cursor());
    const std::string saved = file();
    EXPECT_NE(saved.find("music_volume=\"50\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("sfx_volume=\"20\""), std::string::npos) << saved;
}

TEST(DataPaths, FixedAndComputed)
{
    EXPECT_EQ(scenario_path(), "xml/scenario.xml");
    EXPECT_EQ(templates_path(), "xml/templates.xml");
    EXPECT_EQ(psi_folder(), "data/psi");
    EXPECT_EQ(sounds_folder(), "data/sounds");
    // No scenario file in the test's folder: every scene uses its own name.
    reload_objects_folder_table();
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
                                         {"mirror_room", "data/objects/Manor\\Mirror_Room"},
                                         {"workshop", "data/objects/Workshop"}};
    EXPECT_EQ(read_objects_folder_table(), expected);
}

// A table read while no scenario could be read (a tool or a test before the packages are mounted)
// is read again once there is one; other packages or another work folder are read anew, and each
// game that reads its scenario reads the table again.
TEST(DataPaths, TheTableFollowsTheScenarioOfEachGame)
{
    reload_objects_folder_table();
    EXPECT_EQ(objects_folder("cellar"), "data/objects/cellar"); // nothing mounted
    {
        logictest::DemoPackages demo;
        ASSERT_TRUE(demo.mounted());
        EXPECT_EQ(objects_folder("cellar"), "data/objects/Manor\\Cellar");
        reload_objects_folder_table();
        EXPECT_EQ(objects_folder("cellar"), "data/objects/Manor\\Cellar");
    }
    EXPECT_EQ(objects_folder("cellar"), "data/objects/cellar"); // the packages are gone
}
