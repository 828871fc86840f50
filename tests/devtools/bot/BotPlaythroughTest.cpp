// The bot plays the demo title in-process on the built packages, as the main menu starts it in bot
// mode: it follows the hints from the hall through the attic to the cellar, where the scenario
// completes. And a player who only ever takes the hint finishes too: with "debug/@bot_mode" off
// (the level data's bot-mode conditions false), from the main menu's start the hint follower reads
// the vase's note, passes the computer's pad and opens the strongbox on its way to the end. The bonus
// game, a chapter of its own, the bot plays to its end as well: the workshop's search, whose last
// find winds the great clock, each find taking its thing out of the scene and moving the list on
// (bot_bonus_workshop.png: the screen at its first click).
#include "devtools/bot/BotPlayerGameObject.h"
#include "devtools/bot/BotServices.h"
#include "devtools/bot/BotSteps.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"

#include "win32/AtomicFile.h"
#include "win32/FileSystem.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "support/GoldenPicture.h"
#include "titles/velmora/DemoScenes.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/TitleMenuFixture.h"

#include "support/devtools/BotMode.h"

#include "BotTitleRunFixture.h"
#include "PlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

namespace {

using BotPlaythrough = bottest::BotTitleRun;

bool shown(const kr::KestrelRoadScene& scene, const std::string& name)
{
    auto object = kr::find_scene_object<kr::RenderableSceneObject>(scene, name);
    return object && object->visible_flag();
}

// Every mini-game finished and item used on the cellar's way to the end left its mark on the
// scene, the inventory and the texts: the strongbox stands open and gave the garden key, which
// opened the garden door and left the inventory; the oil can turned the barrel's tap, which let
// its coin out, and left the inventory too; the diary tells of the box.
void expect_the_cellar_played_through(logic::BaseGame& game, const std::string& log)
{
    for (const char* step : {"cellar: click strongbox ", "cellar: hint garden_key -> garden_door "})
        EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << log;
    // The barrel is a way the hints take only when the oil can is taken before the box is open.
    const bool oiled = log.find("cellar: hint oil_can -> barrel ") != std::string::npos;
    auto* kr_game = dynamic_cast<kr::KestrelRoadGame*>(&game);
    ASSERT_TRUE(kr_game);
    auto cellar = std::dynamic_pointer_cast<kr::KestrelRoadScene>(kr_game->visited_scene("cellar"));
    if (!cellar)
        cellar = std::dynamic_pointer_cast<kr::KestrelRoadScene>(kr_game->current_scene());
    ASSERT_TRUE(cellar && cellar->name() == "cellar");
    for (const char* mark : {"box_opened", "garden_door_open", "cellar_complete"})
        EXPECT_TRUE(cellar->has_mark(mark).value_or(false)) << mark;
    EXPECT_FALSE(shown(*cellar, "strongbox"));
    for (const char* there : {"strongbox_open", "garden_door_open"})
        EXPECT_TRUE(shown(*cellar, there)) << there;
    EXPECT_EQ(shown(*cellar, "barrel"), !oiled);
    EXPECT_EQ(shown(*cellar, "barrel_tapped"), oiled);
    EXPECT_EQ(shown(*cellar, "coin_4") || !kr::find_scene_object<kr::RenderableSceneObject>(*cellar, "coin_4"), oiled)
        << "the coin out of the tap, shown or already collected";
    if (const auto inventory = kr::find_game_object<kr::BaseInventoryGameObject>(game)) {
        EXPECT_LT(inventory->find_slot("garden_key"), 0) << "the garden key is still in the inventory";
        if (oiled)
            EXPECT_LT(inventory->find_slot("oil_can"), 0) << "the oil can is still in the inventory";
    }
    const auto diary = kr::find_game_object<kr::DiaryGameObject>(game);
    ASSERT_TRUE(diary);
    EXPECT_TRUE(std::count(diary->records().begin(), diary->records().end(), "r_box"));
}

TEST_F(BotPlaythrough, TheHintFollowerPlaysHallAtticAndCellarToTheEnd)
{
    std::shared_ptr<logic::BaseGame> game;
    app->mUpdateDuration = 50; // frames of 50 ms
    ASSERT_TRUE(start_at_the_hall(game));
    bool complete = false;
    auto registrator = std::make_shared<logic::PacketActionRegistrator>(&game->actions_dispatcher());
    registrator->add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, 0));
    ASSERT_TRUE(kr::find_game_object_of_class(*game, kr::bot_player_class_name));
    // The screen at the first click in each scene, its mark on the hinted object (in the attic, the
    // vase's open note).
    std::vector<std::string> captured;
    for (int i = 0; i < 30000 && !complete; ++i) {
        const size_t before = lines.size();
        frame();
        for (size_t l = before; l < lines.size(); ++l) {
            const std::string scene = lines[l].substr(0, lines[l].find(':'));
            const bool click =
                lines[l].find(": click ") != std::string::npos || lines[l].find(": exit ") != std::string::npos;
            if (!click || std::find(captured.begin(), captured.end(), scene) != captured.end())
                continue;
            captured.push_back(scene);
            frame(); // the mark's first frame drawn
            std::vector<uint32_t> shot = picture();
            testsupport::expect_matches_reference(shot, width, height, "bot_playthrough_" + scene);
        }
    }
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_TRUE(complete) << all;
    EXPECT_EQ(captured, (std::vector<std::string>{"hall", "attic", "cellar"})) << all;
    EXPECT_EQ(kr::bot_run_report().scenes, (std::vector<std::string>{"hall", "attic", "cellar"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().find("scenes hall -> attic -> cellar; decisions "), 0u) << lines.back();
    EXPECT_NE(lines.back().find("; scenario complete"), std::string::npos) << lines.back();
    expect_the_cellar_played_through(*game, all);
}

// The disk, frame by frame, as the bot plays the three scenes: while a scene plays the main thread
// makes no synced write and nothing lists folders at every frame; a scene change makes one synced
// write, the saved game (the profile saved with it is synced by the background writer). Before,
// each change synced the save and the profile on the main thread.
TEST_F(BotPlaythrough, ScenesPlayWithoutSyncedWritesOrFolderListingsOnEveryFrame)
{
    std::shared_ptr<logic::BaseGame> game;
    app->mUpdateDuration = 50;
    ASSERT_TRUE(start_at_the_hall(game));
    bool complete = false;
    auto registrator = std::make_shared<logic::PacketActionRegistrator>(&game->actions_dispatcher());
    registrator->add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, 0));
    auto* kr_game = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_NE(kr_game, nullptr);
    auto scene_name = [&] { return kr_game->current_scene() ? kr_game->current_scene()->name() : std::string(); };
    struct Playing {
        int frames = 0, frames_listing_folders = 0;
        uint64_t synced_writes = 0;
    };
    std::map<std::string, Playing> playing;
    std::vector<std::string> changes;
    std::vector<uint64_t> writes_at_change;
    std::string scene = scene_name();
    for (int i = 0; i < 30000 && !complete; ++i) {
        const uint64_t writes = win32::synced_writes_on_main_thread();
        const uint64_t folders = win32::FolderSearch::folders_opened();
        frame();
        const uint64_t new_writes = win32::synced_writes_on_main_thread() - writes;
        if (scene_name() != scene) {
            scene = scene_name();
            if (scene.empty())
                break; // the game ends: its saves are the end's
            changes.push_back(scene);
            writes_at_change.push_back(new_writes);
            continue;
        }
        Playing& p = playing[scene];
        ++p.frames;
        p.synced_writes += new_writes;
        p.frames_listing_folders += win32::FolderSearch::folders_opened() != folders;
    }
    win32::finish_background_writes();
    EXPECT_TRUE(complete);
    EXPECT_EQ(changes, (std::vector<std::string>{"attic", "cellar"}));
    for (size_t c = 0; c < writes_at_change.size(); ++c) {
        std::cout << "to the " << changes[c] << ": " << writes_at_change[c] << " synced writes on the main thread"
                  << std::endl;
        EXPECT_LE(writes_at_change[c], 1u) << changes[c];
    }
    ASSERT_EQ(playing.size(), 3u);
    for (const auto& [name, p] : playing) {
        std::cout << name << ": " << p.frames << " frames, " << p.synced_writes << " synced writes on the main thread, "
                  << p.frames_listing_folders << " frames listing folders" << std::endl;
        EXPECT_EQ(p.synced_writes, 0u) << name;
        // The scene's own loads (its objects' resources, its neighbours preloaded) list folders.
        EXPECT_LT(p.frames_listing_folders * 10, p.frames) << name;
    }
}

