// The bot plays the demo title in-process on the built packages, as the main menu starts it in bot
// mode: it follows the hints from the hall through the attic to the cellar, where the scenario
// completes.
#include "devtools/bot/BotPlayerGameObject.h"
#include "devtools/bot/BotServices.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/core/data/EngineActions.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "sexy/Rand.h"

#include "titles/velmora/TitleInGameFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

namespace {

class BotPlaythrough : public titletest::TitleInGame {
protected:
    BotPlaythrough() : TitleInGame(1280, 768, true) {}
    void SetUp() override
    {
        TitleInGame::SetUp();
        kr::bot_services().report = [this](const std::string& line) { lines.push_back(line); };
        kr::bot_run_report() = {};
        Sexy::SRand(1234);
    }
    void TearDown() override
    {
        kr::reset_bot_services();
        TitleInGame::TearDown();
    }
    std::vector<std::string> lines;
};

TEST_F(BotPlaythrough, TheHintFollowerPlaysHallAtticAndCellarToTheEnd)
{
    std::shared_ptr<logic::BaseGame> game;
    app->mUpdateDuration = 50; // frames of 50 ms
    ASSERT_TRUE(start_at_the_hall(game));
    bool complete = false;
    auto registrator = std::make_shared<logic::PacketActionRegistrator>(&game->actions_dispatcher());
    registrator->add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    std::string events;
    registrator->add(ids::scene_complete, [&](const logic::BaseAction&) { events += "scene_complete "; });
    registrator->add(ids::necessary_objects_by_name_taked, [&](const logic::BaseAction&) { events += "by_name "; });
    registrator->add(ids::necessary_objects_by_type_taked, [&](const logic::BaseAction&) { events += "by_type "; });
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, 0));
    ASSERT_TRUE(kr::find_game_object_of_class(*game, kr::bot_player_class_name));
    for (int i = 0; i < 30000 && !complete; ++i)
        frame();
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    auto bot = std::dynamic_pointer_cast<kr::BotPlayerGameObject>(kr::find_game_object_of_class(*game, kr::bot_player_class_name));
    auto* m = bot ? dynamic_cast<kr::BotStepByHintManager*>(bot->manager().get()) : nullptr;
    auto* g = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    std::cout << all << events << std::endl;
    EXPECT_TRUE(complete) << all << events << " bot " << bool(bot) << " manager " << bool(m) << " timer " << (m ? m->timer() : -1)
                          << " scene " << (g && g->current_scene() ? g->current_scene()->name() : "none")
                          << " owner " << (bot ? bool(bot->owner()) : false);
    auto* scene = kr::bot_scene(g);
    auto* h = scene ? kr::bot_input_handler(*scene) : nullptr;
    if (h)
        ADD_FAILURE() << "ready " << h->ready_for_input() << " in hand " << bool(h->object_in_hand()) << " follows "
                      << h->object_follows_pointer() << " saved locks " << h->saved_locks() << " script locks "
                      << h->script_locks() << " change " << g->scene_change_active() << " upd "
                      << g->is_update_enabled() << " dialog " << bool(scene->dialogs().current_dialog());
}

} // namespace

