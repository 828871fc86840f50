// The bot that plays the ways the hints do not take (kind 4) on the demo: it tries each item it holds
// on what the item is meant for, fills the strongbox's sockets, oils the barrel, solves the attic's
// puzzle through its trunk's lid, and plays the demo to its end; each use of an item and each
// mini-game's end changes what the player sees (the scene's objects, the inventory, the diary or the
// tasks).
#include "devtools/bot/BotOffThePath.h"
#include "devtools/bot/BotServices.h"
#include "devtools/bot/BotSteps.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/StartupHooks.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/scripting/ScriptHost.h"

#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLInterfaceControl.h"

#include "titles/velmora/TitleBonusFixture.h"

#include "game/gui/menus/BonusGameContents.h"
#include "game/gui/menus/BonusUnlock.h"
#include "tovak/RuntimeRand.h"
#include "tovak/popcap/gui/BasicButton.h"

#include "support/devtools/BotMode.h"

#include "BotTitleRunFixture.h"
#include "PlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

namespace {

constexpr int off_the_path = 4; // the bot's kind

// The run with the demo's scripts, as the program runs them from its start: the attic's puzzle is a
// script's. `play` runs the bot of kind 4 frame by frame until the scenario completes, each use of
// an item and each mini-game's end a step of the trail.
class BotOffThePath : public bottest::BotTitleRun {
protected:
    void SetUp() override
    {
        kr::make_script_state();
        BotTitleRun::SetUp();
        if (HasFatalFailure())
            return;
        app->mUpdateDuration = 50;                          // frames of 50 ms
        app->engine_session = system->game_session().get(); // as the program's application does
        ASSERT_TRUE(kr::run_first_script());
    }
    void title_ended() override { tovak::popcap_game::close_script_state(); }

    // Until the scenario completes (at most the frames given); each frame's scene to `each` first.
    void play(logic::BaseGame& played, int most, const std::function<void(kr::KestrelRoadScene&)>& each = {})
    {
        auto* kr_game = dynamic_cast<kr::KestrelRoadGame*>(&played);
        ASSERT_TRUE(kr_game);
        logic::PacketActionRegistrator listen(&played.actions_dispatcher());
        listen.add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
        bottest::MiniGameEnds ends(played.actions_dispatcher(), trail);
        played.actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, off_the_path));
        const auto state = [&] { return bottest::bot_play_state(played, kr_game); };
        const auto started = std::chrono::steady_clock::now();
        int frames = 0;
        for (; frames < most && !complete; ++frames) {
            const size_t before = lines.size();
            const std::optional<bottest::PlayState> at_frame = state();
            ends.frame(at_frame, kr::bot_scene(kr_game));
            if (each && kr::bot_scene(kr_game))
                each(*kr::bot_scene(kr_game));
            frame();
            trail.frame(at_frame, lines, before);
        }
        trail.end(state());
        skipped = ends.skipped;
        std::cout
            << frames << " frames in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms; the steps:" << std::endl;
        for (const std::string& step : trail.step_lines())
            std::cout << "  " << step << std::endl;
    }
    std::string log() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }

    bool complete = false;
    bottest::StepTrail trail{[](const std::string& line) {
        const size_t at = line.find(": use ");
        return at != std::string::npos && line.find(' ') > at;
    }};
    std::vector<std::string> skipped;
};

// A line of the list that is the text or starts with it and a space.
bool has(const std::vector<std::string>& list, const std::string& what)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& line) { return line == what || line.rfind(what + " ", 0) == 0; });
}

bool shown(const kr::KestrelRoadScene& scene, const std::string& name)
{
    auto object = kr::find_scene_object<kr::RenderableSceneObject>(scene, name);
    return object && object->visible_flag();
}

// The hall, the attic and the cellar to the end, each held item tried on what it is meant for: the
// key on the door, the oil can on the barrel (whose coin is one of the three wanted), the medal and
// the gear in the strongbox's sockets, the garden key on the garden door; the attic's puzzle won at
// its trunk's lid. Neither the puzzle nor the lock is skipped, and the cellar ends with the barrel
// tapped and the box open; the diary tells of the pad and the box.
TEST_F(BotOffThePath, PlaysTheDemoToTheEndEachUseAndMiniGameChangingWhatThePlayerSees)
{
    std::shared_ptr<logic::BaseGame> game;
    ASSERT_TRUE(start_at_the_hall(game));
    ASSERT_NO_FATAL_FAILURE(play(*game, 6000));
    EXPECT_TRUE(complete) << log();
    trail.expect_each_changed();
    const std::vector<std::string> steps = trail.step_lines();
    for (const char* step :
         {"hall: use key on door", "attic: end of attic_puzzle", "attic: end of computer_pad",
          "cellar: use oil_can on barrel", "cellar: use medal on strongbox", "cellar: use gear on strongbox",
          "cellar: end of mini_game_strongbox", "cellar: use garden_key on garden_door"})
        EXPECT_TRUE(has(steps, step)) << step << "\n" << log();
    EXPECT_FALSE(has(skipped, "attic_puzzle")) << log();
    EXPECT_FALSE(has(skipped, "mini_game_strongbox")) << log();
    EXPECT_EQ(kr::bot_run_report().scenes, (std::vector<std::string>{"hall", "attic", "cellar"})) << log();

    auto* kr_game = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_TRUE(kr_game);
    auto cellar = std::dynamic_pointer_cast<kr::KestrelRoadScene>(kr_game->visited_scene("cellar"));
    if (!cellar)
        cellar = std::dynamic_pointer_cast<kr::KestrelRoadScene>(kr_game->current_scene());
    ASSERT_TRUE(cellar && cellar->name() == "cellar");
    for (const char* there : {"barrel_tapped", "strongbox_open", "garden_door_open"})
        EXPECT_TRUE(shown(*cellar, there)) << there;
    for (const char* gone : {"barrel", "strongbox"})
        EXPECT_FALSE(shown(*cellar, gone)) << gone;
    const auto diary = kr::find_game_object<kr::DiaryGameObject>(*game);
    ASSERT_TRUE(diary);
    for (const char* record : {"attic_note", "attic_pad", "r_box"})
        EXPECT_TRUE(has(diary->records(), record)) << record;
}

