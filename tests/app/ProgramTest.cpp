// The real executable, run headless in temporary folders.
#include "app/DemoFile.h"
#include "app/VersionBlock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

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
        // The needed packages' folders lie loose and empty in their place, as in a development copy,
        // so that the program starts on no content at all.
        for (const char* folder : {"xml", "lua", "data"})
            std::filesystem::create_directories(dir.file(std::string("game/") + folder));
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
    const std::vector<std::string> order = {"configuration read: language de",
                                            "packages\\xml.pak",
                                            "packages\\xml_de.pak",
                                            "packages\\lua.pak",
                                            "packages\\data.pak",
                                            "packages\\data_de.pak",
                                            "packages\\data_logo.pak",
                                            "window opened: 1280x768 full screen", // the options' default
                                            "game resources handed to the game session",
                                            "main loop",
                                            "main loop ended",
                                            "popcap::~App()"};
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

TEST(Program, RunsTheSkinStepsOnTheDemoContentWithTheLanguagesTitle)
{
    Installed game;
    std::filesystem::copy(std::string(VELMORA_BUILD_DIR) + "/app/packages", game.dir.file("game/packages"),
                          std::filesystem::copy_options::recursive);
    for (const char* language : {"de", "en"}) {
        testsupport::write_file(game.dir.file("game/publisher/app.xml"),
                                std::string("<app language=\"") + language + "\" publisher=\"brandelore\"/>");
        ASSERT_EQ(game.run({"--frames", "3", "--window", "headless"}), 0);
        const std::string log = game.log();
        for (const char* step : {"skin resources load on demand", "skin created: language ", "common skin created",
                                 "main menu with the logo and the intro data/animations/intro/intro.a3d",
                                 "dialog balloon styles from root/gui/dialog/baloons/common", "first screen shown",
                                 "title script callbacks registered: open_mirror_room, close_mirror_room"})
            EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << log;
        for (const char* gone :
             {"skin on-demand loading", "skin and its", "window title from the skin", "can't load sound",
              "main menu: not built yet", "menu music playing", "title script callbacks: "})
            EXPECT_EQ(log.find(gone), std::string::npos) << gone;
        EXPECT_EQ(log.find("skin manifests:"), std::string::npos) << log;
        const char* title = std::string(language) == "de" ? "window title: Velmora: Der Uhrwerkgarten"
                                                          : "window title: Velmora: The Clockwork Garden";
        EXPECT_NE(log.find(title), std::string::npos) << log;
    }
}

