/*
 * Puts a running game on an existing session and pumps its loading on the calling thread. The
 * session's class and the level set are checked first, so a failure returns an empty pointer
 * before a screen is shown or a group queued. The player is settled before the game is
 * initialised, and the start scene is selected before the caller's hook runs, so the hook sees a
 * game that already has its scene.
 */
#include "titles/velmora/DemoGameStart.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/Scenario.h"

#include "app/WebStatistics.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace tovak::popcap_game::velmora {

namespace {

void note(const std::string& text)
{
    if (auto s = logs::info().stream())
        s << text << std::endl;
}

std::shared_ptr<logic::User> some_player(kr_engine::KestrelRoadGameSession& session)
{
    logic::Users& users = session.users();
    std::u16string name = users.last_user();
    if (name.empty() && !users.names().empty())
        name = *users.names().begin();
    // A name whose user does not load falls through to creating a new one.
    if (!name.empty())
        if (std::shared_ptr<logic::User> user = users.load_user(name))
            return user;
    return users.create_user(u"Player");
}

} // namespace

std::shared_ptr<logic::BaseGame> start_demo_game(gui::GameScreenSystem& system, const std::string& level_set,
                                                 std::shared_ptr<kr_engine::KestrelRoadGame> game,
                                                 const std::function<void(logic::BaseGame&)>& prepare)
{
    // The cast gives null for a missing session as well as for one of another class, so one check
    // covers both.
    auto* session = dynamic_cast<kr_engine::KestrelRoadGameSession*>(system.game_session().get());
    if (!session)
        return nullptr;
    if (!session->user())
        session->set_user(some_player(*session));

    if (!game)
        game = std::make_shared<kr_engine::Ferrowick3Game>();
    // The order matters: the scenario is looked at only after init succeeds, and the scene list
    // proved non-empty here is what makes front() valid below.
    if (!game->init(level_set) || !game->scenario() || game->scenario()->scene_order().empty()) {
        note("demo game: the level set " + level_set + " does not load");
        return nullptr;
    }
    std::string start = kr_engine::start_level();
    // A configured level that cannot be selected is replaced by the first scene, and start is
    // overwritten so the closing log line names that scene.
    if (start.empty() || !game->select_start_scene(start)) {
        start = game->scenario()->scene_order().front();
        game->select_start_scene(start);
    }
    if (prepare)
        prepare(*game);
    system.show_pending_game_screen();
    popcap::GuiHost& host = popcap::GuiHost::get();
    host.queue_resource_group("game");
    host.queue_resource_group("common_resources");
    int64_t estimate_ms = 0;
    int jobs = 0;
    host.start_loading(estimate_ms, jobs);
    host.push_group("game");
    session->attach_game(game, false);
    host.pop_group();
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    while (!host.finish_loading()) {
        if (!manager)
            break;
        // With loader threads running, this thread only waits and polls; without them it has to do
        // the loading itself, one step per round, and a step that returns false ends the wait.
        if (manager->thread_count() > 0)
            host.sleep_ms(10);
        else if (!manager->run_one_step())
            break;
    }
    game->actions_dispatcher().dispatch(logic::GameEvent(ids::new_game_started, game));
    popcap::WebStatistics::instance().new_game();
    note("demo game started: " + level_set + " at " + start);
    return game;
}

} // namespace tovak::popcap_game::velmora