TEST_F(BotPlaythrough, TheHintFollowerPlaysTheBonusGamesWorkshopToTheEnd)
{
    std::shared_ptr<logic::BaseGame> game;
    app->mUpdateDuration = 50; // frames of 50 ms
    ASSERT_TRUE(start_at_the_hall(game, "bonus"));
    auto* kr_game = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_TRUE(kr_game);
    ASSERT_TRUE(kr_game->current_scene());
    EXPECT_EQ(kr_game->current_scene()->name(), "workshop");
    bool complete = false;
    auto registrator = std::make_shared<logic::PacketActionRegistrator>(&game->actions_dispatcher());
    registrator->add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, 0));
    bool captured = false;
    // Each find, from the frame of its click to the next click (the last to the end), changes what
    // the player sees: the thing leaves the scene, and the list's names or the tasks move on.
    bottest::ClickTrail finds("workshop");
    const auto state = [&] { return bottest::bot_play_state(*game, kr_game); };
    for (int i = 0; i < 30000 && !complete; ++i) {
        const size_t before = lines.size();
        const std::optional<bottest::PlayState> at_frame = state();
        frame();
        finds.frame(at_frame, lines, before);
        for (size_t l = before; l < lines.size(); ++l) {
            if (lines[l].find("workshop: click ") != 0)
                continue;
            if (!captured) {
                captured = true;
                frame(); // the mark's first frame drawn
                std::vector<uint32_t> shot = picture();
                testsupport::expect_matches_reference(shot, width, height, "bot_bonus_workshop");
            }
        }
    }
    finds.end(state());
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_EQ(finds.clicks(), 6u) << all;
    finds.expect_each_changed();
    EXPECT_TRUE(complete) << all;
    EXPECT_TRUE(captured) << all;
    EXPECT_EQ(kr::bot_run_report().scenes, (std::vector<std::string>{"workshop"})) << all;
    const std::vector<std::string> wanted =
        titletest::demo_scene_content("workshop").placed({titletest::DemoRole::find});
    EXPECT_EQ(wanted.size(), finds.clicks()) << "a click for each thing to find";
    for (const std::string& thing : wanted)
        EXPECT_NE(all.find("workshop: click " + thing), std::string::npos) << thing << "\n" << all;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("; scenario complete"), std::string::npos) << lines.back();
}