TEST(Program, MakesTheScriptStateFirstAndRunsTheDemosFirstScript)
{
    Installed game;
    std::filesystem::copy(std::string(VELMORA_BUILD_DIR) + "/app/packages", game.dir.file("game/packages"),
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(game.run({"--frames", "2", "--window", "headless"}), 0);
    std::string log = game.log();
    const size_t made = log.find("script state made, script classes registered");
    const size_t version = log.find("version ");
    const size_t run = log.find("main.lua run");
    ASSERT_NE(made, std::string::npos) << log;
    EXPECT_LT(made, version);
    EXPECT_LT(version, run);
    EXPECT_LT(run, log.find("main loop ended"));
    EXPECT_EQ(log.find("script state and script classes: not built yet"), std::string::npos);
    EXPECT_EQ(log.find("main.lua: not built yet"), std::string::npos);
    EXPECT_EQ(log.find("\" failed"), std::string::npos) << log;

    // Without the scripts' package the first script fails: passed over outside design mode, and in
    // design mode too when nobody can answer the box.
    std::filesystem::remove(game.dir.file("game/packages/lua.pak"));
    for (const char* design : {"false", "true"}) {
        testsupport::write_file(game.dir.file("game/config/config.cfg.xml"),
                                std::string("<root><debug design_mode=\"") + design + "\"/></root>");
        ASSERT_EQ(game.run({"--frames", "2", "--window", "headless"}), 0) << design;
        log = game.log();
        EXPECT_NE(log.find("main.lua run"), std::string::npos) << design << "\n" << log;
        EXPECT_NE(log.find("script module \"lua/main.lua\" failed"), std::string::npos) << design << "\n" << log;
        EXPECT_EQ(log.find("failed, passed over: ") != std::string::npos, std::string(design) == "false") << log;
    }
}

TEST(Program, DesignModeStartsAgainOnThePropertyFilesItWrote)
{
    Installed game;
    testsupport::write_file(game.dir.file("game/config/config.cfg.xml"), "<root><debug design_mode=\"true\"/></root>");
    const std::string common = game.dir.file("game/xml/properties.xml");
    // No property file yet: the first run writes one at its end, the second starts on it.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(game.run({"--frames", "2", "--window", "headless"}), 0);
        ASSERT_TRUE(testsupport::exists(common));
        EXPECT_NE(game.log().find("main loop ended"), std::string::npos) << run << "\n" << game.log();
        EXPECT_EQ(game.log().find("No document element found"), std::string::npos) << run << "\n" << game.log();
    }
    // A file holding only the declaration, as earlier builds wrote an empty tree, is read as empty.
    testsupport::write_file(common, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n");
    ASSERT_EQ(game.run({"--frames", "2", "--window", "headless"}), 0);
    EXPECT_NE(game.log().find("main loop ended"), std::string::npos) << game.log();
    EXPECT_NE(game.log().find("'xml/properties.xml' holds no element and is read as an empty property file"),
              std::string::npos)
        << game.log();
}

TEST(Program, ADamagedPropertyFileIsReportedAndLeftAsItIs)
{
    Installed game;
    const std::string common = game.dir.file("game/xml/properties.xml");
    const std::string whole = "<?xml version=\"1.0\"?>\n<!-- texts -->\n<root>\n  <app title=\"Velmora\" />\n  <menu>\n"
                              "    <button />\n  </menu>\n</root>\n";
    // Cut inside an element, and cut before the first element (nothing of the tree is left).
    for (const std::string& damaged :
         {whole.substr(0, whole.find("<button") + 7), whole.substr(0, 22), whole.substr(0, whole.find("<root>"))}) {
        for (const char* design : {"false", "true"}) {
            SCOPED_TRACE(damaged);
            testsupport::write_file(game.dir.file("game/config/config.cfg.xml"),
                                    std::string("<root><debug design_mode=\"") + design + "\"/></root>");
            testsupport::write_file(common, damaged);
            ASSERT_EQ(game.run({"--frames", "2", "--window", "headless"}), 0) << design << "\n" << game.log();
            EXPECT_NE(game.log().find("main loop ended"), std::string::npos) << design << "\n" << game.log();
            EXPECT_NE(
                game.log().find("The property file xml/properties.xml is left out: Error loading xml/properties.xml"),
                std::string::npos)
                << design << "\n"
                << game.log();
            EXPECT_EQ(testsupport::read_file(common), damaged) << design; // nothing wrote over it
        }
    }
}

TEST(Program, CommandLineHelpAndMistakes)
{
    Installed game;
    EXPECT_EQ(game.run({"--help"}), 0);
    EXPECT_EQ(game.run({"--frames"}), 2);
    EXPECT_EQ(game.run({"--no-such-switch"}), 2);
    EXPECT_EQ(game.run({"--record", "a.dmo", "--play", "b.dmo"}), 2);
    EXPECT_EQ(game.run({"--record="}), 2);
}

TEST(Program, RecordsAHeadlessRunAndPlaysItBackWithTheSameReads)
{
    Installed game;
    ASSERT_EQ(game.run({"--frames", "5", "--window", "headless", "--record", "demo.dmo"}), 0);
    tovak::popcap::DemoSession recorded;
    recorded.file_name = game.dir.file("game/demo.dmo");
    recorded.product_version = tovak::popcap::product_version_text();
    std::string error;
    ASSERT_TRUE(tovak::popcap::read_demo_file(recorded, error)) << error;
    EXPECT_GE(recorded.update_count, 5u);
    EXPECT_FALSE(recorded.values.table.empty()); // the demo settings the run read
    // A headless run has no input; the start-up reads no profile or saved game yet.
    const std::string counts = std::to_string(recorded.store.files.size()) + " recorded files, " +
                               std::to_string(recorded.values.table.size()) + " values, 0 input bytes, " +
                               std::to_string(recorded.update_count) + " updates";
    EXPECT_NE(game.log().find("demo recorded: demo.dmo, " + counts), std::string::npos) << game.log();

    // Without --frames the playback ends where the recording did.
    ASSERT_EQ(game.run({"--window", "headless", "--play", "demo.dmo"}), 0);
    EXPECT_NE(game.log().find("demo playback: demo.dmo, " + counts), std::string::npos) << game.log();
    EXPECT_NE(game.log().find("demo playback ended after " + std::to_string(recorded.update_count) + " updates"),
              std::string::npos)
        << game.log();

    // A recording that ended before its first update still ends its playback.
    recorded.recording = true;
    recorded.update_count = 0;
    ASSERT_TRUE(tovak::popcap::write_demo_file(recorded));
    ASSERT_EQ(game.run({"--window", "headless", "--play", "demo.dmo"}), 0);
    EXPECT_NE(game.log().find("demo playback ended after 1 updates"), std::string::npos) << game.log();

    // A demo of another build is refused, and the program ends before its main loop.
    recorded.product_version = "1.0.0.0(other)";
    ASSERT_TRUE(tovak::popcap::write_demo_file(recorded));
    EXPECT_EQ(game.run({"--frames", "5", "--window", "headless", "--play", "demo.dmo"}), 1);
    EXPECT_NE(game.log().find("This demo file appears to be for '1.0.0.0(other)'"), std::string::npos);
    EXPECT_EQ(game.log().find("main loop"), std::string::npos);
}

namespace {

// Every file of the players' folder with its time of last write and its bytes.
std::map<std::string, std::string> players_files(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string& listed = files[entry.path().lexically_relative(folder).string()];
        if (entry.is_regular_file())
            listed = std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                     testsupport::read_file(entry.path().string());
    }
    return files;
}

} // namespace

