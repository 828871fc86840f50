// The bot plays the demo title in-process on the built packages, as the main menu starts it in bot
// mode: it follows the hints from the hall through the attic to the cellar, where the scenario
// completes.
#include "devtools/bot/BotPlayerGameObject.h"
#include "devtools/bot/BotServices.h"

#include "game/engine/core/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"

#include "support/GoldenPicture.h"
#include "titles/velmora/TitleInGameFixture.h"

#include "BotTitleRunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

namespace {

using BotPlaythrough = bottest::BotTitleRun;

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
    // The screen at the first click in each scene, its mark on the hinted object (in the attic, whose
    // vase is put away for the bot, on the way down).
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
}

} // namespace
