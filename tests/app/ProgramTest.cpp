// The real executable, run headless in temporary folders.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct Installed {
    testsupport::TempDir dir;
    std::string exe;
    std::vector<std::string> env;

    Installed()
    {
        exe = dir.file("game/velmora");
        testsupport::write_file(exe, "");
        std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/app/velmora", exe,
                                   std::filesystem::copy_options::overwrite_existing);
        testsupport::write_file(dir.file("game/velmora.log.ini"), "[!] +*\n[*] +*\n");
        env = {"HOME=" + dir.file("home"), "XDG_DATA_HOME=" + dir.file("home"), "XDG_CONFIG_HOME=" + dir.file("home"),
               "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    }
    int run(std::vector<std::string> args) { return testsupport::run_program(exe, args, env); }
    std::string log() const { return testsupport::read_file(dir.file("game/velmora.log")); }
};

} // namespace

TEST(Program, StartsMountsInOrderAndRunsTheLoop)
{
    Installed game;
    testsupport::write_file(game.dir.file("game/publisher/app.xml"), "<app language=\"de\"/>");
    ASSERT_EQ(game.run({"--frames", "60", "--window", "headless"}), 0);
    const std::string log = game.log();
    const std::vector<std::string> order = {
        "configuration read: language de",
        "packages\\xml.pak",  "packages\\xml_de.pak", "packages\\lua.pak",
        "packages\\data.pak", "packages\\data_de.pak", "packages\\data_logo.pak",
        "window opened: 1280x768", "main loop", "main loop ended", "popcap::~App()"};
    size_t at = 0;
    for (const std::string& step : order) {
        size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found + step.size();
    }
    EXPECT_EQ(log.find("Cannot load application configuration file") < log.find("packages\\xml.pak"), true);

    // The player's file was written, and the second run keeps the first run's log.
    EXPECT_TRUE(testsupport::exists(game.dir.file("home/Brandelore/Velmora/brandelore/config/config_user.cfg.xml")));
    ASSERT_EQ(game.run({"--frames", "5", "--window", "headless"}), 0);
    EXPECT_TRUE(testsupport::exists(game.dir.file("game/velmora.prev.log")));
}

TEST(Program, CommandLineHelpAndMistakes)
{
    Installed game;
    EXPECT_EQ(game.run({"--help"}), 0);
    EXPECT_EQ(game.run({"--frames"}), 2);
    EXPECT_EQ(game.run({"--no-such-switch"}), 2);
}

TEST(Program, WideScreenDefaultFollowsTheDesktopSeenAtStart)
{
    // SDL's dummy display has a 1024 x 768 desktop: a fresh player is given the 4:3 shape.
    Installed game;
    ASSERT_EQ(game.run({"--frames", "2", "--window", "headless"}), 0);
    const std::string saved =
        testsupport::read_file(game.dir.file("home/Brandelore/Velmora/brandelore/config/config_user.cfg.xml"));
    EXPECT_NE(saved.find("wide_screen=\"false\""), std::string::npos) << saved;
}