// The demo ended before the session and the configuration wrote their last files, so a playback
// wrote the player's configuration and the last player's file anew; and the resource groups' state
// and the usage statistics' queue were written by every playback.
TEST(Program, APlaybackWritesNoPlayersFile)
{
    Installed game;
    ASSERT_EQ(game.run({"--frames", "5", "--window", "headless", "--record", "demo.dmo"}), 0);
    const std::string folder = game.dir.file("home/Brandelore/Velmora/brandelore");
    const std::map<std::string, std::string> before = players_files(folder);
    ASSERT_TRUE(before.count("config/config_user.cfg.xml")) << game.log();
    ASSERT_TRUE(before.count("last_user_confg.dat")) << game.log();
    ASSERT_TRUE(before.count("grm.dat")) << game.log();
    ASSERT_TRUE(before.count("ws/ws.dat")) << game.log();
    ASSERT_EQ(game.run({"--window", "headless", "--play", "demo.dmo"}), 0);
    EXPECT_NE(game.log().find("demo playback ended"), std::string::npos) << game.log();
    EXPECT_EQ(players_files(folder), before);
}

TEST(Program, ADemoThatCannotBeWrittenEndsTheRunWithAFailure)
{
    Installed game;
    // The folder named for the demo is a file, so the demo cannot be written there (even as root).
    testsupport::write_file(game.dir.file("game/blocked"), "");
    EXPECT_EQ(game.run({"--frames", "3", "--window", "headless", "--record", "blocked/demo.dmo"}), 1);
    EXPECT_NE(game.log().find("Demo file could not be written: blocked/demo.dmo"), std::string::npos) << game.log();
    EXPECT_EQ(game.log().find("demo recorded:"), std::string::npos);
    EXPECT_EQ(testsupport::read_file(game.dir.file("game/blocked")), "");
}

