#include "support/DataHome.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "app/AppPaths.h"
#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "app/ConfigurationSources.h"

#include "tovak/CrashDump.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/io/IFStream.h"

#include "win32/Display.h"
#include "win32/Folders.h"
#include "win32/Registry.h"

#include "win32/AtomicFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using namespace tovak::popcap;
using testsupport::read_file;
using testsupport::write_file;

namespace {
// The program as installed in <dir>/game with its data home in <dir>/home, run from its folder.
struct FakeInstall {
    explicit FakeInstall(const testsupport::TempDir& dir) : data_home(dir.file("home"))
    {
        program = win32::module_file_name();
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : "/";
        testsupport::write_file(dir.file("game/.keep"), "");
        win32::set_module_file_name_override(dir.file("game/velmora"));
        win32::set_registry_file_override(dir.file("registry.ini"));
        EXPECT_EQ(chdir(dir.file("game").c_str()), 0);
    }
    ~FakeInstall()
    {
        (void)chdir(old_cwd.c_str());
        win32::set_module_file_name_override(program); // where the test program stands
        win32::set_registry_file_override("");
    }
    testsupport::DataHome data_home;
    std::string old_cwd;
    std::string program;
};
} // namespace

TEST(ConfigurationSources, FirstStart)
{
    testsupport::TempDir dir;
    FakeInstall install(dir);
    ConfigurationState state;
    state.company = "Brandelore";
    state.product = "Velmora";
    int hooks = 0;
    state.after_configuration = [&] { ++hooks; };
    load_application_configuration(state);

    // No "config" folder: the application store is read-only and no file is made.
    EXPECT_TRUE(application_configuration().read_only());
    EXPECT_FALSE(testsupport::exists(dir.file("game/config")));
    EXPECT_EQ(state.language, "en");
    EXPECT_EQ(state.publisher, "brandelore");
    EXPECT_EQ(current_language(), "en");
    const std::string publisher = read_file(dir.file("game/publisher/app.xml"));
    EXPECT_NE(publisher.find("language=\"en\""), std::string::npos) << publisher;
    EXPECT_NE(publisher.find("publisher=\"brandelore\""), std::string::npos) << publisher;

    const std::string product = dir.file("home/Brandelore/Velmora/brandelore/");
    EXPECT_EQ(product_path(), product);
    EXPECT_EQ(tovak::minidump_path().rfind(product + "dumps/", 0), 0u) << tovak::minidump_path();

    const std::string player = product + "config/config_user.cfg.xml";
    EXPECT_EQ(state.player_file, player);
    const std::string saved = read_file(player);
    for (const char* key : {"full_screen", "wide_screen", "keep_aspect_ratio", "custom_cursor", "hard_zoom_style",
                            "extra_sounds_enabled", "trophy_panel_enabled", "sfx_volume=\"75\"", "music_volume=\"50\"",
                            "voice_volume=\"75\"", "first_start", "want_show_review"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;

    // The last player's file is an object stream holding the path.
    tovak::io::IFStream in(product + "last_user_confg.dat", tovak::file_read, 13);
    std::string path;
    in.read_string(path);
    EXPECT_EQ(path, player);
    EXPECT_GE(hooks, 1);

    // Loading again only redoes the first steps.
    load_application_configuration(state);
    EXPECT_EQ(read_file(player), saved);
}

// A first start on a wide screen chooses the wide window, on a 4:3 one the 4:3 window: the screen
// is asked when the player's file is made, not when the program starts.
TEST(ConfigurationSources, FirstStartChoosesTheWindowShapeOfTheScreen)
{
    struct Case {
        int w, h;
        const char* saved;
    };
    for (const Case& c : {Case{1280, 768, "wide_screen=\"true\""}, Case{1024, 768, "wide_screen=\"false\""}}) {
        testsupport::TempDir dir;
        FakeInstall install(dir);
        int asked = 0;
        auto previous = win32::set_primary_screen_size_source([&] {
            ++asked;
            return win32::ScreenSize{c.w, c.h};
        });
        ConfigurationState state;
        state.company = "Brandelore";
        state.product = "Velmora";
        load_application_configuration(state);
        win32::set_primary_screen_size_source(previous);
        EXPECT_EQ(asked, 1) << c.w;
        EXPECT_NE(read_file(state.player_file).find(c.saved), std::string::npos) << c.saved;
    }
}

TEST(ConfigurationSources, DamagedLastPlayerFileIsNamedInTheLog)
{
    testsupport::TempDir dir;
    FakeInstall install(dir);
    const std::string product = dir.file("home/Brandelore/Velmora/brandelore/");
    for (const std::string& damaged :
         {std::string("garbage"), std::string("tovak::io::Stream\x02\0\0\0\x45\0\0\0/tmp", 29)}) {
        write_file(product + "last_user_confg.dat", damaged);
        ConfigurationState state;
        state.company = "Brandelore";
        state.product = "Velmora";
        const std::string log = testsupport::log_of([&] {
            load_application_configuration(state);
            // The shared player file takes its place, and the record is written anew.
            if (state.player_file != product + "config/config_user.cfg.xml")
                throw std::runtime_error("another player file");
            win32::finish_background_writes(); // the child's files are in place before it ends
        });
        EXPECT_NE(log.find("Cannot read " + product + "last_user_confg.dat"), std::string::npos) << log;
        EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
        tovak::io::IFStream in(product + "last_user_confg.dat", tovak::file_read, 13);
        std::string path;
        in.read_string(path);
        EXPECT_EQ(path, product + "config/config_user.cfg.xml");
    }
}

// A player's options file that is there and cannot be read (a folder in its place here, rights the
// player lacks in the field) had the defaults written over it, with nothing said; so had the
// application's file.
TEST(ConfigurationSources, AnUnreadableConfigurationFileIsToldAndLeftAsItIs)
{
    testsupport::TempDir dir;
    FakeInstall install(dir);
    const std::string player = dir.file("home/Brandelore/Velmora/brandelore/config/config_user.cfg.xml");
    const std::string application = dir.file("game/config/config.cfg.xml");
    for (const std::string& file : {player, application})
        write_file(file + "/kept", "13");
    std::vector<std::string> told;
    const tovak::FailedWriteNotice previous =
        tovak::set_failed_read_notice([&](const std::string& text) { told.push_back(text); });
    testsupport::OnScopeExit restore([&] { tovak::set_failed_read_notice(previous); });
    const uint64_t reads = tovak::failed_reads(), writes = tovak::failed_writes();

    ConfigurationState state;
    state.company = "Brandelore";
    state.product = "Velmora";
    load_application_configuration(state);
    ASSERT_EQ(state.player_file, player);
    ASSERT_EQ(application_config_file(state), application);
    EXPECT_EQ(config::music_volume.value(), 50u); // the run goes on with the defaults
    // Saved again, as the options screen and the end of the run do: still nothing is written.
    EXPECT_FALSE(user_configuration().save(player));
    EXPECT_FALSE(application_configuration().save(application));
    win32::finish_background_writes();
    for (const std::string& file : {player, application}) {
        EXPECT_EQ(read_file(file + "/kept"), "13") << file;
        EXPECT_FALSE(testsupport::exists(file + ".bad")) << file;
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("Cannot read the configuration file " + application), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("Cannot read the configuration file " + player), std::string::npos) << told[1];
    EXPECT_EQ(tovak::failed_reads(), reads + 2);
    EXPECT_EQ(tovak::failed_writes(), writes); // nothing tried to write over them

    // Once it reads again, it is written again.
    std::filesystem::remove_all(player);
    write_file(player, "<root><options music_volume=\"13\"/></root>");
    ASSERT_TRUE(user_configuration().load(player));
    EXPECT_TRUE(user_configuration().save(player));
}

TEST(ConfigurationSources, PublisherLanguageAndApplicationFile)
{
    testsupport::TempDir dir;
    FakeInstall install(dir);
    write_file(dir.file("game/publisher/app.xml"), "<app language=\"de\"/>");
    write_file(dir.file("game/config/config.cfg.xml"), "<root><app dt=\"0.0166\"/></root>");
    ConfigurationState state;
    state.company = "Brandelore";
    state.product = "Velmora";
    load_application_configuration(state);
    EXPECT_EQ(state.language, "de");
    EXPECT_NE(read_file(dir.file("game/publisher/app.xml")).find("publisher=\"brandelore\""), std::string::npos);
    EXPECT_FALSE(application_configuration().read_only());
    const std::string app = read_file(dir.file("game/config/config.cfg.xml"));
    EXPECT_NE(app.find("dt=\"0.0166\""), std::string::npos);         // kept as it was
    EXPECT_NE(app.find("design_mode=\"false\""), std::string::npos); // missing keys added
    EXPECT_FLOAT_EQ(dt(), 0.0166f);
    // Without a debug node every developer switch is written with its default, each once.
    for (const char* written :
         {"cheat_enabled=\"false\"", "design_mode=\"false\"", "pause_on_lost_focus=\"true\"",
          "collect_whole_group=\"false\"", "show_all_diary_records=\"false\"", "unlimit_hint=\"false\"",
          "always_blink=\"false\"", "show_logo=\"true\"", "bot_mode=\"false\"", "fast_start=\"false\"",
          "start_level=\"\"", "write_properties_to_lang=\"false\"", "cheat_panel=\"false\"",
          "active_zone_dev_mode=\"false\""}) {
        const size_t at = app.find(std::string(" ") + written);
        EXPECT_NE(at, std::string::npos) << written;
        EXPECT_EQ(app.find(std::string(" ") + written, at + 1), std::string::npos) << written;
    }
    EXPECT_FALSE(config::cheat_panel.value());
    EXPECT_TRUE(config::show_logo.value());
    EXPECT_EQ(config::start_level.value(), "");
}

TEST(ConfigurationSources, WindowPosition)
{
    testsupport::TempDir dir;
    FakeInstall install(dir);
    EXPECT_EQ(window_position_key(1280, 768), "Software\\Brandelore\\CommonParam\\AppPos\\widescreen");
    EXPECT_EQ(window_position_key(1024, 768), "Software\\Brandelore\\CommonParam\\AppPos\\3x4");
    const std::string wide = window_position_key(1280, 768), narrow = window_position_key(1024, 768);
    EXPECT_FALSE(save_window_position(wide, 6000, 10, 7280, 778)); // off the desktop
    EXPECT_TRUE(save_window_position(wide, 100, 50, 1380, 818));
    EXPECT_TRUE(save_window_position(narrow, 7, 8, 1031, 776));
    int x = 0, y = 0;
    ASSERT_TRUE(restore_window_position(wide, 1280, 768, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    ASSERT_TRUE(restore_window_position(narrow, 1024, 768, x, y));
    EXPECT_EQ(x, 7);
    // Off the desktop, or beyond the range of a coordinate (which must not wrap to a small one).
    for (const char* text : {"6000; 10", "4294967396; 50", "100; -4294967246", "99999999999999999999999; 5", "7;"}) {
        win32::reg_write_string(wide, "", text);
        EXPECT_FALSE(restore_window_position(wide, 1280, 768, x, y)) << text << " read as " << x << ", " << y;
    }
    win32::reg_write_string(wide, "", " -20;+30");
    ASSERT_TRUE(restore_window_position(wide, 1280, 768, x, y));
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 30);
}