class BotFromTheMenu : public titletest::TitleMenuFixture, protected bottest::BotReport {
protected:
    BotFromTheMenu() : TitleMenuFixture(1280, 768) {}
    void SetUp() override
    {
        bottest::set_bot_mode(false);
        TitleMenuFixture::SetUp();
        start_report();
    }
    void TearDown() override
    {
        end_report();
        TitleMenuFixture::TearDown();
    }
};

TEST_F(BotFromTheMenu, WithBotModeOffTheHintFollowerFinishesThroughTheVaseThePadAndTheStrongbox)
{
    ASSERT_FALSE(tovak::popcap::config::bot_mode.value());
    app->mUpdateDuration = 50; // frames of 50 ms
    ASSERT_NO_FATAL_FAILURE(new_game_in_the_hall());
    // Kept, for its marks and diary, past the end of the game, which the menu then closes.
    const std::shared_ptr<logic::BaseGame> held = system->game_session()->game();
    auto* game = dynamic_cast<kr::KestrelRoadGame*>(held.get());
    ASSERT_TRUE(game);
    bool complete = false;
    logic::PacketActionRegistrator listen(&system->game_session()->actions_dispatcher());
    listen.add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    std::vector<std::string> skipped;
    listen.add(ids::skipable_block_skipped,
               [&](const logic::BaseAction& a) { skipped.push_back(static_cast<const logic::TextEvent&>(a).text); });
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, 0));
    bool box_opened = false;
    for (int i = 0; i < 30000 && !complete; ++i) {
        frame();
        tovak::popcap::snapshot_screen(); // the scene changes advance as drawn
        if (auto* scene = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
            scene && scene->name() == "cellar")
            box_opened = box_opened || scene->has_mark("box_opened").value_or(false);
    }
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    ASSERT_TRUE(complete) << all;
    EXPECT_EQ(kr::bot_run_report().scenes, (std::vector<std::string>{"hall", "attic", "cellar"})) << all;
    for (const char* step : {"attic: click vase ", "attic: click computer ", "cellar: click strongbox "})
        EXPECT_NE(all.find(step), std::string::npos) << step << "\n" << all;
    EXPECT_TRUE(game->has_global_mark("computer_unlocked"));
    EXPECT_TRUE(box_opened);
    expect_the_cellar_played_through(*game, all);
    // The pad and the lock, which the hint cannot solve, were skipped as blocks.
    EXPECT_NE(std::find(skipped.begin(), skipped.end(), "computer_pad"), skipped.end());
    EXPECT_NE(std::find(skipped.begin(), skipped.end(), "mini_game_strongbox"), skipped.end());
    const auto diary = kr::find_game_object<kr::DiaryGameObject>(*game);
    ASSERT_TRUE(diary);
    const std::vector<std::string>& records = diary->records();
    for (const char* record : {"attic_note", "r_box"})
        EXPECT_NE(std::find(records.begin(), records.end(), record), records.end()) << record;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("; scenario complete"), std::string::npos) << lines.back();
}

} // namespace