// A write of the player's files that failed was counted and, with the log closed (the default),
// told nowhere: the program ended with 0 and the player lost the options silently.
TEST(Program, AFailedWriteOfThePlayersFileIsToldAndEndsTheRunWithAFailure)
{
    Installed game;
    std::filesystem::remove(game.dir.file("game/velmora.log.ini")); // no log: as the program ships
    const std::string err = game.dir.file("stderr.txt");
    const auto run = [&] {
        return testsupport::run_program(
            "/bin/sh", {"-c", "\"$0\" --frames 5 --window headless 2>\"$1\"", game.exe, err}, game.env);
    };
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(testsupport::read_file(err), "");
    // A file in the place of the player's folder: the player's file can be neither read nor written
    // there (even as root), so the defaults are written and fail.
    const std::string folder = game.dir.file("home/Brandelore/Velmora/brandelore/config");
    std::filesystem::remove_all(folder);
    testsupport::write_file(folder, "");
    EXPECT_EQ(run(), 1);
    const std::string told = testsupport::read_file(err);
    EXPECT_NE(told.find("Cannot save the configuration file " + folder + "/config_user.cfg.xml"), std::string::npos)
        << told;
    EXPECT_NE(told.find("Your progress or settings could not be saved"), std::string::npos) << told; // the player's box
    EXPECT_NE(told.find("writes of saved data failed"), std::string::npos) << told;
}

// Without a package the game needs (or with one it refuses) the window stayed black and the run
// ended with 0, nothing said; now it is told with the package's name and why, and the program ends
// before it writes into the player's folders. A language's package is optional.
TEST(Program, AMissingOrDamagedNeededPackageIsToldAndEndsTheRunFirst)
{
    struct Case {
        const char* package;
        const char* how; // "missing", "truncated", "not a package", "folder"
        const char* told;
    };
    const Case cases[] = {
        {"data.pak", "missing", "packages\\data.pak is missing"},
        {"xml.pak", "missing", "packages\\xml.pak is missing"},
        {"lua.pak", "missing", "packages\\lua.pak is missing"},
        {"data.pak", "truncated", "packages\\data.pak is damaged (refused: "},
        {"xml.pak", "not a package", "packages\\xml.pak is damaged (refused: "},
        {"data.pak", "folder", "packages\\data.pak is damaged (refused: "},
        {"xml_de.pak", "missing", nullptr}, // optional: the game goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.package) + " " + c.how);
        Installed game;
        for (const char* folder : {"xml", "lua", "data"})
            std::filesystem::remove(game.dir.file(std::string("game/") + folder)); // as installed: no loose copy
        std::filesystem::copy(std::string(VELMORA_BUILD_DIR) + "/app/packages", game.dir.file("game/packages"),
                              std::filesystem::copy_options::recursive);
        testsupport::write_file(game.dir.file("game/publisher/app.xml"), "<app language=\"de\"/>");
        const std::string package = game.dir.file(std::string("game/packages/") + c.package);
        const std::string bytes = testsupport::read_file(package);
        std::filesystem::remove(package);
        if (std::string(c.how) == "truncated")
            testsupport::write_file(package, bytes.substr(0, bytes.size() / 2));
        else if (std::string(c.how) == "not a package")
            testsupport::write_file(package, "<root/>\n");
        else if (std::string(c.how) == "folder")
            std::filesystem::create_directories(package);
        const std::string err = game.dir.file("stderr.txt");
        const int status = testsupport::run_program(
            "/bin/sh", {"-c", "\"$0\" --frames 3 --window headless 2>\"$1\"", game.exe, err}, game.env);
        const std::string told = testsupport::read_file(err);
        if (!c.told) {
            EXPECT_EQ(status, 0) << told;
            EXPECT_NE(game.log().find("not mounted packages\\xml_de.pak (not found)"), std::string::npos) << game.log();
            continue;
        }
        EXPECT_EQ(status, 3) << told;
        EXPECT_NE(told.find(std::string("The game cannot start: its package ") + c.told), std::string::npos) << told;
        EXPECT_FALSE(testsupport::exists(game.dir.file("home/Brandelore"))) << "the player's folders were written";
        EXPECT_EQ(game.log().find("main loop"), std::string::npos);
    }
}