// The mirror room, which no hint leads to: the player steps in by the interface's mirror button in
// the hall, where the hint has nothing to show; the bot clicks what has something to do there, the
// great mirror, which takes it back to the hall, and it plays on to the end.
TEST_F(BotOffThePath, StepsBackOutOfTheMirrorRoomByItsGreatMirrorAndPlaysOnToTheEnd)
{
    namespace vl = tovak::popcap_game::velmora;
    vl::register_mirror_room_actions();
    const std::shared_ptr<logic::BaseGame> game = vl::start_demo_game(*system, "main", std::make_shared<vl::VLGame>());
    ASSERT_TRUE(game);
    frames(41);
    auto* screen = dynamic_cast<vl::VLGameScreen*>(system->game_screen().get());
    auto* panel = screen ? dynamic_cast<vl::VLInterfaceControl*>(screen->interface_control().get()) : nullptr;
    ASSERT_TRUE(panel);
    bool stepped_in = false;
    std::vector<std::string> scenes;
    ASSERT_NO_FATAL_FAILURE(play(*game, 8000, [&](kr::KestrelRoadScene& scene) {
        if (scenes.empty() || scenes.back() != scene.name())
            scenes.push_back(scene.name());
        // Once the key is used the hall has nothing left to hint: in through the mirror.
        if (!stepped_in && scene.name() == "hall" && has(trail.step_lines(), "hall: use key on door")) {
            stepped_in = true;
            panel->on_mirror_click();
        }
    }));
    EXPECT_TRUE(complete) << log();
    trail.expect_each_changed();
    const std::vector<std::string> all = lines;
    EXPECT_TRUE(has(all, "mirror_room: click great_mirror")) << log();
    const auto room = std::find(scenes.begin(), scenes.end(), "mirror_room");
    ASSERT_NE(room, scenes.end()) << testing::PrintToString(scenes);
    ASSERT_NE(room + 1, scenes.end());
    EXPECT_EQ(*(room + 1), "hall") << testing::PrintToString(scenes);
}

// The bonus game's workshop to its end, a search whose finds are no uses: the bot's kind 4 plays it
// as the hint follower does.
TEST_F(BotOffThePath, PlaysTheBonusGamesWorkshopToTheEnd)
{
    std::shared_ptr<logic::BaseGame> game;
    ASSERT_TRUE(start_at_the_hall(game, "bonus"));
    ASSERT_NO_FATAL_FAILURE(play(*game, 4000));
    EXPECT_TRUE(complete) << log();
    trail.expect_each_changed();
    EXPECT_EQ(kr::bot_run_report().scenes, (std::vector<std::string>{"workshop"})) << log();
}

// The bonus content's puzzle replay (the kind "minigames"): the bot wins the attic's puzzle at its
// trunk's lid rather than skipping it, the lamp lights, and the replay comes back to the content.
using BotOffThePathInTheBonus = bottest::BotInTheBonusContent;

TEST_F(BotOffThePathInTheBonus, WinsTheAtticsPuzzleReplayAtTheTrunkAndComesBack)
{
    kr::BonusContentScreen* screen = bonus_screen();
    pick(screen->viewer(), "hoses");
    pick(screen->viewer(), "minigames");
    auto content = std::dynamic_pointer_cast<kr::BonusScenesContent>(screen->viewer().current_panel()->content());
    ASSERT_TRUE(content && !content->buttons().empty());
    content->buttons()[0]->on_click();
    const auto game = system->game_session()->game(); // kept for its marks after it ends
    ASSERT_TRUE(game && frames_until([&] { return in_scene("attic"); }, 400));
    bottest::StepTrail trail([](const std::string&) { return false; });
    std::optional<bottest::MiniGameEnds> ends;
    ends.emplace(game->actions_dispatcher(), trail);
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, off_the_path));
    auto* kr_game = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_TRUE(kr_game);
    const auto state = [&] { return bottest::bot_play_state(*game, kr_game, bool(system->game_session()->game())); };
    bool back = false;
    for (int i = 0; i < 3000 && !back; ++i) {
        const size_t before = lines.size();
        const std::optional<bottest::PlayState> at_frame = state();
        if (system->game_session()->game())
            ends->frame(at_frame, kr::bot_scene(kr_game));
        frame();
        trail.frame(at_frame, lines, before);
        back = bonus_screen() == screen;
    }
    trail.end(state());
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_TRUE(back) << all;
    EXPECT_TRUE(has(lines, "attic: click trunk_lid")) << all;
    EXPECT_TRUE(kr_game->has_global_mark("attic_puzzle_done")) << all;
    EXPECT_TRUE(ends->skipped.empty()) << testing::PrintToString(ends->skipped);
    EXPECT_EQ(trail.step_lines(), std::vector<std::string>{"attic: end of attic_puzzle"}) << all;
    trail.expect_each_changed();
    EXPECT_EQ(saved_games(), 0);
}

} // namespace
