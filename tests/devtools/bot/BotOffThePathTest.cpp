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
#include "game/scripting/ScriptHost.h"

#include "BotTitleRunFixture.h"
#include "PlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
// script's.
class BotOffThePath : public bottest::BotTitleRun {
protected:
    void SetUp() override
    {
        kr::make_script_state();
        BotTitleRun::SetUp();
        if (HasFatalFailure())
            return;
        app->engine_session = system->game_session().get(); // as the program's application does
        ASSERT_TRUE(kr::run_first_script());
    }
    void title_ended() override { tovak::popcap_game::close_script_state(); }
};

// A line of the list that is the text or starts with it and a space.
bool has(const std::vector<std::string>& list, const std::string& what)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& line) {
        return line == what || line.rfind(what + " ", 0) == 0;
    });
}

TEST_F(BotOffThePath, PlaysTheDemoToTheEndEachUseAndMiniGameChangingWhatThePlayerSees)
{
    const auto started = std::chrono::steady_clock::now();
    std::shared_ptr<logic::BaseGame> game;
    app->mUpdateDuration = 50; // frames of 50 ms
    ASSERT_TRUE(start_at_the_hall(game));
    auto* kr_game = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_TRUE(kr_game);
    bool complete = false;
    logic::PacketActionRegistrator listen(&game->actions_dispatcher());
    listen.add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    bottest::StepTrail trail([](const std::string& line) {
        const size_t at = line.find(": use ");
        return at != std::string::npos && line.find(' ') > at;
    });
    bottest::MiniGameEnds ends(game->actions_dispatcher(), trail);
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, off_the_path));
    const auto state = [&]() -> std::optional<bottest::PlayState> {
        if (const kr::KestrelRoadScene* scene = kr::bot_scene(kr_game))
            return bottest::play_state(*game, *scene);
        return std::nullopt;
    };
    int frames = 0;
    for (; frames < 30000 && !complete; ++frames) {
        const size_t before = lines.size();
        const std::optional<bottest::PlayState> at_frame = state();
        ends.frame(at_frame, kr::bot_scene(kr_game));
        frame();
        trail.frame(at_frame, lines, before);
    }
    trail.end(state());
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    std::cout << frames << " frames, "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
              << " ms" << std::endl;
    for (const std::string& step : trail.step_lines())
        std::cout << step << std::endl;
    EXPECT_TRUE(complete) << all;
    trail.expect_each_changed();
    const std::vector<std::string> steps = trail.step_lines();
    for (const char* use : {"hall: use key on door", "cellar: use oil_can on barrel", "cellar: use medal on strongbox",
                            "cellar: use gear on strongbox", "cellar: use garden_key on garden_door"})
        EXPECT_TRUE(has(steps, use)) << use << "\n" << all;
    for (const char* end : {"cellar: end of mini_game_strongbox", "attic: end of attic_puzzle"})
        EXPECT_TRUE(has(steps, end)) << end << "\n" << all;
    // The puzzle and the lock the bot played itself.
    EXPECT_FALSE(has(ends.skipped, "attic_puzzle")) << all;
    EXPECT_FALSE(has(ends.skipped, "mini_game_strongbox")) << all;
}

} // namespace