// A player's file that is there and cannot be read (a folder in its place; rights the player lacks
// in the field) had the defaults written over it, and nothing was said.
TEST(Program, AnUnreadablePlayersFileIsToldAndLeftAsItIs)
{
    Installed game;
    std::filesystem::remove(game.dir.file("game/velmora.log.ini")); // no log: as the program ships
    const std::string err = game.dir.file("stderr.txt");
    const std::string player_file = game.dir.file("home/Brandelore/Velmora/brandelore/config/config_user.cfg.xml");
    testsupport::write_file(player_file + "/kept", "music 13");
    EXPECT_EQ(testsupport::run_program("/bin/sh", {"-c", "\"$0\" --frames 5 --window headless 2>\"$1\"", game.exe, err},
                                       game.env),
              1);
    const std::string told = testsupport::read_file(err);
    EXPECT_NE(told.find("Cannot read the configuration file " + player_file), std::string::npos) << told;
    EXPECT_NE(told.find("Your settings or progress could not be read"), std::string::npos) << told; // the player's box
    EXPECT_NE(told.find("reads of saved data failed"), std::string::npos) << told;
    EXPECT_EQ(told.find("could not be saved"), std::string::npos) << told;
    EXPECT_EQ(testsupport::read_file(player_file + "/kept"), "music 13");
}

// On SDL's offscreen or dummy video (no display) the window "started" and nobody saw it: without
// --window the program runs headless, and says so once.
TEST(Program, WithoutADisplayTheDefaultWindowIsHeadlessAndSaysSo)
{
    for (const char* video : {"offscreen", "dummy"}) {
        SCOPED_TRACE(video);
        Installed game;
        for (std::string& e : game.env)
            if (e.rfind("SDL_VIDEODRIVER=", 0) == 0)
                e = std::string("SDL_VIDEODRIVER=") + video;
        const std::string err = game.dir.file("stderr.txt");
        ASSERT_EQ(testsupport::run_program("/bin/sh", {"-c", "\"$0\" --frames 3 2>\"$1\"", game.exe, err}, game.env), 0)
            << game.log();
        EXPECT_NE(game.log().find("window opened: 1280x768 full screen (headless)"), std::string::npos) << game.log();
        const std::string told = testsupport::read_file(err);
        const std::string line = std::string("SDL's video driver \"") + video + "\" shows no window; running headless";
        const size_t at = told.find(line);
        EXPECT_NE(at, std::string::npos) << told;
        EXPECT_EQ(told.find("running headless", at + line.size()), std::string::npos) << told; // once
    }
}

TEST(Program, WideScreenDefaultFollowsTheDesktopSeenAtStart)
{
    // In a window of SDL's dummy display, a desktop of 1024 x 768, a fresh player is given the 4:3
    // shape; on the headless backend, whose desktop is 1920 x 1080, the wide one.
    for (const char* backend : {"sdl", "headless"}) {
        SCOPED_TRACE(backend);
        Installed game;
        ASSERT_EQ(game.run({"--frames", "2", "--window", backend}), 0) << game.log();
        const std::string saved =
            testsupport::read_file(game.dir.file("home/Brandelore/Velmora/brandelore/config/config_user.cfg.xml"));
        const std::string wide = std::string(backend) == "headless" ? "true" : "false";
        EXPECT_NE(saved.find("wide_screen=\"" + wide + "\""), std::string::npos) << saved;
    }
}

namespace {

// The 160 bytes of a version block with the given texts.
std::string version_block(const std::string& version, const std::string& build)
{
    std::string block(160, '\0');
    block.replace(0, 31, "brandelore_version_marker_begin");
    block.replace(32, version.size(), version);
    block.replace(64, build.size(), build);
    block.replace(128, 31, "brandelore_version_marker_end__");
    return block;
}

} // namespace

