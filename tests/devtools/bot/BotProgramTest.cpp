// The real program, headless on the built demo packages with "debug/@bot_mode" on: the main menu
// makes its bot player and starts the game, the bot plays it through to "scenario_complete", the
// menu clears its screens and the program ends by itself, well before its frame limit.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(BotProgram, PlaysTheDemoToItsEndAndTheProgramEndsByItself)
{
    testsupport::TempDir dir;
    const std::string exe = dir.file("game/velmora");
    testsupport::write_file(exe, "");
    std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/app/velmora", exe,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directory_symlink(std::string(VELMORA_BUILD_DIR) + "/app/packages",
                                              dir.file("game/packages"));
    testsupport::write_file(dir.file("game/velmora.log.ini"), "[!] +*\n[*] +*\n");
    testsupport::write_file(
        dir.file("game/config/config.cfg.xml"),
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root><debug bot_mode=\"true\"/></root>\n");
    const std::vector<std::string> env = {"HOME=" + dir.file("home"), "XDG_DATA_HOME=" + dir.file("home"),
                                          "XDG_CONFIG_HOME=" + dir.file("home"), "SDL_VIDEODRIVER=dummy",
                                          "SDL_AUDIODRIVER=dummy"};
    ASSERT_EQ(testsupport::run_program(exe, {"--frames", "50000", "--window", "headless"}, env), 0);
    const std::string log = testsupport::read_file(dir.file("game/velmora.log"));
    // A line per acting decision, then the closing line.
    for (const char* line : {"[devtools.bot] hall: hint", "[devtools.bot] hall: click",
                             "[devtools.bot] attic: ", "[devtools.bot] cellar: click"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    const size_t closing = log.find("[devtools.bot] scenes hall -> attic -> cellar; decisions ");
    ASSERT_NE(closing, std::string::npos) << log;
    const std::string tail = log.substr(closing, log.find('\n', closing) - closing);
    EXPECT_NE(tail.find("; scenario complete"), std::string::npos) << tail;
    // The game's start and every scene change tell their longest time without a new frame; the
    // closing line names the longest of them.
    for (const char* scene : {"hall", "attic", "cellar"})
        EXPECT_NE(log.find(std::string("scene change to ") + scene + ": longest frame gap "), std::string::npos)
            << scene;
    EXPECT_NE(tail.find("; longest frame gap at a scene change "), std::string::npos) << tail;
    EXPECT_EQ(log.find("stuck"), std::string::npos);
    EXPECT_NE(log.find("main loop ended"), std::string::npos);
}

} // namespace