TEST(Program, VersionBlockIsInTheExecutableAndPatchable)
{
    Installed game;
    std::string image = testsupport::read_file(game.exe);
    const std::string block = version_block("1.000", "409");
    const size_t at = image.find(block);
    ASSERT_NE(at, std::string::npos) << "no version block with the markers and layout in the executable";
    EXPECT_EQ(image.find(block, at + 1), std::string::npos) << "one block only";
    // A release tool takes the first begin marker it meets: no other copy of it may stand before
    // (or after) the block.
    const std::string begin_marker("brandelore_version_marker_begin\0", 32);
    EXPECT_EQ(image.find(begin_marker), at) << "a begin marker outside the block";
    EXPECT_EQ(image.find(begin_marker, at + 1), std::string::npos) << "a begin marker outside the block";
    std::string version, build;
    ASSERT_TRUE(tovak::popcap::find_version_block(image, version, build));
    EXPECT_EQ(version, "1.000");
    EXPECT_EQ(build, "409");

    // A build tool patches the two fields in place; the program then reports the patched texts.
    image.replace(at, 160, version_block("2.500", "77-beta"));
    testsupport::write_file(game.exe, image);
    ASSERT_EQ(game.run({"--frames", "1", "--window", "headless"}), 0);
    EXPECT_NE(game.log().find("version 2.500(77-beta)"), std::string::npos) << game.log();
}

TEST(Program, VersionBlockReaderNeedsBothMarkersAndKeepsToTheFieldWidths)
{
    std::string version, build;
    const std::string good = version_block("3.1", "5");
    // A begin marker without its end marker (as in the reader's own constants) is passed over.
    const std::string lone = good.substr(0, 40);
    EXPECT_TRUE(tovak::popcap::find_version_block("xx" + lone + good + "yy", version, build));
    EXPECT_EQ(version, "3.1");
    EXPECT_EQ(build, "5");
    EXPECT_FALSE(tovak::popcap::find_version_block(lone, version, build));
    EXPECT_FALSE(tovak::popcap::find_version_block(good.substr(0, 159), version, build));

    // Fields patched to their full width without a NUL end at their width.
    std::string full = good;
    full.replace(32, 32, std::string(32, 'v'));
    full.replace(64, 64, std::string(64, 'b'));
    ASSERT_TRUE(tovak::popcap::find_version_block(full, version, build));
    EXPECT_EQ(version, std::string(32, 'v'));
    EXPECT_EQ(build, std::string(64, 'b'));
}

TEST(Program, RunsTheEngineApplicationAndSendsTheSurveyModeOnce)
{
    Installed game;
    ASSERT_EQ(game.run({"--frames", "5", "--window", "headless"}), 0);
    const std::string log = game.log();
    EXPECT_NE(log.find("sizeof(Base::Init) = "), std::string::npos) << log;
    EXPECT_LT(log.find("sizeof(Base::Init) = "), log.find("sizeof(KestrelRoadApp::Init) = ")) << log;
    std::string queued;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dir.file("home")))
        if (entry.path().filename() == "ws.dat")
            queued += testsupport::read_file(entry.path().string());
    const std::string event = "app&survey_mode=false";
    const size_t first = queued.find(event);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(queued.find(event, first + 1), std::string::npos);
}

TEST(Program, MaintenanceParametersAndRefusedOnes)
{
    Installed game;
    // No one can answer the clean-up question here: the game starts as usual.
    ASSERT_EQ(game.run({"--frames", "5", "--window", "headless", "-cleanup"}), 0);
    EXPECT_NE(game.log().find("[startup] main loop\n"), std::string::npos);
    // The trim runs without asking and ends the program before the main loop.
    ASSERT_EQ(game.run({"--frames", "5", "--window", "headless", "-trim_wide"}), 0);
    EXPECT_NE(game.log().find("trim wide data"), std::string::npos);
    EXPECT_EQ(game.log().find("[startup] main loop\n"), std::string::npos);
    for (const char* wrong : {"-CLEANUP", "-cleanupx"}) {
        EXPECT_EQ(game.run({"--frames", "5", "--window", "headless", wrong}), 2) << wrong;
        const std::string log = game.log();
        EXPECT_NE(log.find(std::string("Invalid command line parameter: ") + wrong), std::string::npos) << log;
        EXPECT_EQ(log.find("[startup] main loop\n"), std::string::npos) << wrong;
    }
}
